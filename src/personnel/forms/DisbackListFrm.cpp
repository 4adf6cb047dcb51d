/*
 * Lists leavings with their re-entries and opens the leave editor for them. The constructor builds
 * a toolbar, a find bar whose widgets are bound to the m_where criteria, and a grid over m_set,
 * then runs a first search. Every toolbar handler runs through RunGuarded. The context menu, the
 * find bar's function button and a grid double click all forward to those same toolbar actions.
 * New and Edit open TDisbackEditFrm as MDI children, with handlers taken from m_set, while Delete
 * undoes a re-entry in place.
 */
#include "personnel/forms/DisbackListFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "personnel/Department.h"
#include "personnel/forms/DisbackEditFrm.h"
#include "system/PickList.h"
#include "system/hxProj.h"
#include "ui/controls/DataBinding.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxDateTimePicker.h"
#include "ui/grid/GridView.h"
#include "ui/controls/hxMenus.h"
#include "ui/grid/hxDBGrids.h"
#include "report/hxRep.h"
#include "ui/windows/EmpPicker.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString str(const char *s) { return QString::fromUtf8(s); }

} // namespace

TDisbackListFrm::TDisbackListFrm(QWidget *parent)
    : TBasicFrm(parent), m_set(new TEmpbackSet), m_where(new TEmpbackWhere)
{
    setObjectName(QStringLiteral("DisbackListFrm"));
    setWindowTitle(str("复职记录"));
    DeptSet.Reload();
    m_set->SetTag(19);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_bar = new QToolBar(this);
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    root->addWidget(m_bar);

    m_find = new QWidget(this);
    auto *fl = new QHBoxLayout(m_find);
    auto *date1 = new ThxDateTimePicker(m_find);
    auto *date2 = new ThxDateTimePicker(m_find);
    auto *backman = new ThxComboBox(m_find);
    backman->setEditable(true);
    // The pick lists are opened on demand so that ListByIndex has data to fill the approver box.
    if (!PickLists.Active())
        PickLists.Open();
    backman->SetItemsText(PickLists.ListByIndex(9));
    // Index -1 leaves the editable approver box with no item selected.
    backman->setCurrentIndex(-1);
    auto *marks = new QLineEdit(m_find);
    fl->addWidget(new QLabel(str("复职日期"), m_find));
    fl->addWidget(date1);
    fl->addWidget(new QLabel(str("截    止"), m_find));
    fl->addWidget(date2);
    fl->addWidget(new QLabel(str("批准人"), m_find));
    fl->addWidget(backman);
    fl->addWidget(new QLabel(str("备    注"), m_find));
    fl->addWidget(marks, 1);
    auto *search = new QPushButton(str("查询"), m_find);
    auto *func = new QPushButton(str("功能▼"), m_find);
    auto *reset = new QPushButton(str("重置"), m_find);
    fl->addWidget(search);
    fl->addWidget(func);
    fl->addWidget(reset);
    root->addWidget(m_find);

    m_grid = new ThxDBGrid(this);
    m_grid->SetDataSet(m_set.get());
    m_grid->SetLayoutId(12);
    root->addWidget(m_grid, 1);
    // The function button shows the grid's own popup menu object, so the items added to that menu
    // below also appear under it.
    func->setMenu(m_grid->PopupMenuHx());

    m_binding = new TDataBinding(m_where.get(), this);
    m_binding->Bind(date1, m_where->BackDate1Fld);
    m_binding->Bind(date2, m_where->BackDate2Fld);
    m_binding->Bind(backman, m_where->BackmanFld);
    m_binding->Bind(marks, m_where->BackmarksFld);

    // Wraps a void member handler in a slot that runs it under RunGuarded. EditClick returns the
    // editor, so it does not match this member pointer type and gets its own lambda.
    auto guarded = [this](void (TDisbackListFrm::*fn)()) {
        return [this, fn] { RunGuarded([this, fn] { (this->*fn)(); }); };
    };
    auto *actNew = m_bar->addAction(str("新建"), this, guarded(&TDisbackListFrm::NewClick));
    auto *actEdit = m_bar->addAction(str("修改"), this, [this] { RunGuarded([this] { EditClick(); }); });
    auto *actDelete = m_bar->addAction(str("删除"), this, guarded(&TDisbackListFrm::DeleteClick));
    auto *actRefresh = m_bar->addAction(str("刷新"), this, guarded(&TDisbackListFrm::RefreshClick));
    AddMenuButton(m_bar, str("导出"), {m_grid->ActionExport2Excel(), m_grid->ActionExport2Html()});
    m_bar->addAction(str("打印"), this, guarded(&TDisbackListFrm::PrintClick));
    AddMenuButton(m_bar, str("设置"), {m_grid->ActionColVisible(), m_grid->ActionTableStyleSave()});
    m_bar->addAction(str(" 退出 "), this, &QWidget::close);
    connect(search, &QPushButton::clicked, this, guarded(&TDisbackListFrm::SearchClick));
    connect(reset, &QPushButton::clicked, this, guarded(&TDisbackListFrm::ResetClick));

    // Context menu: 添加, 修改, the grid's own items, 删除...
    QMenu *popup = m_grid->PopupMenuHx();
    // New items go before the grid's first item. When the menu is empty, first is null and
    // insertAction appends them instead.
    QAction *first = popup->actions().isEmpty() ? nullptr : popup->actions().first();
    auto *add = new QAction(str("添加"), popup);
    auto *edit = new QAction(str("修改"), popup);
    // Context entries trigger the toolbar actions rather than the handlers, so they share the same
    // guarding.
    connect(add, &QAction::triggered, actNew, &QAction::trigger);
    connect(edit, &QAction::triggered, actEdit, &QAction::trigger);
    popup->insertAction(first, add);
    popup->insertAction(first, edit);
    popup->insertSeparator(first);
    popup->addSeparator();
    auto *del = popup->addAction(str("删除..."));
    connect(del, &QAction::triggered, actDelete, &QAction::trigger);
    connect(m_grid, &ThxCustomGrid::OnDblClick, actEdit, &QAction::trigger);

    QMenu *view = AddMergeMenu(str("视图(&V)"));
    QAction *tb = view->addAction(str("工具栏"));
    tb->setCheckable(true);
    tb->setChecked(true);
    connect(tb, &QAction::toggled, m_bar, &QWidget::setVisible);
    QAction *fb = view->addAction(str("查找栏"));
    fb->setCheckable(true);
    fb->setChecked(true);
    connect(fb, &QAction::toggled, m_find, &QWidget::setVisible);
    view->addSeparator();
    view->addAction(actRefresh);
    view->addSeparator();
    view->addAction(m_grid->ActionSort());
    view->addAction(m_grid->ActionColVisible());
    view->addAction(m_grid->ActionTableStyleSave());

    RunGuarded([this] { SearchClick(); });
    date1->setFocus();
}

TDisbackListFrm::~TDisbackListFrm()
{
    // The grid is a child widget that the base class deletes after the m_set member has already
    // been destroyed, so it is detached here to keep it from reaching the freed set.
    m_grid->SetDataSet(nullptr);
}

void TDisbackListFrm::SearchClick()
{
    m_set->Search(*m_where);
}

void TDisbackListFrm::ResetClick()
{
    m_where->Reset();
}

void TDisbackListFrm::NewClick()
{
    // The picker calls back later. The guarded pointer turns null if the list has closed in the
    // meantime, and then the callback opens nothing.
    QPointer<TDisbackListFrm> self(this);
    EmployeePicker()(this, -1, [self](const TPickedEmployee &e) {
        if (!self)
            return true;
        // An editor opened from the list is not entry-only, so it stays open after saving. When
        // StartLeave finds no such employee, the editor is deleted and false goes back to the
        // picker.
        auto *f = new TDisbackEditFrm(TEmpbackHandlers::Of(*self->m_set), false);
        if (!f->StartLeave(e.Id)) {
            delete f;
            return false;
        }
        AddMDIChild(f);
        return true;
    });
}

TDisbackEditFrm *TDisbackListFrm::EditClick()
{
    // Returns null and opens nothing when the set is closed or has no rows. Otherwise the current
    // row is copied into r and shown, and the editor is returned to the caller.
    if (!m_set->Active() || m_set->IsEmpty())
        return nullptr;
    REmpback r;
    m_set->ReadRecord(r);
    auto *f = new TDisbackEditFrm(TEmpbackHandlers::Of(*m_set), false);
    f->ShowRecord(r);
    AddMDIChild(f);
    return f;
}

void TDisbackListFrm::DeleteClick()
{
    if (!m_set->Active() || m_set->IsEmpty())
        return;
    REmpback r;
    m_set->ReadRecord(r);
    // Only rows with a re-entry (JoutId of 1 or more) can be deleted. A row with JoutId 0 is a
    // bare leaving, and the message points to the editor's 撤消 for it.
    if (r.JoutId < 1) {
        InfoMessage(str("该记录没有复职信息, 无需删除. 要撤消离职请在 \"修改\" 中使用 \"撤消\"."));
        return;
    }
    // Deleting removes the re-entry through BackUndone, which the prompt describes as putting the
    // employee back into leave status. CanUndoBack can stop this before the prompt appears.
    if (!TEmpbackSet::CanUndoBack(r))
        return;
    if (!ConfirmMessage(str("\r确定要删除吗? 这将使%1恢复离职状态.").arg(r.EmpName)))
        return;
    if (!m_set->BackUndone(r))
        MessageHandler()->Show(TMessageHandler::Error, str("错误"), str("\r操作失败, 数据不完整或其它未知原因.\t"));
}

void TDisbackListFrm::RefreshClick()
{
    m_set->Refresh(m_set->IdFld);
}

void TDisbackListFrm::PrintClick()
{
    PrintReport({m_set.get(), m_where.get()}, 19);
}

// Registers the list as a module. Its Open entry ignores the open arguments and shows the form
// through ShowMDIChild.
ORG_REGISTER_MODULE(leaveList, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("leave.list");
    e.Caption = QString::fromUtf8("复职记录");
    e.DeskCodes = {QStringLiteral("103")};
    e.MenuItems = {QString::fromUtf8("人事/离职记录")};
    e.Open = [](const TOpenArgs &) { ShowMDIChild<TDisbackListFrm>(); };
    return e;
}());
