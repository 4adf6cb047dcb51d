// The profile's records frames driven like a user: the family, work history and education tabs
// with their dialogs, the module frames embedded from the registry, rights, empty frames, a
// transfer saved from a frame, and switching employees.
#include "ui/ModuleFormsFixture.h"
#include "modules/ContractSet.h"
#include "modules/forms/PostmoveEditFrm.h"
#include "personnel/Employee.h"
#include "personnel/forms/EmpSubRecordFrm.h"
#include "personnel/forms/EmponEditFrm.h"
#include "ui/controls/hxDateTimePicker.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/DeptPicker.h"
#include "ui/windows/ModuleRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QTest>

namespace {

// The fixture swaps the shared sub-record dialog runner for a recorder. Every dialog a frame opens
// adds its title to dialogs, and answer, when set, fills it in and closes it. The previous runner
// is kept in savedRunner and put back in TearDown, so the replacement never outlives a test.
class EmpSubRecordFormsTest : public ModuleFormsTest {
protected:
    void SetUp() override
    {
        ModuleFormsTest::SetUp();
        savedRunner = SubRecordDlgRunner();
        SubRecordDlgRunner() = [this](TRecordDlgFrm &dlg) {
            dialogs << dlg.windowTitle();
            if (answer)
                answer(dlg);
        };
    }
    void TearDown() override
    {
        SubRecordDlgRunner() = savedRunner;
        ModuleFormsTest::TearDown();
    }
    // A profile showing employee id, its window in the MDI area.
    TEmponEditFrm *profile(int id)
    {
        auto *ed = TEmponEditFrm::Open();
        REmployees r;
        // EXPECT rather than ASSERT, because an ASSERT cannot return from a function with a
        // pointer result.
        EXPECT_TRUE(TEmployeeSet::FetchEmployee(id, 0, r));
        ed->ShowEmployee(r);
        return ed;
    }
    // Selects the section or tab of "其他信息" with this caption; the frame it shows.
    static TEmpRecordFra *select(TEmponEditFrm *ed, const QString &caption)
    {
        // The caption is streamed into the failure message, so a missing section shows which one
        // failed.
        EXPECT_TRUE(ed->SelectSection(caption)) << caption.toStdString();
        return ed->Frame(caption);
    }
    static void type(QWidget *w, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(w);
        // An ASSERT in this void helper only returns from the helper, and the calling test carries
        // on.
        ASSERT_TRUE(edit);
        edit->selectAll();
        TypeText(edit, text);
    }
    static int count(const QString &sql) { return VarToInt(Session.SelectValue(sql)); }

    QStringList dialogs;
    // Called with each dialog the runner receives. Left empty, a dialog is only recorded.
    std::function<void(TRecordDlgFrm &)> answer;
    TSubRecordDlgRunner savedRunner;
};

TEST_P(EmpSubRecordFormsTest, TabsAddChangeAndDeleteThroughTheirDialogs)
{
    // All three tabs go through the same flow. Only the education tab's dialog title differs from
    // its tab caption.
    const struct { const char *tab, *dialog, *field, *table; } cases[] = {
        {"社会关系", "社会关系", "Name", "relationship"},
        {"工作经历", "工作经历", "Company", "workstory"},
        {"学习经历", "学习简历", "School", "education"},
    };
    TEmponEditFrm *ed = profile(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab);
        TEmpRecordFra *f = select(ed, c.tab);
        ASSERT_TRUE(f);
        // These record tabs hide the query button.
        EXPECT_FALSE(f->QueryButton->isVisible());
        dialogs.clear();
        // The lambda captures c by reference and is replaced before the loop moves on, so it never
        // outlives the case it reads.
        answer = [&](TRecordDlgFrm &dlg) {
            type(dlg.Control(c.field), QStringLiteral("第一"));
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        };
        QTest::mouseClick(f->AddButton, Qt::LeftButton);
        EXPECT_EQ(dialogs, QStringList{QString::fromUtf8(c.dialog)});
        EXPECT_EQ(f->Grid()->RowCount(), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where EmpId=1 and %2='第一'").arg(c.table, c.field)), 1);

        answer = [&](TRecordDlgFrm &dlg) {
            type(dlg.Control(c.field), QStringLiteral("第二"));
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        };
        QTest::mouseClick(f->EditButton, Qt::LeftButton);
        EXPECT_EQ(f->Grid()->RowCount(), 1);
        // Edit changes the current row in place: still one row, now holding "第二".
        EXPECT_EQ(f->Grid()->DataSet()->FieldByName(c.field)->AsString(), QStringLiteral("第二"));

        // "取消" writes nothing.
        answer = [&](TRecordDlgFrm &dlg) {
            type(dlg.Control(c.field), QStringLiteral("第三"));
            QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
        };
        QTest::mouseClick(f->EditButton, Qt::LeftButton);
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where %2='第二'").arg(c.table, c.field)), 1);

        // The first delete is answered no and keeps the row. The second is answered yes and
        // removes it from both the grid and the table.
        msgs.answers = {false, true};
        QTest::mouseClick(f->DeleteButton, Qt::LeftButton);
        EXPECT_EQ(f->Grid()->RowCount(), 1);
        QTest::mouseClick(f->DeleteButton, Qt::LeftButton);
        EXPECT_EQ(msgs.texts().last(), QStringLiteral("\r\n确定要删除吗?\t"));
        EXPECT_EQ(f->Grid()->RowCount(), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(c.table)), 0);
    }
}

// "专项附加扣除": the kind from the pick list, months stored as their first days (shown as
// months), an end before the beginning refused with the dialog left open, then changed and
// deleted like the other records.
TEST_P(EmpSubRecordFormsTest, DeductionsAreKeptByMonth)
{
    TEmponEditFrm *ed = profile(1);
    TEmpRecordFra *f = select(ed, "专项附加扣除");
    ASSERT_TRUE(f);
    QStringList kinds;
    bool stayedOpen = false;
    answer = [&](TRecordDlgFrm &dlg) {
        auto *kind = qobject_cast<QComboBox *>(dlg.Control("Kind"));
        ASSERT_TRUE(kind);
        for (int i = 0; i < kind->count(); ++i)
            kinds << kind->itemText(i);
        kind->setCurrentText(QStringLiteral("赡养老人"));
        type(dlg.Control("Amount"), QStringLiteral("1500"));
        // The begin date 2026-03-17 is stored as 2026-03-01. The end month 2026-02 is earlier, so
        // the first OK is refused and the dialog stays open. Unchecking the end date then saves
        // the row with a null end.
        qobject_cast<ThxDateTimePicker *>(dlg.Control("BeginDate"))->SetAsDate(QDate(2026, 3, 17));
        auto *end = qobject_cast<ThxDateTimePicker *>(dlg.Control("EndDate"));
        end->SetChecked(true);
        end->SetAsDate(QDate(2026, 2, 10));
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        stayedOpen = dlg.result() != QDialog::Accepted;
        end->SetChecked(false);
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    };
    QTest::mouseClick(f->AddButton, Qt::LeftButton);
    EXPECT_EQ(kinds, (QStringList{"子女教育", "3岁以下婴幼儿照护", "赡养老人", "住房贷款利息", "住房租金", "继续教育"}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(msgs.texts().contains(QStringLiteral("\r\n结束月份不能早于开始月份\t"))) << msgs.texts().join('|').toStdString();
    ASSERT_EQ(f->Grid()->RowCount(), 1);
    // The grid shows the stored begin date as a month, 2026-03, and the amount with two decimals.
    EXPECT_EQ(f->Grid()->DataSet()->FieldByName("BeginDate")->DisplayText(), QStringLiteral("2026-03"));
    EXPECT_EQ(f->Grid()->DataSet()->FieldByName("Amount")->DisplayText(), QStringLiteral("1500.00"));
    EXPECT_EQ(count("select count(*) from empdeduction where EmpId=1 and Kind='赡养老人' and Amount=1500 and EndDate is null "
                    "and BeginDate=(select min(BeginDate) from empdeduction)"), 1);
    EXPECT_EQ(VarToDate(Session.SelectValue("select BeginDate from empdeduction")), QDate(2026, 3, 1));

    // An amount of 0 is refused; a changed one is stored.
    answer = [&](TRecordDlgFrm &dlg) {
        type(dlg.Control("Amount"), QStringLiteral("0"));
        // The first OK with 0 is refused with one message, and the dialog stays open. Typing 1000
        // then saves it over 1500.
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        type(dlg.Control("Amount"), QStringLiteral("1000"));
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    };
    msgs.clear();
    QTest::mouseClick(f->EditButton, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n每月金额必须大于 0\t")});
    EXPECT_EQ(count("select count(*) from empdeduction where Amount=1000"), 1);

    msgs.answers = {true};
    QTest::mouseClick(f->DeleteButton, Qt::LeftButton);
    EXPECT_EQ(f->Grid()->RowCount(), 0);
    EXPECT_EQ(count("select count(*) from empdeduction"), 0);
}

TEST_P(EmpSubRecordFormsTest, WorkHistoryWithBothDatesClearedStoresNull)
{
    // An existing work-history row with both dates filled, so the edit dialog opens with both
    // pickers checked.
    Session.Execute("insert into workstory(Id, EmpId, BeginDate, EndDate, Company) "
                    "values(1, 1, '2001-03-01 00:00:00', '2005-06-30 00:00:00', '华光机械厂')");
    TEmponEditFrm *ed = profile(1);
    TEmpRecordFra *f = select(ed, "工作经历");
    ASSERT_TRUE(f);
    answer = [&](TRecordDlgFrm &dlg) {
        for (const char *field : {"BeginDate", "EndDate"}) {
            auto *p = qobject_cast<ThxDateTimePicker *>(dlg.Control(field));
            ASSERT_TRUE(p && p->Checked()) << field;
            // Clicking each checkbox unchecks its picker, and saving then writes null to both date
            // columns while the company is kept.
            p->CheckBox()->click();
        }
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    };
    QTest::mouseClick(f->EditButton, Qt::LeftButton);
    EXPECT_EQ(count("select count(*) from workstory where Id=1 and BeginDate is null and EndDate is null "
                    "and Company='华光机械厂'"), 1);
}

TEST_P(EmpSubRecordFormsTest, RefusedRightsAndEmptyFramesChangeNothing)
{
    Session.Execute("insert into contracts(ContractId, EmpId, ContractType) values(1, 1, '劳动合同')");
    TEmponEditFrm *ed = profile(1);
    TEmpRecordFra *contracts = select(ed, "合同管理");
    TEmpRecordFra *family = select(ed, "社会关系");
    ASSERT_TRUE(contracts && family);
    ASSERT_EQ(contracts->Grid()->RowCount(), 1);

    CurrentOperator.LoginId = QStringLiteral("clerk");
    // "clerk" holds the contract save right and right 9, but not the contract delete right. Delete
    // is refused with one message, and the contract stays in the grid and the table.
    CurrentOperator.Rights = RightsText({TContractSet::SaveRight, 9});
    msgs.clear();
    QTest::mouseClick(contracts->DeleteButton, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n" + NoRightMessage(TContractSet::DeleteRight) + "\t"});
    EXPECT_EQ(contracts->Grid()->RowCount(), 1);
    EXPECT_EQ(count("select count(*) from contracts"), 1);

    // With no rights at all, Add on the family tab is refused for right 9 before any dialog opens.
    CurrentOperator.Rights.clear();
    msgs.clear();
    QTest::mouseClick(family->AddButton, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n" + NoRightMessage(9) + "\t"});
    EXPECT_TRUE(dialogs.isEmpty());

    // Empty frames: "修改" and "删除" open nothing, ask nothing, write nothing.
    CurrentOperator.LoadOperator("sa");
    Session.Execute("delete from contracts");
    // The profile switches to employee 2 after all contracts are deleted, so every frame checked
    // below is empty.
    ed->ShowEmployee([] { REmployees r; TEmployeeSet::FetchEmployee(2, 0, r); return r; }());
    msgs.clear();
    // The number of MDI children before, so the test can show that Edit on an empty frame opens no
    // transfer or contract window.
    const int windowsBefore = int(MDIChildren().size());
    for (const char *caption : {"合同管理", "调职记录", "社会关系"}) {
        TEmpRecordFra *f = select(ed, caption);
        ASSERT_TRUE(f) << caption;
        ASSERT_EQ(f->Grid()->RowCount(), 0) << caption;
        QTest::mouseClick(f->EditButton, Qt::LeftButton);
        QTest::mouseClick(f->DeleteButton, Qt::LeftButton);
    }
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(MDIChildren().size(), windowsBefore);
}

TEST_P(EmpSubRecordFormsTest, TransferFromTheFrameSurvivesAProfileSave)
{
    // The department picker is swapped for one that always returns 02 销售部, and the previous picker
    // is restored at the end.
    const TDeptPicker savedDeptPicker = DepartmentPicker();
    DepartmentPicker() = [](QWidget *, const QString &, TPickedDept &d) {
        d = {QStringLiteral("02"), QStringLiteral("销售部")};
        return true;
    };
    // The profile's "修改" after the transfer was saved, and before (the edit panel was open
    // while the transfer window saved): either way the profile's save keeps the new post.
    for (const bool editFirst : {false, true}) {
        SCOPED_TRACE(editFirst ? "edit panel open" : "view panel");
        // Each pass uses its own employee, so the transfer saved in the first pass does not land
        // in the second pass's grid.
        const int emp = editFirst ? 2 : 1;
        TEmponEditFrm *ed = profile(emp);
        TEmpRecordFra *f = select(ed, "调职记录");
        ASSERT_TRUE(f);
        QTest::mouseClick(f->AddButton, Qt::LeftButton);
        TPostmoveEditFrm *w = windows<TPostmoveEditFrm>().value(0);
        ASSERT_TRUE(w);
        if (editFirst) {
            // In the second pass the profile's edit panel is already open, with a changed phone
            // number, while the transfer window saves.
            ed->EditClick();
            ed->edtTel1->setText(QStringLiteral("13800000000"));
        }
        type(qobject_cast<QComboBox *>(w->EditControl("MoveReason"))->lineEdit(), "晋升");
        QTest::mouseClick(w->EditPanel()->findChild<QPushButton *>("DeptName2Pick"), Qt::LeftButton);
        type(qobject_cast<QComboBox *>(w->EditControl("Duty2"))->lineEdit(), "主管");
        QTest::mouseClick(w->OkButton, Qt::LeftButton);
        // Saving closes the transfer window by deferred deletion, and flushing those events lets
        // the frame show the new row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(f->Grid()->RowCount(), 1) << msgs.texts().join('|').toStdString();
        // The profile's current record already carries the new department before its own save.
        EXPECT_EQ(ed->Current().Empjoin.DutyDeptId, "02");

        if (!editFirst)
            ed->EditClick();
        // The profile save must keep the transfer's department and post. The phone number is
        // stored only in the pass where it was typed.
        ASSERT_TRUE(ed->SaveClick()) << msgs.texts().join('|').toStdString();
        QSqlQuery q = Session.Select("select ej.DutyDeptId, ej.DutyName, e.Tel from empjoin ej, employee e "
                                     "where e.Id=ej.EmpId and e.Id=:E", {MakeParam("E", emp)});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "02");
        EXPECT_EQ(q.value(1).toString(), "主管");
        EXPECT_EQ(q.value(2).toString(), editFirst ? "13800000000" : "");
        ed->close();
    }
    DepartmentPicker() = savedDeptPicker;
}

TEST_P(EmpSubRecordFormsTest, SwitchingEmployeesReloadsEachFrameOncePerSwitch)
{
    TEmponEditFrm *ed = profile(1);
    QStringList captions;
    // Collects the captions from both tab widgets whose selection yields a frame.
    for (QTabWidget *tabs : {ed->OtherInfo(), ed->Sections()})
        for (int i = 0; i < tabs->count(); ++i)
            if (select(ed, tabs->tabText(i)))
                captions << tabs->tabText(i);
    // Every frame the registry offers, and the profile's own three.
    for (const char *c : {"社会关系", "工作经历", "学习经历", "证照资料", "合同管理", "调职记录", "考核情况", "休假记录", "奖惩记录"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c))) << c;

    QHash<QString, int> loads;
    for (const QString &c : captions) {
        TDataSet *set = ed->Frame(c)->Grid()->DataSet();
        // A reload resets the rows twice (closed, then filled); the filled one counts.
        QObject::connect(set, &TDataSet::wasReset, ed, [&loads, c, set] {
            if (set->Active())
                ++loads[c];
        });
    }
    REmployees a, b;
    ASSERT_TRUE(TEmployeeSet::FetchEmployee(1, 0, a) && TEmployeeSet::FetchEmployee(2, 0, b));
    const auto visitAll = [&] {
        // Every tab is visited twice after each switch, yet each frame must load only once, not
        // once per visit.
        for (int round = 0; round < 2; ++round)
            for (const QString &c : captions)
                select(ed, c);
    };
    ed->ShowEmployee(b);
    visitAll();
    for (const QString &c : captions)
        EXPECT_EQ(loads.value(c), 1) << c.toStdString();
    ed->ShowEmployee(a);
    visitAll();
    for (const QString &c : captions) {
        EXPECT_EQ(loads.value(c), 2) << c.toStdString();
        // After switching back, each frame also reports employee 1 as its own.
        EXPECT_EQ(ed->Frame(c)->Employee().Id, 1);
    }
}

// Instantiates the parameterized suite, so every TEST_P above runs once for each engine value.
INSTANTIATE_ENGINES(EmpSubRecordFormsTest);

} // namespace
