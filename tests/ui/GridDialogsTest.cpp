// The grid's sort and column dialogs, the footer's sum format and the editing keyboard of the
// grid view, driven with mouse and key events.
#include "ui/grid/GridColumnDialog.h"
#include "ui/grid/GridFooter.h"
#include "ui/grid/GridSortDialog.h"
#include "ui/grid/GridView.h"

#include <QApplication>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleHints>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Born has an empty label, so the dialog shows it by its field name, as in the row "Born:".
const QList<TGridSortDlg::TField> SortFields = {
    {QStringLiteral("Code"), QStringLiteral("编号")},
    {QStringLiteral("Name"), QStringLiteral("姓名")},
    {QStringLiteral("Pay"), QStringLiteral("工资")},
    {QStringLiteral("Born"), QString()},
};

// Joins each row's label and direction column as "label:direction".
QStringList rows(const TGridSortDlg &dlg)
{
    QStringList out;
    for (int i = 0; i < dlg.List()->topLevelItemCount(); ++i)
        out << dlg.List()->topLevelItem(i)->text(0) + u':' + dlg.List()->topLevelItem(i)->text(1);
    return out;
}

// QTest counts a double-click that follows another within the interval as more clicks: click
// the row, let the interval pass, then double-click.
void doubleClickRow(QTreeWidget *list, int row)
{
    // The interval is set to 100 ms and the test waits 150 ms, so the single click and the
    // double-click that follows are not merged into one burst of clicks.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(100);
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::qWait(150);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// Rows follow the sort text's priority: Pay, then Name (the lower-case "name" is matched), then
// Code with no direction read as ascending; the unknown Gone is dropped and unsorted Born comes
// last.
TEST(GridSortDialog, OpensInPriorityOrderFromSortText)
{
    TGridSortDlg dlg(SortFields, QStringLiteral("Pay DESC, name asc,Gone ASC,Code"));
    EXPECT_EQ(rows(dlg), (QStringList{QStringLiteral("工资:降序"), QStringLiteral("姓名:升序"),
                                     QStringLiteral("编号:升序"), QStringLiteral("Born:")}));
    EXPECT_EQ(dlg.SortText(), QStringLiteral("Pay DESC,Name ASC,Code ASC"));
    EXPECT_FALSE(dlg.UpButton()->isEnabled());
    EXPECT_TRUE(dlg.DownButton()->isEnabled());
}

// The sort text lists sorted fields in row order, so Name above Pay gives "Name DESC,Pay ASC"; Up
// moves the current row and keeps it current.
TEST(GridSortDialog, DoubleClickCyclesAndButtonsMoveRows)
{
    TGridSortDlg dlg(SortFields, QString());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTreeWidget *list = dlg.List();

    // none -> 升序 -> 降序 -> none
    doubleClickRow(list, 1);
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("升序"));
    EXPECT_EQ(dlg.SortText(), QStringLiteral("Name ASC"));
    doubleClickRow(list, 1);
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("降序"));
    EXPECT_EQ(dlg.SortText(), QStringLiteral("Name DESC"));
    doubleClickRow(list, 1);
    EXPECT_EQ(list->topLevelItem(1)->text(1), QString());
    EXPECT_EQ(dlg.SortText(), QString());

    // Pay ascending, Name descending, then Pay moved above Name.
    doubleClickRow(list, 2);
    doubleClickRow(list, 1);
    doubleClickRow(list, 1);
    EXPECT_EQ(dlg.SortText(), QStringLiteral("Name DESC,Pay ASC"));
    list->setCurrentItem(list->topLevelItem(2));
    QTest::mouseClick(dlg.UpButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.SortText(), QStringLiteral("Pay ASC,Name DESC"));
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("工资"));

    // The last row cannot go down, the first cannot go up.
    list->setCurrentItem(list->topLevelItem(3));
    EXPECT_FALSE(dlg.DownButton()->isEnabled());
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_FALSE(dlg.UpButton()->isEnabled());
    QTest::mouseClick(dlg.UpButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.SortText(), QStringLiteral("Pay ASC,Name DESC"));
}

TEST(GridSortDialog, ParseAndComposeTable)
{
    // Spaces are trimmed, the direction's case is normalised, empty entries are dropped and a
    // field with no direction becomes ASC.
    const struct { const char *text; const char *composed; } cases[] = {
        {"", ""},
        {"Name", "Name ASC"},
        {"Name ASC,Code DESC", "Name ASC,Code DESC"},
        {"  Name   desc ,  Code ", "Name DESC,Code ASC"},
        {"Name, Code DESC", "Name ASC,Code DESC"},
        {",,Name DESC,", "Name DESC"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TGridSortDlg::ComposeSort(TGridSortDlg::ParseSort(QString::fromLatin1(c.text))),
                  QString::fromLatin1(c.composed)) << c.text;
}

// Clicking rows 1 and 2 flips each row's mark, {true,false,true} to {true,true,false}; marked rows
// show "√".
TEST(GridColumnDialog, ClicksToggleMarksByPosition)
{
    TGridColumnDlg dlg({{QStringLiteral("编号"), true}, {QStringLiteral("姓名"), false}, {QStringLiteral("工资"), true}});
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.Marks(), (QList<bool>{true, false, true}));
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(1), QStringLiteral("√"));
    for (int row : {1, 2}) {
        const QRect r = dlg.List()->visualItemRect(dlg.List()->topLevelItem(row));
        QTest::mouseClick(dlg.List()->viewport(), Qt::LeftButton, {}, r.center());
    }
    EXPECT_EQ(dlg.Marks(), (QList<bool>{true, true, false}));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("列选择"));
    EXPECT_EQ(dlg.OkButton()->text(), QStringLiteral("确定(&Y)"));
    EXPECT_EQ(dlg.CancelButton()->text(), QStringLiteral("取消(&Q)"));
}

TEST(GridFooterFormat, SumsTable)
{
    // Integers round half away from zero, 2.5 to "3" and -2.5 to "-3"; other values round to two
    // decimals with trailing zeros removed. 2.675 gives "2.68" and -0.004 gives "0", not "-0".
    const struct { double v; bool integer; const char *text; } cases[] = {
        {0, true, "0"},       {0, false, "0"},        {12, true, "12"},
        {2.5, true, "3"},     {-2.5, true, "-3"},     {3100.5, false, "3100.5"},
        {3100.50, false, "3100.5"}, {2.675, false, "2.68"}, {1.005, false, "1.01"},
        {0.1 + 0.2, false, "0.3"},  {-0.004, false, "0"},  {99.999, false, "100"},
        {1234567.891, false, "1234567.89"}, {-12.3456, false, "-12.35"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TGridFooter::FormatSum(c.v, c.integer), QString::fromLatin1(c.text)) << c.v;
}

namespace {

// 3 rows x 4 columns; column 1 is not editable in the model, column 2 is made read-only in
// the view.
struct EditFixture {
    QStandardItemModel model{3, 4};
    TGridView view;
    EditFixture()
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                auto *item = new QStandardItem(QStringLiteral("%1,%2").arg(r).arg(c));
                if (c == 1)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                model.setItem(r, c, item);
            }
        view.setModel(&model);
        // In edit mode an editor opens at once on the current cell.
        view.SetEditMode(true);
        // With column 1 locked in the model and column 2 in the view, only columns 0 and 3 take
        // the focus.
        view.SetColumnReadOnly(2, true);
        view.resize(500, 300);
        view.show();
        (void)QTest::qWaitForWindowExposed(&view);
        view.activateWindow();
        view.setFocus();
    }
    // Returns (row, column) packed into a QPoint, with x as the row.
    QPoint cur() const { return {view.currentIndex().row(), view.currentIndex().column()}; }
};

} // namespace

TEST(GridEditKeys, TabAndEnterSkipReadOnlyColumnsAndWrapRows)
{
    EditFixture f;
    // The editor opens at once and has the keyboard.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, &f.view);
    EXPECT_TRUE(f.view.isAncestorOf(editor));

    // From (0,0) Tab jumps over columns 1 and 2 to (0,3); a further Tab wraps to (1,0).
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(f.cur(), QPoint(0, 3));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(f.cur(), QPoint(1, 0));     // wrapped to the next row's first cell
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();    // the editor closes after its queued commit
    EXPECT_EQ(f.cur(), QPoint(1, 3));     // Enter moves on like Tab
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(f.cur(), QPoint(1, 0));

    // At the very end the focus stays on the last cell.
    f.view.setCurrentIndex(f.model.index(2, 3));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(f.cur(), QPoint(2, 3));
}

TEST(GridEditKeys, ReadOnlyCellsNeverKeepTheFocus)
{
    EditFixture f;
    f.view.setCurrentIndex(f.model.index(1, 3));
    const QRect r = f.view.visualRect(f.model.index(1, 2));
    // Clicking the read-only cell (1,2) leaves the current cell at (1,3).
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, r.center());
    QTest::qWait(20);
    EXPECT_EQ(f.cur(), QPoint(1, 3));
    // The first focusable cell of row 2 is column 0.
    EXPECT_EQ(f.view.FirstFocusable(2), f.model.index(2, 0));

    // A typed value goes through the editor into the model; Enter moves to the next cell.
    f.view.setCurrentIndex(f.model.index(0, 0));
    QWidget *editor = QApplication::focusWidget();
    // Ctrl+A selects the old text, so the typed "x9" replaces it rather than being appended.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("x9"));
    QTest::keyClick(editor, Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.model.item(0, 0)->text(), QStringLiteral("x9"));
    EXPECT_EQ(f.cur(), QPoint(0, 3));
}
