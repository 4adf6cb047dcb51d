/*
 * Lists employees in service with an editable account-set column, filtered by the panel, by the
 * advanced find dialog or by the 账套 menu. Every load goes through open(), which remembers the
 * conditions and the account filter so that reopen() can reload the same list after cancel or
 * refresh. Changes made in the grid or by AssignSelected stay in Set until SaveClick writes them.
 * m_modified tracks pending changes, switches save, cancel and refresh on and off, and makes
 * closeEvent ask before changes are dropped. Both set menus are rebuilt from all sets at start and
 * on refresh.
 */
#include "payroll/forms/GzAccountempFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "payroll/forms/GzFormKit.h"
#include "personnel/Department.h"
#include "personnel/forms/EmpFindFrm.h"
#include "report/hxRep.h"
#include "session/Operator.h"
#include "session/OperatorRightSet.h"
#include "system/forms/OptionEditorFrm.h"
#include "system/hxProj.h"
#include "ui/controls/hxMenus.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/DeptPicker.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The employee criteria of a filter as conditions on e (employee) and ej (empjoin), each
// beginning with " and ": the employee list's criteria with the operator's departments, less
// the employee key and the leaving criteria (only employees in service are listed).
QString employeeConditions(TEmployeeWhere &w)
{
    // Pending typed values are taken into the record before its fields are changed.
    w.FlushEdits();
    // Clearing the employee key and the leave fields, then requiring Disyes to be false, limits
    // every list to employees in service, whatever the filter held.
    for (TField *f : {w.EmpIdFld, w.DisDate1Fld, w.DisDate2Fld, w.DisTypeFld, w.DismarksFld, w.DismanFld})
        f->Clear();
    w.DisyesFld->SetValue(false);
    QString where = TEmployeeSet::WhereText(w, CurrentOperatorRight);
    // For example, " where x=1" becomes " and x=1"; 7 is the length of " where ". Text that does
    // not start that way, such as an empty string, is returned unchanged.
    if (where.startsWith(QLatin1String(" where ")))
        where.replace(0, 7, QStringLiteral(" and "));
    return where;
}

} // namespace

TgzAccountempFrm::TgzAccountempFrm(QWidget *parent) : TBasicFrm(parent)
{
    setObjectName(QStringLiteral("gzAccountempFrm"));
    setWindowTitle(QStringLiteral("员工设置"));
    QVBoxLayout *root = nullptr;
    ToolBar = AddTextToolBar(this, &root);

    // The filter panel.
    QHBoxLayout *pl = AddHeadLine(this, root);
    QWidget *panel = pl->parentWidget();
    edtDept = new QLineEdit(panel);
    edtDept->setReadOnly(true);
    edtDept->setMinimumWidth(140);
    btnDept = new QPushButton(QStringLiteral("..."), panel);
    btnDept->setMaximumWidth(28);
    cbxDuty = new QComboBox(panel);
    cbxDuty->setMinimumWidth(90);
    cbxEmployType = new QComboBox(panel);
    cbxEmployType->setMinimumWidth(90);
    edtKeyword = new QLineEdit(panel);
    edtKeyword->setMaximumWidth(120);
    chkUnassigned = new QCheckBox(QStringLiteral("未设置账套"), panel);
    chkUnassigned->setChecked(true);
    btnSearch = new QPushButton(QStringLiteral("查找"), panel);
    btnAdvanced = new QPushButton(QStringLiteral("高级"), panel);
    pl->addWidget(new QLabel(QStringLiteral("部门"), panel));
    pl->addWidget(edtDept);
    pl->addWidget(btnDept);
    pl->addWidget(new QLabel(QStringLiteral("职务"), panel));
    pl->addWidget(cbxDuty);
    pl->addWidget(new QLabel(QStringLiteral("用工形式"), panel));
    pl->addWidget(cbxEmployType);
    pl->addWidget(new QLabel(QStringLiteral("关键字"), panel));
    pl->addWidget(edtKeyword);
    pl->addWidget(chkUnassigned);
    pl->addWidget(btnSearch);
    pl->addWidget(btnAdvanced);
    pl->addStretch();

    auto *gridPanel = new QWidget(this);
    root->addWidget(gridPanel, 1);
    Grid = new TEditGrid(gridPanel);
    auto *gl = new QVBoxLayout(gridPanel);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(Grid);
    Grid->SetTag(LayoutKey);
    Grid->SetDataSet(&Set);
    Grid->SetFrozenFields({QStringLiteral("EmpCode"), QStringLiteral("EmpName")});
    Grid->LoadLayout(LayoutKey);
    Grid->SetLookupEditable(QStringLiteral("AccountName"));
    // Several rows may be selected for "批量设置".
    Grid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    lblHint = new QLabel(QStringLiteral(" 提示: 请在以上表格中选择员工合适的工资账套,然后保存."));
    Progress = AddBottomLine(this, root, lblHint);

    auto guarded = [this](void (TgzAccountempFrm::*fn)()) { return Guarded(this, fn); };
    auto dropDown = [this](const QString &text, QMenu *menu) { return AddMenuAction(ToolBar, text, menu); };
    ActSave = ToolBar->addAction(QStringLiteral("保存"), this, guarded(&TgzAccountempFrm::SaveClick));
    ActCancel = ToolBar->addAction(QStringLiteral("取消"), this, guarded(&TgzAccountempFrm::CancelClick));
    ToolBar->addSeparator();
    AccountMenu = new QMenu(this);
    dropDown(QStringLiteral("账套"), AccountMenu);
    AssignMenu = new QMenu(this);
    dropDown(QStringLiteral("批量设置"), AssignMenu);
    ActRefresh = ToolBar->addAction(QStringLiteral("刷新"), this, guarded(&TgzAccountempFrm::RefreshClick));
    ToolBar->addSeparator();
    auto *output = new QMenu(this);
    ActPrint = output->addAction(QStringLiteral("打印"), this, guarded(&TgzAccountempFrm::PrintClick));
    output->addSeparator();
    output->addAction(Grid->ActionExport2Excel());
    output->addAction(Grid->ActionExport2Html());
    dropDown(QStringLiteral("输出"), output);
    auto *settings = new QMenu(this);
    settings->addAction(Grid->ActionColVisible());
    settings->addAction(Grid->ActionTableStyleSave());
    settings->addSeparator();
    settings->addAction(QStringLiteral("选项"), this, [this] { RunGuarded([this] { OpenOptions(opAll, this); }); });
    dropDown(QStringLiteral("设置"), settings);
    ToolBar->addSeparator();
    ActExit = ToolBar->addAction(QStringLiteral(" 退出 "), this, [this] { close(); });

    QMenu *menu = AddMergeMenu(QStringLiteral("员工账套(&Z)"));
    menu->addAction(ActSave);
    menu->addAction(ActCancel);
    menu->addAction(ActRefresh);
    menu->addSeparator();
    menu->addMenu(AssignMenu)->setText(QStringLiteral("批量设置"));

    // Set reports its progress to the bottom bar, and SaveClick hides the bar once the save is
    // done.
    Set.OnProgress = ProgressTo(Progress);
    connect(btnDept, &QPushButton::clicked, this, guarded(&TgzAccountempFrm::PickDeptClick));
    connect(btnSearch, &QPushButton::clicked, this, guarded(&TgzAccountempFrm::SearchClick));
    connect(edtKeyword, &QLineEdit::returnPressed, this, guarded(&TgzAccountempFrm::SearchClick));
    connect(btnAdvanced, &QPushButton::clicked, this, [this] {
        // The find dialog's callback returns true only when the search ran and listed at least one
        // employee.
        TEmpFindFrm::Open([this](TEmployeeWhere &w) {
            bool found = false;
            RunGuarded([&] {
                SearchWith(w);
                found = !Set.IsEmpty();
            });
            return found;
        }, this);
    });
    // A change typed or chosen in the grid: right 45 first, then it can be saved.
    connect(Grid, &ThxCustomGrid::OnEditChanged, this, [this] {
        if (!m_modified)
            setModified(true);
    });
    // A row change while Set is in edit mode also counts as a modification, besides the grid's own
    // edit signal.
    connect(&Set, &TDataSet::rowChanged, this, [this] {
        if (Set.Editing() && !m_modified)
            setModified(true);
    });

    setTabOrder(btnDept, cbxDuty);
    setTabOrder(cbxDuty, cbxEmployType);
    setTabOrder(cbxEmployType, edtKeyword);
    setTabOrder(edtKeyword, chkUnassigned);
    setTabOrder(chkUnassigned, btnSearch);
    setTabOrder(btnSearch, btnAdvanced);
    setTabOrder(btnAdvanced, Grid->View());

    // Departments, pick lists and set menus load before the first list. That first list holds the
    // employees in service with account filter 0, matching the ticked "未设置账套" box.
    RunGuarded([this] {
        DeptSet.Reload();
        FillPickFilter(cbxDuty, 2);
        FillPickFilter(cbxEmployType, 8);
        fillAccountMenus();
        // Without right 45 the set column cannot be edited: a try says why.
        if (!HasRight(RightAssign))
            Grid->SetColumnReadOnly(QStringLiteral("AccountName"), true);
        Where.Reset();
        open(employeeConditions(Where), 0);
    });
    // Field names are compared case-insensitively, so any spelling of the set column shows the
    // missing-right message.
    connect(Grid, &ThxCustomGrid::OnCellDblClick, this, [this](const QString &field) {
        if (field.compare(QLatin1String("AccountName"), Qt::CaseInsensitive) == 0 && !HasRight(RightAssign))
            CheckRight(RightAssign, false);
    });
    // This is set again here in case the guarded load failed before open() could set it, so save
    // and cancel always start disabled.
    setModified(false);
    edtKeyword->setFocus();
}

TgzAccountempFrm::~TgzAccountempFrm() { Grid->SetDataSet(nullptr); }

void TgzAccountempFrm::fillAccountMenus()
{
    // Both menus are cleared first, so a refresh does not add entries twice.
    AccountMenu->clear();
    AssignMenu->clear();
    for (const RgzAccount &a : TgzAccountSet::AllAccounts()) {
        // The Id is captured by value, so each menu entry keeps its own set after the loop moves
        // on.
        const int id = a.Id;
        AccountMenu->addAction(a.AcountName, this, [this, id] { RunGuarded([this, id] { ShowAccount(id); }); });
        AssignMenu->addAction(QStringLiteral("设为 %1").arg(a.AcountName), this,
                              [this, id] { RunGuarded([this, id] { AssignSelected(id); }); });
    }
    AccountMenu->addSeparator();
    // Account filter 0 lists employees without a set. The "清除账套" entry below passes 0, which
    // AssignSelected writes as a null set.
    AccountMenu->addAction(QStringLiteral("未设置账套"), this, [this] { RunGuarded([this] { ShowAccount(0); }); });
    AssignMenu->addSeparator();
    AssignMenu->addAction(QStringLiteral("清除账套"), this, [this] { RunGuarded([this] { AssignSelected(0); }); });
}

void TgzAccountempFrm::setModified(bool on)
{
    // Refresh is allowed only when nothing is pending, because reopen discards unsaved changes.
    m_modified = on;
    ActSave->setEnabled(on);
    ActCancel->setEnabled(on);
    ActRefresh->setEnabled(!on);
}

void TgzAccountempFrm::open(const QString &conditions, int accountId)
{
    m_conditions = conditions;
    m_accountId = accountId;
    // The account filter follows the callers' use: a positive Id lists that set's employees, 0
    // lists those without a set, and -1 adds no set condition.
    Set.Open(conditions, accountId);
    Set.First();
    setModified(false);
}

void TgzAccountempFrm::reopen()
{
    // The current employee's key is kept so the cursor can return to that employee after the
    // reload; it is 0 when there is no row.
    const int emp = Set.Active() && !Set.IsEmpty() ? Set.EmpIdFld->AsInteger() : 0;
    // Edits are dropped, and Set.Accounts is reopened along with the list, so the set column sees
    // sets changed since the window opened.
    Set.CancelEdits();
    Set.Accounts.Open();
    Set.Open(m_conditions, m_accountId);
    if (emp > 0)
        Set.Locate(QStringLiteral("EmpId"), emp);
    setModified(false);
}

void TgzAccountempFrm::SearchClick()
{
    Where.Reset();
    // PickDeptClick keeps the department code in the edit's "code" property; the visible text is
    // only the path.
    Where.DeptIdFld->SetValue(edtDept->property("code").toString());
    Where.DutyFld->SetValue(cbxDuty->currentText());
    Where.EmployTypeFld->SetValue(cbxEmployType->currentText());
    Where.KeywordFld->SetValue(edtKeyword->text().trimmed());
    // When the box is ticked, account filter 0 lists employees without a set. When it is not
    // ticked, -1 puts no condition on the set.
    open(employeeConditions(Where), chkUnassigned->isChecked() ? 0 : -1);
}

void TgzAccountempFrm::SearchWith(TEmployeeWhere &where) { open(employeeConditions(where), -1); }

void TgzAccountempFrm::ShowAccount(int accountId)
{
    Where.Reset();
    open(employeeConditions(Where), accountId);
}

void TgzAccountempFrm::PickDeptClick()
{
    TPickedDept picked;
    if (!DepartmentPicker()(this, edtDept->property("code").toString(), picked))
        return;
    edtDept->setProperty("code", picked.Code);
    edtDept->setText(picked.Path);
}

void TgzAccountempFrm::AssignSelected(int accountId)
{
    CheckRight(RightAssign);
    if (!Set.Active() || Set.IsEmpty())
        return;
    QList<int> rows;
    // selectedRows gives the fully selected rows. If none are selected, only the current row is
    // changed.
    for (const QModelIndex &i : Grid->View()->selectionModel()->selectedRows())
        rows << i.row();
    if (rows.isEmpty())
        rows << Set.CurrentRow();
    // Rows are visited in ascending order, and the row current before the change is restored
    // afterwards.
    std::sort(rows.begin(), rows.end());
    const int keep = Set.CurrentRow();
    // An edit in progress is posted first, so it is not lost when the cursor moves between rows.
    Set.PostEdits();
    // Controls are disabled during the loop and enabled again on both the normal path and the
    // failure path.
    Set.DisableControls();
    try {
        for (int r : rows) {
            Set.MoveTo(r);
            Set.Edit();
            // A positive Id assigns that set. 0 or below writes a null value, meaning no set.
            Set.AccountIdFld->SetValue(accountId > 0 ? QVariant(accountId) : QVariant());
            Set.Post();
        }
        Set.MoveTo(keep);
    } catch (...) {
        Set.CancelEdits();
        Set.EnableControls();
        throw;
    }
    Set.EnableControls();
    // Changes are marked pending even if every row already had this set. They stay in memory until
    // saved.
    setModified(true);
}

void TgzAccountempFrm::SaveClick()
{
    // The right is checked here too because closeEvent also reaches SaveClick, not only the
    // toolbar.
    CheckRight(RightAssign);
    Set.PostEdits();
    Set.SaveAssignments();
    Progress->hide();
    setModified(false);
}

void TgzAccountempFrm::CancelClick()
{
    if (!ConfirmMessage(QStringLiteral("\r\n确定要放弃所做的修改吗?")))
        return;
    // reopen drops the changes and reloads the list with the same filter and cursor.
    reopen();
}

void TgzAccountempFrm::RefreshClick()
{
    // The menus are rebuilt before reloading, so sets added since the window opened appear in
    // them.
    fillAccountMenus();
    reopen();
}

void TgzAccountempFrm::PrintClick()
{
    // Posting first makes the row being edited appear in the report with its new value.
    Set.PostEdits();
    PrintReport({&Set}, ReportGroup);
}

void TgzAccountempFrm::closeEvent(QCloseEvent *e)
{
    // Choices not saved yet are not dropped without asking.
    if (m_modified || Set.Editing()) {
        bool keepOpen = false;
        if (ConfirmMessage(QStringLiteral("\r\n账套设置已修改, 是否保存?")))
            keepOpen = !RunGuarded([this] { SaveClick(); });
        if (keepOpen) {
            e->ignore();
            return;
        }
        Set.CancelEdits();
    }
    TBasicFrm::closeEvent(e);
}

// Registers this window as module payroll.assign, with right 45, desk code 202 and menu path
// 工资/员工账套. Opening the module goes through ShowMDIChild.
ORG_REGISTER_MODULE(payrollAssign, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("payroll.assign");
    e.Caption = QStringLiteral("员工设置");
    e.Right = 45;
    e.DeskCodes = {QStringLiteral("202")};
    e.MenuItems = {QStringLiteral("工资/员工账套")};
    e.Open = [](const TOpenArgs &) { ShowMDIChild<TgzAccountempFrm>(); };
    return e;
}());
