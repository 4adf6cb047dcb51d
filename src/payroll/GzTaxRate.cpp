/*
 * Reads the wage-tax brackets from gz_taxrate, turns one kind's rows into a sorted table that
 * yields the tax of an amount or a bonus, checks edited tables and stores them. readRates serves
 * both TgzTaxTables::ForYear, which keeps for each kind only the rows of its latest FromYear, and
 * the full read used for editing and for the save's recheck. Tables are told apart by kind and
 * FromYear. GzSaveTaxRates validates every edited table, compares tables by figures only, and in
 * one locked transaction rewrites just the changed ones, refusing when the stored rows no longer
 * match what the editing began from.
 */
#include "payroll/GzTaxRate.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "payroll/GzDbs.h"
#include "payroll/GzFormula.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <cmath>

const QString GzTaxKindIncome = QStringLiteral("综合所得");
const QString GzTaxKindBonus = QStringLiteral("年终奖");

namespace {

// where is appended as given (empty or starting with a space). Rows come sorted by kind, year,
// bounded brackets by ascending Upper, then the open one, which is the order GzTaxTableProblem
// checks. A null Upper stays a null QVariant to mark the open bracket.
RgzTaxRates readRates(const QString &where, const TDBParameters &params)
{
    RgzTaxRates out;
    QSqlQuery q = Session.Select(QStringLiteral("select Id, Kind, FromYear, Upper, Rate, QuickDeduction from gz_taxrate") + where
                                     + QStringLiteral(" order by Kind, FromYear, case when Upper is null then 1 else 0 end, Upper"),
                                 params);
    while (q.next()) {
        RgzTaxRate r;
        r.Id = q.value(0).toInt();
        r.Kind = q.value(1).toString();
        r.FromYear = q.value(2).toInt();
        r.Upper = q.value(3).isNull() ? QVariant() : QVariant(VarToFloat(q.value(3)));
        r.Rate = VarToFloat(q.value(4));
        r.QuickDeduction = VarToFloat(q.value(5));
        out.append(r);
    }
    return out;
}

// The rows of one kind with the greatest FromYear not after `year`.
RgzTaxRates latestOf(const RgzTaxRates &all, const QString &kind, int year)
{
    // With rows from 2019 and 2023, year 2022 gets 2019's rows and 2024 gets 2023's.
    int from = -1;
    for (const RgzTaxRate &r : all)
        if (r.Kind == kind && r.FromYear <= year)
            from = std::max(from, r.FromYear);
    RgzTaxRates out;
    for (const RgzTaxRate &r : all)
        if (r.Kind == kind && r.FromYear == from)
            out.append(r);
    return out;
}

// Two decimals with trailing zeros and a bare point removed: 36000 shows as "36000", 12.5 as
// "12.5".
QString amountText(double d) { return QString::number(d, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

} // namespace

TgzTaxTable::TgzTaxTable(const RgzTaxRates &rows) : m_rows(rows)
{
    // Bounded brackets sort by ascending Upper, and an open one goes after them all; stable_sort
    // keeps equal bounds in their given order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const RgzTaxRate &a, const RgzTaxRate &b) {
        if (a.Upper.isNull() != b.Upper.isNull())
            return b.Upper.isNull();
        return !a.Upper.isNull() && a.Upper.toDouble() < b.Upper.toDouble();
    });
}

const RgzTaxRate *TgzTaxTable::BracketOf(double amount) const
{
    // Takes the first bracket whose bound is at least amount, or the open one: with bounds 1000
    // and 3000 then open, 1000 falls in the first and 1000.01 in the second. An amount above every
    // bound of a table with no open bracket takes the last bracket.
    for (const RgzTaxRate &r : m_rows)
        if (r.Upper.isNull() || amount <= r.Upper.toDouble())
            return &r;
    return m_rows.isEmpty() ? nullptr : &m_rows.last();
}

double TgzTaxTable::Tax(double amount) const
{
    // A zero or negative amount owes nothing and looks up no bracket. The rounded result is
    // floored at 0: 2000 at rate 10 with deduction 100 gives 100, and a deduction above the
    // product gives 0.
    const RgzTaxRate *b = amount > 0 ? BracketOf(amount) : nullptr;
    if (!b)
        return 0;
    return std::max(0.0, RoundShown(amount * b->Rate / 100 - b->QuickDeduction, 2));
}

double TgzTaxTable::BonusTax(double bonus) const
{
    // A bonus of 24000 picks the bracket of 2000, but the rate and one quick deduction apply to
    // all 24000: at rate 10 and deduction 100 the tax is 2300.
    const RgzTaxRate *b = bonus > 0 ? BracketOf(bonus / 12) : nullptr;
    if (!b)
        return 0;
    return std::max(0.0, RoundShown(bonus * b->Rate / 100 - b->QuickDeduction, 2));
}

TgzTaxTables TgzTaxTables::ForYear(int year)
{
    // One query for all rows up to year serves both kinds; a kind with no rows there yields an
    // empty table, whose Tax and BonusTax return 0.
    const RgzTaxRates all = readRates(QStringLiteral(" where FromYear <= :FromYear"), {MakeParam(QStringLiteral("FromYear"), year)});
    TgzTaxTables t;
    t.Year = year;
    t.Income = TgzTaxTable(latestOf(all, GzTaxKindIncome, year));
    t.Bonus = TgzTaxTable(latestOf(all, GzTaxKindBonus, year));
    return t;
}

RgzTaxRates GzReadTaxRates() { return readRates(QString(), {}); }

QString GzTaxTableProblem(const RgzTaxRates &rows)
{
    // rows is one kind-and-year table in readRates order; an empty list raises no problem.
    if (rows.isEmpty())
        return {};
    const QString name = QStringLiteral("%1 %2年起的税率表").arg(rows.first().Kind).arg(rows.first().FromYear);
    int open = 0;
    for (const RgzTaxRate &r : rows)
        open += r.Upper.isNull() ? 1 : 0;
    // Exactly one open bracket is required, so a table of only bounded rows, or with two open
    // rows, is refused.
    if (open != 1)
        return name + QStringLiteral("必须有且只有一档不填上限 (最高一档)");
    for (int i = 0; i < rows.size(); ++i) {
        const RgzTaxRate &r = rows.at(i);
        if (r.Rate < 0 || r.Rate > 100 || r.QuickDeduction < 0)
            return name + QStringLiteral("的税率应在 0 到 100 之间, 速算扣除数不能为负");
        // The open bracket ends the checks: anywhere but last it is refused, and reaching it last
        // means every bounded row before it passed.
        if (r.Upper.isNull()) {
            if (i != rows.size() - 1)
                return name + QStringLiteral("的上限没有逐档递增: 不填上限的一档必须是最后一档");
            break;
        }
        const double upper = r.Upper.toDouble();
        // Bounds must strictly rise; the previous row is bounded here, since an earlier open row
        // would already have returned.
        if (i > 0 && upper <= rows.at(i - 1).Upper.toDouble())
            return name + QStringLiteral("的上限没有逐档递增: %1 不大于上一档的 %2").arg(amountText(upper), amountText(rows.at(i - 1).Upper.toDouble()));
        if (upper <= 0)
            return name + QStringLiteral("的上限必须大于 0");
        // i + 1 exists: this row is bounded and the single open row has not been met, so it lies
        // further on.
        const RgzTaxRate &n = rows.at(i + 1);
        // Continuity at the bound: the tax on upper must agree under both brackets within half a
        // cent. With a bound of 1000 at 5% and deduction 0 the tax is 50, so a next bracket at 10%
        // needs a deduction of 50.
        const double below = RoundShown(upper * r.Rate / 100 - r.QuickDeduction, 2);
        const double above = RoundShown(upper * n.Rate / 100 - n.QuickDeduction, 2);
        if (std::fabs(below - above) > 0.005)
            return name + QStringLiteral("在 %1 处不连续: 按本档税额为 %2, 按下一档为 %3, 请核对速算扣除数")
                              .arg(amountText(upper), FormatShown(below, 2), FormatShown(above, 2));
    }
    return {};
}

QVector<RgzTaxRates> GzTaxTablesOf(const RgzTaxRates &rows)
{
    // QMap orders the tables by kind, then FromYear; each keeps its rows in list order.
    QMap<QPair<QString, int>, RgzTaxRates> byTable;
    for (const RgzTaxRate &r : rows)
        byTable[{r.Kind, r.FromYear}].append(r);
    return QVector<RgzTaxRates>(byTable.cbegin(), byTable.cend());
}

namespace {

// The brackets of one table as figures only (keys left out), for comparing two versions.
QVector<std::array<double, 4>> figuresOf(const RgzTaxRates &table)
{
    QVector<std::array<double, 4>> out;
    for (const RgzTaxRate &r : table)
        out.append({r.Upper.isNull() ? 0.0 : 1.0, r.Upper.toDouble(), r.Rate, r.QuickDeduction});
    return out;
}

QHash<QString, RgzTaxRates> tablesByName(const RgzTaxRates &rows)
{
    QHash<QString, RgzTaxRates> out;
    for (const RgzTaxRates &t : GzTaxTablesOf(rows))
        out.insert(t.first().Kind + QLatin1Char('/') + QString::number(t.first().FromYear), t);
    return out;
}

} // namespace

bool GzSaveTaxRates(const RgzTaxRates &before, const RgzTaxRates &after)
{
    const QHash<QString, RgzTaxRates> was = tablesByName(before), now = tablesByName(after);
    QSet<QString> kinds;
    // Every edited table is checked, changed or not, before anything is compared or written.
    for (const RgzTaxRates &t : now) {
        const QString problem = GzTaxTableProblem(t);
        if (!problem.isEmpty()) {
            InfoMessage(problem);
            return false;
        }
        kinds.insert(t.first().Kind);
    }
    // A kind present before must keep at least one table; a kind new in after need not appear in
    // before.
    for (const RgzTaxRates &t : was)
        if (!kinds.contains(t.first().Kind)) {
            InfoMessage(QStringLiteral("%1税率表至少要保留一个年度, 否则无法计算个税").arg(t.first().Kind));
            return false;
        }
    QStringList changed;
    // A table counts as changed when it was removed, its figures differ, or it is new.
    for (auto it = was.cbegin(); it != was.cend(); ++it)
        if (!now.contains(it.key()) || figuresOf(now.value(it.key())) != figuresOf(it.value()))
            changed.append(it.key());
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!was.contains(it.key()))
            changed.append(it.key());
    // When nothing changed, no transaction runs and no message is shown.
    if (changed.isEmpty())
        return true;
    return AllOrNothing([&] {
        LockTable(QStringLiteral("gz_taxrate"));
        // The rows are reread after LockTable, and each changed table's stored figures must still
        // equal those in before. A table new in after has none in before, so one added elsewhere
        // in the meantime refuses the save.
        const QHash<QString, RgzTaxRates> stored = tablesByName(GzReadTaxRates());
        for (const QString &name : std::as_const(changed))
            if (figuresOf(stored.value(name)) != figuresOf(was.value(name))) {
                // name holds "kind/year": section 1 is the year, section 0 the kind.
                InfoMessage(QStringLiteral("%1年起的%2税率表已被其他工作站修改, 没有保存. 请关闭后重新打开再修改.")
                                .arg(name.section(QLatin1Char('/'), 1), name.section(QLatin1Char('/'), 0, 0)));
                return false;
            }
        // New rows take Ids counting up from the largest stored Id, read inside the transaction.
        int id = VarToInt(Session.SelectValue(QStringLiteral("select max(Id) from gz_taxrate")));
        for (const QString &name : std::as_const(changed)) {
            // Each changed table is deleted by kind and year, and its rows from after are
            // inserted; a table removed in after has no rows there, so it is only deleted.
            Session.Execute(QStringLiteral("delete from gz_taxrate where Kind=:Kind and FromYear=:FromYear"),
                            {MakeParam(QStringLiteral("Kind"), name.section(QLatin1Char('/'), 0, 0)),
                             MakeParam(QStringLiteral("FromYear"), name.section(QLatin1Char('/'), 1).toInt())});
            for (const RgzTaxRate &r : now.value(name))
                Session.Execute(QStringLiteral("insert into gz_taxrate(Id, Kind, FromYear, Upper, Rate, QuickDeduction) "
                                               "values(:Id, :Kind, :FromYear, :Upper, :Rate, :QuickDeduction)"),
                                {MakeParam(QStringLiteral("Id"), ++id), MakeParam(QStringLiteral("Kind"), r.Kind),
                                 MakeParam(QStringLiteral("FromYear"), r.FromYear),
                                 MakeParam(QStringLiteral("Upper"), r.Upper),
                                 MakeParam(QStringLiteral("Rate"), r.Rate),
                                 MakeParam(QStringLiteral("QuickDeduction"), r.QuickDeduction)});
        }
        return true;
    });
}
