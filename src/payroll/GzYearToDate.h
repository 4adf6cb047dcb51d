#pragma once
// What a salary row's formulas read from outside the row for wage tax: the sums of items over
// the set's earlier months of the same year (累计, 上月累计), the number of those months in which
// the employee had a row (本年月数 adds this one), and the employee's 专项附加扣除
// for the month.
//
// Read once per month of a sheet, for every employee at once: one query for the earlier months
// and one for the deductions, whatever the number of rows. Earlier months count from what is
// stored; months of another year and rows of another set never count.
#include <QHash>
#include <QString>
#include <QVector>
#include <vector>

class TgzYearToDate {
public:
    // table: the set's salary table; columns: the item columns ("f7") whose sums are wanted,
    // in the order of the sums handed out; deductions: read the deductions too.
    TgzYearToDate(const QString &table, const QStringList &columns, bool deductions);

    struct TEmployee {
        int EarlierMonths = 0;
        std::vector<double> Sums;   // one per column, over the earlier months
        double Deduction = 0;
    };
    // The figures of an employee for a month (read with the whole month on first use). An
    // employee without earlier rows has none.
    const TEmployee &Of(int year, int month, int empId);
    // Forgets what was read: the next use reads again.
    void Clear() { m_months.clear(); }
    // Reads only this employee's figures (a sheet or preview of one employee); 0 reads every
    // employee. Forgets what was read when it changes.
    void SetEmployee(int empId);

private:
    struct TMonth {
        QHash<int, TEmployee> emps;
    };
    void read(int year, int month, TMonth &into) const;

    QString m_table;
    QStringList m_columns;
    bool m_deductions = false;
    int m_empId = 0;
    QHash<int, TMonth> m_months;   // year*100+month
    TEmployee m_none;
};

// The 专项附加扣除 of every employee (or of empId only, when not 0) for a
// month: the sum of the amounts whose period covers the month's first day, by employee (one query).
QHash<int, double> GzMonthDeductions(int year, int month, int empId = 0);
