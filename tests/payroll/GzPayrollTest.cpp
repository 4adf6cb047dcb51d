// Payroll data on both engines: account sets and items, the salary sheet with its formulas,
// months, assignments and payroll rights.
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "payroll/GzAccountSet.h"
#include "payroll/GzAccountableSet.h"
#include "payroll/GzAccountempSet.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzOperatorDeptSet.h"
#include "payroll/GzTestData.h"
#include "session/Operator.h"
#include "support/TestEngine.h"

#include <QDate>

class GzPayrollTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        CurrentOperator.LoginId = QStringLiteral("sa");
    }

    // An employee in service with employment data; returns the Id.
    int employee(int id, const QString &name, const QString &dept = QStringLiteral("01"), int joinYear = 2020,
                 int account = -1)
    {
        Session.Execute("insert into employee(Id, Name) values(:Id, :Name)", {MakeParam("Id", id), MakeParam("Name", name)});
        Session.Execute("insert into empjoin(EmpId, Code, DutyDeptId, DutyName, EmployType, JoinDate) "
                        "values(:Id, :Code, :Dept, :Duty, :Type, :Join)",
                        {MakeParam("Id", id), MakeParam("Code", QStringLiteral("E%1").arg(id, 4, 10, QLatin1Char('0'))),
                         MakeParam("Dept", dept), MakeParam("Duty", QStringLiteral("技术员")),
                         MakeParam("Type", QStringLiteral("合同工")), MakeParam("Join", QDate(joinYear, 3, 1))});
        if (account >= 0)
            Session.Execute("insert into gz_accountemp(EmpId, AccountId) values(:E, :A)",
                            {MakeParam("E", id), MakeParam("A", account > 0 ? QVariant(account) : QVariant())});
        return id;
    }
    QVariant value(const QString &sql) { return Session.SelectValue(sql); }
    int count(const QString &table) { return VarToInt(value("select count(*) from " + table)); }
    // A month with the typed value of the item in every salary row.
    void setStored(const RgzAccount &a, const RgzAccountfield &f, const QVariant &v)
    {
        Session.Execute(QStringLiteral("update %1 set %2=:V").arg(a.Acountable, f.FieldName), {MakeParam("V", v)});
    }
    QVariant cell(TgzAccountableSet &s, const QString &field) { return s.FieldByName(field)->Value(); }
};

TEST_P(GzPayrollTest, FirstSetAndItemsGetTheirTablesAndColumns)
{
    const RgzAccount a = NewTestAccount("管理人员");
    EXPECT_EQ(a.Id, 1);
    EXPECT_EQ(a.Acountable, "gz_accoutable1");
    EXPECT_EQ(a.Architect, "sa");
    const RgzAccountfield f1 = NewTestItem(a, "基本工资");
    EXPECT_EQ(f1.Id, 1);
    EXPECT_EQ(f1.FieldIndex, 1);
    EXPECT_EQ(f1.FieldName, "f1");
    const RgzAccountfield code = NewTestItem(a, "工号", {}, 0, false, gzText);
    const RgzAccount b = NewTestAccount("工人");
    const RgzAccountfield f3 = NewTestItem(b, "计件工资");
    EXPECT_EQ(f3.Id, 3);             // keys over all sets
    EXPECT_EQ(f3.FieldIndex, 1);     // order within the set
    EXPECT_EQ(f3.TableName, "gz_accoutable2");
    // The columns exist with their types: a text item keeps leading zeros.
    Session.Execute("insert into gz_accoutable1(Id, MonthempId, f1, f2) values(1, 1, 3000.5, '0012')");
    EXPECT_DOUBLE_EQ(VarToFloat(value("select f1 from gz_accoutable1")), 3000.5);
    EXPECT_EQ(VarToStr(value("select " + code.FieldName + " from gz_accoutable1")), "0012");
    EXPECT_FALSE(TgzAccountSet::AccountTableEmpty(a));
    EXPECT_TRUE(TgzAccountSet::AccountTableEmpty(b));
}

TEST_P(GzPayrollTest, OneTotalItemPerSet)
{
    const RgzAccount a = NewTestAccount("A");
    RgzAccountfield x = NewTestItem(a, "应发一", {}, 2, true);
    RgzAccountfield y = NewTestItem(a, "应发二", {}, 2, true);
    const RgzAccount b = NewTestAccount("B");
    const RgzAccountfield z = NewTestItem(b, "应发", {}, 2, true);
    auto totals = [&]() -> QString {
        return VarToStr(value("select count(*) from gz_accountfields where IsTotal=" + Session.Dialect().BoolLiteral(true))) + "/" +
               VarToStr(value(QStringLiteral("select Id from gz_accountfields where AcountId=%1 and IsTotal=%2").arg(a.Id).arg(Session.Dialect().BoolLiteral(true))));
    };
    EXPECT_EQ(totals(), QStringLiteral("2/%1").arg(y.Id));   // y took it over in A; B keeps its own
    TgzAccountfieldsSet s;
    s.OpenItems(a.Id);
    x.IsTotal = true;
    ASSERT_TRUE(s.SaveItem(x));
    EXPECT_EQ(totals(), QStringLiteral("2/%1").arg(x.Id));
    y.IsTotal = false;
    y.FieldNote = "备注";
    ASSERT_TRUE(s.SaveItem(y));
    EXPECT_EQ(totals(), QStringLiteral("2/%1").arg(x.Id));
    (void)z;
}

TEST_P(GzPayrollTest, ItemSavesThatWouldBreakFormulasAreRefused)
{
    const RgzAccount a = NewTestAccount("A");
    RgzAccountfield base = NewTestItem(a, "基本工资");
    RgzAccountfield age = NewTestItem(a, "工龄工资", "[AgeOfWork]*20");
    RgzAccountfield sum = NewTestItem(a, "应发合计", "基本工资+工龄工资");
    TgzAccountfieldsSet s;
    s.OpenItems(a.Id);
    struct Case { const char *what; RgzAccountfield change; const char *message; };
    RgzAccountfield dup;
    dup.AcountId = a.Id;
    dup.FieldLabel = "基本工资";
    RgzAccountfield unknown = dup;
    unknown.FieldLabel = "奖金";
    unknown.FieldFormula = "基本工资+加班费";
    RgzAccountfield later = age;
    later.FieldFormula = "应发合计*2";
    RgzAccountfield renamed = base;
    renamed.FieldLabel = "岗位工资";
    RgzAccountfield empty = dup;
    empty.FieldLabel = " ";
    const Case cases[] = {
        {"repeated label", dup, "本账套已有项目 基本工资, 项目名称不能重复"},
        {"unknown word", unknown, "项目 奖金 的公式有误: 不认识的词 \"加班费\"\r\n公式: 基本工资+加班费"},
        {"later item", later, "项目 工龄工资 的公式有误: \"应发合计\" 在本项目之后计算, 不能引用\r\n公式: 应发合计*2"},
        {"rename", renamed, "项目 应发合计 的公式有误: 不认识的词 \"基本工资\"\r\n公式: 基本工资+工龄工资"},
        {"empty label", empty, "项目名称必须填写"},
    };
    for (Case c : cases) {
        msgs.clear();
        EXPECT_FALSE(s.SaveItem(c.change)) << c.what;
        EXPECT_EQ(msgs.texts(), QStringList{"\r\n" + QString::fromUtf8(c.message) + "\t"}) << c.what;
    }
    EXPECT_EQ(count("gz_accountfields"), 3);
    EXPECT_EQ(VarToStr(value("select FieldLabel from gz_accountfields where Id=1")), "基本工资");
    // A label inside a longer one is no problem: 工资 before 基本工资 and a formula on both.
    const RgzAccountfield wage = NewTestItem(a, "工资");
    const RgzAccountfield plus = NewTestItem(a, "加一", "基本工资+1+工资");
    (void)wage;
    (void)plus;
    (void)sum;
}

TEST_P(GzPayrollTest, MovingItemsSwapsNeighboursAndKeepsFormulasSound)
{
    const RgzAccount a = NewTestAccount("A");
    const RgzAccountfield x = NewTestItem(a, "甲");
    const RgzAccountfield y = NewTestItem(a, "乙");
    const RgzAccountfield z = NewTestItem(a, "丙", "甲*2");
    auto order = [&] {
        QStringList out;
        for (const RgzAccountfield &f : TgzAccountfieldsSet::ReadItems(a.Id))
            out << f.FieldLabel;
        return out.join(",");
    };
    EXPECT_TRUE(TgzAccountfieldsSet::MoveItemDown(x));
    EXPECT_EQ(order(), "乙,甲,丙");
    EXPECT_FALSE(TgzAccountfieldsSet::MoveItemUp(TgzAccountfieldsSet::ReadItems(a.Id).first()));   // already first
    EXPECT_FALSE(TgzAccountfieldsSet::MoveItemDown(TgzAccountfieldsSet::ReadItems(a.Id).last()));  // already last
    EXPECT_EQ(order(), "乙,甲,丙");
    msgs.clear();
    // 丙 names 甲: it may not move before it, and 甲 may not move after it.
    EXPECT_FALSE(TgzAccountfieldsSet::MoveItemUp(TgzAccountfieldsSet::ReadItems(a.Id).at(2)));
    EXPECT_FALSE(TgzAccountfieldsSet::MoveItemDown(TgzAccountfieldsSet::ReadItems(a.Id).at(1)));
    ASSERT_EQ(msgs.texts().size(), 2);
    EXPECT_TRUE(msgs.texts().at(0).contains("\"甲\" 在本项目之后计算, 不能引用\r\n公式: 甲*2"));
    EXPECT_EQ(order(), "乙,甲,丙");
    EXPECT_TRUE(TgzAccountfieldsSet::MoveItemUp(TgzAccountfieldsSet::ReadItems(a.Id).at(1)));
    EXPECT_EQ(order(), "甲,乙,丙");
    EXPECT_EQ(VarToStr(value("select min(FieldIndex) from gz_accountfields")), "1");
    (void)y;
    (void)z;
}

TEST_P(GzPayrollTest, DeletingASetUnassignsItsEmployees)
{
    const RgzAccount a = NewTestAccount("A");
    const RgzAccount b = NewTestAccount("B");
    NewTestItem(a, "基本工资");
    employee(1, "张三", "01", 2020, a.Id);
    employee(2, "李四", "01", 2020, b.Id);
    TgzAccountSet s;
    s.Open();
    ASSERT_TRUE(s.DeleteAccount(a));
    EXPECT_EQ(s.RecordCount(), 1);
    EXPECT_TRUE(value("select AccountId from gz_accountemp where EmpId=1").isNull());
    EXPECT_EQ(VarToInt(value("select AccountId from gz_accountemp where EmpId=2")), b.Id);
    EXPECT_EQ(count("gz_accountfields"), 0);
    EXPECT_FALSE(TSchema::TableNames(Session).contains("gz_accoutable1"));
    TgzAccountempSet unassigned;
    unassigned.Open(QString(), 0);
    ASSERT_EQ(unassigned.RecordCount(), 1);
    EXPECT_EQ(unassigned.EmpNameFld->AsString(), "张三");
}

TEST_P(GzPayrollTest, SheetCalculatesTheExampleAndSavesIt)
{
    const RgzAccount a = NewTestAccount("A");
    const RgzAccountfield f1 = NewTestItem(a, "基本工资");
    const RgzAccountfield f2 = NewTestItem(a, "工龄工资", "[AgeOfWork]*20");
    const RgzAccountfield f3 = NewTestItem(a, "应发合计", "基本工资+工龄工资", 2, true);
    const RgzAccountfield f4 = NewTestItem(a, "个税", "基本工资*5%");
    const RgzAccountfield f5 = NewTestItem(a, "零头", "0.4", 0);
    const RgzAccountfield f6 = NewTestItem(a, "加零头", "零头+1");
    employee(1, "张三", "01", 2022, a.Id);   // joined four years before 2026: work age 5
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 3}));
    setStored(a, f1, 3000);
    TgzAccountableSet s(a);
    s.OpenSheet(2026, 3, QString(), false);
    ASSERT_EQ(s.RecordCount(), 1);
    EXPECT_EQ(s.AgeOfWorkFld->AsInteger(), 5);
    EXPECT_DOUBLE_EQ(VarToFloat(cell(s, "f2c")), 100);
    EXPECT_DOUBLE_EQ(VarToFloat(cell(s, "f3c")), 3100);
    EXPECT_DOUBLE_EQ(VarToFloat(cell(s, "f4c")), 150);
    EXPECT_TRUE(cell(s, "f5c").isNull());               // 0.4 with no decimals shows "0": cleared
    EXPECT_DOUBLE_EQ(VarToFloat(cell(s, "f6c")), 1);    // and counts 0
    EXPECT_TRUE(s.IsFixedColumn(s.FieldByName("f2c")));
    EXPECT_FALSE(s.IsFixedColumn(s.FieldByName("f1")));
    EXPECT_EQ(s.FieldByName("f2")->DisplayLabel(), "工龄工资物理");
    EXPECT_TRUE(msgs.texts().isEmpty());
    // Typing a value recalculates the row.
    s.Edit();
    s.FieldByName("f1")->SetValue(3001);
    EXPECT_DOUBLE_EQ(VarToFloat(cell(s, "f4c")), 150.05);
    s.MonthPaymentFld->SetValue(2800);
    s.Post();
    ASSERT_TRUE(s.SaveSheet());
    EXPECT_DOUBLE_EQ(VarToFloat(value("select f3 from gz_accoutable1")), 3101);
    EXPECT_DOUBLE_EQ(VarToFloat(value("select f4 from gz_accoutable1")), 150.05);
    EXPECT_TRUE(value("select f5 from gz_accoutable1").isNull());
    EXPECT_DOUBLE_EQ(VarToFloat(value("select MonthTotal from gz_monthemp")), 3101);
    EXPECT_DOUBLE_EQ(VarToFloat(value("select MonthPayment from gz_monthemp")), 2800);
    (void)f2;
    (void)f3;
    (void)f5;
    (void)f6;
}

TEST_P(GzPayrollTest, FormulaProblemsAreReportedOnceAndStopTheRow)
{
    const RgzAccount a = NewTestAccount("A");
    NewTestItem(a, "基本工资");
    NewTestItem(a, "甲", "基本工资*2");
    NewTestItem(a, "乙", "甲+1");
    employee(1, "张三", "01", 2020, a.Id);
    employee(2, "李四", "01", 2020, a.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    // Stored before checks existed: 甲 names a word nobody knows.
    Session.Execute("update gz_accountfields set FieldFormula='基本工资*2+奖金' where Id=2");
    TgzAccountableSet s(a);
    s.OpenSheet(2026, 1, QString(), false);
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n项目 甲 的公式有误: 不认识的词 \"奖金\"\r\n公式: 基本工资*2+奖金\t"});
    for (s.First(); !s.Eof(); s.Next()) {
        EXPECT_TRUE(cell(s, "f2c").isNull());
        EXPECT_TRUE(cell(s, "f3c").isNull());   // the row's later formula items stay empty
    }
    // A division by zero: named with the employee, once per item.
    Session.Execute("update gz_accountfields set FieldFormula='100/基本工资' where Id=2");
    TgzAccountableSet t(a);
    msgs.clear();
    t.OpenSheet(2026, 1, QString(), false);
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts().first().startsWith("\r\n项目 甲 的公式有误: 除数为零\r\n公式: 100/基本工资\r\n职员: "));
}

TEST_P(GzPayrollTest, LockedMonthShowsStoredValuesAndRefusesChanges)
{
    const RgzAccount a = NewTestAccount("A");
    const RgzAccountfield base = NewTestItem(a, "基本工资");
    const RgzAccountfield calc = NewTestItem(a, "甲", "基本工资*2");
    employee(1, "张三", "01", 2020, a.Id);
    employee(2, "李四", "01", 2020);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    setStored(a, base, 1000);
    setStored(a, calc, 1234);
    Session.Execute("update gz_accountfields set FieldFormula='基本工资*3' where Id=2");
    TgzAccountableSet s(a);
    s.OpenSheet(2026, 1, QString(), true);
    EXPECT_DOUBLE_EQ(VarToFloat(cell(s, "f2c")), 1234);
    // Locked meanwhile (as from another workstation): nothing is saved, added or removed.
    ASSERT_TRUE(TgzMonthSet::SetMonthLocked({2026, 1}, true));
    EXPECT_TRUE(TgzMonthSet::IsMonthLocked({2026, 1}));
    s.Edit();
    s.FieldByName("f1")->SetValue(5);
    s.Post();
    msgs.clear();
    EXPECT_FALSE(s.SaveSheet());
    EXPECT_FALSE(s.AddEmployee(2026, 1, a, 2));
    EXPECT_FALSE(TgzAccountableSet::RemoveRow(a.Acountable, s.IdFld->AsInteger()));
    const QString locked = "\r\n对不起, 2026年1月工资数据已锁定.\t\t";
    EXPECT_EQ(msgs.texts(), (QStringList{locked, locked, locked}));
    EXPECT_DOUBLE_EQ(VarToFloat(value("select f1 from gz_accoutable1")), 1000);
    EXPECT_EQ(count("gz_monthemp"), 2);
}

TEST_P(GzPayrollTest, SaveSheetIsAllOrNothing)
{
    const RgzAccount a = NewTestAccount("A");
    NewTestItem(a, "基本工资");
    employee(1, "张三", "01", 2020, a.Id);
    employee(2, "李四", "01", 2020, a.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    TgzAccountableSet s(a);
    s.OpenSheet(2026, 1, QString(), false);
    ASSERT_EQ(s.RecordCount(), 2);
    for (s.First(); !s.Eof(); s.Next()) {
        s.Edit();
        s.FieldByName("f1")->SetValue(777);
        s.Post();
    }
    s.Last();
    Session.Execute(QStringLiteral("delete from gz_accoutable1 where Id=%1").arg(s.IdFld->AsInteger()));
    try {
        s.SaveSheet();
        FAIL() << "saved";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith("第2行 (")) << e.message().toStdString();
    }
    EXPECT_TRUE(value("select f1 from gz_accoutable1").isNull());   // the first row is not written either
}

// A save writes only the rows whose values differ from what was read: a stale gross total is
// corrected, a second save writes nothing, and a row another workstation changed meanwhile
// keeps that change while the row typed here is written.
TEST_P(GzPayrollTest, SaveSheetWritesOnlyChangedRows)
{
    const RgzAccount a = NewTestAccount("A");
    const RgzAccountfield base = NewTestItem(a, "基本工资");
    NewTestItem(a, "应发合计", "基本工资", 2, true);
    for (int id = 1; id <= 3; ++id)
        employee(id, QStringLiteral("员工%1").arg(id), "01", 2020, a.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    setStored(a, base, 1000);
    TgzAccountableSet s(a);
    s.OpenSheet(2026, 1, QString(), false);
    ASSERT_EQ(s.RecordCount(), 3);
    ASSERT_TRUE(s.SaveSheet());
    EXPECT_EQ(s.LastSavedRows(), 3);   // the month's totals were never written
    EXPECT_EQ(VarToInt(value("select count(*) from gz_monthemp where MonthTotal=1000")), 3);
    ASSERT_TRUE(s.SaveSheet());
    EXPECT_EQ(s.LastSavedRows(), 0);

    Session.Execute("update gz_accoutable1 set f1=5000 where MonthempId=(select Id from gz_monthemp where EmpId=2)");
    s.First();
    ASSERT_EQ(s.EmpIdFld->AsInteger(), 1);
    s.Edit();
    s.FieldByName("f1")->SetValue(1200);
    s.Post();
    ASSERT_TRUE(s.SaveSheet());
    EXPECT_EQ(s.LastSavedRows(), 1);
    const auto stored = [this](int emp, const char *col) {
        return VarToFloat(value(QStringLiteral("select %1 from gz_accoutable1 d, gz_monthemp me where d.MonthempId=me.Id "
                                               "and me.EmpId=%2").arg(QLatin1String(col)).arg(emp)));
    };
    EXPECT_DOUBLE_EQ(stored(1, "f1"), 1200);
    EXPECT_DOUBLE_EQ(stored(1, "me.MonthTotal"), 1200);
    EXPECT_DOUBLE_EQ(stored(2, "f1"), 5000);
    // Typed back to what was saved: nothing to write again.
    s.Edit();
    s.FieldByName("f1")->SetValue(1200);
    s.Post();
    ASSERT_TRUE(s.SaveSheet());
    EXPECT_EQ(s.LastSavedRows(), 0);
}

TEST_P(GzPayrollTest, CreatingMonths)
{
    const RgzAccount a = NewTestAccount("A");
    const RgzAccount b = NewTestAccount("B");
    const RgzAccountfield fa = NewTestItem(a, "基本工资");
    employee(1, "张三", "01", 2020, a.Id);
    employee(2, "李四", "02", 2020, b.Id);
    employee(3, "王五", "02", 2020);        // no assignment row yet: gets one, with no set
    employee(4, "赵六", "02", 2020, 99);    // a set that no longer exists: only the month row
    employee(5, "离职", "02", 2020, a.Id);
    Session.Execute("update employee set JoutId=1 where Id=5");
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 12}));
    EXPECT_EQ(count("gz_month"), 1);
    EXPECT_EQ(count("gz_monthemp"), 4);
    EXPECT_EQ(count("gz_accoutable1"), 1);
    EXPECT_EQ(count("gz_accoutable2"), 1);
    EXPECT_EQ(VarToStr(value("select EmpDeptId from gz_monthemp where EmpId=2")), "02");
    EXPECT_EQ(count("gz_accountemp"), 5);
    // Twice, or outside the calendar: refused.
    struct Case { TYearMonth ym; const char *message; } refused[] = {
        {{2026, 12}, "2026年12月的工资表已经存在"},
        {{2026, 13}, "月份 13 无效, 请输入1到12之间的月份"},
        {{2026, 0}, "月份 0 无效, 请输入1到12之间的月份"},
        {{20260, 1}, "年份 20260 无效, 请输入1900到9999之间的年份"},
    };
    for (const Case &c : refused) {
        msgs.clear();
        EXPECT_FALSE(TgzMonthSet::CreateMonth(c.ym));
        EXPECT_EQ(msgs.texts(), QStringList{"\r\n" + QString::fromUtf8(c.message) + "\t"});
    }
    EXPECT_THROW(Session.Execute("insert into gz_month(Id, YearX, MonthX) values(9, 2026, 12)"), EDatabaseError);
    // January copies December of the year before; a new employee keeps empty values.
    setStored(a, fa, 4321);
    employee(6, "新人", "01", 2026, a.Id);
    EXPECT_EQ((TYearMonth{2027, 1}).Prior(), (TYearMonth{2026, 12}));
    EXPECT_EQ((TYearMonth{2026, 12}).Next(), (TYearMonth{2027, 1}));
    ASSERT_TRUE(TgzMonthSet::CreateMonthCopying({2027, 1}, true));
    TgzAccountableSet s(a);
    s.OpenSheet(2027, 1, QString(), false);
    ASSERT_EQ(s.RecordCount(), 2);
    for (s.First(); !s.Eof(); s.Next())
        EXPECT_EQ(VarToStr(cell(s, "f1")), s.EmpIdFld->AsInteger() == 1 ? "4321" : "") << s.EmpNameFld->AsString().toStdString();
    TgzMonthSet months;
    months.Open();
    EXPECT_TRUE(months.LocateYearMonth({2027, 1}));
    EXPECT_EQ(months.GetYearMonth(), (TYearMonth{2027, 1}));
}

TEST_P(GzPayrollTest, FailingCopyCreatesNoMonth)
{
    const RgzAccount a = NewTestAccount("A");
    NewTestItem(a, "基本工资");
    employee(1, "张三", "01", 2020, a.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    // An item whose column is missing makes the copy fail.
    Session.Execute("insert into gz_accountfields(Id, AcountId, FieldType, FieldLabel, FieldIndex, IsTotal, Xiaoshu) "
                    "values(50, 1, 0, '坏项', 9, false, 2)");
    EXPECT_THROW(TgzMonthSet::CreateMonthCopying({2026, 2}, true), EDatabaseError);
    EXPECT_FALSE(TgzMonthSet::MonthExists({2026, 2}));
    EXPECT_EQ(count("gz_monthemp"), 1);
}

TEST_P(GzPayrollTest, AddingAndRemovingEmployees)
{
    const RgzAccount a = NewTestAccount("A");
    const RgzAccount b = NewTestAccount("B");
    employee(1, "张三", "0101", 2020, a.Id);
    employee(2, "李四", "0101", 2020, b.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 5}));
    employee(3, "王五", "0102", 2019);
    TgzAccountableSet s(a);
    s.OpenSheet(2026, 5, QString(), false);
    ASSERT_EQ(s.RecordCount(), 1);
    ASSERT_TRUE(s.AddEmployee(2026, 5, a, 3));
    EXPECT_EQ(s.RecordCount(), 2);
    EXPECT_EQ(s.EmpNameFld->AsString(), "王五");
    EXPECT_EQ(s.EmpDeptIdFld->AsString(), "0102");
    EXPECT_EQ(s.AgeOfWorkFld->AsInteger(), 8);
    msgs.clear();
    EXPECT_FALSE(s.AddEmployee(2026, 5, a, 3));
    EXPECT_FALSE(s.AddEmployee(2026, 5, a, 2));   // already there under set B
    EXPECT_FALSE(s.AddEmployee(2026, 6, a, 3));
    EXPECT_EQ(msgs.texts(), (QStringList{"\r\n该员工已存在,不允许重复添加\t", "\r\n该员工已存在,不允许重复添加\t",
                                         "\r\n该月工资已不存在, 不能添加\t"}));
    EXPECT_EQ(count("gz_monthemp"), 3);
    ASSERT_TRUE(TgzAccountableSet::RemoveRow(a.Acountable, s.IdFld->AsInteger()));
    EXPECT_EQ(count("gz_monthemp"), 2);
    EXPECT_EQ(count("gz_accoutable1"), 1);
    EXPECT_FALSE(TgzAccountableSet::RemoveRow(a.Acountable, 999));
}

TEST_P(GzPayrollTest, DeletingMonths)
{
    const RgzAccount a = NewTestAccount("A");
    employee(1, "张三", "01", 2020, a.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 2}));
    Session.Execute("delete from empjoin");
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 3}));   // no employees: an empty month
    EXPECT_EQ(count("gz_monthemp"), 2);
    ASSERT_TRUE(TgzMonthSet::DeleteMonth({2026, 3}));
    EXPECT_FALSE(TgzMonthSet::MonthExists({2026, 3}));
    ASSERT_TRUE(TgzMonthSet::DeleteMonth({2026, 1}));
    EXPECT_EQ(count("gz_monthemp"), 1);
    EXPECT_EQ(count("gz_accoutable1"), 1);
    InTransaction([] { TgzMonthSet::DeleteAllMonths(); });
    EXPECT_EQ(count("gz_month") + count("gz_monthemp") + count("gz_accoutable1"), 0);
    TgzMonthSet::DeleteAllMonths();   // nothing there: nothing happens
}

TEST_P(GzPayrollTest, PayrollRightsLimitTheSheet)
{
    const RgzAccount a = NewTestAccount("A");
    employee(1, "总部", "01", 2020, a.Id);
    employee(2, "车间", "0101", 2020, a.Id);
    employee(3, "销售", "02", 2020, a.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    Session.Execute("insert into department(Code, Name) values('01', '生产部')");
    Session.Execute("insert into department(Code, Name) values('02', '销售部')");
    Rgz_operatorights rights{{"all", true}, {"o'brien", false}, {"none", false}};
    Rgz_operatordepts depts{{0, "o'brien", "01", "生产部"}, {0, "o'brien", "02", "销售部"}};
    ASSERT_TRUE(Tgz_operatordeptSet::SavePayrollRights(rights, depts));
    EXPECT_GT(depts.at(0).Id, 0);
    auto visible = [&](const QString &login) {
        CurrentOperator.LoginId = login;
        TgzAccountableSet s(a);
        s.OpenSheet(2026, 1, QString(), false);
        QStringList names;
        for (s.First(); !s.Eof(); s.Next())
            names << s.EmpNameFld->AsString();
        names.sort();
        return names.join(",");
    };
    EXPECT_EQ(visible("sa"), "总部,车间,销售");
    EXPECT_EQ(visible("all"), "总部,车间,销售");
    EXPECT_EQ(visible("o'brien"), "总部,销售");   // exact codes only: not the workshop 0101
    EXPECT_EQ(visible("none"), "");
    EXPECT_EQ(visible("stranger"), "");
    // A department dropped in the dialog goes; the last ones go through the empty list.
    depts.removeLast();
    rights[1].AllDepts = true;
    ASSERT_TRUE(Tgz_operatordeptSet::SavePayrollRights(rights, depts));
    Rgz_operatorights r2;
    Rgz_operatordepts d2;
    Tgz_operatordeptSet::LoadPayrollRights(r2, d2);
    ASSERT_EQ(d2.size(), 1);
    EXPECT_EQ(d2.first().DeptName, "生产部");
    EXPECT_EQ(r2.size(), 3);
    depts.clear();
    ASSERT_TRUE(Tgz_operatordeptSet::SavePayrollRights(rights, depts));
    EXPECT_EQ(count("gz_operatordepts"), 0);
    // An entry whose stored row is gone cannot be updated: nothing of the save stays.
    Rgz_operatordepts gone{{0, "all", "02", "销售部"}, {77, "all", "01", "生产部"}};
    rights[0].AllDepts = false;
    EXPECT_FALSE(Tgz_operatordeptSet::SavePayrollRights(rights, gone));
    EXPECT_EQ(count("gz_operatordepts"), 0);
    EXPECT_EQ(gone.first().Id, 0);
    Tgz_operatordeptSet::LoadPayrollRights(r2, d2);
    EXPECT_TRUE(r2.first().AllDepts);
}

TEST_P(GzPayrollTest, AssignmentsSaveOnlyWhatChanged)
{
    const RgzAccount a = NewTestAccount("A");
    const RgzAccount b = NewTestAccount("B");
    employee(1, "张三", "01", 2020);
    employee(2, "李四", "01", 2020);
    employee(3, "王五", "01", 2020);
    TgzAccountempSet s;
    s.Open();
    EXPECT_EQ(s.RecordCount(), 3);
    EXPECT_EQ(count("gz_accountemp"), 3);
    // Another workstation sets 李四 meanwhile; this one only changes 张三.
    Session.Execute(QStringLiteral("update gz_accountemp set AccountId=%1 where EmpId=2").arg(b.Id));
    ASSERT_TRUE(s.Locate("EmpId", 1));
    s.Edit();
    s.AccountNameFld->SetValue("A");
    s.Post();
    EXPECT_EQ(s.AccountIdFld->AsInteger(), a.Id);
    int progress = 0;
    s.OnProgress = [&](int, int row) { progress = row; };
    EXPECT_EQ(s.SaveAssignments(), 1);
    EXPECT_EQ(progress, 3);
    int acc = -1;
    ASSERT_TRUE(TgzAccountempSet::AccountOf(1, &acc));
    EXPECT_EQ(acc, a.Id);
    ASSERT_TRUE(TgzAccountempSet::AccountOf(2, &acc));
    EXPECT_EQ(acc, b.Id);
    ASSERT_TRUE(TgzAccountempSet::AccountOf(3, &acc));
    EXPECT_EQ(acc, 0);
    EXPECT_FALSE(TgzAccountempSet::AccountOf(9, &acc));
    s.Open(QString(), a.Id);
    EXPECT_EQ(s.RecordCount(), 1);
}

INSTANTIATE_ENGINES(GzPayrollTest);
