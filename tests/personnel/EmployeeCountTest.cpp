// Statistics: groups, rates, age bands and the band editor's all-or-nothing save.
#include "personnel/Department.h"
#include "personnel/EmployeeCount.h"
#include "session/OperatorRightSet.h"
#include "support/TestEngine.h"

#include <QStringList>

// RateText writes count/total as a percentage with two decimals, so 2/3 gives 66.67% and 1/8 gives
// 12.50%. A zero total gives 0.00% and does not divide by zero.
TEST(EmployeeCountRate, TwoDecimalsAndNoDivisionByZero)
{
    struct Case { int count, total; const char *text; } cases[] = {
        {2, 3, "66.67%"}, {1, 3, "33.33%"}, {0, 0, "0.00%"}, {5, 5, "100.00%"}, {1, 8, "12.50%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TEmployeeCount::RateText(c.count, c.total), QString(c.text)) << c.count << "/" << c.total;
}

class EmployeeCountTest : public EngineTest {
protected:
    // Each employee also gets an empjoin row with code C<id>. An empty dept text stores NULL in
    // DutyDeptId, and the department count then puts that employee in a group with an empty name.
    void add(int id, const QVariant &sex, const QVariant &birthday, const QString &dept = QString())
    {
        Session.Execute("insert into employee(Id, Name, Sex, Birthday) values(:Id,:Name,:Sex,:Birthday)",
                        {MakeParam("Id", id), MakeParam("Name", QStringLiteral("E%1").arg(id)), MakeParam("Sex", sex),
                         MakeParam("Birthday", birthday)});
        Session.Execute("insert into empjoin(EmpId, Code, DutyDeptId) values(:EmpId,:Code,:Dept)",
                        {MakeParam("EmpId", id), MakeParam("Code", QStringLiteral("C%1").arg(id)),
                         MakeParam("Dept", dept.isEmpty() ? QVariant() : QVariant(dept))});
    }
    // The birthday falls on 15 June of the year that lies `years` before the current one.
    QDate bornYearsAgo(int years) { return QDate(QDate::currentDate().year() - years, 6, 15); }
    // Replaces every stored age band with the given rows of name, lower age and upper age,
    // numbered from 1 in order. Each band is stored with Qty 7, so a count that began from the
    // stored Qty instead of from zero would show up in the expected tables.
    void bands(const QList<QList<QVariant>> &rows)
    {
        Session.Execute("delete from agecount");
        int id = 0;
        for (const auto &r : rows)
            Session.Execute("insert into agecount(Id, ItemName, Agemin, Agemax, Qty) values(:Id,:N,:Lo,:Hi,7)",
                            {MakeParam("Id", ++id), MakeParam("N", r[0]), MakeParam("Lo", r[1]), MakeParam("Hi", r[2])});
    }
    // "item count rate" lines of the count table.
    QStringList table()
    {
        QStringList l;
        // Each line is the item text, its count and its rate text joined by spaces, so a group
        // with an empty item gives a line that starts with a space.
        for (int row = 0; row < count.RecordCount(); ++row)
            l << QStringLiteral("%1 %2 %3").arg(VarToStr(count.CellValue(row, count.ItmFld)))
                     .arg(VarToInt(count.CellValue(row, count.CntFld)))
                     .arg(VarToStr(count.CellValue(row, count.RateFld)));
        return l;
    }
    void open()
    {
        // The set is opened before the counter is given it, so each open() counts the rows the
        // database holds at that moment.
        emps.OpenInService();
        count.SetSourceSet(&emps);
    }
    TStatEmployeeSet emps;
    TEmployeeCount count;
};

TEST_P(EmployeeCountTest, SexGroupsRatesAndEmptyValues)
{
    add(1, QString::fromUtf8("男"), QVariant());
    add(2, QString::fromUtf8("女"), QVariant());
    add(3, QString::fromUtf8("男"), QVariant());
    open();
    EXPECT_EQ(count.AttributeNames().size(), 14);
    EXPECT_EQ(count.AttributeNames().first(), QString::fromUtf8("性别"));
    // The expected table puts 女 ahead of 男 although a 男 employee was added first, so groups do not
    // follow the order in which values first appear. The rates divide by the 3 counted employees.
    count.CountBy(QString::fromUtf8("性别"));
    EXPECT_EQ(table(), QStringList({QString::fromUtf8("女 1 33.33%"), QString::fromUtf8("男 2 66.67%")}));
    EXPECT_EQ(count.CountSum(), 3);
    EXPECT_EQ(count.ItemField()->DisplayLabel(), QString::fromUtf8("性别"));

    // NULL and '' are one group of their own.
    add(4, QVariant(), QVariant());
    add(5, QString(""), QVariant());
    // The counter only sees rows loaded at open(), so the two new employees need a fresh open
    // before counting again.
    open();
    count.CountBy(QString::fromUtf8("性别"));
    // With 5 employees the NULL-or-empty group holds 2, giving 2/5 = 40.00%, and that group sorts
    // ahead of the named ones.
    EXPECT_EQ(table().first(), QStringLiteral(" 2 40.00%"));
    EXPECT_EQ(count.RecordCount(), 3);

    // An unknown attribute changes nothing.
    count.CountBy(QStringLiteral("nothing"));
    // The three groups from the previous CountBy stay in place.
    EXPECT_EQ(count.RecordCount(), 3);
}

TEST_P(EmployeeCountTest, DepartmentsInCodeOrderAndLeaversLeftOut)
{
    // Codes nest by prefix: 0101 lies under 01, and its label joins the names along that path.
    Session.Execute(QString::fromUtf8("insert into department(Code,Name) values('01','生产部'),('0101','一车间'),('02','销售部')"));
    DeptSet.Reload();
    add(1, QVariant(), QVariant(), "02");
    add(2, QVariant(), QVariant(), "0101");
    add(3, QVariant(), QVariant(), "01");
    // Employee 4 has no department and forms the group with an empty name.
    add(4, QVariant(), QVariant());
    add(5, QVariant(), QVariant(), "01");
    // The JoutId link marks employee 5 as having left. OpenInService leaves that employee out, so
    // 4 employees remain and each group is 1/4 = 25.00%.
    Session.Execute("insert into empjout(Id, EmpId) values(1, 5)");
    Session.Execute("update employee set JoutId=1 where Id=5");
    open();
    count.CountBy(QString::fromUtf8("所在部门"));
    EXPECT_EQ(table(), QStringList({QStringLiteral(" 1 25.00%"), QString::fromUtf8("生产部 1 25.00%"),
                                    QString::fromUtf8("生产部一车间 1 25.00%"), QString::fromUtf8("销售部 1 25.00%")}));

    // An operator limited to 01 counts only its sub-tree (the rates too).
    const ROperatorRight saved = CurrentOperatorRight;
    CurrentOperatorRight.EmpViewAllDept = false;
    CurrentOperatorRight.EmpViewDepts = {RShortDept{QStringLiteral("01"), QString()}};
    open();
    // The rights are applied during open(), so restoring them at once still leaves the set limited
    // to employees 2 and 3, under 01 and 0101. Each of them is then 1/2 = 50.00%.
    CurrentOperatorRight = saved;
    count.CountBy(QString::fromUtf8("所在部门"));
    EXPECT_EQ(table(), QStringList({QString::fromUtf8("生产部 1 50.00%"), QString::fromUtf8("生产部一车间 1 50.00%")}));
}

TEST_P(EmployeeCountTest, AgeBandsCountFromZero)
{
    // The bands overlap: the 25-year-old is in 20-30, the 30-year-old is in 30-40, and both are in
    // 20-40. Rates use the total of 4, which includes the employee without a birthday and the
    // 45-year-old who is in no band, so 1/4 = 25.00% and 2/4 = 50.00%.
    bands({{QStringLiteral("20-30"), 20, 30}, {QStringLiteral("30-40"), 30, 40}, {QStringLiteral("20-40"), 20, 40}});
    add(1, QVariant(), bornYearsAgo(30));
    add(2, QVariant(), bornYearsAgo(45));
    add(3, QVariant(), QVariant());          // no birthday: in no band, but in the total
    add(4, QVariant(), bornYearsAgo(25));
    open();
    count.CountBy(QString::fromUtf8("年龄"));
    EXPECT_EQ(table(), QStringList({QStringLiteral("20-30 1 25.00%"), QStringLiteral("30-40 1 25.00%"),
                                    QStringLiteral("20-40 2 50.00%")}));
}

TEST_P(EmployeeCountTest, EmptyResultGivesAnEmptyTable)
{
    // No employees exist, so the total is zero.
    open();
    count.CountBy(QString::fromUtf8("年龄"));
    EXPECT_EQ(count.Total(), 0);
    // Age bands still appear as rows with a zero count and the 0.00% rate of the 0/0 case.
    for (const QString &line : table())
        EXPECT_TRUE(line.endsWith(" 0 0.00%")) << line.toStdString();
    count.CountBy(QString::fromUtf8("性别"));
    // Counting by sex with no values yields no groups at all.
    EXPECT_TRUE(count.IsEmpty());
}

TEST_P(EmployeeCountTest, BandSaveIsAllOrNothing)
{
    bands({});
    TAgecountSet set;
    set.OpenBands();
    set.AddBand();
    set.AddBand();
    set.AddBand();
    // After the save the rows hold database ids, so the current row's IdFld is above zero.
    ASSERT_TRUE(set.SaveBands());
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from agecount")), 3);
    EXPECT_GT(set.IdFld->AsInteger(), 0);

    // The second of three is not a band: nothing is stored, the cursor is on it.
    set.First();
    set.Edit();
    set.ItemNameFld->SetValue(QStringLiteral("changed"));
    set.Post();
    set.MoveTo(1);
    set.Edit();
    set.AgeminFld->SetValue(40);
    set.Post();
    set.AddBand();
    set.First();
    // The save is refused and moves the cursor to the offending row 1, even though First() left it
    // on row 0. The rename of row 0 is not stored either, so a save writes every row or none.
    EXPECT_FALSE(set.SaveBands());
    EXPECT_EQ(set.CurrentRow(), 1);
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from agecount")), 3);
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from agecount where ItemName='changed'")), 0);

    // A band without bounds is refused likewise; a band added and deleted leaves no row.
    set.MoveTo(1);
    set.Edit();
    set.AgeminFld->SetValue(QVariant());
    set.Post();
    EXPECT_FALSE(set.SaveBands());
    // DeleteBand removes the current, invalid band. The second delete removes the third band,
    // which was added and never saved. The save then stores 2 rows, and the earlier rename finally
    // reaches the database.
    ASSERT_TRUE(set.DeleteBand());
    set.Last();
    ASSERT_TRUE(set.DeleteBand());
    ASSERT_TRUE(set.SaveBands());
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from agecount")), 2);
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from agecount where ItemName='changed'")), 1);

    // The second band's row went from under the dialog: its update touches nothing, and
    // neither the first band's change nor the new third band is stored.
    set.First();
    set.Edit();
    set.ItemNameFld->SetValue(QStringLiteral("again"));
    set.Post();
    set.MoveTo(1);
    // The row behind band 1 is deleted directly in the database while the set still holds its id.
    // After the refused save only the first band remains, without the new name, and the added band
    // still has id 0 because nothing was stored.
    Session.Execute("delete from agecount where Id=:Id", {MakeParam("Id", set.IdFld->AsInteger())});
    set.AddBand();
    EXPECT_FALSE(set.SaveBands());
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from agecount")), 1);
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from agecount where ItemName='again'")), 0);
    set.Last();
    EXPECT_EQ(set.IdFld->AsInteger(), 0);
}

// Instantiates this fixture's TEST_P cases for the engines under test.
INSTANTIATE_ENGINES(EmployeeCountTest);
