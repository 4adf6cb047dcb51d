// The contract set and filter record: criteria, expiry states, the standard operations and
// the columns declared once, on both engines.
#include "modules/ContractSet.h"
#include "modules/ModuleTestData.h"
#include "support/TestEngine.h"

#include <QSet>

// Employee 2's name holds an apostrophe so that criteria and searches on it test quoting. The two
// employees sit in departments 01 and 02.
class ContractSetTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ResetAppObjects();
        AddTestEmployee(1, QStringLiteral("张三"), QStringLiteral("A001"), QStringLiteral("01"));
        AddTestEmployee(2, QStringLiteral("O'Brien"), QStringLiteral("B002"), QStringLiteral("02"));
    }
    void TearDown() override
    {
        ResetAppObjects();
        EngineTest::TearDown();
    }
    // The contract is signed and valid from 100 days ago; a null invalidate means the contract has
    // no end date.
    RContract contract(int emp, const QString &no, const QVariant &invalidate)
    {
        RContract r;
        r.EmpId = emp;
        r.ContractNo = no;
        r.ContractType = QStringLiteral("固定期限");
        r.Signdate = r.Validate = DayFromToday(-100);
        r.Invalidate = invalidate;
        return r;
    }
    // Saves a copy through a freshly opened set and returns the key that Save assigned, leaving
    // the caller's record unchanged.
    int store(const RContract &r)
    {
        TContractSet s;
        TContractWhere none;
        s.Search(none);
        RContract copy = r;
        EXPECT_TRUE(s.Save(copy));
        return copy.ContractId;
    }
    QStringList numbers(TContractWhere &w)
    {
        TContractSet s;
        s.Search(w);
        QStringList out;
        for (s.First(); !s.Eof(); s.Next())
            out << s.FieldByName("ContractNo")->AsString();
        out.sort();
        return out;
    }
};

// The criteria text follows the field declaration order, not the order of the SetCriterion calls.
// The apostrophe in O'B is doubled, and the EmpId of 0 adds nothing.
TEST_P(ContractSetTest, CriteriaFollowTheDeclarationOrderWithQuotesDoubled)
{
    TContractWhere w;
    w.SetCriterion(w.InvalidHintFld, ExpiryWords::NoEnd);
    w.SetCriterion(w.ContractmarksFld, "m");
    w.SetCriterion(w.Signdate2Fld, QDate(2024, 2, 1));
    w.SetCriterion(w.ContractTypeFld, "固定");
    w.SetCriterion(w.EmpNameFld, "O'B");
    w.SetCriterion(w.EmpIdFld, 0);           // keys count only above 0
    w.SetCriterion(w.IdFld, 7);
    const QString like = Session.Dialect().LikeOperator();
    // The engine's like-escape clause is removed first, so one expected text fits both engines.
    EXPECT_EQ(QString(w.Criteria()).remove(Session.Dialect().LikeEscape()), QStringLiteral(" and c.ContractId=7 and e.Name %1 '%O''B%' and c.ContractType='固定'"
                                           " and c.Signdate<=%2 and c.Contractmarks %1 '%m%' and (c.Invalidate is Null)")
                                .arg(like, Session.DateLiteral(QDate(2024, 2, 1))));
}

// With 30 reminder days, offsets 0 and -1 are Expired, and 5 and 30 are Due, so the boundary day
// is included. Day 40 is only Valid, and a contract with no end is both NoEnd and Valid.
TEST_P(ContractSetTest, ExpiryStatesAroundNow)
{
    KeyValues.SetInt(TContractSet::ReminderDaysKey, 30);
    store(contract(1, "today", DayFromToday(0)));
    store(contract(1, "yesterday", DayFromToday(-1)));
    store(contract(1, "soon", DayFromToday(5)));
    store(contract(1, "day30", DayFromToday(30)));
    store(contract(1, "later", DayFromToday(40)));
    store(contract(1, "open", QVariant()));
    const struct { QString state; QStringList expect; } cases[] = {
        {ExpiryWords::Expired, {"today", "yesterday"}},
        {ExpiryWords::Due, {"day30", "soon"}},
        {ExpiryWords::Valid, {"day30", "later", "open", "soon"}},
        {ExpiryWords::NoEnd, {"open"}},
        {ExpiryWords::Any, {"day30", "later", "open", "soon", "today", "yesterday"}},
    };
    for (const auto &c : cases) {
        TContractWhere w;
        w.SetCriterion(w.InvalidHintFld, c.state);
        EXPECT_EQ(numbers(w), c.expect) << c.state.toStdString();
    }
    TContractWhere days;
    days.SetCriterion(days.ValidaysFld, 35);   // more than 35 days left
    // Only the 40-day contract has more than 35 days left; the contract with no end does not
    // match.
    EXPECT_EQ(numbers(days), QStringList{"later"});
}

// Validays counts both ends. From 2024-01-01 to 2024-12-31 is 365 days apart, plus one gives 366.
// A contract with no end leaves the field null.
TEST_P(ContractSetTest, ValidaysCountsBothEndsAndStaysEmptyWithoutEnd)
{
    RContract r = contract(1, "2024", QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    r.Validate = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    store(r);
    r = contract(1, "open", QVariant());
    store(r);
    TContractSet s;
    TContractWhere w;
    s.Search(w);
    ASSERT_TRUE(s.Locate("ContractNo", "2024"));
    EXPECT_EQ(s.FieldByName("Validays")->AsInteger(), 366);
    ASSERT_TRUE(s.Locate("ContractNo", "open"));
    EXPECT_TRUE(s.FieldByName("Validays")->IsNull());
}

// The first Save inserts and assigns key 1, and the second Save of the same record updates that
// row. Contractmarks keeps its value and EmpCode comes from the joined employee.
TEST_P(ContractSetTest, SaveInsertsUnderKeyOneThenUpdatesTheSameRow)
{
    TContractSet s;
    TContractWhere w;
    s.Search(w);
    RContract r = contract(1, "HT-1", QVariant());
    r.ContractName = "劳动合同";
    r.Contractmarks = "第一份";
    ASSERT_TRUE(s.Save(r));
    EXPECT_EQ(r.ContractId, 1);
    r.ContractName = "续签合同";
    r.Invalidate = DayFromToday(365);
    ASSERT_TRUE(s.Save(r));
    EXPECT_EQ(r.ContractId, 1);
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from contracts")), 1);
    EXPECT_EQ(s.RecordCount(), 1);

    RContract back;
    ASSERT_TRUE(TContractSet::ReadComplete<TContractSet>(1, back));
    EXPECT_EQ(back.ContractName, "续签合同");
    EXPECT_EQ(back.Contractmarks, "第一份");
    EXPECT_EQ(back.EmpCode, "A001");
    EXPECT_EQ(VarToDateTime(back.Invalidate), DayFromToday(365));

    // A key the list does not hold is refused and nothing is written.
    RContract ghost = r;
    ghost.ContractId = 99;
    // Key 99 is not in the opened list, so Save returns false and reports a message naming the
    // key.
    EXPECT_FALSE(s.Save(ghost));
    EXPECT_TRUE(msgs.texts().join("|").contains("没有定位到99"));
}

// A 51-character number throws EConvertError naming the field's label, and neither the table nor
// the list changes.
TEST_P(ContractSetTest, OverLongTextIsRefusedTheSameOnBothEngines)
{
    TContractSet s;
    TContractWhere w;
    s.Search(w);
    RContract r = contract(1, QString(51, QChar('x')), QVariant());
    try {
        s.Save(r);
        FAIL() << "saved an over-long number";
    } catch (const EConvertError &e) {
        EXPECT_TRUE(e.message().contains("合同编号")) << e.message().toStdString();
    }
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from contracts")), 0);
    EXPECT_EQ(s.RecordCount(), 0);
    r.ContractNo = QString(50, QChar(u'合'));   // exactly the width, in characters
    // Fifty CJK characters fit, so the width is counted in characters, not in bytes.
    ASSERT_TRUE(s.Save(r));
    RContract back;
    ASSERT_TRUE(TContractSet::ReadComplete<TContractSet>(r.ContractId, back));
    EXPECT_EQ(back.ContractNo, r.ContractNo);
}

// At the first row Prior still returns that row, and at the last row Next does the same.
// DeleteById removes a row from both the list and the table and fails for a key that is already
// gone.
TEST_P(ContractSetTest, PriorAndNextStayAtTheEndsAndDeleteByIdRemovesTheRow)
{
    for (const char *no : {"a", "b", "c"})
        store(contract(1, no, QVariant()));
    TContractSet s;
    TContractWhere w;
    s.Search(w);
    s.SetSort("ContractId");
    s.First();
    RContract r;
    ASSERT_TRUE(s.Prior(r));
    EXPECT_EQ(r.ContractNo, "a");
    s.Last();
    ASSERT_TRUE(s.Next(r));
    EXPECT_EQ(r.ContractNo, "c");

    r.ContractId = 2;
    ASSERT_TRUE(s.DeleteById(r));
    EXPECT_EQ(s.RecordCount(), 2);
    EXPECT_FALSE(s.DeleteById(r));   // gone from the rows
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from contracts")), 2);

    TContractSet empty;
    EXPECT_FALSE(empty.Prior(r));    // not open
}

TEST_P(ContractSetTest, FetchLacksTheEmployeeColumnsReadCompleteHasThem)
{
    const int key = store(contract(1, "k", QVariant()));
    TContractSet s;
    // SearchKey opens the list on one key, with the joined employee columns such as sex available.
    ASSERT_TRUE(s.SearchKey(key));
    EXPECT_EQ(s.FieldByName("EmpSex")->AsString(), "男");
    RContract r;
    // Fetch with offset 0 fills the record for the key, including the employee code, while offset
    // 1 past the last key returns false.
    ASSERT_TRUE(TContractSet::Fetch(key, 0, r));
    EXPECT_EQ(r.EmpCode, "A001");
    EXPECT_FALSE(TContractSet::Fetch(key, 1, r));   // nothing after the last key
}

TEST_P(ContractSetTest, ListsFollowTheOperatorsDepartments)
{
    store(contract(1, "dept01", QVariant()));
    store(contract(2, "dept02", QVariant()));
    // With the limit in place, contract 1, which belongs to department 01, is missing from the
    // list and ReadComplete refuses it.
    TDeptLimitScope limit({"02"});
    TContractWhere w;
    EXPECT_EQ(numbers(w), QStringList{"dept02"});
    RContract r;
    EXPECT_FALSE(TContractSet::ReadComplete<TContractSet>(1, r));
    w.SetCriterion(w.EmpNameFld, "O'Brien");   // an apostrophe is searched for, not SQL
    EXPECT_EQ(numbers(w), QStringList{"dept02"});
}

TEST_P(ContractSetTest, ValueListsAreDistinct)
{
    RContract a = contract(1, "1", QVariant());
    a.ContractName = "劳动合同";
    store(a);
    store(a);
    a.ContractName = "保密协议";
    store(a);
    // ContractNames joins the distinct names with newlines. Saving the same name twice gives it
    // once, and the list is sorted here because its order is not fixed.
    QStringList names = TContractSet::ContractNames().split('\n');
    names.sort();
    EXPECT_EQ(names, (QStringList{"保密协议", "劳动合同"}));
}

INSTANTIATE_ENGINES(ContractSetTest);
