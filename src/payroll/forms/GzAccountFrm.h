#pragma once
// "工资帐套": the salary account sets in a tree (in use / historical) and the items of the open
// set in calculation order. Sets and items are edited in the dialogs "账套" and "项目"; every
// change needs right 44. The set open when the window closes opens again next time (option 124).
#include "payroll/GzAccountSet.h"
#include "ui/windows/aFrm.h"

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ThxGridcx;
class TgzAccountEditFrm;
class TgzItemEditFrm;

class TgzAccountFrm : public TBasicFrm {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 27;
    static constexpr int ReportGroup = 34;
    static constexpr int LastAccountKey = 124;   // option: the set open at the last close

    explicit TgzAccountFrm(QWidget *parent = nullptr);
    ~TgzAccountFrm() override;

    // Selects the node of the set (opening it); false when the tree has no such node.
    bool OpenAccount(int id);
    // The open set's Id (0 when none).
    int OpenedId() const { return m_opened.Id; }
    const RgzAccount &Opened() const { return m_opened; }
    // The tree node of a set (nullptr when none).
    QTreeWidgetItem *NodeOf(int id) const;

    void NewAccountClick();
    void EditAccountClick();
    void DeleteAccountClick();
    void RefreshClick();
    void AddItemClick();
    void EditItemClick();
    void MoveUpClick();
    void MoveDownClick();
    void PrintClick();

    // How the dialogs run (modal); tests fill them and press their buttons instead.
    std::function<int(TgzAccountEditFrm &)> RunAccountDialog;
    std::function<int(TgzItemEditFrm &)> RunItemDialog;

    TgzAccountSet Accounts;
    TgzAccountfieldsSet Items;

    QToolBar *ToolBar;
    QTreeWidget *Tree;
    QTreeWidgetItem *ActiveRoot, *HistoryRoot;
    ThxGridcx *Grid;
    QLabel *lblSubject, *lblPath, *lblCreator;
    QToolButton *btnAccount;
    QPushButton *btnAddItem, *btnEditItem, *btnUp, *btnDown;
    QAction *ActNew, *ActEdit, *ActDelete, *ActRefresh, *ActPrint, *ActExit;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildTree();
    QTreeWidgetItem *addNode(const RgzAccount &a);
    void nodeSelected(QTreeWidgetItem *node);
    void showNoAccount();
    void enableActions();
    void moveItem(bool up);
    void editItem(const RgzAccountfield &item);
    RgzAccount m_opened;
    QMenu *m_accountMenu;
};
