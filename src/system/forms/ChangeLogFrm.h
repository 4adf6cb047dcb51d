#pragma once
// "修改记录": the change history, read-only, newest first, filtered by employee, operator,
// table, field, date range and action (right 10009 "查看修改记录"); and the profile's tab of the
// same name with one employee's rows.
#include "system/ChangeLogSet.h"
#include "ui/windows/EmpRecordFra.h"
#include "ui/windows/aFrm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ThxDBGrid;
class ThxDateTimePicker;

class TChangeLogFrm : public TBasicFrm {
    Q_OBJECT
public:
    static constexpr int ViewRight = 10009;
    explicit TChangeLogFrm(QWidget *parent = nullptr);

    // The window once per session; with an employee, his rows.
    static TChangeLogFrm *Open(int empId = 0, const QString &empName = QString());

    // "查询": the rows the filters select; "清空": every filter empty, all rows.
    void QueryClick();
    void ClearClick();
    // Limits the list to one employee (the profile's "查询"); 0: no limit.
    void ShowEmployee(int empId, const QString &name);

    TChangeLogSet *Set() { return &m_set; }
    ThxDBGrid *Grid;
    QLineEdit *edtEmpName;
    QComboBox *cbLogin, *cbTable, *cbField, *cbAction;
    ThxDateTimePicker *dtFrom, *dtTo;
    QPushButton *btnQuery, *btnClear;
    QLabel *lblCount;

private:
    void fillChoices();
    TChangeLogWhere m_where;
    TChangeLogSet m_set;
    int m_empId = 0;
};

// The profile's tab: the employee's history rows; "查询" opens the window for him.
class TChangeLogFra : public TEmpRecordFra {
    Q_OBJECT
public:
    explicit TChangeLogFra(QWidget *parent = nullptr);
    void ShowEmployee(const TPickedEmployee &e) override;
    TChangeLogSet *Set() { return &m_set; }

protected:
    void DoAdd() override {}
    void DoEdit() override {}
    void DoDelete() override {}

private:
    TChangeLogWhere m_where;
    TChangeLogSet m_set;
    QLabel *m_noRight;
};
