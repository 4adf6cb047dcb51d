#pragma once
// The salary formula language, computed in the program: never sent to the database.
//
// A formula is compiled once (item labels and the bracketed row words become variable vars)
// into a compact instruction list, then evaluated for each row with that row's slot values.
// Numbers are doubles throughout, so 3001*5% is 150.05 and never an integer division.
//
//   + - * / and % (5% reads 5/100), parentheses, = <> != < <= > >=, and or not,
//   iif(c, a, b), case when c then a [when ...] [else e] end, case x when v then a ... end,
//   round(x [, n]) (half away from zero), int(x) (next lower whole number), abs(x),
//   min(a, b, ...), max(a, b, ...), 'text' literals (two quotes for one), & and || join texts
//   (+ joins two texts as well).
// Wage tax: 累计预扣税额(x) is the cumulative withholding tax of a year-to-date taxable income x,
// 年终奖个税(x) the tax of an annual one-off bonus x, both by the tax tables of the sheet's year.
// Year to date: 累计(项目) is the item's sum over the set's earlier months of the year plus this
// row, 上月累计(项目) the sum over the earlier months only (it may name the item itself or a later
// one, since it reads stored months); the symbols give the slots of those sums.
//
// Labels are matched whole: at each place of the text the longest label wins, so 工资 is never
// found inside 基本工资, and a label made of ASCII letters or digits must stand on its own
// (工资a is not 工资 followed by a).
#include "data/Money.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <vector>

// A value of the language: a number or a text.
struct TgzValue {
    double Num = 0;
    QString Text;
    bool IsText = false;

    static TgzValue Number(double d) { TgzValue v; v.Num = d; return v; }
    static TgzValue String(const QString &s) { TgzValue v; v.Text = s; v.IsText = true; return v; }
    // The value as a number (a text that is not a number fails).
    bool ToNumber(double *out) const;
    // The value as a text (numbers in general format, up to 15 significant digits).
    QString ToText() const;
};

// A word a formula may use: an item label or a bracketed row word such as [AgeOfWork].
struct TgzSymbol {
    QString Name;
    int Slot = 0;           // index into the value array passed to Evaluate
    bool IsText = false;    // the slot holds a text (text items, [Duty])
    // Not empty: the word is known but may not be used here; the text says why
    // ("在本项目之后计算" for a later item).
    QString Refused;
    // An item whose earlier months' sum a row carries (for 累计 and 上月累计): that sum's slot;
    // -1 for words without one.
    int PriorSlot = -1;
};

struct TgzTaxTables;

class TgzFormula {
public:
    // Compiles the formula. On failure returns false, *error says what is wrong and names the
    // word ("不认识的词 \"奖金\""), and the formula evaluates to nothing.
    bool Compile(const QString &text, const QVector<TgzSymbol> &symbols, QString *error);
    bool IsValid() const { return m_valid; }
    bool IsEmpty() const { return m_code.empty(); }
    // Evaluates with the row's values (vars as the symbols gave them). Fails (false, *error)
    // on a division by zero or a text used as a number, and when it computes tax without tax
    // tables for the row's year.
    bool Evaluate(const TgzValue *vars, TgzValue &result, QString *error, const TgzTaxTables *tax = nullptr) const;
    // Does the formula read earlier months (累计, 上月累计)?
    bool ReadsPriorMonths() const { return m_readsPrior; }
    // Does it compute tax (累计预扣税额, 年终奖个税)?
    bool UsesTaxTables() const { return m_usesTax; }
    // The vars the formula reads.
    const QVector<int> &UsedSlots() const { return m_used; }

    enum Op : std::uint8_t {
        PushNum, PushVar, PushText, Neg, Add, Sub, Mul, Div, Concat,
        Eq, Ne, Lt, Le, Gt, Ge, And, Or, Not, Jmp, JmpFalse, Dup, Pop,
        Round, Round2, Int, Abs, Min, Max, IncomeTax, BonusTax
    };
    struct TInstr {
        Op op;
        std::int32_t arg;   // slot, text index, jump target or argument count
        double num;         // PushNum
    };

private:
    friend class TgzFormulaParser;
    bool runNumeric(const TgzValue *vars, double &out, QString *error, const TgzTaxTables *tax) const;
    bool runGeneral(const TgzValue *vars, TgzValue &out, QString *error, const TgzTaxTables *tax) const;

    std::vector<TInstr> m_code;
    QStringList m_texts;
    QVector<int> m_used;
    int m_maxStack = 0;
    bool m_valid = false;
    bool m_numeric = true;   // no text anywhere: runs on plain doubles
    bool m_readsPrior = false;
    bool m_usesTax = false;
};

// The function words of the language that read the tax tables or earlier months; an item label
// may not be one of them, nor one of the row words 本年月数 and 专项附加扣除.
const QStringList &GzFunctionWords();
