// Transfers, vacations, rewards and assessments: what each set adds to the shared module
// pattern (the transfer's move of the employee, the day count, the widths, the score), on
// both engines.
#include "data/records/ConvertError.h"
#include "modules/ModuleTestData.h"
#include "modules/PostmoveSet.h"
#include "modules/RewardSet.h"
#include "modules/TestSet.h"
#include "modules/VacationSet.h"
#include "support/TestEngine.h"

class PersonnelEventSetsTest : public TwoEmployeesTest {
protected:
    static QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
    RPostmove transfer(int emp, const QVariant &date, const QString &dept, const QString &duty)
    {
        RPostmove r;
        r.EmpId = emp;
        r.MoveDate = date;
        r.DeptId1 = QStringLiteral("01");
        r.DeptId2 = dept;
        r.DeptName2 = QStringLiteral("部门") + dept;
        r.Duty2 = duty;
        r.MoveReason = QStringLiteral("工作需要");
        return r;
    }
    // The employee's department and duty as stored in empjoin.
    static QStringList post(int emp)
    {
        QSqlQuery q = Session.Select(QStringLiteral("select DutyDeptId, DutyName from empjoin where EmpId=:E"),
                                     {MakeParam(QStringLiteral("E"), emp)});
        return q.next() ? QStringList{q.value(0).toString(), q.value(1).toString()} : QStringList{};
    }
    static int rows(const QString &table)
    {
        return Session.SelectValue(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }
};

TEST_P(PersonnelEventSetsTest, TheEmployeeIsWhereTheLatestTransferLed)
{
    RPostmove older = transfer(1, day(2024, 3, 1), "02", "主管");
    ASSERT_TRUE(TPostmoveSet::StoreTransfer(older));
    EXPECT_GT(older.Id, 0);
    EXPECT_EQ(post(1), (QStringList{"02", "主管"}));
    RPostmove latest = transfer(1, day(2024, 6, 1), "03", "经理");
    ASSERT_TRUE(TPostmoveSet::StoreTransfer(latest));
    EXPECT_EQ(post(1), (QStringList{"03", "经理"}));

    // Saving the older transfer again (a corrected reason) keeps the employee where the
    // latest one put him; through a list's set as well as class-level.
    older.MoveReason = QStringLiteral("调整");
    ASSERT_TRUE(TPostmoveSet::StoreTransfer(older));
    TPostmoveSet list;
    TPostmoveWhere all;
    list.Search(all);
    ASSERT_TRUE(list.Save(older));
    EXPECT_EQ(post(1), (QStringList{"03", "经理"}));

    // Re-dating the latest to before the other one: the other is now the latest, and the
    // employee is where it led (with its date as the duty date).
    latest.MoveDate = day(2024, 1, 1);
    ASSERT_TRUE(TPostmoveSet::StoreTransfer(latest));
    EXPECT_EQ(post(1), (QStringList{"02", "主管"}));
    EXPECT_EQ(VarToDate(Session.SelectValue(QStringLiteral("select Dutydate from empjoin where EmpId=1"))), QDate(2024, 3, 1));
    latest.MoveDate = day(2024, 6, 1);
    ASSERT_TRUE(list.Save(latest));
    EXPECT_EQ(post(1), (QStringList{"03", "经理"}));

    // Deleting the latest transfer (from a list or class-level) puts the employee where the
    // one before led; deleting the last one leaves him there.
    ASSERT_TRUE(list.DeleteById(latest));
    EXPECT_EQ(post(1), (QStringList{"02", "主管"}));
    EXPECT_EQ(rows("postmove"), 1);

    // Same date: the greater key is the later transfer.
    RPostmove sameDay = transfer(1, day(2024, 3, 1), "04", "员工");
    ASSERT_TRUE(TPostmoveSet::StoreTransfer(sameDay));
    EXPECT_EQ(post(1), (QStringList{"04", "员工"}));
    EXPECT_TRUE(TPostmoveSet::DeleteTransfer(sameDay));
    EXPECT_EQ(post(1), (QStringList{"02", "主管"}));
    EXPECT_TRUE(TPostmoveSet::DeleteTransfer(older));
    EXPECT_EQ(post(1), (QStringList{"02", "主管"}));
    EXPECT_EQ(rows("postmove"), 0);
}

TEST_P(PersonnelEventSetsTest, TransferWithoutEmploymentRowStoresNothing)
{
    Session.Execute(QStringLiteral("insert into employee(Id, Name) values(3, '无档案')"));
    RPostmove r = transfer(3, day(2024, 3, 1), "02", "主管");
    try {
        TPostmoveSet::StoreTransfer(r);
        ADD_FAILURE() << "stored without empjoin";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("更新empjoin失败, 没有返回成功的标志."));
    }
    EXPECT_EQ(rows("postmove"), 0);

    // An older transfer of an employee whose employment row has gone is refused as well.
    RPostmove first = transfer(1, day(2024, 6, 1), "02", "主管");
    ASSERT_TRUE(TPostmoveSet::StoreTransfer(first));
    Session.Execute(QStringLiteral("delete from empjoin where EmpId=1"));
    RPostmove older = transfer(1, day(2024, 1, 1), "03", "经理");
    EXPECT_THROW(TPostmoveSet::StoreTransfer(older), EDatabaseError);
    EXPECT_EQ(rows("postmove"), 1);
}

TEST_P(PersonnelEventSetsTest, TransferCriteriaDoubleQuotesAndMatchTheExactEmployee)
{
    RPostmove a = transfer(1, day(2024, 3, 1), "02", "主管"), b = transfer(2, day(2024, 3, 1), "01", "O'Neil");
    ASSERT_TRUE(TPostmoveSet::StoreTransfer(a));
    ASSERT_TRUE(TPostmoveSet::StoreTransfer(b));
    TPostmoveWhere w;
    w.SetCriterion(w.Duty2Fld, "O'Neil");
    w.SetCriterion(w.MoveTypeFld, "x");   // no such column: never restricts
    TPostmoveSet s;
    s.Search(w);
    ASSERT_EQ(s.RecordCount(), 1);
    EXPECT_EQ(s.CurrentRecord().EmpCode, QStringLiteral("10"));
    w.Reset();
    w.SetCriterion(w.EmpIdFld, 1);   // code "1", not "10"
    s.Search(w);
    ASSERT_EQ(s.RecordCount(), 1);
    EXPECT_EQ(s.CurrentRecord().EmpCode, QStringLiteral("1"));
}

TEST_P(PersonnelEventSetsTest, VacationDaysAreDayBoundariesOnBothEngines)
{
    const struct { QDateTime from, to; int days; } cases[] = {
        {day(2024, 5, 6), day(2024, 5, 6), 0},
        {day(2024, 5, 1), day(2024, 5, 3), 2},
        {day(2024, 1, 30), day(2024, 2, 2), 3},     // across a month end
        {day(2023, 12, 31), day(2024, 3, 1), 61},   // a year end and a leap day
    };
    for (const auto &c : cases) {
        RVacation r;
        r.EmpId = 1;
        r.Typ = QStringLiteral("年假");
        r.Appdate = r.Bgndate = c.from;
        r.Endate = c.to;
        ASSERT_TRUE(TVacationSet::StoreVacation(r));
        TVacationSet s;
        ASSERT_TRUE(s.SearchKey(r.Id));
        EXPECT_EQ(s.FieldByName("Vadays")->AsInteger(), c.days) << c.from.toString().toStdString();
        EXPECT_TRUE(s.FieldByName("Termdate")->IsNull());   // an open leave stays NULL
    }
}

TEST_P(PersonnelEventSetsTest, VacationEndingBeforeItBeginsIsRefused)
{
    RVacation r;
    r.EmpId = 1;
    r.Typ = QStringLiteral("病假");
    r.Bgndate = day(2024, 5, 3);
    r.Endate = day(2024, 5, 2);
    EXPECT_THROW(TVacationSet::StoreVacation(r), EConvertError);
    EXPECT_EQ(rows("vacation"), 0);
}

TEST_P(PersonnelEventSetsTest, RewardKindLongerThanItsColumnIsRefusedAlikeOnBothEngines)
{
    RReward r;
    r.EmpId = 1;
    r.Title = QStringLiteral("一二三四五六七八九十");   // 10: fits
    r.Reasons = QStringLiteral("业绩");
    ASSERT_TRUE(TRewardSet::StoreReward(r));
    r.Id = 0;
    r.Title += QStringLiteral("一");
    EXPECT_THROW(TRewardSet::StoreReward(r), EConvertError);
    EXPECT_EQ(rows("rewards"), 1);
}

TEST_P(PersonnelEventSetsTest, AssessmentScoresRoundAndWholeBoundsInclude)
{
    const struct { double typed, stored; } marks[] = {{85.456, 85.46}, {1.005, 1.01}, {60, 60}, {80, 80}, {80.5, 80.5},
                                                      {59.99, 59.99}, {0, 0}};
    for (const auto &m : marks) {
        RTest r;
        r.EmpId = 1;
        r.TesType = QStringLiteral("年度");
        r.Testday = day(2024, 12, 1);
        r.Tesmark = m.typed;
        ASSERT_TRUE(TTestSet::StoreTest(r));
        EXPECT_DOUBLE_EQ(r.Tesmark, m.stored);
        RTest back;
        ASSERT_TRUE(TTestSet::Fetch(r.Id, 0, back));
        EXPECT_DOUBLE_EQ(back.Tesmark, m.stored);
    }
    TTestWhere w;
    w.SetCriterion(w.Tesmark1Fld, 60);
    w.SetCriterion(w.Tesmark2Fld, 80);
    TTestSet s;
    s.Search(w);
    QList<double> listed;
    for (s.First(); !s.Eof(); s.Next())
        listed << s.FieldByName("Tesmark")->AsFloat();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (QList<double>{60, 80}));
}

TEST_P(PersonnelEventSetsTest, ClassLevelStepsAndDeletesByKeyWithinTheDepartments)
{
    int keys[3];
    for (int i = 0; i < 3; ++i) {
        RReward r;
        r.EmpId = i == 1 ? 2 : 1;   // the middle one is in department 02
        r.Title = QStringLiteral("嘉奖");
        r.Reasons = QString::number(i);
        ASSERT_TRUE(TRewardSet::StoreReward(r));
        keys[i] = r.Id;
    }
    RReward r;
    ASSERT_TRUE(TRewardSet::Fetch(keys[0], 1, r));
    EXPECT_EQ(r.Id, keys[1]);
    EXPECT_EQ(r.EmpName, QStringLiteral("O'Brien"));
    {
        TDeptLimitScope limit({"01"});
        ASSERT_TRUE(TRewardSet::Fetch(keys[0], 1, r));
        EXPECT_EQ(r.Id, keys[2]);
        ASSERT_TRUE(TRewardSet::Fetch(keys[2], -1, r));
        EXPECT_EQ(r.Id, keys[0]);
        EXPECT_FALSE(TRewardSet::Fetch(keys[0], -1, r));
    }
    r.Id = keys[1];
    EXPECT_TRUE(TRewardSet::DeleteReward(r));
    EXPECT_FALSE(TRewardSet::DeleteReward(r));   // already gone
    EXPECT_EQ(rows("rewards"), 2);
}

INSTANTIATE_ENGINES(PersonnelEventSetsTest);
