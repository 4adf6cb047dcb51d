#pragma once
// "工资项目统计表": per active account set (one tab each) the sums of every numeric item, the
// gross total and the person-months, grouped by department, employee or employment type, for
// a range of years and months.
#include "payroll/GzTotalSet.h"
#include "ui/windows/aFrm.h"

#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class ThxEdit;
class ThxGridcx;

class TgzTotalByItemFrm : public TBasicFrm {
    Q_OBJECT
public:
    enum TGrouping { ByDepartment, ByEmployee, ByEmployType };

    explicit TgzTotalByItemFrm(QWidget *parent = nullptr);
    ~TgzTotalByItemFrm() override;

    // Without any account set the window says so and does not open: false.
    bool HasAccounts() const { return !m_tabs.empty(); }

    // "打开" and the grouping buttons: every tab computed with the fields' ranges.
    void OpenClick();
    void SetGrouping(TGrouping g);
    TGrouping Grouping() const;
    void PickDeptClick();
    void PrintClick();

    struct TTab {
        std::unique_ptr<TgzTotalByItemSet> set;
        ThxGridcx *grid = nullptr;
    };
    const std::vector<TTab> &Tabs() const { return m_tabs; }
    // The current tab's set and grid.
    TgzTotalByItemSet *CurrentSet() const;
    ThxGridcx *CurrentGrid() const;

    QToolBar *ToolBar;
    ThxEdit *edtYear1, *edtYear2, *edtMonth1, *edtMonth2;
    QRadioButton *rbDept, *rbEmp, *rbType;
    QLineEdit *edtDept;
    QPushButton *btnDept, *btnOpen;
    QTabWidget *TabCtl;
    QProgressBar *Progress;
    QAction *ActPrint, *ActExit;

private:
    void tabChanged();
    void enableDept();
    std::vector<TTab> m_tabs;
    QString m_deptCode;
    QMenu *m_exportMenu, *m_settingsMenu;
    QAction *m_options;
};
