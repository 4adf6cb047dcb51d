// The print dialog, the preview and the designer, driven like an operator would.
#include "report/ReportSupport.h"
#include "report/RptAuto.h"
#include "report/RptEngine.h"
#include "report/forms/ReporterFrm.h"
#include "report/forms/RptDesignerFrm.h"
#include "report/forms/RptPreviewFrm.h"
#include "report/hxRep.h"
#include "session/Operator.h"
#include "support/TestEngine.h"
#include "ui/grid/GridExporter.h"
#include "ui/grid/hxDBGrids.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QToolButton>
#include <QFile>
#include <QGraphicsScene>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

namespace {

// Fixture for the form tests, run once per engine through INSTANTIATE_ENGINES at the end. It
// copies the global ReportUi hooks and TReporterFrm::InputQuery before each test and puts them
// back afterwards. Tests install lambdas that capture their own locals by reference, and these
// must not stay installed once the test's locals are gone. Each test starts logged in as "sa".
class ReportFormsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        savedUi = ReportUi();
        savedInput = TReporterFrm::InputQuery;
        CurrentOperator.LoadOperator(QStringLiteral("sa"));
    }
    void TearDown() override
    {
        // Restore in reverse order of SetUp, so the operator is cleared before the base fixture
        // tears down the engine.
        ReportUi() = savedUi;
        TReporterFrm::InputQuery = savedInput;
        CurrentOperator.Clear();
        EngineTest::TearDown();
    }
    // Item texts in display order, so a test can check both the titles and their sorted order in
    // one comparison.
    QStringList listed(TReporterFrm &dlg)
    {
        QStringList out;
        for (int i = 0; i < dlg.List()->count(); ++i)
            out << dlg.List()->item(i)->text();
        return out;
    }
    TReportUi savedUi;
    // Same signature as InputQuery: parent, caption, prompt and an in/out value. A false return is
    // treated as a cancelled prompt, as the lambda in DialogManagesTheGroupsTemplates shows when
    // its answers run out.
    std::function<bool(QWidget *, const QString &, const QString &, QString *)> savedInput;
};

// Message each dialog action shows when nothing is selected; EmptyListAsksForASelectionFirst
// expects it once per click.
const QString kSelectFirst = QStringLiteral("请先从左框列表中选中您要操作的项目.");

} // namespace

// The rights string ",27," lacks 10002, so PrintReport refuses, shows one no-right message and
// never calls the dialog hook. With ",10002," the dialog opens, but canDesign arrives false.
TEST_P(ReportFormsTest, PrintRightsDecideWhatOpens)
{
    int opened = 0;
    bool design = true;
    // Stands in for the real print dialog. It counts calls and checks that the group number is
    // passed through and that the first data set is registered under "d0".
    ReportUi().PrintDialog = [&](TRep &rep, int group, bool canDesign) {
        ++opened;
        design = canDesign;
        EXPECT_EQ(group, 20);
        EXPECT_NE(rep.Data().DataSet(QStringLiteral("d0")), nullptr);
    };
    auto set = StaffSet();
    CurrentOperator.LoginId = QStringLiteral("clerk");
    CurrentOperator.Rights = QStringLiteral(",27,");
    EXPECT_FALSE(PrintReport({set.get()}, 20));
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts().first().contains(NoRightMessage(10002)));

    CurrentOperator.Rights = QStringLiteral(",10002,");
    EXPECT_TRUE(PrintReport({set.get()}, 20));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(design);

    // Without the design right only "预览" works in the dialog.
    TRep::AddTemplate(QStringLiteral("合同清单"), 20);
    TProjRep rep;
    // Built directly with canDesign false. DeleteClick is still called to show that the click
    // handler itself refuses, not just the disabled action.
    TReporterFrm dlg(rep, 20, false);
    EXPECT_TRUE(dlg.PreviewButton()->isEnabled());
    for (QAction *a : {dlg.NewAction(), dlg.DeleteAction(), dlg.RenameAction(), dlg.DesignAction()})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    dlg.DeleteClick();
    EXPECT_EQ(listed(dlg), QStringList({QStringLiteral("合同清单")}));
}

// The InputQuery hook records "caption|prompt|initial value" for each prompt and answers from the
// list in order. A new template prompts with an empty value; a rename prompts with the current
// title.
TEST_P(ReportFormsTest, DialogManagesTheGroupsTemplates)
{
    TRep::AddTemplate(QStringLiteral("乙表"), 20);
    TRep::AddTemplate(QStringLiteral("甲表"), 20);
    TRep::AddTemplate(QStringLiteral("员工表"), 1);
    int previewed = 0, designed = 0;
    ReportUi().Preview = [&](TRep &rep) { previewed = rep.Tag(); };
    ReportUi().Design = [&](TRep &rep) { designed = rep.Tag(); };
    QStringList answers = {QStringLiteral("丙表"), QStringLiteral("丁表")};
    QStringList prompts;
    TReporterFrm::InputQuery = [&](QWidget *, const QString &caption, const QString &prompt, QString *value) {
        prompts << caption + u'|' + prompt + u'|' + *value;
        if (answers.isEmpty())
            return false;
        *value = answers.takeFirst();
        return true;
    };
    TProjRep rep;
    TReporterFrm dlg(rep, 20, true);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("打印"));
    EXPECT_EQ(listed(dlg), QStringList({QStringLiteral("乙表"), QStringLiteral("甲表")}));
    EXPECT_EQ(dlg.List()->currentRow(), 0);

    dlg.NewAction()->trigger();
    // The list stays in title order after an insert, so "丙表" lands first and becomes the current
    // item.
    EXPECT_EQ(listed(dlg), QStringList({QStringLiteral("丙表"), QStringLiteral("乙表"), QStringLiteral("甲表")}));
    EXPECT_EQ(dlg.List()->currentItem()->text(), QStringLiteral("丙表"));
    dlg.RenameAction()->trigger();
    EXPECT_EQ(listed(dlg), QStringList({QStringLiteral("丁表"), QStringLiteral("乙表"), QStringLiteral("甲表")}));
    EXPECT_EQ(prompts, QStringList({QStringLiteral("添加报表|请输入报表名称:\t\t|"),
                                    QStringLiteral("修改报表标题|请输入新的报表名称:\t\t|丙表")}));

    // Read before DesignAction, because the Design hook receives a TRep whose Tag is the selected
    // template's key.
    const int key = dlg.SelectedKey();
    dlg.DesignAction()->trigger();
    EXPECT_EQ(designed, key);
    EXPECT_TRUE(dlg.isVisible());                 // design keeps the dialog open

    // Confirmation answers are consumed one per question: false cancels the first delete and
    // leaves 3 items, true confirms the second.
    msgs.answers = {false, true};
    dlg.DeleteAction()->trigger();                // "取消"
    EXPECT_EQ(dlg.List()->count(), 3);
    dlg.DeleteAction()->trigger();                // "确定"
    EXPECT_EQ(listed(dlg), QStringList({QStringLiteral("乙表"), QStringLiteral("甲表")}));
    EXPECT_EQ(msgs.entries.first().text, QStringLiteral("确定要删除丁表吗?"));

    // Double-click previews and closes the dialog.
    QListWidgetItem *second = dlg.List()->item(1);
    // Each item keeps its template key in Qt::UserRole; the Preview hook gets a TRep tagged with
    // that key.
    const int secondKey = second->data(Qt::UserRole).toInt();
    const QRect r = dlg.List()->visualItemRect(second);
    QTest::mouseClick(dlg.List()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(dlg.List()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(previewed, secondKey);
    EXPECT_FALSE(dlg.isVisible());
}

// Deleting the only template empties both the group and the list. After that, preview, design,
// rename and delete each show kSelectFirst and do nothing, so previewed stays 0.
TEST_P(ReportFormsTest, EmptyListAsksForASelectionFirst)
{
    const int key = TRep::AddTemplate(QStringLiteral("唯一"), 20);
    int previewed = 0;
    ReportUi().Preview = [&](TRep &) { ++previewed; };
    TProjRep rep;
    TReporterFrm dlg(rep, 20, true);
    msgs.answers = {true};
    dlg.DeleteClick();
    EXPECT_EQ(TRep::TemplateList(20).size(), 0);
    EXPECT_EQ(dlg.List()->count(), 0);
    msgs.clear();
    dlg.PreviewClick();
    dlg.DesignClick();
    dlg.RenameClick();
    dlg.DeleteClick();
    EXPECT_EQ(msgs.texts(), QStringList(4, kSelectFirst));
    EXPECT_EQ(previewed, 0);
    (void)key;
}

// The PrintDialog hook builds a real dialog so the test can see which titles it offers and which
// template would print. For each case, a second PrintReport with the same arguments must not add a
// second stored template.
TEST_P(ReportFormsTest, GroupsWithoutStylesOfferReadyOnesAndPrintTheGridsColumns)
{
    QStringList shown;
    TRptTemplate printed;
    ReportUi().PrintDialog = [&](TRep &rep, int group, bool canDesign) {
        TReporterFrm dlg(rep, group, canDesign);
        shown = listed(dlg);
        printed = rep.PrintTemplate();
    };
    auto set = StaffSet();
    // The employee list's roster, the salary sheet of any account set, a window's own title.
    const struct { int group; const char *readyTitle; const char *offered; } cases[] = {
        {1, "", "员工花名册"},
        {20007, "", "工资表"},
        {20, "合同管理", "合同管理"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(PrintReport({set.get()}, c.group, QString::fromUtf8(c.readyTitle)));
        EXPECT_EQ(shown, QStringList({QString::fromUtf8(c.offered)})) << c.group;
        EXPECT_TRUE(PrintReport({set.get()}, c.group, QString::fromUtf8(c.readyTitle)));   // stored once
        EXPECT_EQ(TRep::TemplateList(c.group).size(), 1) << c.group;
    }
    // Without a title of its own a window offers its title (the part before " - ").
    QMainWindow frame;
    auto *area = new QMdiArea(&frame);
    frame.setCentralWidget(area);
    auto *child = new QWidget;
    child->setWindowTitle(QStringLiteral("调职管理 - 2026年"));
    area->addSubWindow(child)->show();
    frame.show();
    QApplication::setActiveWindow(&frame);
    area->setActiveSubWindow(area->subWindowList().first());
    child->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(PrintReport({set.get()}, 3));
    EXPECT_EQ(shown, QStringList({QStringLiteral("调职管理")}));
    frame.close();

    // A group with a stored style keeps just that one.
    TRep::AddTemplate(QStringLiteral("证照清单"), 33);
    PrintReport({set.get()}, 33, QStringLiteral("证照管理"));
    EXPECT_EQ(shown, QStringList({QStringLiteral("证照清单")}));

    // The automatic report prints the columns the grid shows, in its order and widths.
    ThxGridcx grid;
    grid.SetDataSet(set.get());
    grid.SetColumns({{QStringLiteral("Pay"), true, 150}, {QStringLiteral("EmpName"), true, 80},
                     {QStringLiteral("DeptName"), false, 75}});
    PrintReport({set.get()}, 33);
    QStringList fields;
    double payWidth = 0;
    for (const auto &o : printed.FindBand(TRptBandType::MasterData)->objects) {
        fields << o.text;
        if (o.text.contains(u"Pay"))
            payWidth = o.w;
    }
    EXPECT_EQ(fields, QStringList({QStringLiteral("[d0.\"Pay\"]"), QStringLiteral("[d0.\"EmpName\"]")}));
    EXPECT_NEAR(payWidth, 150 * 25.4 / 96, 0.01);
}

// Worked case for 400×300 at pointer (640,300): left = 640 − 200 = 440 and top = 300 − 300/4 =
// 225. Out-of-range cases get either a margin of 10 or the centred position ((1280−400)/2,
// (800−300)/2) = (440,250).
TEST(ReporterPlacement, NearThePointerOrCentredAndKeptOnScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QSize size(400, 300);
    const struct { QPoint pointer; QPoint expected; } cases[] = {
        {{640, 300}, {440, 225}},    // top = y - h/4, centre = x
        {{100, 300}, {10, 225}},     // left would be negative: 10
        {{640, 40}, {440, 10}},      // top would be negative: 10
        {{1000, 300}, {440, 250}},   // right edge would leave the screen: centred
        {{640, 600}, {440, 250}},    // bottom edge would leave the screen: centred
    };
    for (const auto &c : cases)
        EXPECT_EQ(TReporterFrm::Placement(size, c.pointer, screen), c.expected) << c.pointer.x() << "," << c.pointer.y();
}

TEST(RptPreview, PagesZoomsAndExports)
{
    // 500 rows are enough to need more than five pages.
    auto set = StaffSet(500);
    TRptData data;
    data.AddDataSet(QStringLiteral("d0"), set.get());
    TRptPreviewFrm preview(std::make_unique<TRptDocument>(RptAutoTemplate(set.get(), QStringLiteral("名册")), data),
                           QStringLiteral("名册"));
    preview.show();
    const int pages = preview.PageCount();
    ASSERT_GT(pages, 5);
    EXPECT_TRUE(preview.PageLabel()->text().contains(QString::number(pages)));
    // PageDown moves from page 0 to 1 and Ctrl+End jumps to the last page. A further PageDown
    // stays on the last page, so paging is clamped.
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.CurrentPage(), 1);
    QTest::keyClick(&preview, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview.CurrentPage(), pages - 1);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.CurrentPage(), pages - 1);
    preview.SetZoom(TRptPreviewFrm::TZoom::Percent, 200);
    const double big = preview.Scale();
    preview.SetZoom(TRptPreviewFrm::TZoom::Percent, 50);
    // Scale is proportional to the percentage: 200% over 50% is a ratio of 4.
    EXPECT_NEAR(big / preview.Scale(), 4.0, 1e-9);

    QTemporaryDir dir;
    const TGridExportHooks saved = GridExportHooks();
    QStringList opened;
    // The file chooser is redirected into the temporary directory as "p.<suffix>", and opening a
    // document is only recorded. The saved hooks are put back before the file checks below.
    GridExportHooks().ChooseFile = [&](QWidget *, const QString &, const QString &suffix) {
        return dir.filePath(QStringLiteral("p.") + suffix);
    };
    GridExportHooks().OpenDocument = [&](const QString &f) { opened << f; };
    // A plain TEST has no fixture, so messages are captured locally for as long as scope lives.
    TRecordingMessages msgs;
    TMessageScope scope(&msgs);
    // Without the export right no format of the export button writes anything.
    CurrentOperator.LoginId = QStringLiteral("clerk");
    CurrentOperator.Rights = QStringLiteral(",10002,");
    QToolButton *exportButton = nullptr;
    for (QToolButton *b : preview.findChildren<QToolButton *>())
        if (b->text() == QStringLiteral("导出"))
            exportButton = b;
    ASSERT_TRUE(exportButton && exportButton->menu());
    ASSERT_GE(exportButton->menu()->actions().size(), 3);
    for (QAction *a : exportButton->menu()->actions())
        a->trigger();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(msgs.texts().size(), exportButton->menu()->actions().size());
    EXPECT_TRUE(msgs.texts().first().contains(NoRightMessage(10004)));
    // With the rights string unchanged, logging in as "sa" is enough for ExportTo to succeed.
    CurrentOperator.LoginId = QStringLiteral("sa");
    msgs.clear();
    EXPECT_TRUE(preview.ExportTo(QStringLiteral("xlsx")));
    GridExportHooks() = saved;
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("p.xlsx"))));
    EXPECT_EQ(opened, QStringList({dir.filePath(QStringLiteral("p.xlsx"))}));
    CurrentOperator.Clear();
}

// A template that was never designed opens in the designer with the automatic layout and
// unmodified. The edits then check grid snapping, nudging, undo/redo, alignment and saving.
TEST_P(ReportFormsTest, DesignerStartsFromTheAutomaticLayoutAndUndoes)
{
    const int key = TRep::AddTemplate(QStringLiteral("名册"), 1);
    auto set = StaffSet();
    TProjRep rep;
    rep.SetDataSets({set.get()});
    rep.LoadTemplate(key);
    TRptDesignerFrm designer(rep);
    designer.show();
    ASSERT_NE(designer.Template().FindBand(TRptBandType::MasterData), nullptr);
    // Title, company and the three column captions.
    EXPECT_EQ(designer.Template().FindBand(TRptBandType::PageHeader)->objects.size(), 5u);
    EXPECT_GT(designer.Scene()->items().size(), 10);
    EXPECT_FALSE(designer.Modified());

    int master = 0;
    while (designer.Template().bands[size_t(master)].type != TRptBandType::MasterData)
        ++master;
    const size_t before = designer.Template().bands[size_t(master)].objects.size();
    designer.AddObject(master, TRptObjectType::Barcode, 150.4, 0.3, QStringLiteral("[d0.\"EmpName\"]"));
    const TRptObject &added = designer.Template().bands[size_t(master)].objects.back();
    // 150.4 snaps to the nearest whole millimetre, 150.0; Nudge(2,0) then moves it to 152.0.
    EXPECT_EQ(added.x, 150.0);                  // snapped to the millimetre grid
    EXPECT_EQ(designer.Template().bands[size_t(master)].objects.size(), before + 1);
    EXPECT_TRUE(designer.Modified());
    designer.Nudge(2, 0);
    EXPECT_EQ(designer.Template().bands[size_t(master)].objects.back().x, 152.0);
    // The first undo reverts the nudge and the second removes the added object; redo restores only
    // the add.
    designer.UndoStack()->undo();
    designer.UndoStack()->undo();
    EXPECT_EQ(designer.Template().bands[size_t(master)].objects.size(), before);
    designer.UndoStack()->redo();
    EXPECT_EQ(designer.Template().bands[size_t(master)].objects.size(), before + 1);

    // Align: the others follow the first selected.
    designer.Select({{master, 0}, {master, 1}});
    designer.AlignSelection(TRptDesignerFrm::TAlign::Top);
    designer.AlignSelection(TRptDesignerFrm::TAlign::SameWidth);
    const auto &objs = designer.Template().bands[size_t(master)].objects;
    EXPECT_EQ(objs[1].y, objs[0].y);
    EXPECT_EQ(objs[1].w, objs[0].w);

    // Save stores it under the template's key; the dialog's next preview uses it.
    EXPECT_TRUE(designer.SaveClick());
    EXPECT_FALSE(designer.Modified());
    TRep again;
    again.LoadTemplate(key);
    ASSERT_TRUE(again.Designed());
    EXPECT_EQ(again.Template().bands[size_t(master)].objects.size(), before + 1);
}

// Each foreign file (another format's XML, truncated XML, binary data) fails with exactly one
// message and leaves the template and the Modified flag untouched. A missing file also fails.
TEST_P(ReportFormsTest, DesignerRefusesForeignFilesAndSavesAs)
{
    auto set = StaffSet();
    TProjRep rep;
    rep.SetDataSets({set.get()});
    rep.LoadTemplate(TRep::AddTemplate(QStringLiteral("名册"), 1));
    TRptDesignerFrm designer(rep);
    const QByteArray before = designer.Template().ToXml();
    QTemporaryDir dir;
    const struct { const char *name; QByteArray bytes; } foreign[] = {
        {"other.fr3", QByteArray("<?xml version=\"1.0\"?><TfrxReport Version=\"4.9\"><TfrxReportPage/></TfrxReport>")},
        {"broken.fr3", QByteArray("<report version=\"1\"><band type=\"MasterData\"><text>")},
        {"picture.fr3", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 12)},
    };
    for (const auto &f : foreign) {
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        file.close();
        msgs.clear();
        EXPECT_FALSE(designer.OpenFile(path)) << f.name;
        EXPECT_EQ(msgs.texts().size(), 1) << f.name;
        EXPECT_EQ(designer.Template().ToXml(), before) << f.name;
        EXPECT_FALSE(designer.Modified());
    }
    EXPECT_FALSE(designer.OpenFile(dir.filePath(QStringLiteral("missing.fr3"))));

    // Save as writes a file only; opening it again loads the same layout.
    const QString saved = dir.filePath(QStringLiteral("mine.fr3"));
    ASSERT_TRUE(designer.SaveAsFile(saved));
    // count(column) counts only non-null values, so 0 here means save-as stored no template text
    // in table report.
    EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(Fr3File) from report"))), 0);
    designer.AddBand(TRptBandType::ColumnFooter);
    // The band added just before is discarded: reopening restores the saved layout but marks it
    // modified, because it is not yet stored in the database.
    ASSERT_TRUE(designer.OpenFile(saved));
    EXPECT_EQ(designer.Template().ToXml(), before);
    EXPECT_TRUE(designer.Modified());           // opened, not yet stored
}

// Runs every TEST_P of the fixture once per engine.
INSTANTIATE_ENGINES(ReportFormsTest);
