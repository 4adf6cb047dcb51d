/*
 * The employee list window: a tree of groups on the left, a grid of the employee set on the right,
 * a keyword search above and an advanced search dialog. Choosing a tree node resets the criteria,
 * sets the one field of that node's group and searches; the keyword and advanced searches replace
 * the tree's criteria in the same way. Each change of the set's rows or current row re-runs
 * UpdateActions, which enables the row commands and writes the record counter. New and open hand
 * the set's handlers to the profile window, and the HR entries run registered modules with the
 * current row's employee, refreshing that row when a module reports a change. An options dialog at
 * the end chooses which groups the tree shows and stores the choice.
 */
#include "personnel/forms/EmponListFrm.h"
#include "ui/icons/AppIcons.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "data/records/RecordSetModel.h"
#include "personnel/forms/DeptPickFrm.h"
#include "personnel/forms/EmpFindFrm.h"
#include "personnel/forms/EmpFormKit.h"
#include "personnel/forms/EmpPrint.h"
#include "personnel/forms/EmponEditFrm.h"
#include "session/Operator.h"
#include "system/Notifications.h"
#include "system/hxProj.h"
#include "ui/controls/hxTreeView.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/MdiHost.h"

#include <QAction>
#include <QPointer>
#include <QApplication>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One group of the tree: the options key that says whether it is shown, where its nodes come from,
// and how its caption and view-menu entry are made.
struct TGroupDef {
    int option;           // options store key of the group's visibility
    int pickList;         // -1: the department tree
    const char *caption;  // fixed caption, or empty for a renamable label
    const char *label;    // field whose label captions the group
    const char *viewItem; // caption of its item in the "视图" drop-down
};

// In tree order. The options are numbered in another order (18 is the title, 19 the post).
const TGroupDef kGroups[TEmponListFrm::GroupCount] = {
    {17, -1, "所在部门", "", "所在部门"},
    {19, 2, "", "DutyName", "职务"},
    {18, 3, "职称", "", "职称"},
    {20, 1, "学历", "", "学历"},
    {21, 4, "婚姻", "", "婚姻"},
    {22, 6, "", "Party", "政貌"},
    {23, 5, "聘用来源", "", "聘用来源"},
    {24, 8, "", "EmployType", "聘用方式"},
};

// The HR commands that need a current row; they appear in the "人事" menu and the edit menu. "离职" is
// added after them on its own, because its enabling also depends on the leave date.
const char *const kHrActions[] = {"调职", "休假", "奖惩", "考核", "培训"};

} // namespace

// Registers the list under the key "employee.list"; opening that module calls Open and ignores the
// open arguments.
ORG_REGISTER_MODULE(employeeList, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("employee.list");
    e.Caption = QStringLiteral("职员列表");
    e.DeskCodes = {QStringLiteral("100")};
    e.Open = [](const TOpenArgs &) { TEmponListFrm::Open(); };
    return e;
}());

TEmponListFrm::TEmponListFrm(QWidget *parent) : TBasicFrm(parent)
{
    setObjectName(QStringLiteral("EmponListFrm"));
    setWindowTitle(QStringLiteral("职员列表"));
    m_set = new TEmployeeSet(this);
    m_set->SetTag(1);
    m_where = new TEmployeeWhere(this);
    // An employee changed elsewhere (a transfer, a leaving): his row shows it at once, and the
    // row the operator is on stays the current one.
    connect(&TNotifications::Instance(), &TNotifications::employeeChanged, this, [this](int empId) {
        // The current row is remembered before the refresh. When RefreshRow reports success, the
        // cursor goes back to that row, clamped to the last one: on row 9 with the count fallen to
        // 9, qMin gives row 8.
        RunGuarded([&] {
            const int row = m_set->CurrentRow();
            if (m_set->RefreshRow(empId))
                m_set->MoveTo(qMin(row, m_set->RecordCount() - 1));
        });
    }, Qt::QueuedConnection);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    ToolBar1 = new QToolBar;
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(32, 32));
    outer->addWidget(ToolBar1);

    FindPanel1 = new QWidget;
    auto *fb = new QHBoxLayout(FindPanel1);
    fb->setContentsMargins(6, 3, 6, 3);
    auto *quick = new QLabel(QStringLiteral("快速搜索"));
    QFont bold = quick->font();
    bold.setBold(true);
    quick->setFont(bold);
    fb->addWidget(quick);
    fb->addSpacing(12);
    fb->addWidget(new QLabel(QStringLiteral("关键字")));
    edtKeyword = new QLineEdit;
    // The keyword is capped at 30 characters.
    edtKeyword->setMaxLength(30);
    edtKeyword->setMinimumWidth(180);
    fb->addWidget(edtKeyword);
    btnFind = new QPushButton(QStringLiteral("查找"));
    btnAdvanced = new QPushButton(QStringLiteral("高级"));
    fb->addWidget(btnFind);
    fb->addWidget(btnAdvanced);
    fb->addStretch();
    lblRec1 = new QLabel;
    fb->addWidget(lblRec1);
    outer->addWidget(FindPanel1);

    auto *split = new QSplitter(Qt::Horizontal);
    TreeView1 = new TTreeView2;
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    split->addWidget(TreeView1);
    Grid = new TDBGrid;
    Grid->SetTag(13);
    Grid->SetDataSet(m_set);
    LoadEmployeeLayout(Grid, 13, true);
    split->addWidget(Grid);
    split->setStretchFactor(1, 1);
    // Starting widths only; the stretch factor gives the grid any extra width when the window
    // grows.
    split->setSizes({200, 800});
    outer->addWidget(split, 1);

    // Those who left: red text, white on dark red when selected.
    Grid->DataSource()->setRowStyle([this](int row, int role) -> QVariant {
        // A row counts as left when its DisDate cell is non-null; other rows, and roles not listed
        // below, keep the grid's default style.
        if (m_set->CellValue(row, m_set->DisDateFld->Index()).isNull())
            return QVariant();
        switch (role) {
        case Qt::ForegroundRole: return QColor(255, 0, 0);
        case TRecordSetModel::SelectedForegroundRole: return QColor(255, 255, 255);
        case TRecordSetModel::SelectedBackgroundRole: return QColor(128, 0, 0);
        default: return QVariant();
        }
    });

    // The actions are built before the menus, which add them, and before the set's signals below
    // are connected, because UpdateActions touches these actions and m_moduleActs.
    buildActions();
    buildMenus();

    // Every command of the window goes through RunGuarded, the same way the actions do.
    connect(btnFind, &QPushButton::clicked, this, [this] { RunGuarded([this] { FindClick(); }); });
    connect(edtKeyword, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { FindClick(); }); });
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { RunGuarded([this] { AdvancedClick(); }); });
    connect(Grid, &ThxCustomGrid::OnDblClick, this, [this] { RunGuarded([this] { OpenClick(); }); });
    // Any move of the cursor or change of the rows re-runs UpdateActions, keeping the enabled
    // commands and the counter in step with the set.
    connect(m_set, &TDataSet::currentChanged, this, [this] { UpdateActions(); });
    connect(m_set, &TDataSet::wasReset, this, [this] { UpdateActions(); });
    connect(m_set, &TDataSet::rowChanged, this, [this] { UpdateActions(); });
    connect(m_set, &TDataSet::rowsRemoved, this, [this] { UpdateActions(); });
    connect(m_set, &TDataSet::rowsInserted, this, [this] { UpdateActions(); });

    // Department nodes carry their record instead of a handler.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *cur) {
        // Only department nodes carry DeptNodeRole data, and their search value is the node's
        // department code. Every other node runs the handler it was given when it was added.
        if (cur && cur->data(0, DeptNodeRole).isValid())
            nodeSelected(cur, DeptOfNode(cur).Code, gDept);
    });
    // The root passes group -2, so nodeSelected sets no field and the search runs on the reset
    // criteria alone.
    m_root = TreeView1->AddNode(nullptr, QStringLiteral("在职人员"), [this](QTreeWidgetItem *n, void *) {
        nodeSelected(n, QString(), -2);
    });
    m_root->setIcon(0, AppIcons::Icon(QStringLiteral("go-home")));
    // readOptions must come first: BuildGroups builds only the groups whose visibility it read
    // from the options.
    RunGuarded([this] {
        readOptions();
        BuildGroups();
    });
    m_root->setExpanded(true);
    TreeView1->setCurrentItem(m_root);   // runs the first search
    UpdateActions();
    edtKeyword->setFocus();
}

TEmponListFrm *TEmponListFrm::Open() { return ShowMDIChild<TEmponListFrm>(); }

// ---- actions and menus ----------------------------------------------------------------------------

void TEmponListFrm::buildActions()
{
    // Each action runs its function inside RunGuarded.
    auto make = [&](const QString &text, const char *icon, std::function<void()> fn) {
        auto *a = new QAction(AppIcons::Icon(QString::fromLatin1(icon)), text, this);
        connect(a, &QAction::triggered, this, [fn] { RunGuarded(fn); });
        return a;
    };
    actNew = make(QStringLiteral("新建"), "document-new", [this] { NewClick(); });
    actNew->setShortcut(QKeySequence::New);
    actOpen = make(QStringLiteral("打开"), "document-open", [this] { OpenClick(); });
    actDelete = make(QStringLiteral("删除"), "edit-delete", [this] { DeleteClick(); });
    actDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actRefresh = make(QStringLiteral("刷新"), "view-refresh", [this] { RefreshClick(); });
    actRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    actPrint = make(QStringLiteral("打印"), "document-print", [this] { PrintClick(); });
    actOption = make(QStringLiteral("选项"), "emblem-system", [this] { OptionClick(); });
    actImport = make(QStringLiteral("从Excel导入..."), "x-office-spreadsheet", [this] { ImportClick(); });
    actSort = make(QStringLiteral("排序"), "view-sort-ascending", [this] { Grid->SortClick(); });
    actClose = make(QStringLiteral(" 退出 "), "application-exit", [this] { close(); });
    // The caption is both the menu text and the key that ModuleAction hands to the module
    // registry, so a caption here must match the action name a module registers.
    for (const char *c : {"离职", "调职", "休假", "奖惩", "考核", "培训", "统计", "调职记录", "休假记录"}) {
        const QString caption = QString::fromUtf8(c);
        m_moduleActs.insert(caption, make(caption, "x-office-document", [this, caption] { ModuleAction(caption); }));
    }
    // The import entry is stored under its caption too, so the lookups find it, but its trigger
    // runs ImportClick and not ModuleAction.
    m_moduleActs.insert(QStringLiteral("从Excel导入..."), actImport);
    // One checkable view entry per group, in group order. Toggling one calls SetGroupVisible,
    // which does not write the options, so that choice lasts only while this window is open.
    for (int g = 0; g < GroupCount; ++g) {
        auto *a = new QAction(QString::fromUtf8(kGroups[g].viewItem), this);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, g](bool on) {
            RunGuarded([this, g, on] { SetGroupVisible(TGroup(g), on); });
        });
        m_groupActs[g] = a;
    }
    // The toolbar and find bar toggles show or hide their widgets directly; their state is not
    // stored.
    actToolbar = new QAction(QStringLiteral("工具栏"), this);
    actToolbar->setCheckable(true);
    actToolbar->setChecked(true);
    connect(actToolbar, &QAction::toggled, ToolBar1, &QWidget::setVisible);
    actFindbar = new QAction(QStringLiteral("查找栏"), this);
    actFindbar->setCheckable(true);
    actFindbar->setChecked(true);
    connect(actFindbar, &QAction::toggled, FindPanel1, &QWidget::setVisible);
}

void TEmponListFrm::buildMenus()
{
    // The same menu object serves the toolbar drop-down and the grid's context menu.
    m_hrMenu = new QMenu(QStringLiteral("人事"), this);
    for (const char *c : kHrActions)
        m_hrMenu->addAction(m_moduleActs.value(QString::fromUtf8(c)));
    m_hrMenu->addSeparator();
    m_hrMenu->addAction(m_moduleActs.value(QStringLiteral("离职")));

    // Instant popup makes a click on the button open its menu at once.
    auto dropDown = [&](const QString &text, const char *icon, QMenu *menu) {
        auto *b = new QToolButton;
        b->setText(text);
        b->setIcon(AppIcons::Icon(QString::fromLatin1(icon)));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(32, 32));
        b->setPopupMode(QToolButton::InstantPopup);
        b->setMenu(menu);
        ToolBar1->addWidget(b);
        return b;
    };
    ToolBar1->addAction(actNew);
    ToolBar1->addAction(actOpen);
    dropDown(QStringLiteral("人事"), "system-users", m_hrMenu);
    ToolBar1->addAction(actDelete);
    auto *view = new QMenu(this);
    view->addAction(actRefresh);
    view->addAction(actSort);
    view->addSeparator();
    for (QAction *a : m_groupActs)
        view->addAction(a);
    dropDown(QStringLiteral("视图"), "view-list", view);
    auto *output = new QMenu(this);
    output->addAction(actPrint);
    output->addSeparator();
    output->addAction(Grid->ActionExport2Excel());
    output->addAction(Grid->ActionExport2Html());
    dropDown(QStringLiteral("输出"), "document-send", output);
    auto *settings = new QMenu(this);
    settings->addAction(Grid->ActionColVisible());
    settings->addAction(Grid->ActionTableStyleSave());
    settings->addSeparator();
    settings->addAction(actOption);
    dropDown(QStringLiteral("设置"), "emblem-system", settings);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actClose);

    QMenu *edit = AddMergeMenu(QStringLiteral("编辑(&E)"), 1);
    edit->addAction(actNew);
    edit->addAction(actImport);
    edit->addSeparator();
    edit->addAction(actOpen);
    edit->addSeparator();
    for (const char *c : kHrActions)
        edit->addAction(m_moduleActs.value(QString::fromUtf8(c)));
    edit->addAction(m_moduleActs.value(QStringLiteral("离职")));
    edit->addSeparator();
    edit->addAction(actDelete);
    QMenu *viewMenu = AddMergeMenu(QStringLiteral("视图(&V)"), 2);
    viewMenu->addAction(actToolbar);
    viewMenu->addAction(actFindbar);
    viewMenu->addSeparator();
    viewMenu->addAction(actRefresh);
    viewMenu->addSeparator();
    viewMenu->addAction(actSort);
    viewMenu->addAction(Grid->ActionColVisible());
    viewMenu->addAction(Grid->ActionTableStyleSave());
    QMenu *query = AddMergeMenu(QStringLiteral("查询(&I)"), 2);
    query->addAction(m_moduleActs.value(QStringLiteral("调职记录")));
    query->addAction(m_moduleActs.value(QStringLiteral("休假记录")));
    QMenu *stat = AddMergeMenu(QStringLiteral("统计(&J)"), 2);
    stat->addAction(m_moduleActs.value(QStringLiteral("统计")));

    // The grid's context menu: the list's own entries around the grid's.
    QMenu *popup = Grid->PopupMenuHx();
    // Entries are inserted before the grid's first entry, so the list's own entries come first.
    // With an empty popup, first is null and each insert appends instead.
    const QList<QAction *> own = popup->actions();
    QAction *first = own.isEmpty() ? nullptr : own.first();
    popup->insertAction(first, actOpen);
    popup->insertSeparator(first);
    popup->insertMenu(first, m_hrMenu);
    popup->insertSeparator(first);
    popup->insertAction(first, actRefresh);
    popup->addSeparator();
    popup->addAction(actDelete);
}

void TEmponListFrm::UpdateActions()
{
    // A row is current only when the set is open, holds rows and has a cursor; opening, deleting
    // and the HR commands need one.
    const bool has = m_set->Active() && !m_set->IsEmpty() && m_set->CurrentRow() >= 0;
    for (QAction *a : {actOpen, actDelete})
        a->setEnabled(has);
    for (const char *c : kHrActions)
        m_moduleActs.value(QString::fromUtf8(c))->setEnabled(has);
    // "离职" stays disabled for an employee who already has a leave date.
    m_moduleActs.value(QStringLiteral("离职"))->setEnabled(has && m_set->DisDateFld->IsNull());
    for (const char *c : {"调职记录", "休假记录"})
        m_moduleActs.value(QString::fromUtf8(c))->setEnabled(has);
    // The counter reads "row / count", for example "3 / 120", and "0 / 0" while the set is closed.
    lblRec1->setText(QStringLiteral("%1 / %2").arg(has ? m_set->RecNo() : 0).arg(m_set->Active() ? m_set->RecordCount() : 0));
}

// ---- tree -------------------------------------------------------------------------------------------

QString TEmponListFrm::GroupCaption(TGroup g) const
{
    // A non-empty fixed caption wins. Otherwise the caption is the current label of the field, so
    // the 职务, 政貌 and 聘用方式 groups follow renamed labels, and event renames them again on
    // LabelsChangedEvent.
    const TGroupDef &d = kGroups[g];
    return *d.caption ? QString::fromUtf8(d.caption) : EmpLabels.Caption(QString::fromLatin1(d.label));
}

void TEmponListFrm::readOptions()
{
    for (int g = 0; g < GroupCount; ++g) {
        // Each group's visibility comes from its own options key, and its view entry is checked to
        // match.
        m_visible[g] = KeyValues.GetBool(kGroups[g].option);
        m_groupActs[g]->setChecked(m_visible[g]);
    }
}

void TEmponListFrm::SetGroupVisible(TGroup g, bool on)
{
    // Only the window's state changes here; the options dialog is what stores the choice.
    m_visible[g] = on;
    m_groupActs[g]->setChecked(on);
    BuildGroups();
}

void TEmponListFrm::BuildGroups()
{
    // Signals are blocked and the current item is cleared, so deleting and adding nodes can't fire
    // currentItemChanged and start searches.
    QSignalBlocker block(TreeView1);
    TreeView1->setCurrentItem(nullptr);
    TreeView1->clearSelection();
    const QIcon groupIcon = AppIcons::Icon(QStringLiteral("folder"));
    const QIcon itemIcon = AppIcons::Icon(QStringLiteral("x-office-document"));
    for (int g = 0; g < GroupCount; ++g) {
        // A hidden group is deleted with all its nodes. A group already built stays as it is, with
        // its expansion, and only missing groups are built, so showing a group again reads its
        // pick list or department tree afresh.
        if (!m_visible[g]) {
            delete m_groups[g];
            m_groups[g] = nullptr;
            continue;
        }
        if (m_groups[g])
            continue;
        QTreeWidgetItem *node = TreeView1->AddNode(m_root, GroupCaption(TGroup(g)));
        node->setIcon(0, groupIcon);
        m_groups[g] = node;
        if (kGroups[g].pickList < 0) {
            // Department nodes carry their record; selecting one searches its sub-tree.
            BuildDeptTree(TreeView1, node);
            continue;
        }
        // Blank pick-list lines get no node. Each node owns a copy of its line, which its handler
        // reads back as the search value.
        for (const QString &line : TPickListSet::Entries(PickLists.ListByIndex(kGroups[g].pickList))) {
            if (line.trimmed().isEmpty())
                continue;
            QTreeWidgetItem *item = TreeView1->AddOwnedNode(node, line, [this, g](QTreeWidgetItem *n, void *v) {
                nodeSelected(n, *static_cast<QString *>(v), g);
            }, NewStringRef(line));
            item->setIcon(0, itemIcon);
        }
    }
    // The groups always stand in their fixed order.
    for (int g = 0; g < GroupCount; ++g)
        if (m_groups[g]) {
            const bool open = m_groups[g]->isExpanded();
            m_root->removeChild(m_groups[g]);
            m_root->addChild(m_groups[g]);
            m_groups[g]->setExpanded(open);
        }
}

void TEmponListFrm::nodeSelected(QTreeWidgetItem *node, const QString &value, int group)
{
    Q_UNUSED(node);
    // The wait cursor is restored by Restore's destructor whenever the lambda leaves, by any path.
    RunGuarded([&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore { ~Restore() { QApplication::restoreOverrideCursor(); } } restore;
        m_where->Reset();
        TEmployeeWhere &w = *m_where;
        // The fields are in group order, so group g sets field g; for example group 2 (职称) sets
        // JobTitleFld. A negative group sets no field.
        TField *const fields[GroupCount] = {w.DeptIdFld, w.DutyFld, w.JobTitleFld, w.DiplomaFld,
                                            w.MarryFld, w.PartyFld, w.ComeFromFld, w.EmployTypeFld};
        if (group >= 0)
            fields[group]->SetValue(value);
        search();
    });
}

void TEmponListFrm::search()
{
    // The search uses whatever criteria are set, so each caller resets them first.
    m_set->Search(*m_where);
    UpdateActions();
}

// ---- commands ---------------------------------------------------------------------------------------

void TEmponListFrm::FindClick()
{
    m_where->Reset();
    // The keyword search also sets DisyesFld, which the tree searches leave at its reset value.
    m_where->DisyesFld->SetValue(true);
    m_where->KeywordFld->SetValue(edtKeyword->text().trimmed());
    search();
}

// Lets other code run a search in this list with its own criteria, on freshly reset criteria.
void TEmponListFrm::SearchWith(const std::function<void(TEmployeeWhere &)> &criteria)
{
    m_where->Reset();
    criteria(*m_where);
    search();
}

void TEmponListFrm::AdvancedClick()
{
    // The dialog's callback searches with the dialog's own criteria and reports whether rows were
    // found. The tree's current node is cleared with its signals blocked, so no node search runs
    // and no node looks chosen.
    TEmpFindFrm::Open([this](TEmployeeWhere &w) {
        const bool found = m_set->Search(w) > 0;
        UpdateActions();
        if (!found)
            InfoMessage(QStringLiteral("没有找到相关记录.\t"));
        QSignalBlocker block(TreeView1);
        TreeView1->setCurrentItem(nullptr);
        TreeView1->clearSelection();
        return found;
    }, this);
}

void TEmponListFrm::NewClick()
{
    // With the set's handlers, the profile saves through this list's rows and can move among them.
    TEmponEditFrm::Open(m_set->Handlers())->NewClick();
}

void TEmponListFrm::OpenClick()
{
    if (!m_set->Active() || m_set->IsEmpty())
        return;
    // The profile opens on the records of the grid's current row.
    TEmponEditFrm::Open(m_set->Handlers())->ShowEmployee(m_set->GetEmployees());
}

void TEmponListFrm::DeleteClick()
{
    if (!m_set->Active() || m_set->IsEmpty())
        return;
    REmployees r;
    // The current row's records are read first so the question can name the employee; nothing is
    // removed unless the operator confirms.
    m_set->ReadRecords(r);
    if (!MessageHandler()->Ask(TMessageHandler::Warning, QStringLiteral("警告"),
                               QStringLiteral("\r\n您确定要删除%1的所有信息吗?").arg(r.Employee.Name)))
        return;
    m_set->RemoveEmployeeRow(r.Employee);
}

void TEmponListFrm::RefreshClick()
{
    m_set->Refresh(m_set->IdFld);
    UpdateActions();
}

void TEmponListFrm::PrintClick() { PrintEmployeeList(*m_set, *m_where, this); }

void TEmponListFrm::OptionClick()
{
    // A modal dialog; its OK applies the choice to this list and stores it.
    TEmpListOptionFrm dlg(this, this);
    dlg.exec();
}

void TEmponListFrm::ImportClick()
{
    // Rights are checked before the import module runs. Its Changed callback refreshes the whole
    // list, because an import can add many rows.
    CheckRight(9);
    TOpenArgs a;
    a.Parent = this;
    a.Changed = [this] { RunGuarded([this] { RefreshClick(); }); };
    TModuleRegistry::Run(TModuleRegistry::ByEmpListAction(QStringLiteral("从Excel导入...")), a);
}

TOpenArgs TEmponListFrm::argsOfRow()
{
    TOpenArgs a;
    a.Parent = this;
    // Without a current row the args carry no employee and no Changed callback.
    if (m_set->Active() && !m_set->IsEmpty()) {
        a.EmpId = m_set->IdFld->AsInteger();
        a.EmpCode = m_set->CodeFld->AsString();
        a.EmpName = m_set->NameFld->AsString();
        const int id = a.EmpId;
        // The module changed the employee (a leaving, a transfer): the row shows it at once.
        a.Changed = [self = QPointer<TEmponListFrm>(this), id] {
            if (self)
                RunGuarded([&] { self->m_set->RefreshRow(id); self->UpdateActions(); });
        };
    }
    return a;
}

void TEmponListFrm::ModuleAction(const QString &action)
{
    const TOpenArgs a = argsOfRow();
    // "统计" runs without an employee; every other action needs a positive employee id.
    if (action != QLatin1String("统计") && a.EmpId <= 0)
        return;
    TModuleRegistry::Run(TModuleRegistry::ByEmpListAction(action), a);
}

bool TEmponListFrm::event(QEvent *e)
{
    // Renamed labels reach the set, the grid's column captions and the captions of the groups
    // already built; the event counts as handled.
    if (e->type() == LabelsChangedEvent) {
        m_set->ApplyLabels();
        Grid->RefreshCaptions();
        for (int g = 0; g < GroupCount; ++g)
            if (m_groups[g])
                m_groups[g]->setText(0, GroupCaption(TGroup(g)));
        return true;
    }
    return TBasicFrm::event(e);
}

// ---- options dialog ---------------------------------------------------------------------------------

TEmpListOptionFrm::TEmpListOptionFrm(TEmponListFrm *list, QWidget *parent) : TADlgFrm(parent), m_list(list)
{
    setObjectName(QStringLiteral("EmpListOptionFrm"));
    setWindowTitle(QStringLiteral("选项"));
    SetPlacement(TPlacement::CentreOnOwner);
    auto *lay = new QVBoxLayout(Body());
    auto *page = new QLabel(QStringLiteral("其他选项"));
    QFont f = page->font();
    f.setBold(true);
    page->setFont(f);
    lay->addWidget(page);
    lay->addWidget(new QLabel(QStringLiteral("是否在职员浏览中显示以下项目:")));
    CheckList = new QListWidget;
    // One checkable item per group, in group order. OkClick relies on item g being group g.
    for (int g = 0; g < TEmponListFrm::GroupCount; ++g) {
        auto *item = new QListWidgetItem(list->GroupCaption(TEmponListFrm::TGroup(g)), CheckList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(list->GroupVisible(TEmponListFrm::TGroup(g)) ? Qt::Checked : Qt::Unchecked);
    }
    lay->addWidget(CheckList);
    CheckList->setCurrentRow(0);
    CheckList->setFocus();
}

void TEmpListOptionFrm::OkClick()
{
    RunGuarded([this] {
        for (int g = 0; g < TEmponListFrm::GroupCount; ++g) {
            // Each group is applied to the list and stored under its options key, where
            // readOptions finds it the next time a list opens. Only groups whose visibility
            // changed are rebuilt or deleted by SetGroupVisible.
            const bool on = CheckList->item(g)->checkState() == Qt::Checked;
            m_list->SetGroupVisible(TEmponListFrm::TGroup(g), on);
            KeyValues.SetBool(kGroups[g].option, on);
        }
        accept();
    });
}
