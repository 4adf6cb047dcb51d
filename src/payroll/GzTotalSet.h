#pragma once
// Payroll totals over stored months: the gross totals of each calendar month per employee,
// department or account set (TgzTotalByMonthSet), and the sums of every numeric item of one
// account set per department, employee or employment type (TgzTotalByItemSet). Both read
// stored values only and write nothing; the current operator's payroll rights apply.
//
// Each total reads its base rows once, already grouped by object (and month) in the database,
// and adds every group into its object's bucket in one pass. A department's row includes its
// sub-departments, so parent rows repeat their children's sums: the hidden field InTotal marks
// the rows a grand total adds up (top-level departments, and the final row of groups whose
// department code names no department).
#include "data/engine/Database.h"
#include "data/records/ClientDataSet.h"
#include "payroll/GzAccountSet.h"

#include <array>
#include <functional>

class QSqlQuery;

// A range of payroll months; 0 means no bound.
struct TgzPeriod {
    int Year1 = 0, Year2 = 0;
    int Month1 = 0, Month2 = 0;
};

// ItemName / ObjectName of the final row of groups whose department (or employee) no longer
// exists.
QString GzOrphanDeptName();
QString GzOrphanEmpName();

// What both totals share: rows rebuilt in one go, and the hidden field InTotal with the grand
// totals it gives.
class TgzTotalSet : public THxClientDataSet {
    Q_OBJECT
public:
    using THxClientDataSet::THxClientDataSet;
    // Does the row take part in a grand total?
    bool InGrandTotal(int row) const;
    // The grand total of a numeric field over the rows that take part.
    double GrandTotal(const TField *f) const;

    TField *InTotalFld = nullptr;

protected:
    // Declares InTotal (last, hidden) and builds the table.
    void finishFields();
    // Replaces every row: fillRow(i) sets the fields of the i-th new row; OnProgress follows.
    void refill(int count, const std::function<void(int)> &fillRow);
};

class TgzTotalByMonthSet : public TgzTotalSet {
    Q_OBJECT
public:
    explicit TgzTotalByMonthSet(QObject *parent = nullptr);

    // Each empties the set and appends one row per object; a year of 0 is no bound.
    void TotalByEmployee(int year1, int year2);
    void TotalByDepartment(int year1, int year2);
    void TotalByAccount(int year1, int year2);

    TField *ItemIdFld, *ItemNameFld, *TotFld;
    std::array<TField *, 12> MonthFld{};

private:
    struct TObject {
        QString id, name;
        bool root = true;
        std::array<double, 13> sum{};   // months 1..12 at 0..11, the year total at 12
        bool any = false;
    };
    void publish(const QVector<TObject> &objects);
};

class TgzTotalByItemSet : public TgzTotalSet {
    Q_OBJECT
public:
    explicit TgzTotalByItemSet(const RgzAccount &account, QObject *parent = nullptr);

    RgzAccount Account;
    // The set's numeric items (type 0 or 2) in calculation order: one field each.
    RgzAccountfields Items;

    // One row per department of the tree (its path), sub-departments included.
    void ItemsByDepartment(const TgzPeriod &period);
    // One row per employee (left or not); with a department code only the employees whose
    // department starts with it. Employees without rows in the period show code and name only.
    void ItemsByEmployee(const TgzPeriod &period, const QString &deptCode = QString());
    // One row per employment type of the month rows (of the department, when given).
    void ItemsByEmployType(const TgzPeriod &period, const QString &deptCode = QString());

    TField *ObjectIdFld, *ObjectNameFld, *AmountFld, *RenchiFld;
    QVector<TField *> ItemFlds;   // parallel to Items

private:
    struct TObject {
        QString id, name;
        bool root = true;
        QVector<double> sum;   // items, then the gross total
        qint64 renchi = 0;
        bool any = false;
    };
    // The grouped query: key column first, then one sum per item, the gross total and the
    // count; conditions and their parameters as built from the period.
    QSqlQuery groups(const QString &keyColumn, const QString &extraCondition, const TDBParameters &extraParams,
                     const TgzPeriod &period) const;
    void addGroup(TObject &o, const QSqlQuery &q) const;
    void publish(const QVector<TObject> &objects);
};

// Sums as the totals keep them: 0 is empty, anything else rounded to two decimals.
QVariant GzRoundedSum(double value);
