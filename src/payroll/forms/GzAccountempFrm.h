#pragma once
// "员工设置": the account set of each employee in service. The employees are filtered in the
// panel above the grid; the set is chosen per row in the column "适用账套", or for all selected
// rows at once ("批量设置"), and written with "保存" (right 45) in one transaction.
#include "payroll/GzAccountempSet.h"
#include "personnel/Employee.h"
#include "ui/windows/aFrm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolBar;
class TEditGrid;

class TgzAccountempFrm : public TBasicFrm {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 28;
    static constexpr int ReportGroup = 35;
    static constexpr int RightAssign = 45;

    explicit TgzAccountempFrm(QWidget *parent = nullptr);
    ~TgzAccountempFrm() override;

    // "查找": the panel's filter; only employees without a set when "未设置账套" is ticked.
    void SearchClick();
    // Lists the employees of one set (no filter); 0: those without a set.
    void ShowAccount(int accountId);
    // Opens with a filter record (the find dialog's) and no account condition.
    void SearchWith(TEmployeeWhere &where);
    void SaveClick();
    void CancelClick();
    void RefreshClick();
    void PrintClick();
    // Gives the selected rows (or the current one) the set; 0 removes their set. In memory
    // until "保存".
    void AssignSelected(int accountId);
    void PickDeptClick();

    bool Modified() const { return m_modified; }

    TgzAccountempSet Set;
    TEmployeeWhere Where;
    TEditGrid *Grid;
    QToolBar *ToolBar;
    QLineEdit *edtDept, *edtKeyword;
    QPushButton *btnDept, *btnSearch, *btnAdvanced;
    QComboBox *cbxDuty, *cbxEmployType;
    QCheckBox *chkUnassigned;
    QLabel *lblHint;
    QProgressBar *Progress;
    QAction *ActSave, *ActCancel, *ActRefresh, *ActPrint, *ActExit;
    QMenu *AccountMenu, *AssignMenu;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void open(const QString &conditions, int accountId);
    void reopen();
    void setModified(bool on);
    void fillAccountMenus();
    QString m_conditions;
    int m_accountId = 0;
    bool m_modified = false;
};
