/*
 * Calculates one salary row's item values, in item order, from the entered values and the row's
 * facts. The constructor compiles each column item's formula once, keeps its problem text, finds
 * the total item, and works out whether tax tables and year-to-date figures are needed. The slot
 * array that formulas read holds n item slots, then gzRowWordCount row words, then n slots for
 * earlier-month sums. Calculate fills the row words, the cached tax tables and the year-to-date
 * values, then walks the items, writing each result into its slot before the next item is
 * calculated. Forget drops the caches, and SetEmployee passes the employee on.
 */
#include "payroll/GzRowCalc.h"

#include "data/hxLib.h"

#include <QMetaType>

namespace {

// Decimals of an item's values (an integer item has none).
int placesOf(const RgzAccountfield &item) { return item.FieldType == gzInteger ? 0 : qBound(0, item.Xiaoshu, 12); }

} // namespace

TgzRowCalc::TgzRowCalc(const RgzAccountfields &items) : m_items(items)
{
    const size_t n = size_t(items.size());
    m_formulas.resize(n);
    m_problems.resize(n);
    m_causes.resize(n);
    for (int k = 0; k < items.size(); ++k) {
        // When several items are totals, the last one that has a column wins.
        if (items.at(k).IsTotal && HasColumn(k))
            m_total = k;
        if (HasColumn(k) && items.at(k).HasFormula())
            m_problems[size_t(k)] = FormulaProblem(m_items, k, &m_formulas[size_t(k)], &m_causes[size_t(k)]);
        m_usesTax = m_usesTax || m_formulas[size_t(k)].UsesTaxTables();
    }
    // The year to date: the items named by 累计 and 上月累计, and whether 本年月数 or
    // 专项附加扣除 is used at all.
    const int prior = int(n) + gzRowWordCount;
    std::vector<bool> summed(n, false);
    bool yearToDate = false, deductions = false;
    for (const TgzFormula &f : m_formulas)
        for (int slot : f.UsedSlots()) {
            if (slot >= prior)
                summed[size_t(slot - prior)] = true;
            yearToDate = yearToDate || slot >= prior || slot == int(n) + gzMonthsThisYear;
            deductions = deductions || slot == int(n) + gzDeduction;
        }
    QStringList columns;
    for (size_t i = 0; i < n; ++i)
        if (summed[i]) {
            m_priorItems.push_back(int(i));
            columns << m_items.at(int(i)).FieldName;
        }
    // The sum columns are listed in m_priorItems order, so e.Sums[i] below belongs to item
    // m_priorItems[i].
    if ((yearToDate || deductions) && !items.isEmpty())
        m_ytd = std::make_unique<TgzYearToDate>(items.first().TableName, columns, deductions);
    m_slots.resize(n + gzRowWordCount + n);
}

TgzRowCalc::~TgzRowCalc() = default;

void TgzRowCalc::Forget()
{
    m_tax.clear();
    if (m_ytd)
        m_ytd->Clear();
}

void TgzRowCalc::SetEmployee(int empId)
{
    if (m_ytd)
        m_ytd->SetEmployee(empId);
}

bool TgzRowCalc::HasColumn(int k) const
{
    const int t = m_items.at(k).FieldType;
    return t == gzNumeric || t == gzText || t == gzInteger;
}

QVariant TgzRowCalc::Entered(const RgzAccountfield &item, const QVariant &value)
{
    if (value.isNull() || item.IsTextItem())
        return value;
    const double d = RoundShown(VarToFloat(value), placesOf(item));
    return item.FieldType == gzInteger ? QVariant(qint64(d)) : QVariant(d);
}

bool TgzRowCalc::Calculate(std::vector<QVariant> &values, const TgzRowFacts &facts, TgzRowFailure *failure,
                           int *age) const
{
    const size_t n = m_items.size();
    values.resize(n);
    // The row words are written into the slots starting at n, and the work age they yield is
    // handed back.
    const int workAge = GzSetRowWords(&m_slots[n], facts.Year, facts.Month, facts.Joined, facts.Duty, facts.EmployType);
    if (age)
        *age = workAge;
    const TgzTaxTables *tax = nullptr;
    if (m_usesTax) {
        // Tax tables are loaded once per year and kept until Forget.
        auto at = m_tax.find(facts.Year);
        if (at == m_tax.end())
            at = m_tax.insert(facts.Year, TgzTaxTables::ForYear(facts.Year));
        tax = &*at;
    }
    if (m_ytd) {
        const TgzYearToDate::TEmployee &e = m_ytd->Of(facts.Year, facts.Month, facts.EmpId);
        // This counts the current month: two earlier rows give 3.
        m_slots[n + gzMonthsThisYear] = TgzValue::Number(e.EarlierMonths + 1);
        m_slots[n + gzDeduction] = TgzValue::Number(e.Deduction);
        // A sum the loader did not return reads as 0.
        for (size_t i = 0; i < m_priorItems.size(); ++i)
            m_slots[n + gzRowWordCount + size_t(m_priorItems[i])] = TgzValue::Number(i < e.Sums.size() ? e.Sums[i] : 0);
    }
    TgzRowFailure failed;
    for (size_t k = 0; k < n; ++k) {
        const RgzAccountfield &it = m_items.at(int(k));
        QVariant &v = values[k];
        if (!HasColumn(int(k))) {
            v = QVariant();
            m_slots[k] = TgzValue();
            continue;
        }
        if (it.HasFormula()) {
            v = QVariant();
            // After the first failure no more formulas are evaluated; they stay null, while
            // entered items are still rounded.
            if (!failed.Failed()) {
                QString why = m_causes[k];
                TgzValue result;
                // A stored compile cause skips evaluation and fails the item at once.
                if (why.isEmpty() && m_formulas[k].Evaluate(m_slots.data(), result, &why, tax))
                    GzItemValue(it, result, &v, &why);
                if (!why.isEmpty())
                    failed = {int(k), why};
            }
        } else {
            v = Entered(it, v);
        }
        // The slot is updated right away, so formulas of later items read this row's value. Text
        // items are stored as strings and the others as numbers.
        m_slots[k] = it.IsTextItem() ? TgzValue::String(VarToStr(v)) : TgzValue::Number(VarToFloat(v));
    }
    if (failure)
        *failure = failed;
    return !failed.Failed();
}

QVariant TgzRowCalc::Total(const std::vector<QVariant> &values) const
{
    // No total item, an index outside values, or a null value all give 0.0.
    if (m_total < 0 || size_t(m_total) >= values.size() || values[size_t(m_total)].isNull())
        return 0.0;
    return values[size_t(m_total)];
}

QString TgzRowCalc::FailureText(const TgzRowFailure &failure) const
{
    const RgzAccountfield &it = m_items.at(failure.Item);
    return QStringLiteral("项目 %1 的公式 %2 %3").arg(it.FieldLabel, it.FieldFormula.trimmed(), failure.Why);
}

QString TgzRowCalc::RowFailureText(int rowNo, const QString &employee, const TgzRowFailure &failure) const
{
    return QStringLiteral("第%1行 %2: ").arg(rowNo).arg(employee) + FailureText(failure);
}

QString TgzRowCalc::ValueText(int k, const QVariant &value) const
{
    const RgzAccountfield &it = m_items.at(k);
    if (value.isNull())
        return QStringLiteral("(空)");
    if (it.IsTextItem())
        return VarToStr(value);
    return FormatShown(VarToFloat(value), placesOf(it));
}

bool GzSameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // If either side is a string the two are compared as text; otherwise they are compared as
    // numbers.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return VarToFloat(a) == VarToFloat(b);
}

QString GzFailedRowsText(const QString &heading, const QStringList &rows)
{
    // At most 10 rows are listed; a longer list ends with "等 N 行" giving the full count. For
    // example, 12 rows give 10 lines plus "等 12 行".
    constexpr int Shown = 10;
    QString text = heading;
    for (int i = 0; i < rows.size() && i < Shown; ++i)
        text += QStringLiteral("\r\n") + rows.at(i);
    if (rows.size() > Shown)
        text += QStringLiteral("\r\n等 %1 行").arg(rows.size());
    return text;
}
