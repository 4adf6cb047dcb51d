// Payroll data on both engines: account sets and items, the salary sheet with its formulas,
// months, assignments and payroll rights.
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "payroll/GzAccountSet.h"
#include "payroll/GzAccountableSet.h"
#include "payroll/GzAccountempSet.h"
#include "payroll/GzFormulaPreview.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzOperatorDeptSet.h"
#include "payroll/GzTemplate.h"
#include "payroll/GzYearToDate.h"
#include "payroll/GzTestData.h"
#include "session/Operator.h"
#include "support/TestEngine.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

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

// A row whose formulas cannot be calculated is named (row, employee, item, formula, cause), its
// later formula items stay empty, and the sheet is not saved at all while any row fails.
TEST_P(GzPayrollTest, FailingFormulaRefusesTheSaveWithNothingWritten)
{
    const RgzAccount a = NewTestAccount("A");
    const RgzAccountfield days = NewTestItem(a, "出勤天数", {}, 1);
    const RgzAccountfield leave = NewTestItem(a, "事假天数", {}, 1);
    const RgzAccountfield note = NewTestItem(a, "备注", {}, 0, false, gzText);
    const RgzAccountfield meal = NewTestItem(a, "餐费补贴", "出勤天数*15");
    NewTestItem(a, "应发合计", "餐费补贴+1", 2, true);
    employee(1, "张三", "01", 2020, a.Id);
    employee(2, "李四", "01", 2020, a.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    setStored(a, days, 20);
    Session.Execute("update gz_accoutable1 set f2=2, f3='' where MonthempId=(select Id from gz_monthemp where EmpId=1)");
    Session.Execute("update gz_accoutable1 set f3='调休' where MonthempId=(select Id from gz_monthemp where EmpId=2)");
    {
        TgzAccountableSet first(a);
        first.OpenSheet(2026, 1, QString(), false);
        ASSERT_TRUE(first.SaveSheet()) << RecordedMessages();
    }
    const auto snapshot = [this]() -> QString {
        QStringList rows;
        QSqlQuery q = Session.Select("select d.*, me.MonthTotal, me.MonthPayment from gz_accoutable1 d, gz_monthemp me "
                                     "where d.MonthempId=me.Id order by d.Id");
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                rows << q.value(i).toString();
        return rows.join(",") + "/" + QString::number(count("gz_accoutable1")) + "/" + QString::number(count("gz_monthemp"));
    };
    const QString before = snapshot();
    ASSERT_TRUE(before.contains("300")) << before.toStdString();
    struct Case { const char *formula; QStringList failing; } cases[] = {
        {"出勤天数*15/事假天数", {"第2行 李四: 项目 餐费补贴 的公式 出勤天数*15/事假天数 除数为零"}},
        {"出勤天数*1e308*10", {"第1行 张三: 项目 餐费补贴 的公式 出勤天数*1e308*10 结果不是有效的数值",
                               "第2行 李四: 项目 餐费补贴 的公式 出勤天数*1e308*10 结果不是有效的数值"}},
        {"出勤天数*备注", {"第2行 李四: 项目 餐费补贴 的公式 出勤天数*备注 \"调休\" 不是数值"}},
        // Stored before formulas were checked: no row can be calculated.
        {"出勤天数*15+奖金", {"第1行 张三: 项目 餐费补贴 的公式 出勤天数*15+奖金 不认识的词 \"奖金\"",
                              "第2行 李四: 项目 餐费补贴 的公式 出勤天数*15+奖金 不认识的词 \"奖金\""}},
    };
    for (const Case &c : cases) {
        Session.Execute("update gz_accountfields set FieldFormula=:F where Id=:Id",
                        {MakeParam("F", QString::fromUtf8(c.formula)), MakeParam("Id", meal.Id)});
        TgzAccountableSet s(a);
        msgs.clear();
        s.OpenSheet(2026, 1, QString(), false);
        EXPECT_EQ(s.FailedRows(), c.failing) << c.formula;
        ASSERT_EQ(msgs.texts().size(), 1) << c.formula;
        EXPECT_TRUE(msgs.texts().first().contains(c.failing.first())) << msgs.texts().first().toStdString();
        ASSERT_TRUE(s.Locate("EmpId", 2));
        EXPECT_EQ(s.RowProblemField(1), s.FieldByName("f4c")) << c.formula;
        EXPECT_TRUE(cell(s, "f4c").isNull());
        EXPECT_TRUE(cell(s, "f5c").isNull());   // later formula items stay empty
        // Saving refuses the whole sheet, also the row typed into.
        s.First();
        s.Edit();
        s.FieldByName("f1")->SetValue(22);
        s.Post();
        msgs.clear();
        EXPECT_FALSE(s.SaveSheet()) << c.formula;
        ASSERT_EQ(msgs.texts().size(), 1);
        EXPECT_TRUE(msgs.texts().first().startsWith("\r\n以下行的公式无法计算, 工资表没有保存. 请改正公式或数据后再保存:\r\n"
                                                    + c.failing.first()));
        EXPECT_EQ(snapshot(), before) << c.formula;
    }
    // A division by zero the user guards against calculates, and the sheet saves.
    Session.Execute("update gz_accountfields set FieldFormula='iif(事假天数=0, 0, 出勤天数*15/事假天数)' where Id=4");
    TgzAccountableSet s(a);
    s.OpenSheet(2026, 1, QString(), false);
    EXPECT_TRUE(s.FailedRows().isEmpty());
    EXPECT_TRUE(s.SaveSheet());
    EXPECT_DOUBLE_EQ(VarToFloat(value("select MonthTotal from gz_monthemp where EmpId=2")), 1);
    // Many failing rows: the first ten are named, then the count.
    QStringList many;
    for (int i = 1; i <= 12; ++i)
        many << QStringLiteral("第%1行").arg(i);
    const QString text = GzFailedRowsText("标题", many);
    EXPECT_TRUE(text.contains("第10行\r\n等 12 行")) << text.toStdString();
    EXPECT_FALSE(text.contains("第11行"));
    (void)leave;
    (void)note;
}

// A value enters an item rounded to the item's decimals, typed or stored with more decimals by
// another program, before any formula sees it: shown, calculated and stored are one value, and
// saving an unchanged sheet again writes nothing.
TEST_P(GzPayrollTest, ValuesEnterRoundedToTheItemsDecimals)
{
    const RgzAccount a = NewTestAccount("A");
    NewTestItem(a, "出勤天数", {}, 1);
    NewTestItem(a, "餐费补贴", "出勤天数*15");
    NewTestItem(a, "应发合计", "餐费补贴", 2, true);
    employee(1, "张三", "01", 2020, a.Id);
    employee(2, "李四", "01", 2020, a.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    Session.Execute("update gz_accoutable1 set f1=20.25 where MonthempId=(select Id from gz_monthemp where EmpId=2)");
    const auto rows = [this] {
        QStringList out;
        QSqlQuery q = Session.Select("select d.f1, d.f2, d.f3, me.MonthTotal from gz_accoutable1 d, gz_monthemp me "
                                     "where d.MonthempId=me.Id order by d.Id");
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4").arg(VarToFloat(q.value(0))).arg(VarToFloat(q.value(1)))
                       .arg(VarToFloat(q.value(2))).arg(VarToFloat(q.value(3)));
        return out.join(" | ");
    };
    TgzAccountableSet s(a);
    s.OpenSheet(2026, 1, QString(), false);
    ASSERT_TRUE(s.Locate("EmpId", 2));
    EXPECT_DOUBLE_EQ(VarToFloat(cell(s, "f1")), 20.3);     // read with two decimals: entered as 20.3
    EXPECT_DOUBLE_EQ(VarToFloat(cell(s, "f2c")), 304.5);
    s.First();
    s.Edit();
    s.FieldByName("f1")->SetValue(20.25);
    EXPECT_DOUBLE_EQ(VarToFloat(cell(s, "f1")), 20.3);     // typed: the row holds what the cell shows
    EXPECT_DOUBLE_EQ(VarToFloat(cell(s, "f2c")), 304.5);
    s.Post();
    ASSERT_TRUE(s.SaveSheet());
    EXPECT_EQ(s.LastSavedRows(), 2);
    const QString saved = rows();
    EXPECT_EQ(saved, "20.3 304.5 304.5 304.5 | 20.3 304.5 304.5 304.5");
    ASSERT_TRUE(s.SaveSheet());
    EXPECT_EQ(s.LastSavedRows(), 0);
    TgzAccountableSet again(a);
    again.OpenSheet(2026, 1, QString(), false);
    EXPECT_TRUE(again.Differences().isEmpty());
    ASSERT_TRUE(again.SaveSheet());
    EXPECT_EQ(again.LastSavedRows(), 0);
    EXPECT_EQ(rows(), saved);
}

// The payroll check: a stored value that differs from what the row's formulas give (changed
// behind the sheet's back, or with more decimals than the item holds) is listed with both values.
TEST_P(GzPayrollTest, CheckListsStoredValuesThatDisagreeWithTheFormulas)
{
    const RgzAccount a = NewTestAccount("A");
    NewTestItem(a, "基本工资");
    NewTestItem(a, "奖金", "基本工资*10%");
    NewTestItem(a, "应发合计", "基本工资+奖金", 2, true);
    employee(1, "张三", "01", 2020, a.Id);
    employee(2, "李四", "01", 2020, a.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    Session.Execute("update gz_accoutable1 set f1=3000");
    TgzAccountableSet s(a);
    s.OpenSheet(2026, 1, QString(), false);
    ASSERT_TRUE(s.SaveSheet());
    TgzAccountableSet check(a);
    check.OpenSheet(2026, 1, QString(), false);
    EXPECT_TRUE(check.Differences().isEmpty());
    Session.Execute("update gz_accoutable1 set f2=350 where MonthempId=(select Id from gz_monthemp where EmpId=2)");
    Session.Execute("update gz_accoutable1 set f1=3000.004 where MonthempId=(select Id from gz_monthemp where EmpId=1)");
    ASSERT_TRUE(TgzMonthSet::SetMonthLocked({2026, 1}, true));   // locked months are checked as well
    check.OpenSheet(2026, 1, QString(), false);
    QStringList found;
    for (const TgzDifference &d : check.Differences())
        found << QStringList{d.Employee, d.Item, d.Stored, d.Recalculated}.join(" ");
    EXPECT_EQ(found, (QStringList{"张三 基本工资 3000.004 3000.00", "李四 奖金 350.00 300.00"}));
}

// Two sheets on one month: each save writes only what its sheet changed, merged into the row
// as stored, with the formula items and totals recalculated from both; the same item changed
// in both is refused and named, and nothing of that save is written.
TEST_P(GzPayrollTest, TwoSheetsOnOneMonthMergeTheirChanges)
{
    const RgzAccount a = NewTestAccount("A");
    const RgzAccountfield base = NewTestItem(a, "基本工资");
    const RgzAccountfield post = NewTestItem(a, "岗位工资");
    NewTestItem(a, "应发合计", "基本工资+岗位工资", 2, true);
    employee(1, "张三", "01", 2020, a.Id);
    employee(2, "李四", "01", 2020, a.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    setStored(a, base, 2000);
    setStored(a, post, 2450);
    TgzAccountableSet A(a), B(a);
    A.OpenSheet(2026, 1, QString(), false);
    B.OpenSheet(2026, 1, QString(), false);
    const auto type = [](TgzAccountableSet &s, int emp, const char *field, double v) {
        ASSERT_TRUE(s.Locate("EmpId", emp));
        s.Edit();
        s.FieldByName(field)->SetValue(v);
        s.Post();
    };
    const auto stored = [this](int emp) {
        return VarToStr(value(QStringLiteral("select d.f1 || '/' || d.f2 || '/' || d.f3 || '/' || me.MonthTotal from "
                                             "gz_accoutable1 d, gz_monthemp me where d.MonthempId=me.Id and me.EmpId=%1").arg(emp)));
    };
    type(B, 1, "f2", 1234);
    ASSERT_TRUE(B.SaveSheet());
    type(A, 1, "f1", 3000);
    ASSERT_TRUE(A.SaveSheet()) << RecordedMessages();
    EXPECT_EQ(A.LastSavedRows(), 1);
    const QString merged = stored(1);
    EXPECT_TRUE(merged == "3000/1234/4234/4234" || merged == "3000.0/1234.0/4234.0/4234.0") << merged.toStdString();
    ASSERT_TRUE(A.Locate("EmpId", 1));
    EXPECT_DOUBLE_EQ(VarToFloat(cell(A, "f2")), 1234);     // the sheet shows what it merged
    EXPECT_DOUBLE_EQ(VarToFloat(cell(A, "f3c")), 4234);
    // B changes the base pay A changed meanwhile (and another row): refused, nothing written.
    type(B, 1, "f1", 2500);
    type(B, 2, "f2", 999);
    msgs.clear();
    EXPECT_FALSE(B.SaveSheet());
    EXPECT_EQ(B.LastConflicts(), QStringList{"张三 的 基本工资 已被其他用户修改为 3000.00"});
    EXPECT_EQ(stored(1), merged);
    EXPECT_DOUBLE_EQ(VarToFloat(value("select d.f2 from gz_accoutable1 d, gz_monthemp me where d.MonthempId=me.Id and me.EmpId=2")), 2450);
    B.Reload();
    ASSERT_TRUE(B.Locate("EmpId", 1));
    EXPECT_DOUBLE_EQ(VarToFloat(cell(B, "f1")), 3000);
    ASSERT_TRUE(B.SaveSheet());
    EXPECT_EQ(B.LastSavedRows(), 0);
}

// A save of many rows writes them set-wise (in chunks, or on the server all at once): numbers,
// texts (leading zeros kept) and empty values arrive as typed, in every row.
TEST_P(GzPayrollTest, ManyRowsAreWrittenSetwise)
{
    const RgzAccount a = NewTestAccount("A");
    NewTestItem(a, "基本工资");
    NewTestItem(a, "工号", {}, 0, false, gzText);
    NewTestItem(a, "应发合计", "基本工资*2", 2, true);
    constexpr int Staff = 120;
    for (int id = 1; id <= Staff; ++id)
        employee(id, QStringLiteral("员工%1").arg(id), "01", 2020, a.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    TgzAccountableSet s(a);
    s.OpenSheet(2026, 1, QString(), false);
    for (s.First(); !s.Eof(); s.Next()) {
        const int emp = s.EmpIdFld->AsInteger();
        s.Edit();
        if (emp % 7 != 0)
            s.FieldByName("f1")->SetValue(1000 + emp + 0.25);
        s.FieldByName("f2")->SetValue(emp % 5 == 0 ? QVariant() : QVariant(QStringLiteral("%1").arg(emp, 4, 10, QLatin1Char('0'))));
        s.MonthPaymentFld->SetValue(emp);
        s.Post();
    }
    ASSERT_TRUE(s.SaveSheet()) << RecordedMessages();
    EXPECT_EQ(s.LastSavedRows(), Staff);
    QSqlQuery q = Session.Select("select me.EmpId, d.f1, d.f2, d.f3, me.MonthTotal, me.MonthPayment from gz_accoutable1 d, "
                                 "gz_monthemp me where d.MonthempId=me.Id order by me.EmpId");
    int rows = 0;
    while (q.next()) {
        const int emp = q.value(0).toInt();
        ++rows;
        const double base = emp % 7 ? 1000 + emp + 0.25 : 0;
        EXPECT_EQ(q.value(1).isNull(), emp % 7 == 0) << emp;
        EXPECT_DOUBLE_EQ(VarToFloat(q.value(1)), base) << emp;
        EXPECT_EQ(VarToStr(q.value(2)), emp % 5 ? QStringLiteral("%1").arg(emp, 4, 10, QLatin1Char('0')) : QString()) << emp;
        EXPECT_EQ(q.value(2).isNull(), emp % 5 == 0) << emp;
        EXPECT_DOUBLE_EQ(VarToFloat(q.value(3)), base * 2) << emp;
        EXPECT_DOUBLE_EQ(VarToFloat(q.value(4)), base * 2) << emp;
        EXPECT_DOUBLE_EQ(VarToFloat(q.value(5)), emp) << emp;
    }
    EXPECT_EQ(rows, Staff);
    ASSERT_TRUE(s.SaveSheet());
    EXPECT_EQ(s.LastSavedRows(), 0);
}

// A set without a total item, or without items, stores a gross total of 0: a saved month is
// told apart from one never saved.
TEST_P(GzPayrollTest, MonthTotalIsZeroWithoutATotalItem)
{
    const RgzAccount a = NewTestAccount("A");
    const RgzAccount b = NewTestAccount("B");
    NewTestItem(a, "基本工资");
    employee(1, "张三", "01", 2020, a.Id);
    employee(2, "李四", "01", 2020, b.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    setStored(a, TgzAccountfieldsSet::ReadItems(a.Id).first(), 3000);
    for (const RgzAccount &acc : {a, b}) {
        TgzAccountableSet s(acc);
        s.OpenSheet(2026, 1, QString(), false);
        ASSERT_TRUE(s.SaveSheet());
        EXPECT_EQ(s.LastSavedRows(), 1);
    }
    EXPECT_EQ(VarToInt(value("select count(*) from gz_monthemp where MonthTotal=0")), 2);
}

// Salary tables have an index on MonthempId: new ones at once, older ones by the upgrade.
TEST_P(GzPayrollTest, SalaryTablesAreIndexedOnMonthempId)
{
    const RgzAccount a = NewTestAccount("A");
    const QString indexes = Session.Dialect().FileDatabase()
                                ? "select count(*) from sqlite_master where type='index' and lower(name)='gz_accoutable1_monthempid'"
                                : "select count(*) from pg_indexes where indexname='gz_accoutable1_monthempid'";
    EXPECT_EQ(VarToInt(value(indexes)), 1);
    Session.Execute("drop index gz_accoutable1_MonthempId");
    EXPECT_EQ(VarToInt(value(indexes)), 0);
    // The step that adds the indexes, on its own (later steps create tables that exist here).
    TSchema::Upgrade(Session, 2, 3, [](int v) { return TSchema::ShippedUpgrade(Session, v); });
    EXPECT_EQ(TSchema::StoredVersion(Session), 3);
    EXPECT_EQ(VarToInt(value(indexes)), 1);
}

// The server plans the copy of the month before, in the same transaction as the new month's
// rows, knowing those rows (statistics taken before the commit).
TEST_P(GzPayrollTest, NewMonthRowsHaveStatisticsBeforeTheCommit)
{
    if (!isPg())
        GTEST_SKIP() << "the file engine plans without statistics";
    const RgzAccount a = NewTestAccount("A");
    NewTestItem(a, "基本工资");
    employee(1, "张三", "01", 2020, a.Id);
    employee(2, "李四", "01", 2020, a.Id);
    InTransaction([&] {
        ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
        EXPECT_EQ(VarToInt(value("select reltuples from pg_class where relname='gz_monthemp'")), 2);
        EXPECT_EQ(VarToInt(value("select reltuples from pg_class where relname='gz_accoutable1'")), 2);
    });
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
        {{2026, 12}, "该月份工资表已经存在,不能重复创建"},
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

// A typed item's default: new salary rows start with it (a new month, an employee added, a
// joiner in a copied month), rounded to the item's decimals; copied values stay as they were;
// calculated and text items keep none.
TEST_P(GzPayrollTest, TypedItemsGiveNewRowsTheirDefault)
{
    const RgzAccount a = NewTestAccount("A");
    RgzAccountfield rate;
    rate.AcountId = a.Id;
    rate.FieldLabel = QStringLiteral("公积金比例");
    rate.Xiaoshu = 1;
    rate.DefaultValue = 12.04;
    {
        TgzAccountfieldsSet s;
        s.OpenItems(a.Id);
        ASSERT_TRUE(s.SaveItem(rate)) << RecordedMessages();
    }
    EXPECT_EQ(rate.DefaultValue.toDouble(), 12.0);
    NewTestItem(a, "基本工资");
    RgzAccountfield calc;
    calc.AcountId = a.Id;
    calc.FieldLabel = QStringLiteral("公积金");
    calc.FieldFormula = QStringLiteral("基本工资*公积金比例%");
    calc.DefaultValue = 5;
    {
        TgzAccountfieldsSet s;
        s.OpenItems(a.Id);
        ASSERT_TRUE(s.SaveItem(calc)) << RecordedMessages();
    }
    EXPECT_TRUE(calc.DefaultValue.isNull());
    employee(1, "张三", "01", 2020, a.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    auto rateOf = [&](int emp, int month) {
        return value(QStringLiteral("select d.%1 from %2 d, gz_monthemp me, gz_month m where d.MonthempId=me.Id and "
                                    "me.MonthId=m.Id and m.MonthX=%3 and me.EmpId=%4").arg(rate.FieldName, a.Acountable).arg(month).arg(emp));
    };
    EXPECT_EQ(rateOf(1, 1).toDouble(), 12.0);
    EXPECT_EQ(count(QStringLiteral("%1 where %2 is not null").arg(a.Acountable, calc.FieldName)), 0);

    // The clerk cleared it for employee 1; February copies that, a joiner starts with 12.
    setStored(a, rate, QVariant());
    employee(2, "李四", "01", 2026, a.Id);
    ASSERT_TRUE(TgzMonthSet::CreateMonthCopying({2026, 2}, true));
    EXPECT_TRUE(rateOf(1, 2).isNull());
    EXPECT_EQ(rateOf(2, 2).toDouble(), 12.0);

    employee(3, "王五", "01", 2026);
    TgzAccountableSet sheet(a);
    sheet.OpenSheet(2026, 2, QString(), false);
    ASSERT_TRUE(sheet.AddEmployee(2026, 2, a, 3));
    EXPECT_EQ(cell(sheet, rate.FieldName).toDouble(), 12.0);
    EXPECT_EQ(rateOf(3, 2).toDouble(), 12.0);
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

// Wage tax under the cumulative withholding method over four months: earlier months from what is
// stored, 专项附加扣除 from the month they begin, a joiner's first month, and
// months of another year left out.
TEST_P(GzPayrollTest, CumulativeWithholdingOverTheYear)
{
    const RgzAccount a = NewTestAccount("A");
    const RgzAccountfield pay = NewTestItem(a, "应发合计", {}, 2, true);
    const RgzAccountfield ins = NewTestItem(a, "专项扣除合计");
    NewTestItem(a, "专项附加", "专项附加扣除");
    const RgzAccountfield taxable =
        NewTestItem(a, "累计应纳税所得额", "累计(应发合计) - 累计(专项扣除合计) - 累计(专项附加) - 5000*本年月数");
    const RgzAccountfield tax = NewTestItem(a, "个人所得税", "max(0, 累计预扣税额(累计应纳税所得额) - 上月累计(个人所得税))");
    const RgzAccountfield months = NewTestItem(a, "月数", "本年月数", 0);
    employee(1, "张三", "01", 2020, a.Id);
    Session.Execute("insert into empdeduction(Id, EmpId, Kind, Amount, BeginDate, EndDate) values(1, 1, '子女教育', 2000, :B, null)",
                    {MakeParam("B", QDate(2026, 2, 1))});
    // A deduction that ended before the months of the sheet, and one of another employee.
    Session.Execute("insert into empdeduction(Id, EmpId, Kind, Amount, BeginDate, EndDate) values(2, 1, '住房租金', 1500, :B, :E)",
                    {MakeParam("B", QDate(2025, 1, 1)), MakeParam("E", QDate(2025, 12, 1))});
    auto typeIn = [&](int year, int month, double gross, double insurance) {
        Session.Execute(QStringLiteral("update %1 set %2=:P, %3=:I where MonthempId in (select me.Id from gz_monthemp me, gz_month m "
                                       "where me.MonthId=m.Id and m.YearX=:Y and m.MonthX=:M)")
                            .arg(a.Acountable, pay.FieldName, ins.FieldName),
                        {MakeParam("P", gross), MakeParam("I", insurance), MakeParam("Y", year), MakeParam("M", month)});
    };
    auto calculate = [&](int year, int month) {
        TgzAccountableSet s(a);
        s.OpenSheet(year, month, QString(), false);
        ASSERT_TRUE(s.SaveSheet()) << RecordedMessages();
    };
    auto stored = [&](const RgzAccountfield &f, int month, int emp) {
        return VarToFloat(value(QStringLiteral("select d.%1 from %2 d, gz_monthemp me, gz_month m where d.MonthempId=me.Id "
                                               "and me.MonthId=m.Id and m.YearX=2026 and m.MonthX=%3 and me.EmpId=%4")
                                    .arg(f.FieldName, a.Acountable).arg(month).arg(emp)));
    };
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2025, 12}));   // another year: never counted
    typeIn(2025, 12, 90000, 0);
    calculate(2025, 12);
    for (int m = 1; m <= 4; ++m) {
        if (m == 3)
            employee(2, "李四", "01", 2026, a.Id);   // joins in March
        ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, m}));
        typeIn(2026, m, 20000, 2500);
        calculate(2026, m);
    }
    // 12,500 taxable in January; 10,500 a month from February with the deduction.
    const double want[] = {375, 315, 315, 875};
    for (int m = 1; m <= 4; ++m) {
        EXPECT_DOUBLE_EQ(stored(tax, m, 1), want[m - 1]) << m;
        EXPECT_DOUBLE_EQ(stored(months, m, 1), m);
    }
    EXPECT_DOUBLE_EQ(stored(taxable, 4, 1), 44000);
    EXPECT_DOUBLE_EQ(stored(months, 3, 2), 1);
    EXPECT_DOUBLE_EQ(stored(tax, 3, 2), 375);
    EXPECT_DOUBLE_EQ(stored(tax, 4, 2), 375);
    // A change of an earlier month shows in the later months the next time they are calculated.
    typeIn(2026, 1, 30000, 2500);
    calculate(2026, 1);
    EXPECT_DOUBLE_EQ(stored(tax, 1, 1), 675);
    calculate(2026, 2);
    EXPECT_DOUBLE_EQ(stored(taxable, 2, 1), 33000);
    EXPECT_DOUBLE_EQ(stored(tax, 2, 1), 315);   // 990 - 675

    // The item dialog's preview calculates April of the first employee with his stored months.
    const RgzAccountfields items = TgzAccountfieldsSet::ReadItems(a.Id);
    const TgzPreviewSample sample = LoadPreviewSample(a);
    ASSERT_TRUE(sample.Found);
    EXPECT_EQ(sample.Month, 4);
    EXPECT_EQ(sample.EmpName, QStringLiteral("张三"));
    int k = 0;
    while (k < items.size() && items.at(k).Id != tax.Id)
        ++k;
    const TgzFormulaPreview p = PreviewFormula(sample, items, k);
    // January was raised since April was saved: 54,000 taxable, 2,880 - 1,305 withheld before.
    EXPECT_EQ(p.Result, QStringLiteral("1575.00")) << p.Text().toStdString();
    EXPECT_TRUE(p.Inputs.contains(QStringLiteral("上月累计(个人所得税)=1305"))) << p.Inputs.toStdString();

    // The sheet of one employee reads that employee's earlier months and deductions only, and
    // calculates as the whole month's sheet did.
    // (February of the first one is as saved after the change of January, with his deduction.)
    for (const auto &[emp, month] : {std::pair{1, 2}, std::pair{2, 4}}) {
        TgzAccountableSet one(a);
        one.OpenSheet(2026, month, QString(), false, emp);
        ASSERT_EQ(one.RecordCount(), 1);
        EXPECT_TRUE(one.Differences().isEmpty()) << emp;
    }
    TgzYearToDate ytd(a.Acountable, {pay.FieldName}, true);
    ytd.SetEmployee(2);
    EXPECT_EQ(ytd.Of(2026, 4, 2).EarlierMonths, 1);
    EXPECT_DOUBLE_EQ(ytd.Of(2026, 4, 2).Sums.at(0), 20000);
    EXPECT_EQ(ytd.Of(2026, 4, 1).EarlierMonths, 0);   // not read
    EXPECT_DOUBLE_EQ(ytd.Of(2026, 4, 1).Deduction, 0);
    ytd.SetEmployee(0);
    EXPECT_EQ(ytd.Of(2026, 4, 1).EarlierMonths, 3);
    EXPECT_DOUBLE_EQ(ytd.Of(2026, 4, 1).Deduction, 2000);
}

TEST_P(GzPayrollTest, ItemLabelsMayNotBeFunctionWords)
{
    const RgzAccount a = NewTestAccount("A");
    for (const char *label : {"累计", "上月累计", "本年月数", "专项附加扣除", "累计预扣税额"}) {
        TgzAccountfieldsSet s;
        s.OpenItems(a.Id);
        RgzAccountfield f;
        f.AcountId = a.Id;
        f.FieldLabel = QString::fromUtf8(label);
        EXPECT_FALSE(s.SaveItem(f)) << label;
        EXPECT_NE(RecordedMessages().find("是公式中的函数名, 不能作为项目名称"), std::string::npos) << label;
    }
    EXPECT_EQ(count("gz_accountfields"), 0);
}

// The wage-tax template as a set is built from it: 20,000 base pay, insurance and fund shares of
// 2,500 and 2,000 of 专项附加扣除 from January withhold 315.00 a month in
// January to March and 735.00 in April.
TEST_P(GzPayrollTest, WageTaxTemplateWithholdsMonthByMonth)
{
    const RgzAccount a = NewTestAccount("职员");
    RgzAccountfields typed;
    ASSERT_TRUE(GzAddTemplateItems(a, gzTemplateWageTax, &typed)) << RecordedMessages();
    const RgzAccountfields items = TgzAccountfieldsSet::ReadItems(a.Id);
    ASSERT_EQ(items.size(), 19);
    auto item = [&](const char *label) {
        for (const RgzAccountfield &f : items)
            if (f.FieldLabel == QString::fromUtf8(label))
                return f;
        ADD_FAILURE() << label;
        return RgzAccountfield();
    };
    employee(1, "张三", "01", 2020, a.Id);
    Session.Execute("insert into empdeduction(Id, EmpId, Kind, Amount, BeginDate, EndDate) values(1, 1, '子女教育', 2000, :B, null)",
                    {MakeParam("B", QDate(2026, 1, 1))});
    for (int m = 1; m <= 4; ++m) {
        ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, m}));
        // Insurance 10,000 x 10.5% = 1,050 and fund 14,500 x 10% = 1,450.
        Session.Execute(QStringLiteral("update %1 set %2=20000, %3=10000, %4=14500, %5=10").arg(a.Acountable,
                            item("基本工资").FieldName, item("社保基数").FieldName, item("公积金基数").FieldName,
                            item("公积金比例").FieldName));
        TgzAccountableSet s(a);
        s.OpenSheet(2026, m, QString(), false);
        ASSERT_TRUE(s.SaveSheet()) << RecordedMessages();
    }
    const RgzAccountfield tax = item("个人所得税"), net = item("实发工资");
    const double want[] = {315, 315, 315, 735};
    for (int m = 1; m <= 4; ++m) {
        const QString at = QStringLiteral(" from %1 d, gz_monthemp me, gz_month m where d.MonthempId=me.Id and me.MonthId=m.Id "
                                          "and m.YearX=2026 and m.MonthX=%2").arg(a.Acountable).arg(m);
        EXPECT_DOUBLE_EQ(VarToFloat(value("select d." + tax.FieldName + at)), want[m - 1]) << m;
        EXPECT_DOUBLE_EQ(VarToFloat(value("select d." + net.FieldName + at)), 20000 - 2500 - want[m - 1]) << m;
    }
}

INSTANTIATE_ENGINES(GzPayrollTest);
