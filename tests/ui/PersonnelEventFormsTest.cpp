// The transfer, leave, reward and assessment windows driven like a user: opened from the
// employee list (no list behind them), from the profile's frames and from their lists.
#include "ui/ModuleFormsFixture.h"
#include "modules/forms/PostmoveListFrm.h"
#include "personnel/forms/EmponListFrm.h"
#include "modules/forms/RewardListFrm.h"
#include "modules/forms/TestListFrm.h"
#include "modules/forms/VacationListFrm.h"
#include "ui/controls/hxDateTimePicker.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/DeptPicker.h"
#include "ui/windows/ModuleRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fixture for the personnel event forms. It replaces the department picker with a lambda that
// always returns 02 销售部, so no real picker dialog opens, and restores the saved picker in
// TearDown.
class PersonnelEventFormsTest : public ModuleFormsTest {
protected:
    void SetUp() override
    {
        ModuleFormsTest::SetUp();
        // DepartmentPicker() is assignable, so it is a shared hook. Its value is saved here so
        // TearDown can put it back and later suites see the original picker.
        savedDeptPicker = DepartmentPicker();
        DepartmentPicker() = [](QWidget *, const QString &, TPickedDept &d) {
            d = {QStringLiteral("02"), QStringLiteral("销售部")};
            return true;
        };
    }
    void TearDown() override
    {
        DepartmentPicker() = savedDeptPicker;
        ModuleFormsTest::TearDown();
    }
    // Types into the edit panel's control of a field (an edit or an editable drop-down).
    static void type(TRecordEditFrm *w, const QString &field, const QString &text)
    {
        // The control is either a QLineEdit or an editable QComboBox, whose own line edit takes
        // the typing.
        QWidget *c = w->EditControl(field);
        QLineEdit *edit = qobject_cast<QLineEdit *>(c);
        if (auto *box = qobject_cast<QComboBox *>(c))
            edit = box->lineEdit();
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // running after a failure here.
        ASSERT_TRUE(edit) << field.toStdString();
        // Selecting all first makes the typed text replace the current contents instead of being
        // appended.
        edit->selectAll();
        TypeText(edit, text);
    }
    // Builds the open arguments as a list row passes them: id, code and name. When `changed` is
    // given, the form's Changed hook increments it, so a test can count how many saves the form
    // reported.
    static TOpenArgs rowOf(int id, const QString &code, const QString &name, int *changed = nullptr)
    {
        TOpenArgs a{id, code, name, nullptr};
        if (changed)
            a.Changed = [changed] { ++*changed; };
        return a;
    }
    // Returns the first selected value as an int, so it serves either for a count(*) or for
    // reading a single Id.
    static int count(const QString &sql) { return VarToInt(Session.SelectValue(sql)); }
    // Saves a transfer of `pick` to 销售部 as 主管 from the profile's "调职记录" frame.
    void transferFromProfileFrame(TEmpRecordFra &frame)
    {
        // The frame shows the fixture's `pick` employee. Its Add button opens a TPostmoveEditFrm,
        // which is found through windows<>.
        frame.ShowEmployee(pick);
        QTest::mouseClick(frame.AddButton, Qt::LeftButton);
        QPointer<TPostmoveEditFrm> w = windows<TPostmoveEditFrm>().value(0);
        ASSERT_TRUE(w);
        type(w, "MoveReason", "晋升");
        // The pick button goes through the fixture's department hook, so the transfer always lands
        // in 02 销售部.
        QTest::mouseClick(w->EditPanel()->findChild<QPushButton *>("DeptName2Pick"), Qt::LeftButton);
        type(w, "Duty2", "主管");
        QTest::mouseClick(w->OkButton, Qt::LeftButton);
    }
    TDeptPicker savedDeptPicker;
};

TEST_P(PersonnelEventFormsTest, TransferFromTheEmployeeListMovesTheEmployeeAndTellsTheList)
{
    // Opened through the employee list action "调职" with a change counter. The edit panel shows at
    // once, with no list window behind it.
    int changed = 0;
    TModuleRegistry::Run(TModuleRegistry::ByEmpListAction("调职"), rowOf(1, "A001", "张三", &changed));
    ASSERT_EQ(windows<TPostmoveEditFrm>().size(), 1);
    QPointer<TPostmoveEditFrm> w = windows<TPostmoveEditFrm>().first();
    ASSERT_TRUE(w->EditPanelShown());
    EXPECT_EQ(qobject_cast<QLineEdit *>(w->EditControl("EmpName"))->text(), "张三");

    // With only the reason filled in, OK is refused with a message naming the destination
    // department.
    type(w, "MoveReason", "工作需要");
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    EXPECT_EQ(msgs.texts().last(), "\r调后部门必须填写\t");
    auto *pickButton = w->EditPanel()->findChild<QPushButton *>("DeptName2Pick");
    ASSERT_TRUE(pickButton);
    QTest::mouseClick(pickButton, Qt::LeftButton);
    EXPECT_EQ(w->EditControl("DeptName2")->findChild<QLineEdit *>()->text(), "销售部");
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    // After the department is picked, OK is still refused for another "调后" field, the duty. Only
    // the start and end of that message are checked.
    EXPECT_TRUE(msgs.texts().last().startsWith("\r调后") && msgs.texts().last().endsWith("必须填写\t"));
    type(w, "Duty2", "经理");
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    // Flushing DeferredDelete runs the form's pending deleteLater, so the QPointer becomes null
    // once the form has closed itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());   // opened without a list: closes after the save
    EXPECT_EQ(changed, 1);
    // The save moves the employee: empjoin's DutyDeptId becomes 02, and the postmove row stores
    // the department name.
    EXPECT_EQ(Session.SelectValue("select DutyDeptId from empjoin where EmpId=1").toString(), "02");
    EXPECT_EQ(Session.SelectValue("select DeptName2 from postmove").toString(), "销售部");
}

// The codes "1", "10" and "21" all contain "1". The lists opened for 王五 (code "1") must each show
// only his one record.
TEST_P(PersonnelEventFormsTest, EmployeeScopedListsMatchTheEmployeeNotACodeFragment)
{
    AddTestEmployee(3, "王五", "1");
    AddTestEmployee(4, "赵六", "10");
    AddTestEmployee(5, "钱七", "21");
    for (int emp : {3, 4, 5}) {
        Session.Execute("insert into postmove(Id, EmpId, MoveDate, DeptId2, Duty2) values(:Id, :Id, '2024-01-01 00:00:00', '01', 'x')",
                        {MakeParam("Id", emp)});
        Session.Execute("insert into vacation(Id, EmpId, Typ, Bgndate, Endate) values(:Id, :Id, '年假', "
                        "'2024-01-01 00:00:00', '2024-01-02 00:00:00')",
                        {MakeParam("Id", emp)});
    }
    TModuleRegistry::Run(TModuleRegistry::ByEmpListAction("调职记录"), rowOf(3, "1", "王五"));
    TModuleRegistry::Run(TModuleRegistry::ByEmpListAction("休假记录"), rowOf(3, "1", "王五"));
    // value(0) yields null when no such window opened, and the ASSERT inside the loop catches
    // that.
    TModuleListFrm *lists[] = {windows<TPostmoveListFrm>().value(0), windows<TVacationListFrm>().value(0)};
    for (TModuleListFrm *list : lists) {
        ASSERT_TRUE(list);
        ASSERT_EQ(list->ListSet()->RecordCount(), 1) << list->windowTitle().toStdString();
        EXPECT_EQ(list->ListSet()->FieldByName("EmpCode")->AsString(), "1");
        // Reset followed by Search drops the employee filter, so all three employees' records
        // show.
        QTest::mouseClick(list->ResetButton, Qt::LeftButton);
        QTest::mouseClick(list->SearchButton, Qt::LeftButton);
        EXPECT_EQ(list->ListSet()->RecordCount(), 3);
    }
}

TEST_P(PersonnelEventFormsTest, AssessmentFromTheEmployeeListSavesAndClosesAndNoActionFindsAMissingHook)
{
    TModuleRegistry::Run(TModuleRegistry::ByEmpListAction("考核"), rowOf(2, "A002", "李四"));
    QPointer<TTestEditFrm> w = windows<TTestEditFrm>().value(0);
    ASSERT_TRUE(w);
    // An unsaved record has nothing to step from, delete, refresh or print; saving works by key.
    Session.Execute("insert into tests(Id, EmpId, TesType) values(1, 1, '年度考核')");
    for (QAction *a : {w->ActPrior, w->ActNext, w->ActDelete, w->ActRefresh, w->ActPrint}) {
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        a->trigger();
    }
    EXPECT_TRUE(w->EditPanelShown());
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    ASSERT_TRUE(w);

    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    EXPECT_EQ(msgs.texts().last(), "\r类别必须填写\t");
    type(w, "TesType", "年度考核");
    // 85.456 is stored as 85.46. The record saved for employee 2 takes Id 2, after the inserted
    // row's Id 1, which is why the Id query returns 2.
    type(w, "Tesmark", "85.456");
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_DOUBLE_EQ(Session.SelectValue("select Tesmark from tests where EmpId=2").toDouble(), 85.46);
    EXPECT_EQ(count("select Id from tests where EmpId=2"), 2);
}

TEST_P(PersonnelEventFormsTest, StoredRecordSavedWithoutAListStepsAndDeletesByKey)
{
    for (int i = 1; i <= 2; ++i)
        Session.Execute("insert into rewards(Id, EmpId, Title, Reasons) values(:Id, 1, '嘉奖', :R)",
                        {MakeParam("Id", i), MakeParam("R", QString::number(i))});
    // The reward form is used without a list, bound to TRewardSet's operations. It shows record 1;
    // Next reaches record 2 (Reasons "2"), and Next again stays on record 2, the last one.
    TRewardEditFrm w;
    w.BindClassOps<TRewardSet>();
    RReward r;
    ASSERT_TRUE(TRewardSet::Fetch(1, 0, r));
    w.ShowRecord(r);
    w.ActNext->trigger();
    EXPECT_EQ(w.Record().Reasons, "2");
    w.ActNext->trigger();   // the last: stays
    EXPECT_EQ(w.Record().Id, 2);
    // With the answer "yes", Delete removes the shown record, leaving one row.
    msgs.answers = {true};
    w.ActDelete->trigger();
    EXPECT_EQ(count("select count(*) from rewards"), 1);

    // The list asks with the employee's name.
    auto *list = ShowMDIChild<TRewardListFrm>();
    msgs.answers = {true};
    list->ActDelete->trigger();
    EXPECT_EQ(msgs.texts().last(), "\r确定要删除张三的奖惩信息吗?");
    EXPECT_EQ(count("select count(*) from rewards"), 0);
}

TEST_P(PersonnelEventFormsTest, InputStopsAtTheColumnWidthAndALeaveMustNotEndBeforeItBegins)
{
    TModuleRegistry::Run(TModuleRegistry::ByEmpListAction("奖惩"), rowOf(1, "A001", "张三"));
    TRewardEditFrm *reward = windows<TRewardEditFrm>().value(0);
    ASSERT_TRUE(reward);
    // The Title combo keeps only ten characters, so the eleventh is dropped.
    type(reward, "Title", "一二三四五六七八九十一");
    EXPECT_EQ(qobject_cast<QComboBox *>(reward->EditControl("Title"))->currentText(), "一二三四五六七八九十");

    TModuleRegistry::Run(TModuleRegistry::ByEmpListAction("休假"), rowOf(1, "A001", "张三"));
    TVacationEditFrm *leave = windows<TVacationEditFrm>().value(0);
    ASSERT_TRUE(leave);
    type(leave, "Typ", "年假");
    auto *end = qobject_cast<ThxDateTimePicker *>(leave->EditControl("Endate"));
    ASSERT_TRUE(end);
    // With the end date set to yesterday, OK is refused with the end-before-start message and no
    // vacation row is stored.
    end->Editor()->setDate(QDate::currentDate().addDays(-1));
    QTest::mouseClick(leave->OkButton, Qt::LeftButton);
    EXPECT_EQ(msgs.texts().last(), "\r截止日期不能早于开始日期\t");
    EXPECT_EQ(count("select count(*) from vacation"), 0);
}

TEST_P(PersonnelEventFormsTest, ProfileFrameSavesIntoItsGridAndTellsTheProfile)
{
    int changed = 0;
    // Each profile section's entry supplies a ProfileFrame factory. The frame here has no parent,
    // so unique_ptr owns it.
    const TModuleEntry *e = TModuleRegistry::ByProfileSection("调职记录");
    ASSERT_TRUE(e && e->ProfileFrame);
    std::unique_ptr<TEmpRecordFra> frame(e->ProfileFrame(nullptr));
    frame->Changed = [&] { ++changed; };
    transferFromProfileFrame(*frame);
    // A save through the frame fires Changed once and adds the new row to the frame's grid.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(frame->Grid()->RowCount(), 1);
    for (const char *section : {"休假记录", "奖惩记录", "考核情况"}) {
        const TModuleEntry *s = TModuleRegistry::ByProfileSection(section);
        ASSERT_TRUE(s && s->ProfileFrame) << section;
    }
}

// A transfer saved from the profile shows at once in the open employee list and in a module
// list that shows the employee, without "刷新".
TEST_P(PersonnelEventFormsTest, TransferSavedFromTheProfileShowsInTheOpenLists)
{
    // Both the employee list and the vacation list (desk "107") are open before the transfer. The
    // vacation row for employee 1 starts outside department 02.
    auto *list = TEmponListFrm::Open();
    TModuleRegistry::Run(TModuleRegistry::ByDesk("107"));          // the vacation list
    auto *vacations = windows<TVacationListFrm>().value(0);
    ASSERT_TRUE(vacations);
    Session.Execute("insert into vacation(Id, EmpId, Typ) values(1, 1, '年假')");
    vacations->SearchClick();
    ASSERT_EQ(vacations->ListSet()->RecordCount(), 1);
    ASSERT_NE(VarToStr(vacations->ListSet()->FieldByName("EmpDeptId")->Value()), "02");

    const TModuleEntry *e = TModuleRegistry::ByProfileSection("调职记录");
    std::unique_ptr<TEmpRecordFra> frame(e->ProfileFrame(nullptr));
    transferFromProfileFrame(*frame);
    QCoreApplication::processEvents();
    // The employee list is searched for Id 1, because its row order is not fixed here. The lambda
    // returns -1 when the Id is missing.
    const int row = [&] {
        for (int r = 0; r < list->Set()->RecordCount(); ++r)
            if (VarToInt(list->Set()->CellValue(r, list->Set()->FieldByName("Id"))) == 1)
                return r;
        return -1;
    }();
    ASSERT_GE(row, 0);
    // The employee list and the vacation list both show the new duty and department without a
    // refresh.
    EXPECT_EQ(VarToStr(list->Set()->CellValue(row, list->Set()->FieldByName("DutyName"))), "主管");
    EXPECT_EQ(VarToStr(list->Set()->CellValue(row, list->Set()->FieldByName("DutyDeptId"))), "02");
    EXPECT_EQ(VarToStr(vacations->ListSet()->CellValue(0, vacations->ListSet()->FieldByName("EmpDeptId"))), "02");
}

INSTANTIATE_ENGINES(PersonnelEventFormsTest);

} // namespace
