/*
 * Shows the salary account sets as a tree with two roots, active sets under one and inactive sets
 * under the other, beside a grid of the selected set's items. Selecting a child node is the path
 * by which a set is opened. nodeSelected finds the record in Accounts, loads its items into Items,
 * fills the labels and enables the actions. showNoAccount returns the window to the state with no
 * set open. m_opened holds the open set, and an Id above 0 is the test every editing handler
 * makes. Dialogs run through the RunAccountDialog and RunItemDialog hooks. The open set's Id is
 * stored on close and reopened on construction.
 */
#include "payroll/forms/GzAccountFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "payroll/GzDbs.h"
#include "payroll/GzTemplate.h"
#include "payroll/forms/GzAccountEditFrm.h"
#include "payroll/forms/GzFormKit.h"
#include "payroll/forms/GzItemEditFrm.h"
#include "report/hxRep.h"
#include "session/Operator.h"
#include "system/forms/OptionEditorFrm.h"
#include "system/hxProj.h"
#include "ui/controls/hxMenus.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// This right is checked before each change to sets or items. The module entry at the end of this
// file uses the same number.
constexpr int RightAccounts = 44;
}

TgzAccountFrm::TgzAccountFrm(QWidget *parent) : TBasicFrm(parent)
{
    setObjectName(QStringLiteral("gzAccountFrm"));
    setWindowTitle(QStringLiteral("工资帐套"));
    // Every handler runs its dialog through these hooks instead of calling exec itself, so both
    // hooks must be set before any action can run.
    RunAccountDialog = [](TgzAccountEditFrm &d) { return d.exec(); };
    RunItemDialog = [](TgzItemEditFrm &d) { return d.exec(); };

    QVBoxLayout *root = nullptr;
    ToolBar = AddTextToolBar(this, &root);

    auto *split = new QSplitter(this);
    Tree = new QTreeWidget(split);
    Tree->setHeaderHidden(true);
    Tree->setMinimumWidth(170);
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *right = new QWidget(split);
    auto *rlay = new QVBoxLayout(right);
    rlay->setContentsMargins(4, 4, 4, 4);
    auto *head = new QHBoxLayout;
    lblSubject = NewSubjectLabel(QString(), right);
    btnAccount = new QToolButton(right);
    btnAccount->setText(QStringLiteral("账套  ▼"));
    btnAccount->setPopupMode(QToolButton::InstantPopup);
    head->addWidget(lblSubject, 1);
    head->addWidget(btnAccount);
    rlay->addLayout(head);
    auto *gridPanel = new QWidget(right);
    rlay->addWidget(gridPanel, 1);
    // Formulas are the reason to look at the list: their column is wide.
    Items.FieldFormulaFld->SetDisplayWidth(280);
    Items.FieldNoteFld->SetDisplayWidth(120);
    Grid = new ThxGridcx(this, LayoutKey, &Items, gridPanel);
    auto *buttons = new QHBoxLayout;
    btnAddItem = new QPushButton(QStringLiteral("添加项目"), right);
    btnEditItem = new QPushButton(QStringLiteral("修改"), right);
    btnUp = new QPushButton(QStringLiteral("上移"), right);
    btnDown = new QPushButton(QStringLiteral("下移"), right);
    buttons->addStretch();
    for (QPushButton *b : {btnAddItem, btnEditItem, btnUp, btnDown})
        buttons->addWidget(b);
    rlay->addLayout(buttons);
    split->addWidget(Tree);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({190, 700});
    root->addWidget(split, 1);

    auto *status = new QStatusBar(this);
    lblPath = new QLabel(status);
    lblCreator = new QLabel(status);
    status->addWidget(lblPath, 1);
    status->addPermanentWidget(lblCreator);
    root->addWidget(status);

    // Each toolbar and button handler is wrapped by Guarded. The other slots get the same
    // treatment through RunGuarded.
    auto guarded = [this](void (TgzAccountFrm::*fn)()) { return Guarded(this, fn); };
    ActNew = ToolBar->addAction(QStringLiteral("新建"), this, guarded(&TgzAccountFrm::NewAccountClick));
    ActEdit = ToolBar->addAction(QStringLiteral("修改"), this, guarded(&TgzAccountFrm::EditAccountClick));
    ActDelete = ToolBar->addAction(QStringLiteral("删除"), this, guarded(&TgzAccountFrm::DeleteAccountClick));
    ToolBar->addSeparator();
    ActRefresh = ToolBar->addAction(QStringLiteral("刷新"), this, guarded(&TgzAccountFrm::RefreshClick));
    auto *output = new QMenu(this);
    ActPrint = output->addAction(QStringLiteral("打印"), this, guarded(&TgzAccountFrm::PrintClick));
    output->addSeparator();
    output->addAction(Grid->ActionExport2Excel());
    output->addAction(Grid->ActionExport2Html());
    AddMenuAction(ToolBar, QStringLiteral("输出"), output);
    auto *settings = new QMenu(this);
    settings->addAction(Grid->ActionColVisible());
    settings->addAction(Grid->ActionTableStyleSave());
    settings->addSeparator();
    settings->addAction(QStringLiteral("选项"), this, [this] { RunGuarded([this] { OpenOptions(opAll, this); }); });
    AddMenuAction(ToolBar, QStringLiteral("设置"), settings);
    ToolBar->addSeparator();
    ActExit = ToolBar->addAction(QStringLiteral(" 退出 "), this, [this] { close(); });

    // The tree's menu and the button "账套  ▼": "修改", a separator, "新建".
    m_accountMenu = new QMenu(this);
    m_accountMenu->addAction(ActEdit);
    m_accountMenu->addSeparator();
    m_accountMenu->addAction(ActNew);
    btnAccount->setMenu(m_accountMenu);
    connect(Tree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_accountMenu->exec(Tree->viewport()->mapToGlobal(p)); });

    QMenu *menu = AddMergeMenu(QStringLiteral("账套(&Z)"));
    menu->addAction(ActNew);
    menu->addAction(ActEdit);
    menu->addAction(ActDelete);
    menu->addSeparator();
    menu->addAction(ActRefresh);

    connect(btnAddItem, &QPushButton::clicked, this, guarded(&TgzAccountFrm::AddItemClick));
    connect(btnEditItem, &QPushButton::clicked, this, guarded(&TgzAccountFrm::EditItemClick));
    connect(btnUp, &QPushButton::clicked, this, guarded(&TgzAccountFrm::MoveUpClick));
    connect(btnDown, &QPushButton::clicked, this, guarded(&TgzAccountFrm::MoveDownClick));
    connect(Grid, &ThxCustomGrid::OnDblClick, this, guarded(&TgzAccountFrm::EditItemClick));
    connect(Tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { RunGuarded([this, node] { nodeSelected(node); }); });

    setTabOrder(Tree, Grid->View());
    setTabOrder(Grid->View(), btnAddItem);
    setTabOrder(btnAddItem, btnEditItem);
    setTabOrder(btnEditItem, btnUp);
    setTabOrder(btnUp, btnDown);

    // The empty state is set first, so the labels and disabled actions are right even when loading
    // the tree or the last set fails. With a stored Id of 0, or an Id no longer in the tree,
    // OpenAccount changes nothing and the window stays empty.
    showNoAccount();
    RunGuarded([this] {
        buildTree();
        OpenAccount(KeyValues.GetInt(LastAccountKey));
    });
    Tree->setFocus();
}

TgzAccountFrm::~TgzAccountFrm()
{
    Grid->SetDataSet(nullptr);
}

QTreeWidgetItem *TgzAccountFrm::addNode(const RgzAccount &a)
{
    // The set's Id is stored in column 0 under UserRole, where NodeOf and nodeSelected read it
    // back. The Active flag picks the root, so both roots must already exist; buildTree creates
    // them before it adds any node.
    auto *node = new QTreeWidgetItem(a.Active ? ActiveRoot : HistoryRoot, {a.AcountName});
    node->setData(0, Qt::UserRole, a.Id);
    return node;
}

void TgzAccountFrm::buildTree()
{
    // Signals are blocked while the tree is cleared and refilled, so currentItemChanged does not
    // open sets partway through. Afterwards no node is current, and the caller decides which set
    // to open.
    const QSignalBlocker block(Tree);
    Tree->clear();
    ActiveRoot = new QTreeWidgetItem(Tree, {QStringLiteral("在用帐套")});
    HistoryRoot = new QTreeWidgetItem(Tree, {QStringLiteral("历史帐套")});
    Accounts.Open();
    for (Accounts.First(); !Accounts.Eof(); Accounts.Next()) {
        RgzAccount a;
        Accounts.GetAccount(a);
        addNode(a);
    }
    Tree->expandAll();
}

// Only the direct children of the two roots are searched, active ones first. The first child whose
// stored Id matches is returned.
QTreeWidgetItem *TgzAccountFrm::NodeOf(int id) const
{
    for (QTreeWidgetItem *rootNode : {ActiveRoot, HistoryRoot})
        for (int i = 0; i < rootNode->childCount(); ++i)
            if (rootNode->child(i)->data(0, Qt::UserRole).toInt() == id)
                return rootNode->child(i);
    return nullptr;
}

bool TgzAccountFrm::OpenAccount(int id)
{
    // Ids of 0 or below are never looked up. OpenAccount(0) on a first run therefore returns false
    // without touching the selection.
    QTreeWidgetItem *node = id > 0 ? NodeOf(id) : nullptr;
    if (!node)
        return false;
    // When the node is already current, setting it again emits no currentItemChanged, so the open
    // is run directly. Otherwise the signal handler runs nodeSelected.
    if (Tree->currentItem() == node)
        nodeSelected(node);
    else
        Tree->setCurrentItem(node);
    return true;
}

void TgzAccountFrm::nodeSelected(QTreeWidgetItem *node)
{
    if (!node || !node->parent())
        return;   // a root changes nothing
    const int id = node->data(0, Qt::UserRole).toInt();
    // If the record is no longer in Accounts, the previously opened set and its labels stay as
    // they were.
    if (!Accounts.LocateKey(QStringLiteral("Id"), id))
        return;
    Accounts.GetAccount(m_opened);
    Items.OpenItems(m_opened.Id);
    lblSubject->setText(m_opened.AcountName);
    // For example, a set named A under the active root shows as "  \在用帐套\A".
    lblPath->setText(QStringLiteral("  \\%1\\%2").arg(node->parent()->text(0), node->text(0)));
    lblCreator->setText(QStringLiteral("创建人: %1  创建时间: %2  ")
                            .arg(m_opened.Architect, m_opened.Architime.toString(QStringLiteral("yyyy年MM月dd日"))));
    enableActions();
}

void TgzAccountFrm::showNoAccount()
{
    // Id is set to 0 explicitly because enableActions and every handler treat Id > 0 as meaning a
    // set is open.
    m_opened = RgzAccount{};
    m_opened.Id = 0;
    Items.Close();
    lblSubject->setText(QStringLiteral("没有打开的账套"));
    lblPath->clear();
    lblCreator->clear();
    enableActions();
}

void TgzAccountFrm::enableActions()
{
    // New, exit and options stay enabled. Every action that needs an open set follows Id > 0.
    const bool open = m_opened.Id > 0;
    for (QAction *a : {ActEdit, ActDelete, ActRefresh, ActPrint})
        a->setEnabled(open);
    for (QPushButton *b : {btnAddItem, btnEditItem, btnUp, btnDown})
        b->setEnabled(open);
}

void TgzAccountFrm::NewAccountClick()
{
    CheckRight(RightAccounts);
    RgzAccount a;
    // Id 0 makes the dialog offer the template list and tells GzCreateAccount that the record is
    // new. The creator and creation time are filled in here, not by the user.
    a.Id = 0;
    a.Active = true;
    a.Architect = CurrentOperator.LoginId;
    a.Architime = QDateTime::currentDateTime();
    // The set and its template's items are stored together or not at all.
    TgzAccountEditFrm dlg(a, [this, &dlg](RgzAccount &r) { return GzCreateAccount(Accounts, r, dlg.Template()); }, this);
    // The save lambda reads dlg.Template() when OK is pressed, so the combo's choice at that
    // moment is used. After acceptance, dlg.Account holds the stored record.
    if (RunAccountDialog(dlg) != QDialog::Accepted)
        return;
    // The node goes under the root chosen by the saved Active flag. Making it current emits
    // currentItemChanged, which opens the new set.
    QTreeWidgetItem *node = addNode(dlg.Account);
    Tree->setCurrentItem(node);
}

void TgzAccountFrm::EditAccountClick()
{
    CheckRight(RightAccounts);
    if (m_opened.Id <= 0) {
        MessageHandler()->Show(TMessageHandler::Warning, QStringLiteral("警告"), QStringLiteral("\r\n没有打开的账套"));
        return;
    }
    // The old flag decides later whether the node has to move to the other root.
    const bool wasActive = m_opened.Active;
    TgzAccountEditFrm dlg(m_opened, [this](RgzAccount &r) { return Accounts.SaveAccount(r); }, this);
    if (RunAccountDialog(dlg) != QDialog::Accepted)
        return;
    // The node is found by the saved Id. If the tree has no such node, nothing is refreshed.
    QTreeWidgetItem *node = NodeOf(dlg.Account.Id);
    if (!node)
        return;
    node->setText(0, dlg.Account.AcountName);
    if (dlg.Account.Active != wasActive) {
        // The node moves under the other root.
        const QSignalBlocker block(Tree);
        node->parent()->removeChild(node);
        (dlg.Account.Active ? ActiveRoot : HistoryRoot)->addChild(node);
    }
    // nodeSelected is called directly as well, because the node is often already current and then
    // no signal fires. Either way, the labels must show the new name and path.
    Tree->setCurrentItem(node);
    nodeSelected(node);
}

void TgzAccountFrm::DeleteAccountClick()
{
    CheckRight(RightAccounts);
    if (m_opened.Id <= 0)
        return;
    // This copy is needed because showNoAccount resets m_opened further down.
    const RgzAccount a = m_opened;
    // A set whose table still holds salary data is refused before any confirmation is asked.
    if (!TgzAccountSet::AccountTableEmpty(a)) {
        MessageHandler()->Show(TMessageHandler::Warning, QStringLiteral("警告"),
                               QStringLiteral("\r\n系统不允许删除\"%1\", 因为此账套存在工资数据, 除非先删除工资数据.").arg(a.AcountName));
        return;
    }
    if (!ConfirmMessage(QStringLiteral("\r\n确定要删除\"%1\"吗?").arg(a.AcountName)))
        return;
    if (!Accounts.DeleteAccount(a))
        return;
    // The node is deleted with signals blocked, so no neighbouring set is opened as the current
    // item moves. The window then drops to the empty state.
    QTreeWidgetItem *node = NodeOf(a.Id);
    {
        const QSignalBlocker block(Tree);
        delete node;
        Tree->setCurrentItem(nullptr);
    }
    showNoAccount();
}

void TgzAccountFrm::RefreshClick()
{
    // The Id is saved before showNoAccount clears m_opened. After the rebuild, the same set
    // reopens if it still exists; otherwise the window stays empty.
    const int id = m_opened.Id;
    showNoAccount();
    buildTree();
    OpenAccount(id);
}

void TgzAccountFrm::editItem(const RgzAccountfield &item)
{
    TgzItemEditFrm dlg(m_opened, item, [this](RgzAccountfield &r) { return Items.SaveItem(r); }, this);
    if (RunItemDialog(dlg) != QDialog::Accepted)
        return;
    // Items are reloaded and the cursor is moved to dlg.Item.Id, so the added or edited item is
    // the current row.
    Items.OpenItems(m_opened.Id);
    Items.LocateKey(QStringLiteral("Id"), dlg.Item.Id);
}

void TgzAccountFrm::AddItemClick()
{
    CheckRight(RightAccounts);
    if (m_opened.Id <= 0)
        return;
    RgzAccountfield f;
    // Id 0 marks a new item. It belongs to the open set and its table, and it starts as not being
    // a total.
    f.Id = 0;
    f.AcountId = m_opened.Id;
    f.TableName = m_opened.Acountable;
    f.IsTotal = false;
    editItem(f);
}

void TgzAccountFrm::EditItemClick()
{
    CheckRight(RightAccounts);
    // Nothing is edited unless a set is open and its item list has at least one row. The grid's
    // current row is the one edited, whether from the button or a double click.
    if (m_opened.Id <= 0 || !Items.Active() || Items.IsEmpty())
        return;
    RgzAccountfield f;
    Items.GetItem(f);
    editItem(f);
}

void TgzAccountFrm::moveItem(bool up)
{
    CheckRight(RightAccounts);
    if (m_opened.Id <= 0 || !Items.Active() || Items.IsEmpty())
        return;
    RgzAccountfield f;
    Items.GetItem(f);
    // Refused with a message when a formula would then name an item calculated after it.
    if (up ? TgzAccountfieldsSet::MoveItemUp(f) : TgzAccountfieldsSet::MoveItemDown(f))
        Items.Refresh();
}

void TgzAccountFrm::MoveUpClick() { moveItem(true); }
void TgzAccountFrm::MoveDownClick() { moveItem(false); }

void TgzAccountFrm::PrintClick()
{
    if (m_opened.Id <= 0)
        return;
    // Accounts' cursor is put on the open set, so the report's set data set describes that set
    // alongside Items.
    Accounts.LocateKey(QStringLiteral("Id"), m_opened.Id);
    PrintReport({&Accounts, &Items}, ReportGroup);
}

void TgzAccountFrm::closeEvent(QCloseEvent *e)
{
    // Only an open set is remembered, and the option is written only when it differs. Closing with
    // no set open therefore keeps the last stored value.
    if (m_opened.Id > 0)
        RunGuarded([this] {
            if (KeyValues.GetInt(LastAccountKey) != m_opened.Id)
                KeyValues.SetInt(LastAccountKey, m_opened.Id);
        });
    TBasicFrm::closeEvent(e);
}

// Registers this window as module payroll.accounts, with right 44, desk code 201 and menu path
// 工资/工资帐套. Opening the module goes through ShowMDIChild.
ORG_REGISTER_MODULE(payrollAccounts, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("payroll.accounts");
    e.Caption = QStringLiteral("工资帐套");
    e.Right = 44;
    e.DeskCodes = {QStringLiteral("201")};
    e.MenuItems = {QStringLiteral("工资/工资帐套")};
    e.Open = [](const TOpenArgs &) { ShowMDIChild<TgzAccountFrm>(); };
    return e;
}());
