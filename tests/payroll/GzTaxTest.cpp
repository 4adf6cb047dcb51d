// Wage tax: the bracket tables as the formulas use them, their checks, and the tables read from
// the database by year on both engines.
#include "data/hxLib.h"
#include "payroll/GzFormula.h"
#include "payroll/GzTaxRate.h"
#include "payroll/GzTestData.h"
#include "support/TestEngine.h"

#include <array>
#include <gtest/gtest.h>

namespace {

RgzTaxRates rows(const QString &kind, int from, std::initializer_list<std::array<double, 3>> brackets)
{
    RgzTaxRates out;
    int i = 0;
    for (const auto &b : brackets) {
        const bool last = ++i == int(brackets.size());
        out.append({i, kind, from, last ? QVariant() : QVariant(b[0]), b[1], b[2]});
    }
    return out;
}
RgzTaxRates income2019()
{
    return rows(GzTaxKindIncome, 2019, {{36000, 3, 0}, {144000, 10, 2520}, {300000, 20, 16920}, {420000, 25, 31920},
                                        {660000, 30, 52920}, {960000, 35, 85920}, {0, 45, 181920}});
}
RgzTaxRates bonus2019()
{
    return rows(GzTaxKindBonus, 2019, {{3000, 3, 0}, {12000, 10, 210}, {25000, 20, 1410}, {35000, 25, 2660},
                                       {55000, 30, 4410}, {80000, 35, 7160}, {0, 45, 15160}});
}

// The formula's result with x in slot 0 and the 2019 tables.
double taxFormula(const QString &text, double x)
{
    TgzTaxTables t;
    t.Year = 2026;
    t.Income = TgzTaxTable(income2019());
    t.Bonus = TgzTaxTable(bonus2019());
    TgzFormula f;
    QString e;
    EXPECT_TRUE(f.Compile(text, {{QStringLiteral("应纳税所得额"), 0, false, {}}}, &e)) << e.toStdString();
    EXPECT_TRUE(f.UsesTaxTables());
    const TgzValue in = TgzValue::Number(x);
    TgzValue out;
    EXPECT_TRUE(f.Evaluate(&in, out, &e, &t)) << e.toStdString();
    return out.Num;
}

} // namespace

TEST(GzTax, CumulativeAndBonusTaxAtTheBracketBounds)
{
    struct Case { const char *formula; double x, want; } cases[] = {
        {"累计预扣税额(应纳税所得额)", 36000, 1080},
        {"累计预扣税额(应纳税所得额)", 36000.01, 1080},        // 3600.001 - 2520, rounded
        {"累计预扣税额(应纳税所得额)", 36100, 1090},
        {"累计预扣税额(应纳税所得额)", 144000, 11880},
        {"累计预扣税额(应纳税所得额)", 300000, 43080},
        {"累计预扣税额(应纳税所得额)", 960000, 250080},
        {"累计预扣税额(应纳税所得额)", 1000000, 268080},
        {"累计预扣税额(应纳税所得额)", 0, 0},
        {"累计预扣税额(应纳税所得额)", -5000, 0},
        {"累计预扣税额(应纳税所得额 / 3)", 100.05, 1.00},      // 33.35 x 3% = 1.0005
        {"年终奖个税(应纳税所得额)", 36000, 1080},              // 3000 a month: 3%
        {"年终奖个税(应纳税所得额)", 36001, 3390.10},           // just above: 10% of all less 210
        {"年终奖个税(应纳税所得额)", 960001, 416840.45},        // 80000.08 a month: 45%
        {"年终奖个税(应纳税所得额)", -1, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(taxFormula(QString::fromUtf8(c.formula), c.x), c.want) << c.formula << " " << c.x;
}

TEST(GzTax, TaxWithoutTablesFailsAndNamesTheYear)
{
    TgzFormula f;
    QString e;
    ASSERT_TRUE(f.Compile(QStringLiteral("累计预扣税额(1000)"), {}, &e));
    TgzTaxTables none;
    none.Year = 2018;
    TgzValue out;
    EXPECT_FALSE(f.Evaluate(nullptr, out, &e, &none));
    EXPECT_EQ(e, QStringLiteral("没有适用于2018年的综合所得税率表"));
    EXPECT_FALSE(f.Compile(QStringLiteral("年终奖个税(1, 2)"), {}, &e));
    EXPECT_EQ(e, QStringLiteral("函数 年终奖个税 的参数个数不对"));
}

TEST(GzTax, TablesMustAscendAndBeContinuous)
{
    EXPECT_EQ(GzTaxTableProblem(income2019()), QString());
    EXPECT_EQ(GzTaxTableProblem(bonus2019()), QString());
    RgzTaxRates gap = income2019();
    gap[2].QuickDeduction = 16900;
    EXPECT_EQ(GzTaxTableProblem(gap), QStringLiteral("综合所得 2019年起的税率表在 144000 处不连续: 按本档税额为 11880.00, "
                                                      "按下一档为 11900.00, 请核对速算扣除数"));
    RgzTaxRates down = income2019();
    down[1].Upper = 30000.0;
    EXPECT_EQ(GzTaxTableProblem(down), QStringLiteral("综合所得 2019年起的税率表的上限没有逐档递增: 30000 不大于上一档的 36000"));
    RgzTaxRates twoOpen = income2019();
    twoOpen[5].Upper = QVariant();
    EXPECT_EQ(GzTaxTableProblem(twoOpen), QStringLiteral("综合所得 2019年起的税率表必须有且只有一档不填上限 (最高一档)"));
}

TEST(GzTax, YearToDateWordsCompile)
{
    // Slots: 0 应发, 1 个税 (this item), 2 实发 (later); earlier sums at 10 + item.
    QVector<TgzSymbol> syms = {{QStringLiteral("应发"), 0, false, {}, 10},
                               {QStringLiteral("个税"), 1, false, QStringLiteral("是本项目自己, 不能引用"), 11},
                               {QStringLiteral("实发"), 2, false, QStringLiteral("在本项目之后计算, 不能引用"), 12},
                               {QStringLiteral("累计应发"), 3, false, {}, 13},
                               {QStringLiteral("备注"), 4, true, {}}};
    std::vector<TgzValue> v(20);
    v[0] = TgzValue::Number(100);
    v[3] = TgzValue::Number(7);
    v[10] = TgzValue::Number(1000);
    v[11] = TgzValue::Number(30);
    v[12] = TgzValue::Number(5);
    struct Case { const char *text; double want; } ok[] = {
        {"累计(应发)", 1100},
        {"上月累计(应发)", 1000},
        {"上月累计(个税) + 上月累计( 实发 )", 35},   // its own and later items: stored months only
        {"累计应发 + 1", 8},                        // a label that starts like the word
    };
    for (const Case &c : ok) {
        TgzFormula f;
        QString e;
        ASSERT_TRUE(f.Compile(QString::fromUtf8(c.text), syms, &e)) << c.text << ": " << e.toStdString();
        TgzValue out;
        ASSERT_TRUE(f.Evaluate(v.data(), out, &e));
        EXPECT_DOUBLE_EQ(out.Num, c.want) << c.text;
    }
    struct Bad { const char *text, *error; } bad[] = {
        {"累计(个税)", "\"个税\" 是本项目自己, 不能引用 (上月累计 可以)"},
        {"累计(实发)", "\"实发\" 在本项目之后计算, 不能引用 (上月累计 可以)"},
        {"累计(备注)", "累计 的括号内应为一个数值项目, 不是 \"备注\""},
        {"累计(应发*2)", "\"*\" 处应为 \")\""},
        {"上月累计 应发", "\"应发\" 处应为 \"(\""},
    };
    for (const Bad &c : bad) {
        TgzFormula f;
        QString e;
        EXPECT_FALSE(f.Compile(QString::fromUtf8(c.text), syms, &e)) << c.text;
        EXPECT_EQ(e, QString::fromUtf8(c.error)) << c.text;
    }
}

class GzTaxDbTest : public EngineTest {};

TEST_P(GzTaxDbTest, AYearUsesTheLatestTablesNotAfterIt)
{
    EXPECT_EQ(TgzTaxTables::ForYear(2026).Income.Tax(36000), 1080);
    EXPECT_EQ(TgzTaxTables::ForYear(2026).Bonus.BonusTax(36001), 3390.10);
    EXPECT_TRUE(TgzTaxTables::ForYear(2018).Income.IsEmpty());
    // A law from 2030 on: one bracket of 10% for a test.
    Session.Execute("insert into gz_taxrate(Id, Kind, FromYear, Upper, Rate, QuickDeduction) values(100, '综合所得', 2030, null, 10, 0)");
    EXPECT_EQ(TgzTaxTables::ForYear(2029).Income.Tax(100000), 7480);
    EXPECT_EQ(TgzTaxTables::ForYear(2031).Income.Tax(100000), 10000);
    EXPECT_EQ(TgzTaxTables::ForYear(2031).Bonus.BonusTax(36000), 1080);   // the bonus table is still 2019's
}

// The editor's save: changed tables replaced, a new year added, a deleted one gone, all in one
// transaction; a broken table, a kind left without tables and a table another workstation
// changed meanwhile are refused with nothing written.
TEST_P(GzTaxDbTest, SavingEditedTablesReplacesOnlyWhatChanged)
{
    const RgzTaxRates shipped = GzReadTaxRates();
    ASSERT_EQ(shipped.size(), 14);
    auto ids = [] { return Session.SelectValue("select sum(Id) from gz_taxrate where Kind='年终奖'").toInt(); };
    const int bonusIds = ids();

    // 2027: the income table copied with a top rate of 40% (its quick deduction keeping the tax
    // continuous at 960,000), the 2019 bonus table untouched.
    RgzTaxRates edited = shipped;
    for (const RgzTaxRate &r : shipped)
        if (r.Kind == GzTaxKindIncome) {
            RgzTaxRate c = r;
            c.FromYear = 2027;
            if (c.Upper.isNull())
                c.Rate = 40, c.QuickDeduction = 133920;
            edited.append(c);
        }
    ASSERT_TRUE(GzSaveTaxRates(shipped, edited)) << RecordedMessages();
    EXPECT_EQ(GzReadTaxRates().size(), 21);
    EXPECT_EQ(ids(), bonusIds);
    EXPECT_EQ(TgzTaxTables::ForYear(2027).Income.Tax(1000000), 266080);
    EXPECT_EQ(TgzTaxTables::ForYear(2026).Income.Tax(1000000), 268080);

    // A gap at a bound is refused, naming it.
    RgzTaxRates broken = GzReadTaxRates();
    for (RgzTaxRate &r : broken)
        if (r.FromYear == 2027 && r.Upper.isNull())
            r.QuickDeduction = 181920;
    EXPECT_FALSE(GzSaveTaxRates(GzReadTaxRates(), broken));
    EXPECT_NE(RecordedMessages().find("综合所得 2027年起的税率表在 960000 处不连续"), std::string::npos);
    EXPECT_EQ(TgzTaxTables::ForYear(2027).Income.Tax(1000000), 266080);

    // Deleting the 2027 table; every income table at once is refused.
    const RgzTaxRates now = GzReadTaxRates();
    RgzTaxRates bonusOnly, without2027;
    for (const RgzTaxRate &r : now) {
        if (r.Kind == GzTaxKindBonus)
            bonusOnly.append(r);
        if (r.FromYear != 2027)
            without2027.append(r);
    }
    EXPECT_FALSE(GzSaveTaxRates(now, bonusOnly));
    EXPECT_NE(RecordedMessages().find("综合所得税率表至少要保留一个年度"), std::string::npos);
    ASSERT_TRUE(GzSaveTaxRates(now, without2027)) << RecordedMessages();
    EXPECT_EQ(GzReadTaxRates().size(), 14);

    // Another workstation changed the bonus table after this copy was read.
    const RgzTaxRates read = GzReadTaxRates();
    Session.Execute("update gz_taxrate set Rate=4, QuickDeduction=30 where Kind='年终奖' and Upper=12000");
    RgzTaxRates mine = read;
    for (RgzTaxRate &r : mine)
        if (r.Kind == GzTaxKindBonus && r.Upper.isNull())
            r.QuickDeduction = 15160;   // unchanged figures: no conflict to report
    EXPECT_TRUE(GzSaveTaxRates(read, mine));
    for (RgzTaxRate &r : mine)
        if (r.Kind == GzTaxKindBonus && r.Upper.isNull())
            r.Rate = 50, r.QuickDeduction = 19160;
    EXPECT_FALSE(GzSaveTaxRates(read, mine));
    EXPECT_NE(RecordedMessages().find("2019年起的年终奖税率表已被其他工作站修改"), std::string::npos);
    EXPECT_EQ(Session.SelectValue("select Rate from gz_taxrate where Kind='年终奖' and Upper is null").toDouble(), 45);
}

INSTANTIATE_ENGINES(GzTaxDbTest);
