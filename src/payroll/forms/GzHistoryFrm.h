#pragma once
// "工资记录明细表": stored salary rows, read-only, a tab per active account set: every month of
// one employee ("%s的工资表", from the desk and from the employee profile) or one month of one
// department ("%d年%d月%s工资表").
#include "payroll/GzMonthSet.h"
#include "payroll/forms/GzSheetBaseFrm.h"

class TgzHistoryFrm : public TgzSheetBaseFrm {
    Q_OBJECT
public:
    explicit TgzHistoryFrm(QWidget *parent = nullptr);

    // The registry's opener: the window once per session, showing the employee's history
    // (empId 0 or less: the employee with the smallest Id). nullptr when there is no set.
    static TgzHistoryFrm *Open(int empId);

    // Every month of the employee, within the department last chosen here; the tab of the
    // employee's own account set comes to the front.
    void ShowEmployee(int empId);
    // One month of a department (its sub-departments included).
    void ShowDepartmentMonth(const QString &code, const TYearMonth &ym);
    int EmployeeId() const { return m_empId; }
    QString DepartmentCode() const { return m_deptCode; }

    // "部门": the department picker, then the month list; "职员": the employee picker over
    // everybody, those who left included.
    void DepartmentClick();
    void EmployeeClick();

    QAction *ActDept, *ActEmp, *ActQuery;

private:
    QString m_deptCode;
    int m_empId = 0;
    bool m_built = false;
};
