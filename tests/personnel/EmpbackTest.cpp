// Leaving and re-entry: the two tables stay consistent with employee.JoutId whatever order the
// operations come in, and refused operations leave nothing behind.
#include "data/ActionGuard.h"
#include "personnel/Department.h"
#include "modules/ModuleTestData.h"
#include "personnel/Empback.h"
#include "session/Operator.h"
#include "support/TestEngine.h"

class EmpbackTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        CurrentOperator.Clear();
        CurrentOperator.LoginId = QStringLiteral("sa");
        addEmployee(1, QString::fromUtf8("王芳"));
        addEmployee(2, QStringLiteral("O'Brien"));
    }
    void TearDown() override
    {
        CurrentOperator.Clear();
        EngineTest::TearDown();
    }
    void addEmployee(int id, const QString &name)
    {
        Session.Execute("insert into employee(Id, Name) values(:Id,:Name)", {MakeParam("Id", id), MakeParam("Name", name)});
        Session.Execute("insert into empjoin(EmpId, Code, DutyDeptId, DutyName) values(:EmpId,:Code,'01',:Duty)",
                        {MakeParam("EmpId", id), MakeParam("Code", QStringLiteral("A%1").arg(id)), MakeParam("Duty", QString::fromUtf8("文员"))});
    }
    REmpback leaving(int empId, const QDate &on)
    {
        REmpback r;
        r.EmpId = empId;
        r.OutDeptId = QStringLiteral("01");
        r.OutDuty = QString::fromUtf8("文员");
        r.Disdate = on;
        r.Distype = QString::fromUtf8("辞职");
        return r;
    }
    int jout(int empId) { return VarToInt(Session.SelectValue("select JoutId from employee where Id=:Id", {MakeParam("Id", empId)})); }
    int count(const QString &table) { return VarToInt(Session.SelectValue("select count(*) from " + table)); }
};

TEST_P(EmpbackTest, LeaveComeBackLeaveAgainAndUndo)
{
    REmpback first = leaving(1, QDate(2020, 3, 1));
    ASSERT_TRUE(TEmpbackSet::SaveLeave(first));
    EXPECT_EQ(jout(1), first.Id);

    first.Backdate = QDate(2021, 5, 1);
    first.BackDeptId = QStringLiteral("02");
    first.BackDuty = QString::fromUtf8("主管");
    ASSERT_TRUE(TEmpbackSet::SaveBack(first));
    EXPECT_EQ(first.JoutId, first.Id);
    EXPECT_EQ(jout(1), 0);

    REmpback second = leaving(1, QDate(2023, 7, 1));
    ASSERT_TRUE(TEmpbackSet::SaveLeave(second));
    EXPECT_EQ(count("empjout"), 2);
    EXPECT_EQ(count("empback"), 1);
    EXPECT_EQ(jout(1), second.Id);

    // The list shows both leavings, the first with its re-entry.
    TEmpbackSet set;
    TEmpbackWhere w;
    ASSERT_EQ(set.Search(w), 2);
    REmpback row;
    set.First();
    set.ReadRecord(row);
    EXPECT_EQ(row.Id, first.Id);
    EXPECT_EQ(row.JoutId, first.Id);
    EXPECT_EQ(row.BackDuty, QString::fromUtf8("主管"));
    EXPECT_EQ(row.EmpCode, "A1");
    set.Last();
    set.ReadRecord(row);
    EXPECT_EQ(row.JoutId, 0);

    // The criterion on the re-entry date keeps only leavings with a re-entry.
    w.Edit();
    w.BackDate1Fld->SetValue(QDate(2021, 1, 1));
    w.Post();
    EXPECT_EQ(set.Search(w), 1);

    // The first re-entry cannot be undone while the employee has left again.
    EXPECT_FALSE(TEmpbackSet::CanUndoBack(first));
    EXPECT_TRUE(msgs.texts().join("|").contains(QString::fromUtf8("已于2023年7月1日离职,不能删除.")));
    EXPECT_FALSE(TEmpbackSet::UndoBack(first));
    EXPECT_EQ(count("empback"), 1);

    // Undoing the second leaving: in service again, the first pair untouched.
    ASSERT_TRUE(TEmpbackSet::UndoLeave(second));
    EXPECT_EQ(jout(1), 0);
    EXPECT_EQ(count("empjout"), 1);
    EXPECT_EQ(count("empback"), 1);
    EXPECT_TRUE(TEmpbackSet::CanUndoBack(first));

    // Now the re-entry can go: the first leaving is in force again.
    ASSERT_TRUE(TEmpbackSet::UndoBack(first));
    EXPECT_EQ(jout(1), first.Id);
    EXPECT_EQ(count("empback"), 0);
}

TEST_P(EmpbackTest, RefusedWritesLeaveNothingBehind)
{
    REmpback first = leaving(1, QDate(2020, 3, 1));
    ASSERT_TRUE(TEmpbackSet::SaveLeave(first));

    // Leaving a leaver: no second row, the first leaving stays in force.
    REmpback again = leaving(1, QDate(2020, 4, 1));
    EXPECT_FALSE(TEmpbackSet::SaveLeave(again));
    EXPECT_EQ(again.Id, 0);
    EXPECT_EQ(count("empjout"), 1);
    EXPECT_EQ(jout(1), first.Id);

    // A leaving for an employee who does not exist.
    REmpback ghost = leaving(99, QDate(2020, 4, 1));
    EXPECT_FALSE(TEmpbackSet::SaveLeave(ghost));
    EXPECT_EQ(count("empjout"), 1);

    // Undoing a re-entry that does not exist: JoutId stays as it is.
    EXPECT_FALSE(TEmpbackSet::UndoBack(first));
    EXPECT_EQ(jout(1), first.Id);

    // A re-entry for a leaving that is not the one in force ends nothing.
    REmpback stale = first;
    stale.Id = first.Id + 10;
    EXPECT_FALSE(TEmpbackSet::SaveBack(stale));
    EXPECT_EQ(count("empback"), 0);
    EXPECT_EQ(jout(1), first.Id);

    // A leaving with a re-entry cannot be undone as a leaving.
    first.Backdate = QDate(2021, 1, 1);
    ASSERT_TRUE(TEmpbackSet::SaveBack(first));
    EXPECT_FALSE(TEmpbackSet::UndoLeave(first));
    EXPECT_EQ(count("empjout"), 1);
    EXPECT_EQ(count("empback"), 1);
    EXPECT_EQ(jout(1), 0);
}

TEST_P(EmpbackTest, RightsGuardSavesAndUndos)
{
    REmpback r = leaving(1, QDate(2020, 3, 1));
    ASSERT_TRUE(TEmpbackSet::SaveLeave(r));
    CurrentOperator.Clear();
    CurrentOperator.LoginId = QStringLiteral("clerk");
    CurrentOperator.Rights = QStringLiteral(",22,");
    REmpback other = leaving(2, QDate(2020, 3, 1));
    EXPECT_TRUE(TEmpbackSet::SaveLeave(other));
    EXPECT_THROW(TEmpbackSet::UndoLeave(other), EAbort);
    EXPECT_THROW(TEmpbackSet::UndoBack(r), EAbort);
    EXPECT_TRUE(msgs.texts().join("|").contains("(23)"));
    CurrentOperator.Rights = QString();
    r.Backdate = QDate(2021, 1, 1);
    EXPECT_THROW(TEmpbackSet::SaveBack(r), EAbort);
    EXPECT_EQ(count("empback"), 0);
    EXPECT_EQ(count("empjout"), 2);
}

TEST_P(EmpbackTest, AnOperatorLimitedToADepartmentNeitherReadsNorChangesOtherLeavings)
{
    addEmployee(3, QString::fromUtf8("李雷"));
    Session.Execute("update empjoin set DutyDeptId='02' where EmpId=2");
    REmpback a = leaving(1, QDate(2020, 3, 1)), other = leaving(2, QDate(2020, 4, 1)), c = leaving(3, QDate(2020, 5, 1));
    ASSERT_TRUE(TEmpbackSet::SaveLeave(a));
    ASSERT_TRUE(TEmpbackSet::SaveLeave(other));
    ASSERT_TRUE(TEmpbackSet::SaveLeave(c));

    TDeptLimitScope limited({QStringLiteral("01")});
    // Stepping passes over the other department's leaving; it cannot be fetched by its id.
    REmpback f;
    ASSERT_TRUE(TEmpbackSet::FetchLeaving(a.Id, 1, f));
    EXPECT_EQ(f.Id, c.Id);
    ASSERT_TRUE(TEmpbackSet::FetchLeaving(c.Id, 2, f));
    EXPECT_EQ(f.Id, a.Id);
    EXPECT_FALSE(TEmpbackSet::FetchLeaving(other.Id, 0, f));
    EXPECT_EQ(f.Id, a.Id);

    // Nothing of it can be changed: a new leaving, a change, an undo, a re-entry.
    const QString before = VarToStr(Session.SelectValue("select Dismarks from empjout where Id=:Id", {MakeParam("Id", other.Id)}));
    other.Dismarks = QStringLiteral("改过");
    msgs.clear();
    EXPECT_FALSE(TEmpbackSet::SaveLeave(other));
    EXPECT_TRUE(msgs.texts().join("|").contains(QString::fromUtf8("不在您可以管理的部门中"))) << msgs.texts().join("|").toStdString();
    EXPECT_FALSE(TEmpbackSet::UndoLeave(other));
    other.Backdate = QDate(2021, 1, 1);
    EXPECT_FALSE(TEmpbackSet::SaveBack(other));
    other.JoutId = other.Id;
    EXPECT_FALSE(TEmpbackSet::UndoBack(other));
    REmpback fresh = leaving(2, QDate(2022, 1, 1));
    EXPECT_FALSE(TEmpbackSet::SaveLeave(fresh));
    EXPECT_EQ(VarToStr(Session.SelectValue("select Dismarks from empjout where Id=:Id", {MakeParam("Id", other.Id)})), before);
    EXPECT_EQ(count("empjout"), 3);
    EXPECT_EQ(count("empback"), 0);
    EXPECT_EQ(jout(2), other.Id);
    // Within the department everything works as before.
    a.Dismarks = QStringLiteral("补充");
    EXPECT_TRUE(TEmpbackSet::SaveLeave(a));
}

TEST_P(EmpbackTest, RowHandlersAndFetch)
{
    TEmpbackSet set;
    TEmpbackWhere w;
    set.Search(w);
    REmpback a = leaving(1, QDate(2020, 3, 1)), b = leaving(2, QDate(2020, 5, 1));
    ASSERT_TRUE(set.LeaveSaved(a));
    ASSERT_TRUE(set.LeaveSaved(b));
    EXPECT_EQ(set.RecordCount(), 2);

    a.Backdate = QDate(2021, 2, 3);
    a.Backman = QStringLiteral("O'Brien");
    ASSERT_TRUE(set.BackSaved(a));
    // The approver with an apostrophe is found, not part of the statement.
    TEmpbackSet found;
    w.Edit();
    w.BackmanFld->SetValue(QStringLiteral("O'Brien"));
    w.Post();
    ASSERT_EQ(found.Search(w), 1);
    EXPECT_EQ(found.EmpIdFld->AsInteger(), 1);

    REmpback f;
    ASSERT_TRUE(TEmpbackSet::FetchLeaving(a.Id, 0, f));
    EXPECT_EQ(f.Backman, "O'Brien");
    ASSERT_TRUE(TEmpbackSet::FetchLeaving(a.Id, 1, f));
    EXPECT_EQ(f.Id, b.Id);
    EXPECT_FALSE(TEmpbackSet::FetchLeaving(b.Id, 1, f));
    ASSERT_TRUE(TEmpbackSet::FetchLeaving(b.Id, 2, f));
    EXPECT_EQ(f.Id, a.Id);

    ASSERT_TRUE(set.BackUndone(a));
    EXPECT_EQ(a.JoutId, 0);
    ASSERT_TRUE(set.LocateKey("Id", a.Id));
    EXPECT_TRUE(set.BackmanFld->IsNull());

    ASSERT_TRUE(set.LeaveUndone(b));
    EXPECT_EQ(set.RecordCount(), 1);
    EXPECT_EQ(jout(2), 0);
}

INSTANTIATE_ENGINES(EmpbackTest);
