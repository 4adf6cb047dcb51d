#pragma once
// "工资表权限": for each operator, either every department's salary rows or only those of the
// listed departments. Edits the two arrays in memory; "确定" stores them all at once.
#include "payroll/GzOperatorDeptSet.h"
#include "personnel/Department.h"
#include "ui/windows/aFrm.h"

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class TgzRightsFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TgzRightsFrm(QWidget *parent = nullptr);

    // Right 52 is checked by the caller (the module registry).
    static void Execute(QWidget *parent = nullptr);

    // Picks a department for "添加" (the department dialog; tests replace it). True when one
    // was picked.
    std::function<bool(RDepartment &)> PickDepartment;

    void OkClick() override;
    void AddClick();
    void DeleteClick();

    QListWidget *lstOperators, *lstDepts;
    QLabel *lblHeading;
    QRadioButton *rbAll, *rbSome;
    QPushButton *btnAdd, *btnDelete;

    Rgz_operatorights Rights;
    Rgz_operatordepts Depts;

private:
    QString selectedLogin() const;
    Rgz_operatoright *rightsOf(const QString &login);
    void operatorChanged();
    void scopeChanged();
    void fillDepts();
    bool m_filling = false;
};
