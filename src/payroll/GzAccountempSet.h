#pragma once
// The account set of each employee (gz_accountemp, one row per employee; a null set means
// none), listed with the employee's personnel data for the employee settings window.
#include "data/records/QuerySet.h"
#include "payroll/GzAccountSet.h"

#include <QHash>
#include <functional>

class TDeptIdField;

class TgzAccountempSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TgzAccountempSet(QObject *parent = nullptr);
    ~TgzAccountempSet() override;

    TgzAccountSet Accounts;   // every set, the lookup of AccountName
    std::function<void(int count, int row)> OnProgress;   // during SaveAssignments

    // Gives every employee without one an assignment row (null set), then lists the employees
    // in service. employeeConditions: criteria text on e (employee) and ej (empjoin), each
    // starting with " and "; accountId > 0 only that set, 0 only employees without a set,
    // below 0 any.
    void Open(const QString &employeeConditions = QString(), int accountId = -1);
    // Writes the rows whose set was changed since they were read, in one transaction.
    // Returns the number of rows written.
    int SaveAssignments();
    // The set of an employee: false when the employee has no assignment row, else true with
    // *accountId (0 for none).
    static bool AccountOf(int empId, int *accountId);
    // The missing assignment rows (null set) for every employee; safe with several workstations.
    static void AddMissingAssignments();

    TField *AccountIdFld, *AccountNameFld, *EmpIdFld, *EmpCodeFld, *EmpNameFld, *DutydateFld, *DutyDeptIdFld, *DutyNameFld,
        *SexFld, *DiplomaFld, *JobTitleFld, *TelFld, *BankIdFld, *EmployTypeFld, *JoindateFld, *GangchiFld,
        *GangchiBZFld, *JinengFld, *JinengBZFld;

private:
    TDeptIdField *m_dept = nullptr;
    QHash<int, int> m_readAccount;   // EmpId -> set as read (0 = none)
};
