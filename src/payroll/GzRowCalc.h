#pragma once
// One salary row calculated from its typed values, as the sheet shows it, as its save merges
// it with what another workstation stored meanwhile, and as the payroll check recalculates a
// stored month. Formulas are compiled once for the item list.
//
// Values enter rounded: a typed item's value is rounded to the item's decimals before any
// formula sees it (typed, imported, or stored with more decimals by someone else), so that what
// a cell shows, what formulas use and what is stored are one value.
#include "payroll/GzAccountSet.h"
#include "payroll/GzTaxRate.h"
#include "payroll/GzYearToDate.h"

#include <QDate>
#include <QHash>
#include <QVariant>
#include <memory>
#include <vector>

// What a row's formulas may use besides its items (from the employee's month row).
struct TgzRowFacts {
    int Year = 0;
    int Month = 0;
    QDate Joined;
    QString Duty;
    QString EmployType;
    int EmpId = 0;   // for the year to date and the deductions
};

// Why a row has no result: the item (its index in the item list) and the cause ("除数为零").
struct TgzRowFailure {
    int Item = -1;
    QString Why;
    bool Failed() const { return Item >= 0; }
};

class TgzRowCalc {
public:
    explicit TgzRowCalc(const RgzAccountfields &items);
    ~TgzRowCalc();

    const RgzAccountfields &Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }
    // Has the item a column in the salary table that the sheet shows (numeric, text, integer)?
    bool HasColumn(int k) const;
    // The compile problem of item k's formula as a message ("项目 甲 的公式有误: ...\r\n公式: ...");
    // empty when it is sound or the item is typed.
    QString Problem(int k) const { return m_problems.at(size_t(k)); }
    // The set's gross-total item, -1 when it has none.
    int TotalItem() const { return m_total; }

    // A value entering an item: a number rounded to the item's decimals, half away from zero
    // (an integer item to a whole number); a text as it is.
    static QVariant Entered(const RgzAccountfield &item, const QVariant &value);

    // Calculates the row in place: values holds one value per item; typed items are taken as
    // entered (rounded), formula items are replaced by their results in calculation order.
    // When a formula fails, it and every later formula item stay empty, *failure names it, and
    // the result is false. *age receives the work age.
    bool Calculate(std::vector<QVariant> &values, const TgzRowFacts &facts, TgzRowFailure *failure,
                   int *age = nullptr) const;
    // The gross total a saved row stores: the total item's value; 0 when the set has no total
    // item or it is empty.
    QVariant Total(const std::vector<QVariant> &values) const;
    // "项目 餐费补贴 的公式 出勤天数*15/事假天数 除数为零"
    QString FailureText(const TgzRowFailure &failure) const;
    // "第12行 张三: " followed by FailureText.
    QString RowFailureText(int rowNo, const QString &employee, const TgzRowFailure &failure) const;
    // A value of item k as the sheet shows it (numbers with the item's decimals).
    QString ValueText(int k, const QVariant &value) const;
    // The tax tables (once per year) and the earlier months and deductions (once per month) are
    // read from the database when a formula first needs them; this drops what was read, so that
    // the next calculation reads it again.
    void Forget();
    // Rows of one employee only (0: of any): the earlier months and deductions are then read
    // for that employee alone.
    void SetEmployee(int empId);

private:
    RgzAccountfields m_items;
    std::vector<TgzFormula> m_formulas;
    std::vector<QString> m_problems;   // full message
    std::vector<QString> m_causes;     // the compiler's words
    int m_total = -1;
    bool m_usesTax = false;
    std::unique_ptr<TgzYearToDate> m_ytd;   // when a formula reads the year to date
    std::vector<int> m_priorItems;          // items whose earlier months are summed
    mutable std::vector<TgzValue> m_slots;
    mutable QHash<int, TgzTaxTables> m_tax;   // by year
};

// Do two stored or shown values of a sheet cell say the same? Numbers compare by value, texts
// by text; empty equals only empty.
bool GzSameValue(const QVariant &a, const QVariant &b);

// The message that refuses a save, or warns on opening, when rows cannot be calculated: a
// heading, the first ten rows' texts, then "等 N 行" when there are more.
QString GzFailedRowsText(const QString &heading, const QStringList &rows);
