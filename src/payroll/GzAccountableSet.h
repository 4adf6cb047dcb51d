#pragma once
// The salary sheet of one account set: one row per employee and payroll month, one column per
// item. Formula items are calculated for each row as it is read and again after any change of
// the row, by the program's own evaluator (each formula compiled once per sheet).
#include "data/records/QuerySet.h"
#include "payroll/GzAccountSet.h"
#include "payroll/GzFormula.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <vector>

class TDeptIdField;

class TgzAccountableSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TgzAccountableSet(const RgzAccount &account, QObject *parent = nullptr);
    ~TgzAccountableSet() override;

    RgzAccount Account;
    TgzAccountfieldsSet Items;     // opened once, at creation
    bool ShowStored = false;       // formula items show their stored values (locked months, history)
    QString FixedFields;           // "Id,YearX,...," : columns the user may not edit
    std::function<void(int count, int row)> OnProgress;   // during SaveSheet

    // Opens the rows. year/month 0, empId <= 0 and empty texts mean no condition. The current
    // operator's payroll rights always apply.
    void OpenSheet(int year, int month, const QString &deptCode, bool showStored, int empId = 0,
                   const QString &duty = QString(), const QString &employType = QString());
    bool IsFixedColumn(const TField *field) const;

    // Writes the rows whose values (items, gross total, net pay) differ from what was read or
    // last saved, in one transaction; a row nobody changed is not written, so a save after one
    // typed value is one row's work, and a row changed meanwhile at another workstation keeps
    // that change unless it was changed here too. False with a message when a month of the
    // sheet is locked (also by another workstation meanwhile); a failing row raises
    // EDatabaseError naming the row, and nothing is written.
    bool SaveSheet();
    // Rows the last successful SaveSheet wrote.
    int LastSavedRows() const { return m_lastSavedRows; }

    // Adds an employee to a month under this sheet's account set (month row and salary row
    // together) and appends the row in memory. Refused with a message: already in the month,
    // the month gone, the month locked.
    bool AddEmployee(int year, int month, const RgzAccount &account, int empId);
    // Removes a salary row and its month row, both or neither; refused in a locked month.
    static bool RemoveRow(const QString &tableName, int id);
    using TDataSet::RemoveRow;

    // Problems met while calculating (formula errors), each once per sheet.
    QStringList FormulaErrors() const { return m_errors; }

    TField *IdFld, *YearXFld, *MonthXFld, *MonthempIdFld, *EmpIdFld, *EmpNameFld, *EmpCodeFld, *EmpDeptIdFld,
        *EmpDutyFld, *EmployTypeFld, *JoindateFld, *AgeOfWorkFld, *GangchiFld, *GangchiBZFld, *JinengFld,
        *JinengBZFld, *BankIdFld, *YiBaoIdFld, *YangBaoIdFld, *MonthPaymentFld;

    // One item as the sheet computes it.
    struct TItemColumn {
        RgzAccountfield item;
        int slot = 0;               // position in the item list = the formula slot
        TField *stored = nullptr;   // f7: the stored column
        TField *shown = nullptr;    // f7c for formula items, else f7
        TgzFormula formula;
        QString problem;            // compile problem (message text), empty when sound
    };
    const std::vector<TItemColumn> &ItemColumns() const { return m_cols; }

private:
    void calcRow();
    void report(const QString &key, const QString &text);
    static QString checkedTable(const QString &name);

    TDeptIdField *m_dept = nullptr;
    std::vector<TItemColumn> m_cols;
    std::vector<TgzValue> m_slots;
    QStringList m_errors;
    QSet<QString> m_reported;
    bool m_opening = false;
    // Per salary row (by Id): the values as read or last saved, in the order SaveSheet writes
    // them (items, gross total, net pay).
    std::vector<QVariant> rowValues(int row) const;
    void rememberSaved();
    QHash<int, std::vector<QVariant>> m_saved;
    TField *m_monthTotal = nullptr;   // gz_monthemp.MonthTotal as read (hidden)
    int m_lastSavedRows = 0;
};
