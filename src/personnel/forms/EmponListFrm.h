#pragma once
// The employee list ("职员列表"): a classification tree (departments and the pick-list groups),
// a quick-search bar and the grid of employees; opens the profile for a row and the HR
// modules' editors for the employee of a row. Those who have left are drawn in red.
#include "personnel/Employee.h"
#include "ui/windows/ModuleRegistry.h"
#include "ui/windows/aFrm.h"

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidgetItem;
class TDBGrid;
class TTreeView2;

class TEmponListFrm : public TBasicFrm {
    Q_OBJECT
public:
    explicit TEmponListFrm(QWidget *parent = nullptr);
    // Brings the one list window to the front, creating it when needed.
    static TEmponListFrm *Open();

    // The eight groups of the tree, in their fixed order.
    enum TGroup { gDept, gDuty, gJobTitle, gDiploma, gMarry, gParty, gComeFrom, gEmployType, GroupCount };
    bool GroupVisible(TGroup g) const { return m_visible[g]; }
    void SetGroupVisible(TGroup g, bool on);     // rebuilds the groups; the option is not stored
    void BuildGroups();
    QString GroupCaption(TGroup g) const;
    QTreeWidgetItem *GroupNode(TGroup g) const { return m_groups[g]; }
    QTreeWidgetItem *RootNode() const { return m_root; }

    void FindClick();
    // Searches with a fresh filter record the caller fills in (a reminder's criteria).
    void SearchWith(const std::function<void(TEmployeeWhere &)> &criteria);
    void AdvancedClick();
    void NewClick();
    void OpenClick();
    void DeleteClick();
    void RefreshClick();
    void PrintClick();
    void OptionClick();
    void ImportClick();
    // The actions of the HR modules ("离职", "调职", ..., "调职记录"), taken from the registry.
    void ModuleAction(const QString &action);
    void UpdateActions();

    TEmployeeSet *Set() const { return m_set; }
    TEmployeeWhere *Where() const { return m_where; }
    TTreeView2 *TreeView1;
    TDBGrid *Grid;
    QWidget *FindPanel1;
    QLineEdit *edtKeyword;
    QPushButton *btnFind, *btnAdvanced;
    QLabel *lblRec1;
    QToolBar *ToolBar1;
    QAction *actNew, *actOpen, *actDelete, *actRefresh, *actPrint, *actOption, *actImport, *actSort, *actClose;
    QAction *actToolbar, *actFindbar;
    // Module actions by caption ("离职", "调职", "休假", "奖惩", "考核", "培训", "统计", "调职记录", "休假记录").
    QAction *ModuleAct(const QString &caption) const { return m_moduleActs.value(caption); }
    QAction *GroupAct(TGroup g) const { return m_groupActs[g]; }

protected:
    bool event(QEvent *e) override;

private:
    void buildActions();
    void buildMenus();
    void nodeSelected(QTreeWidgetItem *node, const QString &value, int group);
    void search();
    void readOptions();
    TOpenArgs argsOfRow();
    TEmployeeSet *m_set;
    TEmployeeWhere *m_where;
    QTreeWidgetItem *m_root = nullptr;
    QTreeWidgetItem *m_groups[GroupCount] = {};
    bool m_visible[GroupCount] = {};
    QAction *m_groupActs[GroupCount] = {};
    QHash<QString, QAction *> m_moduleActs;
    QMenu *m_hrMenu = nullptr;
};

// The list options dialog ("选项"): which groups the tree shows; stored as options 17 to 24.
class TEmpListOptionFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TEmpListOptionFrm(TEmponListFrm *list, QWidget *parent = nullptr);
    class QListWidget *CheckList;

protected:
    void OkClick() override;

private:
    TEmponListFrm *m_list;
};
