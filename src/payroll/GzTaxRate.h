#pragma once
// Wage-tax brackets as data (gz_taxrate): a change of law is a change of rows. Two kinds: the
// cumulative withholding table ('综合所得', applied to the year-to-date taxable income) and the
// annual one-off bonus table ('年终奖', whose bracket is picked by a twelfth of the bonus). A
// year uses, per kind, the rows of the greatest FromYear not after it.
#include <QString>
#include <QVariant>
#include <QVector>

struct RgzTaxRate {
    int Id = 0;
    QString Kind;
    int FromYear = 0;
    QVariant Upper;          // null: the last bracket, open above
    double Rate = 0;         // percent
    double QuickDeduction = 0;
};
using RgzTaxRates = QVector<RgzTaxRate>;

extern const QString GzTaxKindIncome;   // "综合所得"
extern const QString GzTaxKindBonus;    // "年终奖"

// One kind's brackets for one year, in ascending order.
class TgzTaxTable {
public:
    TgzTaxTable() = default;
    explicit TgzTaxTable(const RgzTaxRates &rows);
    bool IsEmpty() const { return m_rows.isEmpty(); }
    // The bracket an amount falls in (upper bounds inclusive); nullptr without brackets.
    const RgzTaxRate *BracketOf(double amount) const;
    // amount x rate - quick deduction of amount's bracket, never below 0, rounded to 2 decimals
    // half away from zero.
    double Tax(double amount) const;
    // The tax of an annual one-off bonus: the bracket of bonus/12, applied to the whole bonus.
    double BonusTax(double bonus) const;

private:
    RgzTaxRates m_rows;
};

// Both tables of a year, as the salary formulas of a sheet use them.
struct TgzTaxTables {
    int Year = 0;
    TgzTaxTable Income;
    TgzTaxTable Bonus;
    // The tables that apply in `year`, read from the database (one query).
    static TgzTaxTables ForYear(int year);
};

// Every row of the table (kind, FromYear, upper bound; the open bracket last).
RgzTaxRates GzReadTaxRates();
// Why one kind-and-year's brackets cannot stand, empty when they can: the bounds must ascend,
// only the last bracket may be open, and the quick deductions must make the tax continuous at
// every bound ("综合所得 2019年起的税率表在 36000 处不连续: ...").
QString GzTaxTableProblem(const RgzTaxRates &rows);
// The tables of a row list, one per kind and FromYear (kind, then year), rows in the list's order.
QVector<RgzTaxRates> GzTaxTablesOf(const RgzTaxRates &rows);
// Stores an edited copy of the whole table: the kind-and-year tables that differ from `before`
// (as read when the editing began) are replaced, those left out deleted, in one transaction.
// Refused with a message, nothing written: a table that cannot stand (GzTaxTableProblem), a
// kind left without any table, or a changed table that another workstation changed meanwhile.
bool GzSaveTaxRates(const RgzTaxRates &before, const RgzTaxRates &after);
