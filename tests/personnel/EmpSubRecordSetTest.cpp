// The employee's family, work history and education lists: keys, nulls and the open result
// following every write, on both engines.
#include "modules/ModuleTestData.h"
#include "personnel/EmpSubRecordSet.h"
#include "support/TestEngine.h"

namespace {

class EmpSubRecordSetTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Employees 1 and 2 exist before each test; the sub-record rows below refer to them by
        // EmpId.
        AddTestEmployee(1, QStringLiteral("张三"), QStringLiteral("A001"));
        AddTestEmployee(2, QStringLiteral("李四"), QStringLiteral("A002"));
    }
    static int value(const QString &sql) { return VarToInt(Session.SelectValue(sql)); }
    static TRelationshipData relation(int emp, const QString &name)
    {
        TRelationshipData r;
        r.EmpId = emp;
        r.Name = name;
        r.Relation = QStringLiteral("父亲");
        // Every relation uses the same relation and birthday, so a test only varies the employee
        // and name.
        r.Birthday = QDateTime(QDate(1960, 5, 4), QTime(0, 0));
        return r;
    }
};

TEST_P(EmpSubRecordSetTest, EachTableCountsItsOwnKeys)
{
    // Rows of other employees already hold keys in two of the tables.
    Session.Execute(QStringLiteral("insert into workstory(Id, EmpId, Company) values(7, 2, 'x')"));
    Session.Execute(QStringLiteral("insert into education(Id, EmpId, School) values(3, 2, 'y')"));

    TRelationshipData r = relation(1, QStringLiteral("张大"));
    ASSERT_TRUE(TRelationshipSet::SaveRecord(r));
    TWorkstoryData w;
    w.EmpId = 1;
    w.Company = QStringLiteral("华光机械厂");
    ASSERT_TRUE(TWorkstorySet::SaveRecord(w));
    TEducationData e;
    e.EmpId = 1;
    e.School = QStringLiteral("第一中学");
    ASSERT_TRUE(TEducationSet::SaveRecord(e));
    TRelationshipData r2 = relation(1, QStringLiteral("李二"));
    ASSERT_TRUE(TRelationshipSet::SaveRecord(r2));
    // Each table takes one past its own greatest Id: relationship is empty (1, then 2), workstory
    // holds 7 (8) and education holds 3 (4).
    EXPECT_EQ((QList<int>{r.Id, w.Id, e.Id, r2.Id}), (QList<int>{1, 8, 4, 2}));

    // An update keeps the key; an update of a row that is gone writes nothing.
    r.Name = QStringLiteral("张老大");
    ASSERT_TRUE(TRelationshipSet::SaveRecord(r));
    EXPECT_EQ(value(QStringLiteral("select count(*) from relationship where Name='张老大' and Id=1")), 1);
    TRelationshipData gone = relation(1, QStringLiteral("无"));
    gone.Id = 99;
    // Id 99 has no row, so the update touches nothing and reports false instead of inserting.
    EXPECT_FALSE(TRelationshipSet::SaveRecord(gone));
    EXPECT_FALSE(TRelationshipSet::DeleteRecord(99));
    EXPECT_TRUE(TWorkstorySet::DeleteRecord(w.Id));
    // Only employee 2's workstory row remains.
    EXPECT_EQ(value(QStringLiteral("select count(*) from workstory")), 1);
}

TEST_P(EmpSubRecordSetTest, ClearedDatesStoreNull)
{
    TWorkstoryData w;
    w.EmpId = 1;
    // Saved without dates, so both date columns must hold null rather than a default date.
    w.Company = QStringLiteral("华光机械厂");
    ASSERT_TRUE(TWorkstorySet::SaveRecord(w));
    TEducationData e;
    e.EmpId = 1;
    e.BeginDate = QDateTime(QDate(1990, 9, 1), QTime(0, 0));
    ASSERT_TRUE(TEducationSet::SaveRecord(e));
    // An invalid QVariant clears the date, and the save writes null over the stored value.
    e.BeginDate = QVariant();
    ASSERT_TRUE(TEducationSet::SaveRecord(e));
    for (const char *table : {"workstory", "education"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where BeginDate is null and EndDate is null").arg(table)), 1)
            << table;

    TWorkstorySet s;
    s.OpenFor(1);
    const TWorkstoryData back = s.ReadRow();
    EXPECT_TRUE(back.BeginDate.isNull() && back.EndDate.isNull());
    EXPECT_EQ(back.Company, QStringLiteral("华光机械厂"));
}

TEST_P(EmpSubRecordSetTest, OpenResultFollowsPostAndDelete)
{
    TRelationshipData other = relation(2, QStringLiteral("别人"));
    ASSERT_TRUE(TRelationshipSet::SaveRecord(other));
    TRelationshipSet s;
    s.OpenFor(1);
    // The set lists only employee 1's rows, so employee 2's relation stays out.
    EXPECT_EQ(s.RecordCount(), 0);

    TRelationshipData a = relation(1, QStringLiteral("张大")), b = relation(1, QStringLiteral("张二"));
    ASSERT_TRUE(s.PostRecord(a));
    ASSERT_TRUE(s.PostRecord(b));
    EXPECT_EQ(s.RecordCount(), 2);
    // Employee 2's relation took Id 1 and a took 2, so b gets 3.
    EXPECT_EQ(b.Id, 3);
    a.CompanyDuty = QStringLiteral("华光机械厂 厂长");
    // a already has an Id, so this post updates its row in the open result instead of adding one.
    ASSERT_TRUE(s.PostRecord(a));
    EXPECT_EQ(s.RecordCount(), 2);
    ASSERT_TRUE(s.LocateKey(QStringLiteral("Id"), a.Id));
    EXPECT_EQ(s.ReadRow().CompanyDuty, QStringLiteral("华光机械厂 厂长"));
    EXPECT_EQ(VarToDate(s.ReadRow().Birthday), QDate(1960, 5, 4));

    // LocateKey left a as the current row, so a is deleted and 张二 remains.
    ASSERT_TRUE(s.DeleteRow());
    EXPECT_EQ(s.RecordCount(), 1);
    EXPECT_EQ(s.ReadRow().Name, QStringLiteral("张二"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from relationship where EmpId=1")), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from relationship where EmpId=2")), 1);

    // A row deleted behind the set's back: the delete reports it and the row stays listed.
    Session.Execute(QStringLiteral("delete from relationship where EmpId=1"));
    // The row is already gone from the table, so the delete reports false and the open result is
    // left as it was.
    EXPECT_FALSE(s.DeleteRow());
    EXPECT_EQ(s.RecordCount(), 1);
}

INSTANTIATE_ENGINES(EmpSubRecordSetTest);

} // namespace
