// The XRights text of operators' department rights, and reading and writing it.
#include "personnel/Department.h"
#include "session/OperatorRightSet.h"
#include "support/TestEngine.h"

// The text uses CRLF between lines, writes true as -1 and numbers each list's keys from 0; an
// all-departments flag with no listed departments composes back to exactly the same four lines.
TEST(XRights, FourLineExampleRoundTrip)
{
    const QString text = "EmpViewAllDept=0\r\nEmpViewDept0=01\r\nEmpViewDept1=0302\r\nGzViewAllDept=-1";
    const ROperatorRight r = TOperatorRightSet::ParseXRights("li", text);
    EXPECT_EQ(r.LoginId, "li");
    EXPECT_FALSE(r.EmpViewAllDept);
    EXPECT_EQ(r.EmpViewCodes(), (QStringList{"01", "0302"}));
    EXPECT_TRUE(r.GzViewAllDept);
    EXPECT_TRUE(r.GzViewDepts.isEmpty());
    // Employees are restricted here because not all departments are allowed and at least one is
    // listed.
    EXPECT_TRUE(r.RestrictsEmployees());
    EXPECT_EQ(TOperatorRightSet::ComposeXRights(r), text);
}

TEST(XRights, ParsingRules)
{
    // Key numbers are not read; entries keep the order of their lines.
    ROperatorRight r = TOperatorRightSet::ParseXRights("x", "EmpViewDept7=05\nEmpViewDept0=01\nGzViewDept3=09\nnoise=1\n");
    EXPECT_EQ(r.EmpViewCodes(), (QStringList{"05", "01"}));
    ASSERT_EQ(r.GzViewDepts.size(), 1);
    EXPECT_EQ(r.GzViewDepts[0].Code, "09");
    // Composing renumbers keys from 0 in line order, drops unknown keys, always writes both flags
    // with 0 for false, and separates lines with CRLF even though LF was read.
    EXPECT_EQ(TOperatorRightSet::ComposeXRights(r),
              "EmpViewAllDept=0\r\nEmpViewDept0=05\r\nEmpViewDept1=01\r\nGzViewAllDept=0\r\nGzViewDept0=09");

    // -1, 1 and True read as true; 0, an empty value and False read as false.
    struct Case { const char *value; bool flag; } flags[] = {{"-1", true}, {"1", true}, {"True", true}, {"0", false}, {"", false}, {"False", false}};
    for (const Case &c : flags)
        EXPECT_EQ(TOperatorRightSet::ParseXRights("x", QString("EmpViewAllDept=") + c.value).EmpViewAllDept, c.flag) << c.value;

    // An empty text gives the default record: no flags set and no departments.
    const ROperatorRight empty = TOperatorRightSet::ParseXRights("x", QString());
    EXPECT_FALSE(empty.EmpViewAllDept);
    EXPECT_TRUE(empty.EmpViewDepts.isEmpty());
    EXPECT_FALSE(empty.RestrictsEmployees());
    // Not all departments and none listed: no restriction at all.
    EXPECT_FALSE(TOperatorRightSet::ParseXRights("x", "EmpViewAllDept=0").RestrictsEmployees());
}

TEST(XRights, RemovingADepartmentListedTwiceRemovesBoth)
{
    // Parsing keeps duplicate codes, so "01" appears twice here; RemoveEmpViewDept returns how
    // many entries it dropped.
    ROperatorRight r = TOperatorRightSet::ParseXRights("x", "EmpViewDept0=01\nEmpViewDept1=02\nEmpViewDept2=01");
    EXPECT_EQ(r.RemoveEmpViewDept("01"), 2);
    EXPECT_EQ(r.EmpViewCodes(), QStringList{"02"});
}

class OperatorRightSetTest : public EngineTest {
protected:
    // The XRights value is a QVariant so a test can insert a NULL column, as done for "wang".
    void addOperator(const QString &login, const QVariant &xrights)
    {
        Session.Execute("insert into operator(LoginId, Rights, XRights) values (:L, '', :X)", {MakeParam("L", login), MakeParam("X", xrights)});
    }
};

TEST_P(OperatorRightSetTest, LoadLooksUpNamesAndSaveWritesAllOrNothing)
{
    // Only department 01 exists, so code 77 in li's rights has no matching name.
    Session.Execute("insert into department(Code, Name) values ('01', '生产部')");
    addOperator("li", "EmpViewAllDept=0\r\nEmpViewDept0=01\r\nEmpViewDept1=77\r\nGzViewAllDept=-1");
    addOperator("wang", QVariant());

    ROperatorRights all = TOperatorRightSet::LoadRights();
    ASSERT_EQ(all.size(), 3);                       // with "sa"
    const ROperatorRights li = TOperatorRightSet::LoadRights("li");
    ASSERT_EQ(li.size(), 1);
    ASSERT_EQ(li[0].EmpViewDepts.size(), 2);
    EXPECT_EQ(li[0].EmpViewDepts[0].Name, "生产部");
    EXPECT_EQ(li[0].EmpViewDepts[1].Name, "");      // no longer a department: kept, no name
    EXPECT_TRUE(TOperatorRightSet::LoadRights("nobody").isEmpty());

    // value(0) returns a default record if the list is empty; wang's NULL XRights loads as no
    // departments.
    ROperatorRight w = TOperatorRightSet::LoadRights("wang").value(0);
    EXPECT_EQ(w.LoginId, "wang");
    EXPECT_TRUE(w.EmpViewDepts.isEmpty());
    w.EmpViewDepts.append(RShortDept{"01", "生产部"});
    ROperatorRight ghost;
    ghost.LoginId = "ghost";
    ghost.EmpViewAllDept = true;

    // Saving an empty list counts as failure.
    EXPECT_FALSE(TOperatorRightSet::SaveRights({}));
    // Because ghost has no row, the whole save fails and wang's change is not written either, as
    // the next line checks.
    EXPECT_FALSE(TOperatorRightSet::SaveRights({w, ghost}));   // the second matches no row
    EXPECT_TRUE(TOperatorRightSet::LoadRights("wang").value(0).EmpViewDepts.isEmpty());
    // li's record is saved back unchanged, and the composed text keeps code 77 even though it has
    // no department name.
    ASSERT_TRUE(TOperatorRightSet::SaveRights({w, li[0]}));
    EXPECT_EQ(TOperatorRightSet::LoadRights("wang").value(0).EmpViewDepts, w.EmpViewDepts);
    EXPECT_EQ(VarToStr(Session.SelectValue("select XRights from operator where LoginId='li'")),
              "EmpViewAllDept=0\r\nEmpViewDept0=01\r\nEmpViewDept1=77\r\nGzViewAllDept=-1");
}

TEST_P(OperatorRightSetTest, CurrentRecordKeptWhenTheLoginHasNoRow)
{
    // LoadCurrentOperatorRight fills the global CurrentOperatorRight from the operator's stored
    // rights.
    addOperator("li", "EmpViewAllDept=-1");
    LoadCurrentOperatorRight("li");
    EXPECT_EQ(CurrentOperatorRight.LoginId, "li");
    EXPECT_TRUE(CurrentOperatorRight.EmpViewAllDept);
    // A login with no row leaves the previously loaded record in place rather than clearing it.
    LoadCurrentOperatorRight("nobody");
    EXPECT_EQ(CurrentOperatorRight.LoginId, "li");
    // The global is reset so later tests do not see li's rights.
    CurrentOperatorRight = ROperatorRight();
}

// Instantiates the TEST_P cases above for the parameters INSTANTIATE_ENGINES supplies.
INSTANTIATE_ENGINES(OperatorRightSetTest);
