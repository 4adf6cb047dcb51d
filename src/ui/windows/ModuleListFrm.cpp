/*
 * Builds and runs a module's list window: a toolbar, a criteria panel bound to the where row, a
 * grid over the query set, and merged Edit and View menus. Build is called with the layout, set
 * and where before the window is used. It keeps those as pointers and builds the toolbar before
 * the menus, which reuse the toolbar's actions. The record actions call the subclass's DoNew,
 * DoEdit, DoDelete, DoSearch and DoRefresh inside a guard.
 */
#include "ui/windows/ModuleListFrm.h"

#include "system/Notifications.h"

#include "data/ActionGuard.h"
#include "report/hxRep.h"
#include "system/forms/OptionEditorFrm.h"
#include "ui/controls/DataBinding.h"
#include "ui/controls/hxMenus.h"
#include "ui/grid/hxDBGrids.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

void PrintModuleReport(const QList<TDataSet *> &sets, int group)
{
    PrintReport(sets, group);
}

TModuleListFrm::TModuleListFrm(QWidget *parent) : TBasicFrm(parent) {}

void TModuleListFrm::Build(const TListLayout &layout, TQuerySet *set, TModuleWhere *where)
{
    // The set and where are kept as raw pointers that handlers such as the employeeChanged one use
    // later, so they must live as long as the window.
    m_layout = layout;
    m_set = set;
    m_where = where;
    // Rows show their employee's name, department and post: when one of them changed elsewhere
    // (a transfer, a leaving), the list reads its rows again.
    connect(&TNotifications::Instance(), &TNotifications::employeeChanged, this, [this](int empId) {
        // The connection is queued, so this check runs from the event loop after the signal's
        // emitter has returned.
        RunGuarded([&] {
            // An inactive set, or one without an EmpId column, never refreshes. Otherwise the
            // first matching row triggers one refresh and ends the scan; for example, employee 17
            // on rows 3 and 9 causes a single refresh.
            const TField *emp = m_set->Active() ? m_set->FindField(QStringLiteral("EmpId")) : nullptr;
            if (!emp)
                return;
            for (int r = 0; r < m_set->RecordCount(); ++r)
                if (VarToInt(m_set->CellValue(r, emp)) == empId) {
                    DoRefresh();
                    return;
                }
        });
    }, Qt::QueuedConnection);
    setWindowTitle(layout.Caption);
    setObjectName(layout.Name);
    // The report group is stored as the set's tag.
    set->SetTag(layout.ReportGroup);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    outer->addWidget(m_toolbar);

    // The criteria panel: the declared controls, then the three buttons.
    m_binding = new TDataBinding(where, this);
    m_find = BuildBoundPanel(this, where, m_binding, layout.Criteria, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SearchButton = new QPushButton(QStringLiteral("查询"), m_find.Panel);
    ResetButton = new QPushButton(QStringLiteral("重置"), m_find.Panel);
    FunctionButton = new QPushButton(QStringLiteral("功能▼"), m_find.Panel);
    for (QPushButton *b : {SearchButton, ResetButton, FunctionButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // The buttons take a new last row that spans every column. For example, a grid of 4 rows and 3
    // columns gets them in row 4, columns 0 to 2.
    if (auto *grid = qobject_cast<QGridLayout *>(m_find.Panel->layout()))
        grid->addLayout(buttons, grid->rowCount(), 0, 1, grid->columnCount());
    outer->addWidget(m_find.Panel);
    connect(SearchButton, &QPushButton::clicked, this, [this] { SearchClick(); });
    connect(ResetButton, &QPushButton::clicked, this, [this] { ResetClick(); });

    auto *gridPanel = new QWidget(this);
    outer->addWidget(gridPanel, 1);
    m_grid = new ThxGridcx(this, layout.LayoutKey, set, gridPanel);
    // A double-click on a row does the same as 修改.
    connect(m_grid, &ThxCustomGrid::OnDblClick, this, [this] { EditClick(); });
    connect(FunctionButton, &QPushButton::clicked, this, [this] {
        m_grid->PopupMenuHx()->popup(FunctionButton->mapToGlobal(QPoint(0, FunctionButton->height())));
    });

    // buildToolbar needs m_grid for its export and settings actions, and buildMenus reuses the
    // toolbar's actions, so the grid must exist first and the toolbar must be built before the
    // menus.
    buildToolbar();
    buildMenus();
}

void TModuleListFrm::buildToolbar()
{
    ActNew = m_toolbar->addAction(QStringLiteral("新建"), this, [this] { NewClick(); });
    ActEdit = m_toolbar->addAction(QStringLiteral("修改"), this, [this] { EditClick(); });
    ActDelete = m_toolbar->addAction(QStringLiteral("删除"), this, [this] { DeleteClick(); });
    m_toolbar->addSeparator();
    ActRefresh = m_toolbar->addAction(QStringLiteral("刷新"), this, [this] { RefreshClick(); });
    m_toolbar->addSeparator();

    // "导出" and "设置" drop their menus down when clicked.
    auto dropDown = [this](const QString &text, QMenu *menu) {
        QAction *a = m_toolbar->addAction(text);
        a->setMenu(menu);
        // InstantPopup opens the menu on a plain click instead of needing the arrow.
        if (auto *b = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(a)))
            b->setPopupMode(QToolButton::InstantPopup);
        return a;
    };
    auto *exportMenu = new QMenu(this);
    exportMenu->addAction(m_grid->ActionExport2Excel());
    exportMenu->addAction(m_grid->ActionExport2Html());
    ActExport = dropDown(QStringLiteral("导出"), exportMenu);
    ActPrint = m_toolbar->addAction(QStringLiteral("打印"), this, [this] { PrintClick(); });
    auto *settings = new QMenu(this);
    settings->addAction(m_grid->ActionColVisible());
    settings->addAction(m_grid->ActionTableStyleSave());
    settings->addSeparator();
    ActOptions = settings->addAction(QStringLiteral("选项"), this, [this] { OptionsClick(); });
    // 选项 is hidden when the layout declares no option pages; OptionsClick checks the same
    // condition again.
    ActOptions->setVisible(m_layout.OptionPages != 0);
    ActSettings = dropDown(QStringLiteral("设置"), settings);
    m_toolbar->addSeparator();
    ActExit = m_toolbar->addAction(QStringLiteral(" 退出 "), this, [this] { close(); });

    // The grid's own menu gets the record actions.
    AddRecordItems(m_grid->PopupMenuHx(), this, [this] { NewClick(); }, [this] { EditClick(); },
                   [this] { DeleteClick(); }, m_layout.DeleteLastInPopup);
}

void TModuleListFrm::buildMenus()
{
    EditMenu = AddMergeMenu(QStringLiteral("编辑(&E)"), 1);
    EditMenu->addAction(ActNew);
    EditMenu->addAction(ActEdit);
    EditMenu->addAction(ActDelete);
    ViewMenu = AddMergeMenu(QStringLiteral("视图(&V)"), 2);
    ActToolBar = ViewMenu->addAction(QStringLiteral("工具栏"));
    ActFindBar = ViewMenu->addAction(QStringLiteral("查找栏"));
    for (QAction *a : {ActToolBar, ActFindBar})
        a->setCheckable(true);
    connect(ActToolBar, &QAction::triggered, this, [this](bool on) { m_toolbar->setVisible(on); });
    connect(ActFindBar, &QAction::triggered, this, [this](bool on) { m_find.Panel->setVisible(on); });
    // The check marks follow the panels each time the menu opens.
    connect(ViewMenu, &QMenu::aboutToShow, this, [this] {
        ActToolBar->setChecked(m_toolbar->isVisible());
        ActFindBar->setChecked(m_find.Panel->isVisible());
    });
    ViewMenu->addSeparator();
    ViewMenu->addAction(ActRefresh);
    ViewMenu->addSeparator();
    ViewMenu->addAction(m_grid->ActionSort());
    ViewMenu->addAction(m_grid->ActionColVisible());
    ViewMenu->addAction(m_grid->ActionTableStyleSave());
}

void TModuleListFrm::showEvent(QShowEvent *e)
{
    TBasicFrm::showEvent(e);
    // Focus goes to the first criteria control only on the first show, so showing the window again
    // leaves focus where the user put it.
    if (!m_focused && m_find.First) {
        m_focused = true;
        m_find.First->setFocus();
    }
}

void TModuleListFrm::SearchClick()
{
    RunGuarded([this] { DoSearch(); });
    // The criteria controls' item lists are reloaded after every search, outside the guard, so
    // they are reloaded even when the search fails.
    ReloadPanelItems(m_find, m_layout.Criteria);
}

// Reset clears only the criteria; the grid keeps its rows until the next search.
void TModuleListFrm::ResetClick() { m_where->Reset(); }

void TModuleListFrm::NewClick()
{
    RunGuarded([this] {
        if (m_layout.NewRight >= 0)
            CheckRight(m_layout.NewRight);
        DoNew();
    });
}
void TModuleListFrm::EditClick() { RunGuarded([this] { DoEdit(); }); }
void TModuleListFrm::DeleteClick() { RunGuarded([this] { DoDelete(); }); }

void TModuleListFrm::RefreshClick()
{
    RunGuarded([this] {
        // Refresh on a set that has never been opened runs a search with the current criteria
        // instead.
        if (m_set->Active())
            DoRefresh();
        else
            DoSearch();
    });
}

void TModuleListFrm::PrintClick()
{
    // The set and the criteria row both go to the report under the layout's report group.
    RunGuarded([this] { PrintModuleReport({m_set, m_where}, m_layout.ReportGroup); });
}

void TModuleListFrm::OptionsClick()
{
    // Does nothing when the layout declares no option pages, even when called directly.
    if (m_layout.OptionPages != 0)
        OpenOptions(m_layout.OptionPages, this);
}
