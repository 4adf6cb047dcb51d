// The department set: code allocation, paths, tree building and guarded deletes.
#include "data/records/RecordSet.h"
#include "personnel/Department.h"
#include "support/TestEngine.h"

#include <QStringList>

// Rows added through add bypass the set, so a test reloads the set or relies on a set call that
// reloads it before reading.
class DepartmentTest : public EngineTest {
protected:
    void add(const QString &code, const QString &name)
    {
        Session.Execute("insert into department(Code,Name) values(:Code,:Name)", {MakeParam("Code", code), MakeParam("Name", name)});
    }
    QStringList codes()
    {
        QStringList c;
        for (const RDepartment &d : set.Rows())
            c << d.Code;
        return c;
    }
    // Builds an unsaved record with only the father code and name; AppendDept fills in the code.
    RDepartment child(const QString &father, const QString &name)
    {
        RDepartment d;
        d.FatherCode = father;
        d.Name = name;
        return d;
    }
    TDepartmentSet set;
};

TEST(DepartmentCodes, NextChildCode)
{
    // Each level adds two decimal digits after the father's code. No existing child starts at
    // "00", the greatest child plus one carries as a number (0109 gives 0110), and a greatest of
    // 99 returns an empty code for "no room".
    struct Case { const char *father, *greatest, *next; } cases[] = {
        {"", "", "00"}, {"01", "", "0100"}, {"01", "0107", "0108"}, {"01", "0109", "0110"},
        {"0302", "030298", "030299"}, {"01", "0199", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDepartmentSet::NextChildCode(c.father, c.greatest), QString(c.next)) << c.father << " " << c.greatest;
    // A non-digit suffix in the greatest code throws rather than producing a code.
    EXPECT_THROW(TDepartmentSet::NextChildCode("01", "01A1"), std::runtime_error);
}

TEST_P(DepartmentTest, AppendAllocatesFromTheGreatestDirectChild)
{
    RDepartment top = child("", "总部");
    ASSERT_TRUE(set.AppendDept(top));
    EXPECT_EQ(top.Code, "00");                      // empty table

    add("01", "生产部");
    add("0100", "一车间");
    add("0107", "七车间");
    // 010799 starts with 0107 but is two levels down, so allocation still uses 0107 and yields
    // 0108.
    add("010799", "班组");                          // grandchild: not a direct child
    RDepartment d = child("01", "八车间");
    ASSERT_TRUE(set.AppendDept(d));
    EXPECT_EQ(d.Code, "0108");
    add("0109", "九车间");
    d = child("01", "十车间");
    ASSERT_TRUE(set.AppendDept(d));
    EXPECT_EQ(d.Code, "0110");
    EXPECT_EQ(set.PathOf("0110"), "生产部十车间");   // the shared rows were reloaded
}

TEST_P(DepartmentTest, ParentWithChild99TakesNoMore)
{
    add("02", "销售部");
    add("0299", "末位");
    RDepartment d = child("02", "再一个");
    // With 0299 present the append is refused, the record's code stays empty and no row is
    // written.
    EXPECT_FALSE(set.AppendDept(d));
    EXPECT_EQ(d.Code, "");
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from department")), 2);
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n该部门下已有100个下级部门,不能再添加.\t"});
}

TEST_P(DepartmentTest, PathsSkipMissingPrefixes)
{
    add("01", "A");
    add("0101", "B");
    add("030101", "C");
    set.Reload();
    EXPECT_EQ(set.PathOf("01"), "A");
    EXPECT_EQ(set.PathOf("0101"), "AB");
    // Paths join the names of the prefixes that exist. 0199 has no row, yet its existing prefix 01
    // gives "A"; 030101 has neither 03 nor 0301, so its path is its own name.
    EXPECT_EQ(set.DeptPathOf("0199"), "A");
    EXPECT_EQ(set.PathOf("030101"), "C");
    EXPECT_EQ(set.DeptPathOf("99"), "");
    EXPECT_EQ(set.NameOf("0101"), "B");
    EXPECT_EQ(set.CurrentRow(), 0);
    const RDepartment data = set.AsData();
    EXPECT_EQ(data.Code, "01");
    EXPECT_EQ(data.FatherCode, "");
    ASSERT_TRUE(set.Locate("030101"));
    // The father code is the code minus its last two digits, even when no row has that code.
    EXPECT_EQ(set.AsData().FatherCode, "0301");
}

TEST_P(DepartmentTest, TreeFollowsFatherIdx)
{
    add("01", "A");
    add("0100", "A0");
    add("010003", "A03");
    add("02", "B");
    add("0300", "orphan");     // parent 03 has no row
    set.Reload();
    const QVector<TDeptNode> nodes = set.TreeNodes();
    ASSERT_EQ(nodes.size(), 5);
    QStringList parents;
    for (const TDeptNode &n : nodes)
        parents << (n.Parent < 0 ? QString("-") : nodes[n.Parent].Rec.Code);
    // The orphan hangs under the department sorting last before "03".
    EXPECT_EQ(parents, (QStringList{"-", "01", "0100", "-", "02"}));
    EXPECT_EQ(nodes[2].Rec.FatherCode, "0100");
    EXPECT_EQ(nodes[2].Rec.FatherPath, "AA0");
    EXPECT_EQ(nodes[4].Rec.FatherCode, "02");
}

TEST_P(DepartmentTest, UpdateKeepsTheCodeAndRenamesPaths)
{
    add("01", "A");
    add("0101", "B");
    set.Reload();
    ASSERT_TRUE(set.Locate("01"));
    RDepartment d = set.AsData();
    d.Name = "甲";
    d.Note = "备注";
    // Renaming 01 changes the path of its child 0101 too.
    ASSERT_TRUE(set.UpdateDept(d));
    EXPECT_EQ(set.PathOf("0101"), "甲B");
    EXPECT_EQ(set.Row(set.IndexOf("01")).Note, "备注");
    d.Code = "77";
    // The code is the key; an update that changes it is refused.
    EXPECT_FALSE(set.UpdateDept(d));
}

TEST_P(DepartmentTest, DeleteRemovesTheSubTreeInOneStatement)
{
    for (const char *c : {"01", "0100", "010003", "0101", "02", "0201"})
        add(c, c);
    set.Reload();
    // Deleting 01 removes every code starting with 01: 01, 0100, 010003 and 0101, which is 4 rows.
    EXPECT_EQ(set.DeleteDept("01"), 4);
    EXPECT_EQ(codes(), (QStringList{"02", "0201"}));
    // An empty code would match every department as a prefix, but it deletes nothing.
    EXPECT_EQ(set.DeleteDept(""), 0);          // never "everything"
    EXPECT_EQ(set.Count(), 2);
}

TEST_P(DepartmentTest, DeleteOfADepartmentInUseIsRefused)
{
    add("01", "A");
    add("0102", "B");
    Session.Execute("insert into employee(Id, Name) values (1, '张三')");
    Session.Execute("insert into empjoin(EmpId, DutyDeptId) values (1, '0102')");
    try {
        // The employee sits in 0102, inside 01's subtree, so the whole delete is refused with an
        // error counting the employees, and no department row goes.
        set.DeleteDept("01");
        FAIL() << "delete went through";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains("职员 1 条")) << e.message().toStdString();
    }
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from department")), 2);
    // A used department stays even when only its transfer history refers to it.
    Session.Execute("delete from empjoin");
    Session.Execute("insert into postmove(Id, EmpId, DeptId1, DeptId2) values (1, 1, '0102', '02')");
    EXPECT_THROW(set.DeleteDept("0102"), EDatabaseError);
    Session.Execute("delete from postmove");
    EXPECT_EQ(set.DeleteDept("01"), 2);
}

TEST_P(DepartmentTest, DeptIdFieldShowsNameAndPathOfTheSharedSet)
{
    add("01", "A");
    add("0101", "B");
    DeptSet.Reload();
    TRecordSet emps;
    // Adds name and path fields to emps, filled from the shared DeptSet by the value of
    // DutyDeptId.
    TDeptIdField dept(&emps, "DutyDeptId", "DutyDeptName", "DutyDeptPath");
    emps.Open("select EmpId, DutyDeptId from empjoin order by EmpId");
    EXPECT_EQ(dept.Field()->DisplayLabel(), "部门编码");
    EXPECT_EQ(dept.PathFld()->DisplayLabel(), "所在部门");
    Session.Execute("insert into empjoin(EmpId, DutyDeptId) values (1, '0101'), (2, '0199')");
    emps.Refresh();
    ASSERT_EQ(emps.RecordCount(), 2);
    EXPECT_EQ(dept.NameFld()->AsString(), "B");
    EXPECT_EQ(dept.PathFld()->AsString(), "AB");
    emps.Next();
    // 0199 has no department, so both lookups come back empty rather than failing.
    EXPECT_EQ(dept.NameFld()->AsString(), "");       // no such department
    EXPECT_EQ(dept.PathFld()->AsString(), "");

    ASSERT_TRUE(DeptSet.Locate("01"));
    RDepartment a = DeptSet.AsData();
    a.Name = "甲";
    ASSERT_TRUE(DeptSet.UpdateDept(a));              // reloads the shared set
    emps.First();
    EXPECT_EQ(dept.PathFld()->AsString(), "甲B");
    // Clears the shared set so its rows do not carry into later tests.
    DeptSet.Clear();
}

INSTANTIATE_ENGINES(DepartmentTest);
