// The salary formula evaluator: the language, whole-label matching, errors that name the word,
// and money rounding.
#include "payroll/GzFormula.h"

#include <gtest/gtest.h>

namespace {

// Slots: 0 基本工资, 1 工资, 2 工龄工资, 3 [AgeOfWork], 4 [Duty] (text), 5 later item 实发.
QVector<TgzSymbol> symbols()
{
    // Each entry gives a label, the row slot it reads, whether that value is text, and a message.
    // A non-empty message keeps the label known but refuses it: the 实发 case expects the quoted
    // label followed by that message.
    return {{QStringLiteral("基本工资"), 0, false, {}},
            {QStringLiteral("工资"), 1, false, {}},
            {QStringLiteral("工龄工资"), 2, false, {}},
            {QStringLiteral("[AgeOfWork]"), 3, false, {}},
            {QStringLiteral("[Duty]"), 4, true, {}},
            {QStringLiteral("实发"), 5, false, QStringLiteral("在本项目之后计算, 不能引用")},
            {QStringLiteral("a"), 6, false, {}}};
}

std::vector<TgzValue> row()
{
    // Values indexed by slot: 基本工资 3000, 工资 1001, 工龄工资 100, [AgeOfWork] 5, [Duty] a text, 实发 0, a
    // 7. So 基本工资+工龄工资 gives 3100, and 工资-1001 gives 0 for the division-by-zero check.
    return {TgzValue::Number(3000), TgzValue::Number(1001), TgzValue::Number(100), TgzValue::Number(5),
            TgzValue::String(QStringLiteral("经理")), TgzValue::Number(0), TgzValue::Number(7)};
}

// A compile failure always fails the test. An evaluation failure goes into err when err is given,
// and fails the test otherwise.
TgzValue eval(const QString &text, QString *err = nullptr)
{
    TgzFormula f;
    QString e;
    EXPECT_TRUE(f.Compile(text, symbols(), &e)) << text.toStdString() << ": " << e.toStdString();
    TgzValue v;
    const auto r = row();
    // r.data() hands the values over as an array indexed by slot, so row() holds one value for
    // each slot from 0 to 6.
    const bool ok = f.Evaluate(r.data(), v, &e);
    if (err)
        *err = ok ? QString() : e;
    else
        EXPECT_TRUE(ok) << text.toStdString() << ": " << e.toStdString();
    return v;
}

} // namespace

TEST(GzFormula, NumbersAndOperators)
{
    // Traced examples: int floors, so int(-2.5) is -3 and the sum is 3+2-3. round takes halves
    // away from zero, so round(2.675, 2) gives 2.68 and round(-2.5) gives -3. A case with no else
    // and no match gives 0.
    struct Case { const char *text; double want; } cases[] = {
        {"基本工资*5%", 150},
        {"3001*5%", 150.05},
        {"1/4%", 0.0025},                     // "%" reads "/100": (1/4)/100
        {"[AgeOfWork]*20", 100},
        {"基本工资+工龄工资", 3100},
        {"基本工资+1", 3001},                  // 工资 is not found inside 基本工资
        {"工资+工龄工资", 1101},
        {"-(2+3)*4", -20},
        {"7/2", 3.5},
        {"a*2", 14},
        {"abs(-3)+int(2.7)+int(-2.5)", 3 + 2 - 3},
        {"round(2.675, 2)", 2.68},
        {"round(-2.5)", -3},
        {"min(5, 2, 9) + max(1, 4)", 6},
        {"iif(基本工资>2000, 1, 0)", 1},
        {"iif(基本工资>5000, 1/0, 2)", 2},   // the branch not taken is not computed
        {"case when 基本工资>5000 then 1 when 基本工资>2000 then 2 else 3 end", 2},
        {"case when 1=0 then 1 end", 0},
        {"case [AgeOfWork] when 4 then 40 when 5 then 50 else 0 end", 50},
        {"case when [Duty]='经理' then 500 else 0 end", 500},
        {"iif([Duty]<>'经理' or not (1<2), 1, 2)", 2},
        {"1 <= 1 and 2 >= 3", 0},
        {"1.5e2 + .5", 150.5},
        {"IIF(1=1, 2, 3) + ROUND(1.4)", 3},
    };
    for (const Case &c : cases) {
        const TgzValue v = eval(QString::fromUtf8(c.text));
        EXPECT_FALSE(v.IsText) << c.text;
        // The 1e-9 tolerance absorbs binary error such as 3001*5% landing just off 150.05.
        EXPECT_NEAR(v.Num, c.want, 1e-9) << c.text;
    }
}

TEST(GzFormula, Texts)
{
    // & and || join texts, and || turns the number 1 into "1".
    EXPECT_EQ(eval(QStringLiteral("[Duty] & '补贴'")).Text, QStringLiteral("经理补贴"));
    EXPECT_EQ(eval(QStringLiteral("'a''b' || 1")).Text, QStringLiteral("a'b1"));
    // + with two texts joins them, while '12' * 2 reads the text as the number 24.
    EXPECT_EQ(eval(QStringLiteral("'x'+'y'")).Text, QStringLiteral("xy"));
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("'12' * 2")).Num, 24);
    QString err;
    // A non-numeric text in arithmetic compiles, then fails at evaluation with the offending value
    // quoted.
    eval(QStringLiteral("[Duty] * 2"), &err);
    EXPECT_EQ(err, QStringLiteral("\"经理\" 不是数值"));
}

TEST(GzFormula, ErrorsNameTheWord)
{
    struct Case { const char *text, *error; } cases[] = {
        {"基本工资+奖金", "不认识的词 \"奖金\""},
        {"基本工资+实发", "\"实发\" 在本项目之后计算, 不能引用"},
        {"select 1", "不认识的词 \"select\""},
        {"abc(1)", "不认识的词 \"abc\""},
        {"[YearX]*2", "不认识的词 \"[YearX]\""},
        {"基本工资+", "公式不完整"},
        {"(1+2", "公式不完整, 缺少 \")\""},
        {"1 2", "多余的 \"2\""},
        {"'abc", "文字缺少结尾的单引号"},
        {"1;drop table x", "不认识的符号 \";\""},
        {"round(1,2,3)", "函数 round 的参数个数不对"},
        {"", "公式是空的"},
        {"12abc", "不认识的词 \"12abc\""},
        {"case when 1 then 2", "公式不完整, 缺少 end"},
        // Whole words first: a label inside a longer word does not stand for it.
        {"基本工资*实发系数", "不认识的词 \"实发系数\""},
        {"工资系数+1", "不认识的词 \"工资系数\""},
        {"基本工资2", "不认识的词 \"基本工资2\""},
    };
    for (const Case &c : cases) {
        TgzFormula f;
        QString e;
        // Every case must fail at Compile with exactly this message and leave the formula invalid.
        EXPECT_FALSE(f.Compile(QString::fromUtf8(c.text), symbols(), &e)) << c.text;
        EXPECT_EQ(e, QString::fromUtf8(c.error)) << c.text;
        EXPECT_FALSE(f.IsValid());
    }
    QString err;
    // The divisor is only zero for this row's values, so the error comes from Evaluate, not
    // Compile.
    eval(QStringLiteral("基本工资/(工资-1001)"), &err);
    EXPECT_EQ(err, QStringLiteral("除数为零"));
}

TEST(GzFormula, MoneyRounding)
{
    struct Case { double v; int places; const char *shown; } cases[] = {
        {2.675, 2, "2.68"}, {1.005, 2, "1.01"}, {-2.5, 0, "-3"}, {2.5, 0, "3"}, {0.4, 0, "0"},
        {-0.4, 0, "0"}, {3100, 2, "3100.00"}, {150.05, 1, "150.1"}, {1234.5678, 3, "1234.568"},
        {0.125, 2, "0.13"}, {-1.005, 2, "-1.01"}, {1e20, 2, "100000000000000000000.00"},
        // Decimals past a double's 15 significant digits show as zeros, not binary noise.
        {1e12 + 0.1, 12, "1000000000000.100000000000"}, {123.456, 12, "123.456000000000"},
        {1e15 + 2, 3, "1000000000000002.000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatShown(c.v, c.places), QString::fromLatin1(c.shown)) << c.v << " " << c.places;
    // RoundShown gives the number that FormatShown would show.
    EXPECT_DOUBLE_EQ(RoundShown(2.675, 2), 2.68);
}
