// The leave editor and list, the statistics window and the age band dialog, driven over a
// fresh database.
#include "personnel/Department.h"
#include "personnel/EmployeeCount.h"
#include "personnel/forms/AgecountFrm.h"
#include "personnel/forms/CountChart.h"
#include "personnel/forms/DisbackEditFrm.h"
#include "personnel/forms/DisbackListFrm.h"
#include "personnel/forms/StatisticianFrm.h"
#include "session/Operator.h"
#include "support/TestEngine.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxDateTimePicker.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/ModuleRegistry.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QTest>

namespace {

// Each test starts with two departments and three employees, each employee with a join row, the
// department set reloaded and operator sa loaded.
class LeaveStatsFormsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Session.Execute(QString::fromUtf8("insert into department(Code, Name) values ('01', '生产部'), ('02', '销售部')"));
        add(1, "王芳", "女", "01");
        add(2, "李强", "男", "02");
        add(3, "赵磊", "男", "01");
        // Reloaded after the inserts so DeptSet holds both departments.
        DeptSet.Reload();
        CurrentOperator.LoadOperator("sa");
    }
    void TearDown() override
    {
        // Teardown undoes setup in reverse: operator first, then departments, then the engine.
        CurrentOperator.Clear();
        DeptSet.Clear();
        EngineTest::TearDown();
    }
    // Writes an employee and its join row; the code is A followed by the id and the duty is the
    // same for all three.
    void add(int id, const char *name, const char *sex, const char *dept)
    {
        Session.Execute("insert into employee(Id, Name, Sex) values(:Id,:Name,:Sex)",
                        {MakeParam("Id", id), MakeParam("Name", QString::fromUtf8(name)), MakeParam("Sex", QString::fromUtf8(sex))});
        Session.Execute("insert into empjoin(EmpId, Code, DutyDeptId, DutyName) values(:Id,:Code,:Dept,:Duty)",
                        {MakeParam("Id", id), MakeParam("Code", QStringLiteral("A%1").arg(id)), MakeParam("Dept", QString(dept)),
                         MakeParam("Duty", QString::fromUtf8("技术员"))});
    }
    // JoutId of the employee; the tests read 0 as no current leaving record.
    int jout(int id) { return VarToInt(Session.SelectValue("select JoutId from employee where Id=:Id", {MakeParam("Id", id)})); }
};

TEST_P(LeaveStatsFormsTest, EntryOnlyEditorNeedsAReasonSavesAndCloses)
{
    const TModuleEntry *e = TModuleRegistry::ByEmpListAction(QString::fromUtf8("离职"));
    ASSERT_TRUE(TModuleRegistry::IsProvided(e));
    EXPECT_EQ(e->Key, "leave.edit");

    REmpback saved;
    // The callback receives the saved record; QPointer lets later checks survive the form deleting
    // itself after saving.
    QPointer<TDisbackEditFrm> f = TDisbackEditFrm::OpenLeaveEntry(1, nullptr, [&](const REmpback &r) { saved = r; });
    ASSERT_TRUE(f);
    f->show();
    EXPECT_EQ(f->Panel(), TDisbackEditFrm::LeaveEdit);
    // With no date set, the leaving date starts as today.
    EXPECT_TRUE(f->DisdateEdit()->AsDate().isValid());          // today when none is set
    // OK without a reason shows a message and writes nothing.
    QTest::mouseClick(f->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(msgs.texts().join("|").contains(QString::fromUtf8("离职原因必须填写")));
    EXPECT_EQ(jout(1), 0);

    f->DistypeBox()->setCurrentText(QString::fromUtf8("辞职"));
    // A name with an apostrophe must be saved and come back unchanged.
    f->DismanBox()->setCurrentText(QStringLiteral("O'Brien"));
    QTest::mouseClick(f->OkButton(), Qt::LeftButton);
    // Processing pending events lets the close after saving run before visibility is checked.
    QApplication::processEvents();
    EXPECT_GT(saved.Id, 0);
    EXPECT_EQ(jout(1), saved.Id);
    EXPECT_EQ(saved.Disman, "O'Brien");
    EXPECT_TRUE(!f || !f->isVisible());
    // Deleting a null QPointer does nothing, so this is fine whether or not the form already
    // deleted itself.
    delete f;

    // A second leaving for the same employee fails in words and writes nothing.
    msgs.clear();
    // Opened without a callback; OkClick is called directly instead of clicking.
    TDisbackEditFrm *g = TDisbackEditFrm::OpenLeaveEntry(1);
    g->DistypeBox()->setCurrentText(QString::fromUtf8("辞职"));
    g->OkClick();
    EXPECT_TRUE(msgs.texts().join("|").contains(QString::fromUtf8("保存失败, 记录不存在或被删除")));
    // The failed second save leaves just the one leaving row in empjout.
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from empjout")), 1);
    delete g;
}

TEST_P(LeaveStatsFormsTest, ListEditorComesBackAndUndoes)
{
    REmpback r;
    // NewLeaving fills r for employee 2 and SaveLeave stores it; r.Id is then the leaving record's
    // id.
    ASSERT_TRUE(TEmpbackSet::NewLeaving(2, r));
    r.Distype = QString::fromUtf8("辞职");
    r.Disdate = QDate(2024, 3, 1);
    ASSERT_TRUE(TEmpbackSet::SaveLeave(r));

    TDisbackListFrm list;
    ASSERT_EQ(list.Set()->RecordCount(), 1);
    EXPECT_EQ(list.Grid()->LayoutKey(), 12);
    // EditClick opens the editor on the list's current row, in the leave view panel.
    TDisbackEditFrm *f = list.EditClick();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Panel(), TDisbackEditFrm::LeaveView);
    // BackClick switches to re-entry editing, where OK without a department shows a message.
    f->BackClick();
    EXPECT_EQ(f->Panel(), TDisbackEditFrm::BackEdit);
    f->OkClick();
    EXPECT_TRUE(msgs.texts().join("|").contains(QString::fromUtf8("复职部门必须填写")));
    // Text typed into the department box does not name a department, so the re-entry is not saved
    // and JoutId stays.
    f->BackDeptEdit()->setText(QString::fromUtf8("生产部"));   // the box alone is not a department
    f->OkClick();
    EXPECT_EQ(jout(2), r.Id);

    // Re-entry through the list's handler: the list row shows it without a new query.
    list.Set()->First();
    REmpback back = f->Record();
    back.Backdate = QDate(2024, 9, 1);
    back.BackDeptId = QStringLiteral("01");
    back.BackDuty = QString::fromUtf8("主管");
    // ShowRecord loads a record with re-entry date, department code and duty; Back then OK saves
    // the re-entry, and the panel goes to the re-entry view.
    f->ShowRecord(back);
    f->BackClick();
    f->OkClick();
    EXPECT_EQ(f->Panel(), TDisbackEditFrm::BackView);
    // After re-entry the employee has no current leaving record.
    EXPECT_EQ(jout(2), 0);
    EXPECT_EQ(list.Set()->BackDutyFld->AsString(), QString::fromUtf8("主管"));

    // Undo the re-entry from the editor (confirmed): a leaver again.
    msgs.answers = {true};
    f->UndoClick();
    EXPECT_EQ(f->Panel(), TDisbackEditFrm::LeaveView);
    EXPECT_EQ(jout(2), r.Id);
    // Undoing clears the re-entry fields in the list's row as well.
    EXPECT_TRUE(list.Set()->BackDutyFld->IsNull());
    delete f;
}

TEST_P(LeaveStatsFormsTest, StatisticsCountsChartsAndSavesPictures)
{
    const TModuleEntry *e = TModuleRegistry::ByEmpListAction(QString::fromUtf8("统计"));
    ASSERT_TRUE(TModuleRegistry::IsProvided(e));
    TStatisticianFrm f;
    f.resize(900, 560);
    f.show();
    // The window opens on the first attribute; tab 0 takes the attribute's name and tab 1 holds
    // the chart.
    EXPECT_EQ(f.AttributeList()->currentItem()->text(), QString::fromUtf8("性别"));
    EXPECT_EQ(f.Tabs()->tabText(0), QString::fromUtf8("性别"));
    EXPECT_EQ(f.Tabs()->tabText(1), QString::fromUtf8("图示"));
    EXPECT_EQ(f.Grid()->LayoutKey(), 14);
    // Two sex groups among three employees: two count rows, a footer total of 3 and two slices.
    EXPECT_EQ(f.Count()->RecordCount(), 2);
    EXPECT_EQ(f.Grid()->FooterText("Cnt"), "3");
    EXPECT_EQ(f.Grid()->FooterText("Itm"), QString::fromUtf8("合计:"));
    EXPECT_EQ(f.Chart()->SliceCount(), 2);

    // Selecting another attribute renames tab 0 and retitles the chart to match.
    f.AttributeList()->setCurrentRow(2);
    EXPECT_EQ(f.Tabs()->tabText(0), QString::fromUtf8("所在部门"));
    EXPECT_EQ(f.Chart()->chart()->title(), QString::fromUtf8("所在部门"));
    // Count rows show the department name rather than its code.
    EXPECT_EQ(VarToStr(f.Count()->CellValue(0, f.Count()->ItmFld)), QString::fromUtf8("生产部"));

    // The format follows the extension; the first 200 bytes are checked for the PNG signature or
    // the start of an SVG or XML document.
    for (const char *name : {"chart.png", "chart.svg"}) {
        const QString path = tmp.filePath(name);
        ASSERT_TRUE(f.Chart()->SaveImage(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(200);
        EXPECT_TRUE(QString(name).endsWith("png") ? head.startsWith("\x89PNG") : head.contains("<svg") || head.contains("<?xml"));
    }
    // SaveImage returns false when the target directory does not exist.
    EXPECT_FALSE(f.Chart()->SaveImage(tmp.filePath("missing/dir/chart.png")));
}

// The grid's editor is open on the first band when "添加" appends: the new band must land in
// its own row, the first band stays as it was.
TEST_P(LeaveStatsFormsTest, AgeBandDialogAddsAndStaysOpenOnABadBand)
{
    const int before = VarToInt(Session.SelectValue("select count(*) from agecount"));
    TAgecountFrm dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("年龄段设置"));
    const QVariant firstBand = dlg.Bands()->CellValue(0, dlg.Bands()->ItemNameFld);
    // AddClick appends a band with a default name and ages 20 to 30, and the first band keeps its
    // value.
    dlg.AddClick();
    EXPECT_EQ(dlg.Bands()->CellValue(0, dlg.Bands()->ItemNameFld), firstBand);
    EXPECT_EQ(dlg.Bands()->ItemNameFld->AsString(), QString::fromUtf8("新的年龄段"));
    EXPECT_EQ(dlg.Bands()->AgeminFld->AsInteger(), 20);
    EXPECT_EQ(dlg.Bands()->AgemaxFld->AsInteger(), 30);
    dlg.Bands()->Edit();
    // A maximum of 10 below the minimum of 20 is a bad band: reject keeps the dialog open and no
    // row is added.
    dlg.Bands()->AgemaxFld->SetValue(10);
    dlg.Bands()->Post();
    dlg.reject();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from agecount")), before);
    dlg.Bands()->Edit();
    // With a valid maximum, reject closes the dialog and the new band is stored, so the count
    // rises by one.
    dlg.Bands()->AgemaxFld->SetValue(35);
    dlg.Bands()->Post();
    dlg.reject();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from agecount")), before + 1);
}

// This suite runs on SQLite only.
INSTANTIATE_TEST_SUITE_P(Engines, LeaveStatsFormsTest, ::testing::Values(Engine::Sqlite), EngineName);

} // namespace

// Fifty departments: the fourteen largest keep their slices, the rest share "其他".
TEST(CountChartTest, ManyGroupsShareTheSliceOther)
{
    // Fifty groups with counts 1 to 50 and two-digit zero-padded codes.
    TEmployeeCount count;
    for (int k = 1; k <= 50; ++k) {
        count.Append();
        count.ItmCdeFld->SetValue(QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')));
        count.ItmFld->SetValue(QStringLiteral("部门%1").arg(k));
        count.CntFld->SetValue(k);
        count.Post();
    }
    TCountChart chart;
    chart.Refill(count);
    // The slice count is capped at MaxSlices: the 14 largest groups, 37 to 50, plus one slice for
    // the rest.
    ASSERT_EQ(chart.SliceCount(), TCountChart::MaxSlices);
    auto *series = static_cast<QPieSeries *>(chart.chart()->series().first());
    const QPieSlice *other = series->slices().last();
    EXPECT_TRUE(other->label().startsWith(QStringLiteral("其他"))) << other->label().toStdString();
    // The shared slice adds up groups 1 to 36: 36 × 37 / 2 = 666.
    EXPECT_EQ(other->value(), 36 * 37 / 2);   // 部门1 to 部门36
    // The kept slices stay in row order, so the first is group 37, the smallest one kept.
    EXPECT_TRUE(series->slices().first()->label().startsWith(QStringLiteral("部门37")));
    // Fewer groups keep one slice each.
    count.DeleteAllRows();
    for (int k = 1; k <= 3; ++k) {
        count.Append();
        count.ItmFld->SetValue(QStringLiteral("部门%1").arg(k));
        count.CntFld->SetValue(k);
        count.Post();
    }
    chart.Refill(count);
    EXPECT_EQ(chart.SliceCount(), 3);
}
