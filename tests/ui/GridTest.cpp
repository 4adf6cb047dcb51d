// The data grid over a record set: columns and layouts (also stored in syscols), the menu
// entries with their rights and messages, sorting, footer sums, exports read back from the
// written files, events and the editing grid.
#include "ui/grid/GridColumnDialog.h"
#include "ui/grid/GridExporter.h"
#include "ui/grid/GridFooter.h"
#include "ui/grid/GridRowHeader.h"
#include "ui/grid/GridSortDialog.h"
#include "ui/grid/GridTitleHeader.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"

#include "data/records/ClientDataSet.h"
#include "data/records/RecordSetModel.h"
#include "session/Operator.h"
#include "support/TestEngine.h"
#include "system/ExportXlsxRead.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Employees: Id, Name, Pay shown; EmpCode hidden (a field without a column); Note a memo.
struct People {
    THxClientDataSet set;
    TField *id, *name, *pay, *code, *note;
    explicit People(int rows = 3)
    {
        id = set.AddFieldDef(ftInteger, QStringLiteral("Id"), 0, true, QStringLiteral("编号"));
        name = set.AddFieldDef(ftWideString, QStringLiteral("Name"), 50, true, QStringLiteral("姓名"));
        pay = set.AddFieldDef(ftFloat, QStringLiteral("Pay"), 0, true, QStringLiteral("工资"));
        code = set.AddFieldDef(ftWideString, QStringLiteral("EmpCode"), 20, false, QStringLiteral("工号"));
        note = set.AddFieldDef(ftMemo, QStringLiteral("Note"), 0, true, QStringLiteral("备注"));
        id->SetDisplayWidth(40);
        name->SetDisplayWidth(90);
        set.CreateDataSet();
        const char16_t *names[] = {u"张三", u"李四 <a&b>", u"王五"};
        const double pays[] = {3100.5, 2800.25, 4000};
        for (int k = 0; k < rows; ++k) {
            set.Append();
            id->SetValue(k + 1);
            name->SetValue(QString::fromUtf16(names[k % 3]));
            pay->SetValue(pays[k % 3]);
            code->SetValue(QStringLiteral("E%1").arg(k + 1));
            set.Post();
        }
        set.First();
    }
};

QString shown(const ThxCustomGrid &g)
{
    QStringList out;
    for (const auto &c : g.Columns())
        out << QStringLiteral("%1:%2:%3").arg(c.field).arg(c.visible ? 'v' : 'h').arg(c.width);
    return out.join(u' ');
}

// Runs fn on the next modal dialog of type D once it is shown.
template <typename D>
void onModal(std::function<void(D *)> fn)
{
    QTimer::singleShot(0, [fn] {
        auto *dlg = qobject_cast<D *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        fn(dlg);
    });
}

// Replaces the export hooks for one test: files go to a temporary folder, nothing is opened.
struct ExportHooks {
    QTemporaryDir dir;
    QString next;          // the file the next dialog "chooses" ("" = cancel)
    QStringList asked;     // filters asked for
    QStringList opened;
    TGridExportHooks saved = GridExportHooks();
    ExportHooks()
    {
        GridExportHooks().ChooseFile = [this](QWidget *, const QString &filter, const QString &suffix) {
            asked << filter + u'|' + suffix;
            return next;
        };
        GridExportHooks().OpenDocument = [this](const QString &f) { opened << f; };
    }
    ~ExportHooks() { GridExportHooks() = saved; }
    QString file(const char *name) { return next = dir.filePath(QString::fromLatin1(name)); }
};

QString readText(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Plain grid tests: "sa" holds every right; messages recorded.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentOperator.Clear();
        CurrentOperator.LoginId = QStringLiteral("sa");
    }
    void TearDown() override { CurrentOperator.Clear(); }
    TRecordingMessages msgs;
    TMessageScope scope{&msgs};
};

} // namespace

TEST_F(GridTest, ColumnsComeFromVisibleFieldsWithLabelsAndWidths)
{
    People p;
    ThxGridcx g;
    g.SetDataSet(&p.set);
    // Fields with a width keep it; the others are fitted.
    EXPECT_EQ(shown(g), QStringLiteral("Id:v:40 Name:v:90 Pay:v:%1 Note:v:%2")
                            .arg(g.FittedWidth(g.ColumnOfField(QStringLiteral("Pay"))))
                            .arg(g.FittedWidth(g.ColumnOfField(QStringLiteral("Note")))));
    QHeaderView *h = g.View()->horizontalHeader();
    EXPECT_EQ(g.DataSource()->headerData(g.ColumnOfField(QStringLiteral("Name")), Qt::Horizontal).toString(),
              QStringLiteral("姓名"));
    EXPECT_EQ(h->sectionSize(g.ColumnOfField(QStringLiteral("Name"))), 90);
    EXPECT_EQ(g.ColumnOfField(QStringLiteral("EmpCode")), -1);
    EXPECT_EQ(g.View()->CornerText(), QStringLiteral("NO"));
    EXPECT_EQ(g.RowCount(), 3);

    // The context menu in its order.
    QStringList menu;
    for (QAction *a : g.PopupMenuHx()->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(menu, (QStringList{QStringLiteral("排序"), QStringLiteral("-"), QStringLiteral("列选择"),
                                 QStringLiteral("保存表格样式"), QStringLiteral("-"), QStringLiteral("导出到Excel文档"),
                                 QStringLiteral("导出到Html网页文件")}));
}

TEST_F(GridTest, LayoutRoundTripKeepsHiddenColumnsOrderAndWidth)
{
    People p;
    ThxGridcx g;
    g.SetDataSet(&p.set);
    const QString text = QStringLiteral("Pay=True120\r\nNote=False33\r\nId=True50\r\nName=False77\r\n");
    g.SetLayout(text);
    EXPECT_EQ(shown(g), QStringLiteral("Pay:v:120 Note:h:33 Id:v:50 Name:h:77"));
    EXPECT_EQ(g.Layout(), text);

    // The view shows it: order, hidden sections, widths.
    QHeaderView *h = g.View()->horizontalHeader();
    const int pay = g.ColumnOfField(QStringLiteral("Pay")), name = g.ColumnOfField(QStringLiteral("Name"));
    EXPECT_EQ(h->visualIndex(pay), 0);
    EXPECT_TRUE(h->isSectionHidden(name));
    EXPECT_EQ(h->sectionSize(pay), 120);

    // A user's resize and move are in the next layout text; the hidden column keeps its width.
    h->resizeSection(pay, 99);
    h->moveSection(h->visualIndex(g.ColumnOfField(QStringLiteral("Id"))), 0);
    EXPECT_EQ(g.Layout(), QStringLiteral("Id=True50\r\nPay=True99\r\nNote=False33\r\nName=False77\r\n"));

    // The column dialog shows the hidden one again, at its kept width.
    onModal<TGridColumnDlg>([](TGridColumnDlg *dlg) {
        EXPECT_EQ(dlg->Marks(), (QList<bool>{true, true, false, false}));
        dlg->ToggleRow(3);
        dlg->accept();
    });
    g.PickColumnsClick();
    EXPECT_EQ(shown(g), QStringLiteral("Id:v:50 Pay:v:99 Note:h:33 Name:v:77"));
    EXPECT_EQ(h->sectionSize(name), 77);

    // Reopening the set (new rows, same fields) keeps the layout.
    p.set.Append();
    p.id->SetValue(9);
    p.set.Post();
    p.set.DeleteAllRows();
    EXPECT_EQ(shown(g), QStringLiteral("Id:v:50 Pay:v:99 Note:h:33 Name:v:77"));

    // A field that becomes visible later is not in the stored layout: hidden, at the end.
    p.code->SetVisible(true);
    g.DataSource()->refreshColumns();
    EXPECT_EQ(shown(g), QStringLiteral("Id:v:50 Pay:v:99 Note:h:33 Name:v:77 EmpCode:h:64"));
}

TEST_F(GridTest, SortDialogReplacesTheSetsOrder)
{
    People p;
    ThxGridcx g;
    g.SetDataSet(&p.set);
    p.set.SetSort(QStringLiteral("Id DESC"));
    onModal<TGridSortDlg>([](TGridSortDlg *dlg) {
        // Memo fields are not offered; the hidden EmpCode is.
        QStringList labels;
        for (int i = 0; i < dlg->List()->topLevelItemCount(); ++i)
            labels << dlg->List()->topLevelItem(i)->text(0);
        EXPECT_EQ(labels, (QStringList{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("工资"),
                                       QStringLiteral("工号")}));
        dlg->CycleRow(0);           // 编号 降序 -> none
        dlg->CycleRow(2);           // 工资 -> 升序
        dlg->accept();
    });
    g.SortClick();
    EXPECT_EQ(p.set.Sort(), QStringLiteral("Pay ASC"));
    EXPECT_EQ(g.DataSource()->data(g.DataSource()->index(0, g.ColumnOfField(QStringLiteral("Pay")))).toString(),
              QStringLiteral("2800.25"));

    // Cancel changes nothing.
    onModal<TGridSortDlg>([](TGridSortDlg *dlg) { dlg->CycleRow(1); dlg->reject(); });
    g.SortClick();
    EXPECT_EQ(p.set.Sort(), QStringLiteral("Pay ASC"));
}

TEST_F(GridTest, DBGridTitleClicksCycleMarkersAndSortText)
{
    People p;
    ThxDBGrid g;
    g.SetDataSet(&p.set);
    g.resize(500, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QHeaderView *h = g.View()->horizontalHeader();
    auto click = [&](const char *field) {
        const int col = g.ColumnOfField(QString::fromLatin1(field));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
    };
    click("Pay");
    EXPECT_EQ(p.set.Sort(), QStringLiteral("Pay"));
    click("Name");
    EXPECT_EQ(p.set.Sort(), QStringLiteral("Pay, Name"));
    click("Pay");
    EXPECT_EQ(p.set.Sort(), QStringLiteral("Pay DESC, Name"));
    EXPECT_EQ(g.View()->TitleHeader()->Marker(g.ColumnOfField(QStringLiteral("Pay"))), TGridTitleHeader::DownMarker);
    click("Pay");
    EXPECT_EQ(p.set.Sort(), QStringLiteral("Name"));
    EXPECT_EQ(g.View()->TitleHeader()->Marker(g.ColumnOfField(QStringLiteral("Pay"))), TGridTitleHeader::NoMarker);

    // A closed set ignores title clicks.
    p.set.Close();
    click("Id");
    EXPECT_EQ(g.View()->TitleHeader()->MarkedColumns().size(), 1);
}

TEST_F(GridTest, FooterSumsFollowTheRows)
{
    People p;
    ThxGridcx g;
    g.SetDataSet(&p.set);
    EXPECT_FALSE(g.Footer()->isVisibleTo(&g));
    g.AddFooterSum(QStringLiteral("Id"));
    g.AddFooterSum(QStringLiteral("Pay"));
    EXPECT_TRUE(g.Footer()->isVisibleTo(&g));
    EXPECT_EQ(g.FooterText(QStringLiteral("Id")), QStringLiteral("6"));
    EXPECT_EQ(g.FooterText(QStringLiteral("Pay")), QStringLiteral("9900.75"));

    p.set.Append();
    p.id->SetValue(4);
    p.pay->SetValue(0.004);
    p.set.Post();
    EXPECT_EQ(g.FooterText(QStringLiteral("Id")), QStringLiteral("10"));
    EXPECT_EQ(g.FooterText(QStringLiteral("Pay")), QStringLiteral("9900.75"));
    p.set.DeleteAllRows();
    EXPECT_EQ(g.FooterText(QStringLiteral("Pay")), QStringLiteral("0"));
}

TEST_F(GridTest, ExcelExportHoldsVisibleColumnsAsText)
{
    People p;
    ThxGridcx g;
    g.SetDataSet(&p.set);
    g.SetLayout(QStringLiteral("Pay=True80\r\nId=False40\r\nName=True90\r\nNote=False64\r\n"));
    ExportHooks hooks;
    const QString file = hooks.file("staff.xlsx");
    g.ActionExport2Excel()->trigger();
    EXPECT_EQ(hooks.asked, QStringList{QStringLiteral("Excel文档(*.xlsx)|xlsx")});
    // Asked as the print preview asks, then opened.
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n已导出到 %1, 现在打开吗?\t").arg(QDir::toNativeSeparators(file))});
    EXPECT_EQ(hooks.opened, QStringList{file});

    const TXlsxSheet s = ReadXlsx(file);
    ASSERT_EQ(s.rows.size(), 4);
    EXPECT_EQ(s.rows[0].size(), 2);
    EXPECT_EQ(s.at(0, 0), QStringLiteral("工资"));
    EXPECT_EQ(s.at(0, 1), QStringLiteral("姓名"));
    EXPECT_EQ(s.at(1, 0), QStringLiteral("3100.5"));
    EXPECT_NE(s.rows[1][0].type, QString());    // a text cell, not a number
    EXPECT_TRUE(s.rows[1][0].textFormat);
    EXPECT_EQ(s.at(2, 1), QStringLiteral("李四 <a&b>"));

    // "取消" on the question leaves the workbook closed; cancelling the file choice writes nothing.
    hooks.opened.clear();
    msgs.answers = {false};
    g.SaveToExcelClick();
    EXPECT_TRUE(hooks.opened.isEmpty());
    hooks.next.clear();
    msgs.clear();
    g.SaveToExcelClick();
    EXPECT_TRUE(hooks.opened.isEmpty());
    EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(GridTest, HtmlExportAsksWithTheCountAndOpensOnOk)
{
    People p;
    ThxGridcx g;
    g.SetDataSet(&p.set);
    ExportHooks hooks;
    const QString file = hooks.file("staff.html");
    msgs.answers = {true};
    g.SaveToHtmlClick();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n导出成功, 共 3 条记录,是否现在就打开?    ")});
    EXPECT_EQ(hooks.asked, QStringList{QStringLiteral("网页文件(*.htm *.html)|html")});
    EXPECT_EQ(hooks.opened, QStringList{file});
    const QString page = readText(file);
    EXPECT_TRUE(page.contains(QStringLiteral("<td nowrap>李四 &lt;a&amp;b&gt;&nbsp;</td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td nowrap>备注&nbsp;</td>")));
    EXPECT_FALSE(page.contains(QStringLiteral("E1")));     // the hidden field stays out

    // Zero rows: the heading line alone and the count 0; "取消" leaves the file closed.
    p.set.DeleteAllRows();
    msgs.clear();
    msgs.answers = {false};
    hooks.opened.clear();
    g.SaveToHtmlClick();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n导出成功, 共 0 条记录,是否现在就打开?    ")});
    EXPECT_TRUE(hooks.opened.isEmpty());
    EXPECT_EQ(readText(file).count(QStringLiteral("<tr>")), 1);

    // The picker grid asks its own question.
    ThxDBGrid db;
    db.SetDataSet(&p.set);
    msgs.clear();
    db.SaveToHtmlClick();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n导出成功,是否现在就打开?    ")});
}

TEST_F(GridTest, RightsRefusalsStopTheEntries)
{
    People p;
    ThxGridcx g;
    g.SetDataSet(&p.set);
    ExportHooks hooks;
    hooks.file("nope.xlsx");
    CurrentOperator.LoginId = QStringLiteral("clerk");
    CurrentOperator.Rights = RightsText({10006});

    g.SaveToExcelClick();
    g.SaveToHtmlClick();
    g.PickColumnsClick();
    EXPECT_EQ(msgs.texts(), (QStringList{QStringLiteral("\r\n") + NoRightMessage(10004) + u'\t',
                                         QStringLiteral("\r\n") + NoRightMessage(10004) + u'\t',
                                         QStringLiteral("\r\n") + NoRightMessage(10008) + u'\t'}));
    EXPECT_TRUE(hooks.asked.isEmpty());
    EXPECT_FALSE(QFile::exists(hooks.next));
}

TEST_F(GridTest, GridsWithoutOpenDataSay)
{
    const QString info = QStringLiteral("\r\n%1\t");
    ThxGridcx g;
    g.SortClick();
    g.SaveToExcelClick();
    ThxDBGrid db;
    db.SaveToHtmlClick();
    People p;
    p.set.Close();
    db.SetDataSet(&p.set);
    db.SortClick();
    EXPECT_EQ(msgs.texts(),
              (QStringList{info.arg(QStringLiteral("系统错误: 没有为ThxGridcx.DataSource指定DataSet对象,请与作者联系!")),
                           info.arg(QStringLiteral("系统错误: 没有为ThxGridcx.DataSource指定DataSet对象,请与作者联系!")),
                           info.arg(QStringLiteral("系统错误: 没有为DBGrid.DataSource指定DataSet对象,请与作者联系!")),
                           info.arg(QStringLiteral("系统提示: 请先打开数据再操作!"))}));
}

TEST_F(GridTest, EventsNameTheFieldUnderTheMouse)
{
    People p;
    ThxGridcx g;
    g.SetDataSet(&p.set);
    g.resize(600, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QSignalSpy cell(&g, &ThxCustomGrid::OnCellClick);
    QSignalSpy dbl(&g, &ThxCustomGrid::OnDblClick);
    QSignalSpy cellDbl(&g, &ThxCustomGrid::OnCellDblClick);
    QSignalSpy selected(&g, &ThxCustomGrid::OnSelectChanged);

    const QRect r = g.View()->visualRect(g.DataSource()->index(1, g.ColumnOfField(QStringLiteral("Pay"))));
    QTest::mouseClick(g.View()->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(cell.size(), 1);
    EXPECT_EQ(cell.at(0).at(0).toString(), QStringLiteral("Pay"));
    EXPECT_EQ(p.set.CurrentRow(), 1);       // the set's cursor follows the grid
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_TRUE(selected.last().at(0).toBool());
    EXPECT_EQ(g.SelectedCount(), 1);

    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseDClick(g.View()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(dbl.size(), 1);
    ASSERT_EQ(cellDbl.size(), 1);
    EXPECT_EQ(cellDbl.at(0).at(0).toString(), QStringLiteral("Pay"));

    p.set.DeleteAllRows();
    EXPECT_FALSE(selected.last().at(0).toBool());
}

// An editing grid over the people, shown, with the keyboard in it (编号 read-only).
void showEditGrid(People &p, TEditGrid &g)
{
    g.SetDataSet(&p.set);
    g.SetColumnReadOnly(QStringLiteral("Id"), true);
    g.resize(600, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    g.View()->setFocus();
    QCoreApplication::processEvents();
}

TEST_F(GridTest, EditGridWritesTypedValuesIntoTheSet)
{
    People p;
    TEditGrid g;
    QSignalSpy edits(&g, &ThxCustomGrid::OnEditChanged);
    showEditGrid(p, g);
    // The read-only first column is skipped: the editor is on 姓名 of the first row.
    EXPECT_EQ(g.FocusedField(), QStringLiteral("Name"));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(g.View()->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Zhao"));
    EXPECT_EQ(edits.size(), 4);
    EXPECT_EQ(edits.at(0).at(0).value<ThxCustomGrid *>(), &g);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(g.FocusedField(), QStringLiteral("Pay"));
    EXPECT_EQ(p.name->AsString(), QStringLiteral("Zhao"));

    // Numbers are typed as text and converted by the set; what does not convert is refused
    // with a message and the value stays.
    auto type = [&](const QString &text) {
        QWidget *ed = QApplication::focusWidget();
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed, text);
        QTest::keyClick(ed, Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };
    type(QStringLiteral("1234.567"));
    EXPECT_DOUBLE_EQ(p.pay->AsFloat(), 1234.567);
    EXPECT_TRUE(msgs.texts().isEmpty());
    type(QStringLiteral("12a"));
    EXPECT_DOUBLE_EQ(p.pay->AsFloat(), 1234.567);
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts().first().contains(QStringLiteral("12a")));

    // A row added to the set takes the focus on its first cell that may be edited.
    p.set.Append();
    QCoreApplication::processEvents();
    EXPECT_EQ(g.View()->currentIndex().row(), 3);
    EXPECT_EQ(g.FocusedField(), QStringLiteral("Name"));
}

// However a cell is reached, typing replaces its value; ←/→ go to the neighbouring cell until
// F2 or a double-click edit in place, where they move the caret and typing goes in at the end.
TEST_F(GridTest, EditGridTypingReplacesTheCellReachedByAnyKey)
{
    People p;
    TEditGrid g;
    showEditGrid(p, g);
    ASSERT_EQ(g.FocusedField(), QStringLiteral("Name"));
    auto key = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QCoreApplication::processEvents();
    };
    auto type = [](const char *text) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text)); };
    auto payOf = [&](int row) { return p.set.CellValue(row, p.pay->Index()).toDouble(); };

    key(Qt::Key_Right);                       // 姓名 -> 工资 of the first row
    EXPECT_EQ(g.FocusedField(), QStringLiteral("Pay"));
    type("20");
    key(Qt::Key_Right);                       // leaving by arrow writes the value
    EXPECT_EQ(g.FocusedField(), QStringLiteral("Note"));
    EXPECT_DOUBLE_EQ(payOf(0), 20);
    key(Qt::Key_Left);                        // back again: replaced, not appended
    type("15");
    key(Qt::Key_Down);
    EXPECT_DOUBLE_EQ(payOf(0), 15);
    EXPECT_EQ(g.View()->currentIndex().row(), 1);
    type("30");
    key(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(payOf(1), 30);

    // F2 edits in place: the caret is at the end, the arrows stay in the text.
    key(Qt::Key_Left);
    EXPECT_EQ(g.FocusedField(), QStringLiteral("Pay"));
    key(Qt::Key_F2);
    key(Qt::Key_Left);
    type("5");
    key(Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(payOf(1), 350);
    EXPECT_TRUE(msgs.texts().isEmpty());

    // A double-click does the same.
    key(Qt::Key_Left);
    auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(line, nullptr);
    QTest::mouseDClick(line, Qt::LeftButton, {}, QPoint(2, line->height() / 2));
    type("1");
    key(Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(payOf(1), 3501);
}

TEST_F(GridTest, HundredThousandRowsNeedNoWidgetPerRow)
{
    auto bigSet = std::make_unique<THxClientDataSet>();
    TField *id = bigSet->AddFieldDef(ftInteger, QStringLiteral("Id"), 0, true);
    TField *name = bigSet->AddFieldDef(ftWideString, QStringLiteral("Name"), 30, true);
    bigSet->CreateDataSet();
    bigSet->DisableControls();
    for (int k = 0; k < 100000; ++k) {
        bigSet->Append();
        id->SetValue(k);
        name->SetValue(QStringLiteral("n%1").arg(k));
        bigSet->Post();
    }
    bigSet->EnableControls();

    People small(3);
    ThxGridcx a, b;
    a.SetDataSet(&small.set);
    b.SetDataSet(bigSet.get());
    for (ThxGridcx *g : {&a, &b}) {
        g->resize(600, 400);
        g->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(g));
    }
    EXPECT_EQ(b.RowCount(), 100000);
    b.View()->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(b.View()->rowAt(b.View()->viewport()->height() - 2), 99999);
    EXPECT_EQ(b.findChildren<QWidget *>().size(), a.findChildren<QWidget *>().size());
    // The row numbers widen the number column for six digits.
    EXPECT_GE(b.View()->RowHeader()->width(), b.View()->fontMetrics().horizontalAdvance(QStringLiteral("100000")));
}

// A wide staff table: keys, dates, numbers, money and texts of every kind a grid shows.
struct Staff {
    THxClientDataSet set;
    TField *f(const char *name) const { return set.FindField(QString::fromLatin1(name)); }
    explicit Staff(int rows = 3)
    {
        set.AddFieldDef(ftInteger, QStringLiteral("EmpId"), 0, true);   // a key without caption
        set.AddFieldDef(ftWideString, QStringLiteral("Code"), 20, true, QStringLiteral("档案号"));
        set.AddFieldDef(ftWideString, QStringLiteral("Name"), 50, true, QStringLiteral("姓名"));
        set.AddFieldDef(ftDateTime, QStringLiteral("Joindate"), 0, true, QStringLiteral("入职日期"));
        set.AddFieldDef(ftDateTime, QStringLiteral("ChangedAt"), 0, true, QStringLiteral("修改时间"));
        set.AddFieldDef(ftWideString, QStringLiteral("IdCode"), 50, true, QStringLiteral("身份证号"))->SetMask(TFieldMask::Number);
        set.AddFieldDef(ftWideString, QStringLiteral("BankId"), 50, true, QStringLiteral("工资帐号"))->SetMask(TFieldMask::Number);
        set.AddFieldDef(ftWideString, QStringLiteral("Tel"), 50, true, QStringLiteral("联系电话"))->SetMask(TFieldMask::Phone);
        set.AddFieldDef(ftFloat, QStringLiteral("Pay"), 0, true, QStringLiteral("实发"))->SetMoney(2);
        set.AddFieldDef(ftBoolean, QStringLiteral("Married"), 0, true, QStringLiteral("婚否"));
        set.AddFieldDef(ftWideString, QStringLiteral("Dept"), 200, true, QStringLiteral("部门"));
        set.AddFieldDef(ftWideString, QStringLiteral("Note"), 50, true, QStringLiteral("备注"));
        set.CreateDataSet();
        for (int k = 0; k < rows; ++k) {
            set.Append();
            f("EmpId")->SetValue(k + 1);
            f("Code")->SetValue(QStringLiteral("A%1").arg(k + 1, 3, 10, QLatin1Char('0')));
            f("Name")->SetValue(QStringLiteral("张三"));
            f("Joindate")->SetValue(QDateTime(QDate(2022, 3, 15), QTime(0, 0)));
            f("ChangedAt")->SetValue(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 5)));
            f("IdCode")->SetValue(QStringLiteral("440301199001011234"));
            f("BankId")->SetValue(QStringLiteral("6222021234567890123"));   // 19 digits
            f("Tel")->SetValue(QStringLiteral("13800138000"));
            f("Pay")->SetValue(1234567.5 + k);
            f("Married")->SetValue(k % 2 == 0);
            f("Dept")->SetValue(QStringLiteral("总公司/华南大区/深圳分公司/南山营业部/第一销售组/大客户服务与渠道拓展小组"));
            f("Note")->SetValue(QStringLiteral("好"));
            set.Post();
        }
        set.First();
    }
};

// Columns without a stored or field width are as wide as their kind needs and their texts
// take; stored and resized widths stay; the last column reaches the edge without that
// width entering the layout.
TEST_F(GridTest, ColumnsWithoutWidthsFitTheirKindAndContents)
{
    Staff st;
    ThxGridcx g;
    g.resize(3000, 300);
    g.SetDataSet(&st.set);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QHeaderView *h = g.View()->horizontalHeader();
    const QFontMetrics fm = g.View()->fontMetrics();
    auto width = [&](const char *field) { return h->sectionSize(g.ColumnOfField(QString::fromLatin1(field))); };
    const struct { const char *field; int least; } kinds[] = {
        {"Joindate", 90}, {"ChangedAt", 140}, {"IdCode", 170}, {"BankId", 150}, {"Tel", 150},
        {"Pay", 100}, {"Married", 50}, {"Code", 50}, {"Name", 50},
    };
    for (const auto &k : kinds) {
        const int col = g.ColumnOfField(QString::fromLatin1(k.field));
        EXPECT_GE(width(k.field), k.least) << k.field;
        // Nothing shown is cut: the longest text of the column fits.
        const QString text = g.DataSource()->data(g.DataSource()->index(0, col)).toString();
        EXPECT_GT(width(k.field), fm.horizontalAdvance(text) + 6) << k.field << " " << text.toStdString();
    }
    EXPECT_EQ(width("Dept"), 240);                       // long texts end at 240
    EXPECT_LE(width("Name"), 120);
    // The last column fills the rest, but keeps its own width in the layout.
    const int note = g.ColumnOfField(QStringLiteral("Note"));
    EXPECT_EQ(h->sectionViewportPosition(note) + h->sectionSize(note), g.View()->viewport()->width());
    EXPECT_TRUE(g.Layout().contains(QStringLiteral("Note=True%1\r\n").arg(g.FittedWidth(note))));

    // The clerk's width stays when the rows change; a stored layout keeps its widths.
    h->resizeSection(g.ColumnOfField(QStringLiteral("Dept")), 111);
    st.set.DeleteAllRows();
    EXPECT_EQ(width("Dept"), 111);
    g.SetLayout(QStringLiteral("Code=True33\r\nName=True44\r\nPay=True55\r\nNote=True66\r\n"));
    EXPECT_EQ(width("Code"), 33);
    EXPECT_EQ(width("Pay"), 55);
    EXPECT_TRUE(g.Layout().startsWith(QStringLiteral("Code=True33\r\nName=True44\r\nPay=True55\r\nNote=True66\r\n")))
        << g.Layout().toStdString();

    // A field's own width is kept too.
    People p;
    ThxGridcx own;
    own.SetDataSet(&p.set);
    EXPECT_TRUE(shown(own).startsWith(QStringLiteral("Id:v:40 Name:v:90 ")));
}

// Internal keys start hidden and are captioned in Chinese; a stored layout that shows one
// keeps showing it.
TEST_F(GridTest, KeyColumnsStartHiddenWithChineseCaptions)
{
    Staff st;
    ThxGridcx g;
    g.SetDataSet(&st.set);
    const int key = g.ColumnOfField(QStringLiteral("EmpId"));
    EXPECT_TRUE(g.View()->horizontalHeader()->isSectionHidden(key));
    EXPECT_EQ(g.DataSource()->headerData(key, Qt::Horizontal).toString(), QStringLiteral("员工内码"));
    onModal<TGridColumnDlg>([](TGridColumnDlg *dlg) {
        auto *list = dlg->findChild<QTreeWidget *>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("员工内码"));
        EXPECT_EQ(dlg->Marks().value(0), false);
        dlg->reject();
    });
    g.PickColumnsClick();
    g.SetLayout(QStringLiteral("EmpId=True50\r\nName=True80\r\n"));
    EXPECT_FALSE(g.View()->horizontalHeader()->isSectionHidden(key));
    // Captioned fields and texts are no keys.
    EXPECT_FALSE(st.f("Code")->IsTechnical());
    EXPECT_EQ(st.f("Code")->ColumnCaption(), QStringLiteral("档案号"));
}

// 档案号 and 姓名 stay at the left while the grid scrolls sideways; a cell reached by the
// keyboard comes out from under them; footer texts stay under their columns.
TEST_F(GridTest, FrozenColumnsStayWhileTheGridScrolls)
{
    Staff st(40);
    TEditGrid g;
    g.SetDataSet(&st.set);
    g.SetColumnReadOnly(QStringLiteral("Code"), true);
    g.SetColumnReadOnly(QStringLiteral("Name"), true);
    g.SetFrozenFields({QStringLiteral("Code"), QStringLiteral("Name")});
    g.AddFooterSum(QStringLiteral("Pay"));
    g.SetFooterCaption(QStringLiteral("Name"), QStringLiteral("合计:"));
    g.resize(500, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QCoreApplication::processEvents();
    TGridView *v = g.View();
    QHeaderView *h = v->horizontalHeader();
    const int code = g.ColumnOfField(QStringLiteral("Code")), name = g.ColumnOfField(QStringLiteral("Name"));
    EXPECT_EQ(h->visualIndex(code), 0);
    EXPECT_EQ(h->visualIndex(name), 1);
    ASSERT_TRUE(v->FrozenView() && v->FrozenView()->isVisible());
    EXPECT_EQ(v->FrozenWidth(), h->sectionSize(code) + h->sectionSize(name));
    EXPECT_EQ(v->FrozenView()->width(), v->FrozenWidth());
    EXPECT_FALSE(v->FrozenView()->isColumnHidden(name));
    EXPECT_TRUE(v->FrozenView()->isColumnHidden(g.ColumnOfField(QStringLiteral("Pay"))));

    // Far right, then back left with the keyboard: the cell is never under the frozen part.
    const int note = g.ColumnOfField(QStringLiteral("Note"));
    v->setCurrentIndex(g.DataSource()->index(0, note));
    QCoreApplication::processEvents();
    EXPECT_GT(v->horizontalScrollBar()->value(), 0);
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCoreApplication::processEvents();
        const QModelIndex cur = v->currentIndex();
        if (cur.column() != code && cur.column() != name)
            EXPECT_GE(v->visualRect(cur).left(), v->FrozenWidth()) << g.FocusedField().toStdString();
    }
    // Rows scroll together.
    v->verticalScrollBar()->setValue(10);
    EXPECT_EQ(v->FrozenView()->verticalScrollBar()->value(), 10);
}

// Layouts stored in syscols through the grid, on both engines.
class GridLayoutDbTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        CurrentOperator.Clear();
        CurrentOperator.LoginId = QStringLiteral("sa");
    }
    void TearDown() override
    {
        CurrentOperator.Clear();
        EngineTest::TearDown();
    }
};

TEST_P(GridLayoutDbTest, SavedLayoutLoadsIntoANewGrid)
{
    People p;
    {
        ThxGridcx g;
        g.SetDataSet(&p.set);
        g.SetTag(501);
        g.SetLayout(QStringLiteral("Name=True100\r\nPay=False70\r\nId=True30\r\nNote=True64\r\n"));
        g.SaveLayoutClick();
        g.View()->horizontalHeader()->resizeSection(g.ColumnOfField(QStringLiteral("Id")), 45);
        g.SaveLayoutClick();
    }
    EXPECT_EQ(msgs.texts(), (QStringList{QStringLiteral("\r\n列样式保存成功.\t"), QStringLiteral("\r\n列样式保存成功.\t")}));
    EXPECT_EQ(Session.SelectValue(QStringLiteral("select count(*) from syscols where F02=501")).toInt(), 1);

    // The second creation form loads the key's layout into a panel.
    QWidget panel;
    auto *g = new ThxGridcx(&panel, 501, &p.set, &panel);
    EXPECT_EQ(g->parentWidget(), &panel);
    EXPECT_EQ(g->Tag(), 501);
    EXPECT_EQ(shown(*g), QStringLiteral("Name:v:100 Pay:h:70 Id:v:45 Note:v:64"));

    // A key without a row shows every field; the picker grid saves under LayoutId.
    ThxDBGrid db;
    db.SetDataSet(&p.set);
    db.SetTag(7);
    db.SetLayoutId(502);
    EXPECT_TRUE(shown(db).startsWith(QStringLiteral("Id:v:40 Name:v:90 Pay:v:"))) << shown(db).toStdString();
    db.SaveLayoutClick();
    EXPECT_EQ(Session.SelectValue(QStringLiteral("select count(*) from syscols where F02 in (7, 502)")).toInt(), 1);
    EXPECT_TRUE(TGridLayout::Load(502, nullptr));
}

TEST_P(GridLayoutDbTest, SuccessIsShownOnlyForAWrittenLayout)
{
    People p;
    ThxGridcx g;
    g.SetDataSet(&p.set);
    g.SetTag(503);
    g.SaveLayoutClick();
    // From now on the database accepts updates of syscols but writes nothing.
    if (isPg())
        Session.Execute(QStringLiteral("create rule syscols_keep as on update to syscols do instead nothing"));
    else
        Session.Execute(QStringLiteral("create trigger syscols_keep before update on syscols begin select raise(ignore); end"));
    msgs.clear();
    g.SaveLayoutClick();
    ThxDBGrid db;
    db.SetDataSet(&p.set);
    db.SetLayoutId(503);
    db.SaveLayoutClick();
    EXPECT_EQ(msgs.texts(), (QStringList{QStringLiteral("\r\n列样式保存失败.\t"), QStringLiteral("\r\n列样式保存失败.\t")}));

    // Without right 10006 nothing is written and the refusal is all the user sees.
    CurrentOperator.LoginId = QStringLiteral("clerk");
    CurrentOperator.Rights.clear();
    msgs.clear();
    g.SaveLayoutClick();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n") + NoRightMessage(10006) + u'\t'});
}

INSTANTIATE_ENGINES(GridLayoutDbTest);
