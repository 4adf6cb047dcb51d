#pragma once
// Payroll months: gz_month, one row per month; gz_monthemp, each employee's data frozen for
// that month; and a salary row per employee in the table of the employee's account set.
#include "data/records/QuerySet.h"

#include <QPair>

struct TYearMonth {
    int Year = 0;
    int Month = 0;
    bool operator==(const TYearMonth &o) const { return Year == o.Year && Month == o.Month; }
    // January's previous month is December of the year before.
    TYearMonth Prior() const { return Month <= 1 ? TYearMonth{Year - 1, 12} : TYearMonth{Year, Month - 1}; }
    // Any month above 11 counts as December: the next is January of the next year.
    TYearMonth Next() const { return Month >= 12 ? TYearMonth{Year + 1, 1} : TYearMonth{Year, Month + 1}; }
};

class TgzMonthSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TgzMonthSet(QObject *parent = nullptr);

    void Open();
    TYearMonth GetYearMonth() const;
    bool LocateYearMonth(const TYearMonth &ym);

    static bool MonthExists(const TYearMonth &ym);
    static bool IsMonthLocked(const TYearMonth &ym);
    static bool SetMonthLocked(const TYearMonth &ym, bool locked);
    // Is the pair a month that can be created (1 to 12, a year from 1900 to 9999)? Otherwise
    // the message says what is wrong.
    static bool ValidYearMonth(const TYearMonth &ym, bool showMessage = true);
    // Creates the month with every employee in service: a month row each, and a salary row in
    // the table of the employee's account set (none for an employee without one, or whose set
    // no longer exists). All or nothing; refused with a message when the month exists.
    static bool CreateMonth(const TYearMonth &ym);
    // Copies every item value of every set from the source month's rows to the target month's
    // rows of the same employees, in one transaction.
    static void CopyMonth(const TYearMonth &source, const TYearMonth &target);
    // CreateMonth and, with copy, CopyMonth from the previous month, in one transaction: a
    // failing copy creates no month.
    static bool CreateMonthCopying(const TYearMonth &ym, bool copy);
    // Deletes the month with its rows in every set (in a transaction of its own, or in the
    // caller's).
    static bool DeleteMonth(const TYearMonth &ym, bool ownTransaction = true);
    // Deletes the month unless it is locked, judged inside the deleting transaction (a lock set
    // meanwhile at another workstation counts): false after the locked message.
    static bool DeleteOpenMonth(const TYearMonth &ym);
    // Deletes every month; the data clearing runs it inside its own transaction.
    static void DeleteAllMonths();

    TField *IdFld, *YearXFld, *MonthXFld, *LockedFld;
};
