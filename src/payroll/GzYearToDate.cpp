/*
 * Caches the year-to-date figures that wage-tax formulas read, per year and month. Of looks up
 * year*100+month in m_months; on first use, read fills that month for every employee (or only the
 * one set by SetEmployee), and later calls answer from the hash. read runs one grouped query
 * summing the given columns over the year's earlier months and, when asked, adds each employee's
 * deductions from GzMonthDeductions. Employees found in neither get m_none.
 */
#include "payroll/GzYearToDate.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"

#include <QDate>
#include <QSqlQuery>

TgzYearToDate::TgzYearToDate(const QString &table, const QStringList &columns, bool deductions)
    : m_table(table), m_columns(columns), m_deductions(deductions)
{
    // m_none holds one zero per column, so callers can index Sums without checking its size.
    m_none.Sums.assign(size_t(columns.size()), 0.0);
}

const TgzYearToDate::TEmployee &TgzYearToDate::Of(int year, int month, int empId)
{
    const int key = year * 100 + month;
    auto at = m_months.find(key);
    if (at == m_months.end()) {
        at = m_months.insert(key, TMonth());
        read(year, month, *at);
    }
    const auto e = at->emps.constFind(empId);
    return e == at->emps.cend() ? m_none : *e;
}

void TgzYearToDate::SetEmployee(int empId)
{
    if (empId == m_empId)
        return;
    m_empId = empId;
    // Cached months may hold other employees' figures, so they are dropped.
    m_months.clear();
}

void TgzYearToDate::read(int year, int month, TMonth &into) const
{
    // January has no earlier months, so only deductions are read for it.
    if (month > 1) {
        QString sums;
        for (const QString &c : m_columns)
            sums += QStringLiteral(", sum(d.%1)").arg(c);
        TDBParameters params{MakeParam(QStringLiteral("YearX"), year), MakeParam(QStringLiteral("MonthX"), month)};
        if (m_empId > 0)
            params.append(MakeParam(QStringLiteral("EmpId"), m_empId));
        QSqlQuery q = Session.Select(
            QStringLiteral("select me.EmpId, count(distinct m.MonthX)%1 from %2 d, gz_monthemp me, gz_month m "
                           "where d.MonthempId=me.Id and me.MonthId=m.Id and m.YearX=:YearX and m.MonthX<:MonthX%3 "
                           "group by me.EmpId").arg(sums, m_table, m_empId > 0 ? QStringLiteral(" and me.EmpId=:EmpId") : QString()),
            params);
        while (q.next()) {
            TEmployee &e = into.emps[q.value(0).toInt()];
            // count(distinct MonthX) counts months with a row, so two rows in one month count
            // once.
            e.EarlierMonths = q.value(1).toInt();
            e.Sums.resize(size_t(m_columns.size()));
            for (int i = 0; i < m_columns.size(); ++i)
                e.Sums[size_t(i)] = VarToFloat(q.value(2 + i));
        }
    }
    if (!m_deductions)
        return;
    const QHash<int, double> d = GzMonthDeductions(year, month, m_empId);
    for (auto it = d.cbegin(); it != d.cend(); ++it) {
        // An employee with a deduction but no earlier rows gets an entry with zero sums sized to
        // the columns.
        TEmployee &e = into.emps[it.key()];
        e.Sums.resize(size_t(m_columns.size()));
        e.Deduction = it.value();
    }
}

QHash<int, double> GzMonthDeductions(int year, int month, int empId)
{
    // A deduction counts when its period covers the month's first day; a null EndDate means it is
    // still open.
    const QString first = Session.DateLiteral(QDate(year, month, 1));
    TDBParameters params;
    if (empId > 0)
        params.append(MakeParam(QStringLiteral("EmpId"), empId));
    QSqlQuery q = Session.Select(QStringLiteral("select EmpId, sum(Amount) from empdeduction where BeginDate <= %1 "
                                                "and (EndDate is null or EndDate >= %1)%2 group by EmpId")
                                     .arg(first, empId > 0 ? QStringLiteral(" and EmpId=:EmpId") : QString()),
                                 params);
    QHash<int, double> out;
    while (q.next())
        out.insert(q.value(0).toInt(), VarToFloat(q.value(1)));
    return out;
}
