// Payroll totals on both engines: monthly gross totals per employee, department and account
// set, item sums per department, employee and employment type.
#include "data/hxLib.h"
#include "payroll/GzAccountSet.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzTotalSet.h"
#include "personnel/Department.h"
#include "session/Operator.h"
#include "payroll/GzTestData.h"
#include "support/TestEngine.h"

#include <QDate>

namespace {

// Each test starts with four departments (01 with its children 0101 and 0102, plus 02) and two
// account sets, a and b. It runs under the "sa" login. The last test switches to an operator whose
// departments come from gz_operatordepts.
class GzTotalTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        CurrentOperator.LoginId = QStringLiteral("sa");
        for (const auto &[code, name] : {std::pair{"01", "生产部"}, {"0101", "一车间"}, {"0102", "二车间"}, {"02", "销售部"}})
            Session.Execute("insert into department(Code, Name) values(:C, :N)", {MakeParam("C", code), MakeParam("N", name)});
        // The departments were inserted straight into the table, so the shared set is reloaded to
        // see them before any total looks up names or paths.
        DeptSet.Reload();
        a = NewTestAccount("职员");
        b = NewTestAccount("工人");
    }
    void TearDown() override
    {
        // Emptied so that the next test, possibly on the other engine, does not start with these
        // departments cached.
        DeptSet.Clear();
        EngineTest::TearDown();
    }
    // An employee in service in a department, paid under a set (0: none).
    void employee(int id, const QString &dept, int accountId)
    {
        Session.Execute("insert into employee(Id, Name) values(:Id, :Name)", {MakeParam("Id", id), MakeParam("Name", QStringLiteral("职员%1").arg(id))});
        // The code is "E" plus the id padded to three digits, so 7 becomes E007. Odd ids are 合同工
        // and even ids 临时工, which the employment-type totals group on.
        Session.Execute("insert into empjoin(EmpId, Code, DutyDeptId, EmployType, JoinDate) values(:Id, :Code, :Dept, :Type, :Join)",
                        {MakeParam("Id", id), MakeParam("Code", QStringLiteral("E%1").arg(id, 3, 10, QLatin1Char('0'))),
                         MakeParam("Dept", dept), MakeParam("Type", id % 2 ? QStringLiteral("合同工") : QStringLiteral("临时工")),
                         MakeParam("Join", QDate(2000, 1, 1))});
        // An accountId of 0 or less stores a null AccountId, leaving the employee outside every
        // account set.
        Session.Execute("insert into gz_accountemp(EmpId, AccountId) values(:E, :A)",
                        {MakeParam("E", id), MakeParam("A", accountId > 0 ? QVariant(accountId) : QVariant())});
    }
    // Creates the month and stores the employee's gross total in it.
    void pay(int year, int month, int empId, double total)
    {
        if (!TgzMonthSet::MonthExists({year, month}))
            ASSERT_TRUE(TgzMonthSet::CreateMonth({year, month}));
        // The update only changes an existing gz_monthemp row for this employee and month, so an
        // employee with no such row keeps no total and nothing fails.
        Session.Execute("update gz_monthemp set MonthTotal=:T where EmpId=:E and MonthId=(select Id from gz_month where YearX=:Y and MonthX=:M)",
                        {MakeParam("T", total), MakeParam("E", empId), MakeParam("Y", year), MakeParam("M", month)});
    }
    // The cell of the row whose ItemId (ObjectId) is id.
    static QString cell(const TDataSet &s, const QString &id, const QString &field)
    {
        // The row is found by the value in the first field. A missing row yields "<no row>", which
        // can never equal an expected sum, so a lost row is not mistaken for an empty cell.
        const int row = s.FindRow(s.Fields(0)->FieldName(), id);
        return row < 0 ? QStringLiteral("<no row>") : s.CellText(row, s.FieldByName(field)->Index());
    }
    RgzAccount a, b;
};

TEST_P(GzTotalTest, YearRangeAddsTheSameMonthOfEveryYear)
{
    employee(1, "01", a.Id);
    employee(2, "02", a.Id);
    employee(3, "02", a.Id);   // never paid in the range: code and name, empty sums
    pay(2004, 1, 1, 100);
    pay(2005, 1, 1, 1000);
    pay(2006, 1, 1, 234.5);
    pay(2006, 2, 1, 0.125);
    pay(2006, 2, 2, 0);
    pay(2007, 1, 1, 7);
    TgzTotalByMonthSet t;
    // A bound of 0 leaves that end of the year range open. Jan sums every January in range; E001
    // across 2005–2006 is 1000 + 234.5 = 1234.50, and Tot adds Feb 2006's 0.125 for 1234.625,
    // shown as 1234.63.
    struct Case { int y1, y2; const char *jan, *tot; } cases[] = {
        {2005, 2006, "1234.50", "1234.63"},   // both Januaries; 0.125 rounds to 0.13
        {0, 0, "1341.50", "1341.63"},         // no bound: every year
        {2006, 0, "241.50", "241.63"},
        {0, 2004, "100.00", "100.00"},
    };
    for (const Case &c : cases) {
        t.TotalByEmployee(c.y1, c.y2);
        EXPECT_EQ(cell(t, "E001", "Jan"), c.jan) << c.y1 << "-" << c.y2;
        EXPECT_EQ(cell(t, "E001", "Tot"), c.tot) << c.y1 << "-" << c.y2;
    }
    t.TotalByEmployee(2005, 2006);
    // Employee 3 is listed although never paid, and employee 2 is listed although its only pay in
    // range was 0.
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(cell(t, "E001", "ItemName"), "职员1");
    EXPECT_EQ(cell(t, "E001", "Feb"), "0.13");
    EXPECT_EQ(cell(t, "E002", "Feb"), "");   // a sum of 0 shows empty
    EXPECT_EQ(cell(t, "E003", "ItemName"), "职员3");
    EXPECT_EQ(cell(t, "E003", "Tot"), "");
    t.TotalByAccount(2005, 2006);
    EXPECT_EQ(cell(t, QString::number(a.Id), "Jan"), "1234.50");
    // Set b has no employees, so its row shows an empty total rather than 0.00.
    EXPECT_EQ(cell(t, QString::number(b.Id), "Tot"), "");
}

TEST_P(GzTotalTest, DepartmentFooterEqualsTheAccountTotal)
{
    employee(1, "01", a.Id);
    employee(2, "0101", a.Id);
    employee(3, "0102", b.Id);
    employee(4, "02", b.Id);
    employee(5, "09", b.Id);     // a department that does not exist
    employee(6, "0101", 0);      // no account set: month row only, never a gross total
    // Each employee is paid its amount times the month number in months 1, 2 and 12. The monthly
    // sum across employees is 1234.75, and 1 + 2 + 12 = 15 gives 1234.75 × 15 as the year total.
    const double paid[][2] = {{1, 1000}, {2, 200.25}, {3, 30}, {4, 4}, {5, 0.5}};
    for (int month : {1, 2, 12})
        for (const auto &p : paid)
            pay(2026, month, int(p[0]), p[1] * month);
    TgzTotalByMonthSet byDept, byAccount;
    byDept.TotalByDepartment(0, 0);
    byAccount.TotalByAccount(0, 0);
    // Parents repeat their children's sums; the unknown department gets the last row.
    EXPECT_EQ(cell(byDept, "01", "Jan"), "1230.25");
    EXPECT_EQ(cell(byDept, "0101", "Jan"), "200.25");
    ASSERT_EQ(byDept.RecordCount(), 5);
    EXPECT_EQ(byDept.CellText(4, byDept.ItemNameFld->Index()), GzOrphanDeptName());
    // Employee 5 sits in the unknown department 09 and is paid 0.5 × (1 + 2 + 12) = 7.50.
    EXPECT_EQ(byDept.CellText(4, byDept.TotFld->Index()), "7.50");
    QStringList counted;
    for (int r = 0; r < byDept.RecordCount(); ++r)
        if (byDept.InGrandTotal(r))
            counted << byDept.CellText(r, byDept.ItemIdFld->Index());
    // Only top-level departments and the orphan row (empty id) count toward the grand total, so
    // children already inside 01 are not added twice. That is why the department and account grand
    // totals agree month by month, including the unpaid March.
    EXPECT_EQ(counted, (QStringList{"01", "02", ""}));
    for (const char *f : {"Jan", "Feb", "Mar", "Dec", "Tot"})
        EXPECT_NEAR(byDept.GrandTotal(byDept.FieldByName(f)), byAccount.GrandTotal(byAccount.FieldByName(f)), 1e-9) << f;
    EXPECT_NEAR(byAccount.GrandTotal(byAccount.TotFld), 1234.75 * 15, 1e-9);

    // The same rule in the item totals of each set.
    const RgzAccountfield basic = NewTestItem(b, "基本工资");
    NewTestItem(b, "备注", QString(), 2, false, gzText);
    // Sets the basic item to 10 in every row of set b's table.
    Session.Execute(QStringLiteral("update %1 set %2=10").arg(b.Acountable, basic.FieldName));
    TgzTotalByItemSet items(b);
    // The item list holds only the numeric item; the text item 备注 has no field.
    ASSERT_EQ(items.ItemFlds.size(), 1);   // text items get no field
    items.ItemsByDepartment({});
    EXPECT_EQ(cell(items, "01", "ObjectName"), "生产部");
    EXPECT_EQ(cell(items, "0102", "ObjectName"), "生产部二车间");
    // In set b, only employee 3 lies under 01, with three paid months at 10 each, giving 30.00 and
    // a Renchi of 3.
    EXPECT_EQ(cell(items, "01", basic.FieldName), "30.00");   // with the item's decimals, as the month totals
    EXPECT_EQ(cell(items, "01", "Renchi"), "3");
    // Amount covers set b's employees 3, 4 and 5: (30 + 4 + 0.5) × 15. Renchi is 3 employees × 3
    // months = 9.
    EXPECT_NEAR(items.GrandTotal(items.AmountFld), (30 + 4 + 0.5) * 15, 1e-9);   // set B's employees
    EXPECT_NEAR(items.GrandTotal(items.RenchiFld), 9, 1e-9);
}

TEST_P(GzTotalTest, ItemTotalsByEmployeeAndEmploymentType)
{
    const RgzAccountfield basic = NewTestItem(a, "基本工资");
    employee(1, "0101", a.Id);
    employee(2, "0102", a.Id);
    employee(3, "02", a.Id);
    for (int month = 1; month <= 4; ++month)
        for (int e = 1; e <= 3; ++e)
            pay(2025 + month % 2, month, e, 100 * e);
    Session.Execute(QStringLiteral("update %1 set %2=1.5").arg(a.Acountable, basic.FieldName));
    TgzTotalByItemSet s(a);
    int progress = 0;
    // The handler is left at -1 by any call whose row differs from count, so 2 after the run means
    // the last call reported row == count == 2.
    s.OnProgress = [&](int count, int row) { progress = row == count ? count : -1; };
    // Months 1 to 3 of every year, employees of department 01.
    s.ItemsByEmployee({0, 0, 1, 3}, QStringLiteral("01"));
    ASSERT_EQ(s.RecordCount(), 2);
    EXPECT_EQ(progress, 2);
    // Department 01 covers employees 1 and 2. E002 in months 1–3 gives 3 × 1.5 = 4.50, an Amount
    // of 3 × 200 = 600 and a Renchi of 3.
    EXPECT_EQ(cell(s, "E002", basic.FieldName), "4.50");
    EXPECT_EQ(cell(s, "E002", "Amount"), "600.00");
    EXPECT_EQ(cell(s, "E002", "Renchi"), "3");
    // Year 2025 holds only months 2 and 4. Employee 2 (临时工) gets 2 × 200 = 400, and employee 1
    // (合同工) counts 2 employee-months.
    s.ItemsByEmployType({2025, 2025, 0, 0}, QStringLiteral("01"));   // months 1 and 3 fall in 2026
    ASSERT_EQ(s.RecordCount(), 2);
    EXPECT_EQ(s.CellText(0, s.ObjectNameFld->Index()), "临时工");
    EXPECT_EQ(s.CellText(0, s.AmountFld->Index()), "400.00");
    EXPECT_EQ(s.CellText(1, s.ObjectNameFld->Index()), "合同工");
    EXPECT_EQ(s.CellText(1, s.RenchiFld->Index()), "2");
}

TEST_P(GzTotalTest, TotalsKeepToThePayrollRights)
{
    employee(1, "01", a.Id);
    employee(2, "02", a.Id);
    pay(2026, 3, 1, 1000);
    pay(2026, 3, 2, 20);
    // The clerk's only department is 02, so employee 1 in 01 drops out of every total. Its rows
    // still appear, but their sums are empty.
    Session.Execute("insert into gz_operatordepts(Id, LoginId, DeptId) values(1, 'clerk', '02')");
    CurrentOperator.LoginId = QStringLiteral("clerk");
    TgzTotalByMonthSet t;
    t.TotalByAccount(0, 0);
    EXPECT_EQ(cell(t, QString::number(a.Id), "Mar"), "20.00");
    t.TotalByEmployee(0, 0);
    EXPECT_EQ(cell(t, "E001", "Mar"), "");
    TgzTotalByItemSet s(a);
    s.ItemsByDepartment({});
    EXPECT_EQ(cell(s, "01", "Amount"), "");
    EXPECT_EQ(cell(s, "02", "Amount"), "20.00");
}

INSTANTIATE_ENGINES(GzTotalTest);

} // namespace
