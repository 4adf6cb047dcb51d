/*
 * The monthly salary sheet window: a grid per active account set showing one year and month
 * (m_ym), filtered by department, duty and employment type. reopen is the single place that reads
 * sheets. It asks once whether the month is locked, drops each page's edits, opens each set for
 * the month and filters, then applyLock sets editing, the heading and the enabled actions.
 * Commands that would reread or discard typed values first pass through resolveUnsaved, which asks
 * for each modified page whether to save or drop its values. Payslips, PDF files and bank files
 * are made from the stored values of the current page, and registered menu commands open the
 * window and run them.
 */
#include "payroll/forms/GzSheetFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "payroll/forms/GzBankFileFrm.h"
#include "payroll/forms/GzNewMonthFrm.h"
#include "payroll/forms/GzPayslipPrint.h"
#include "payroll/GzPayslip.h"
#include "report/hxRep.h"
#include "payroll/forms/GzFormKit.h"
#include "payroll/forms/GzOpenMonthFrm.h"
#include "session/FieldMask.h"
#include "session/Operator.h"
#include "system/hxProj.h"
#include "ui/controls/hxMenus.h"
#include "data/records/RecordSetModel.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/DeptPicker.h"
#include "ui/windows/EmpPicker.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QProgressDialog>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int RightSave = 46, RightDelete = 47, RightLock = 48, RightView = 51, RightExport = 10004;

void warn(const QString &text) { MessageHandler()->Show(TMessageHandler::Warning, QStringLiteral("警告"), text); }
bool askWarning(const QString &text) { return MessageHandler()->Ask(TMessageHandler::Warning, QStringLiteral("警告"), text); }
void inform(const QString &text) { MessageHandler()->Show(TMessageHandler::Information, QStringLiteral("信息"), text); }

TYearMonth today()
{
    const QDate d = QDate::currentDate();
    return {d.year(), d.month()};
}

QComboBox *pickBox(int list)
{
    auto *box = new QComboBox;
    FillPickFilter(box, list);
    box->setMinimumWidth(110);
    return box;
}

} // namespace

TgzSheetFrm::TgzSheetFrm(QWidget *parent) : TgzSheetBaseFrm(true, 20000, 20000, parent)
{
    setObjectName(QStringLiteral("gzSheetFrm"));
    // The window starts on the current calendar month.
    m_ym = today();
    // The toolbar must exist before BuildPages: the first tab's currentChanged reaches
    // updateActions, which uses ActSave and the other actions without null checks, and PageBuilt
    // inserts ActRemove into each grid's menu.
    buildToolbar();
    // The filter boxes are built before reopen, which reads cbDuty and cbEmployType.
    RunGuarded([this] { buildFilters(); });
    HintLabel()->setText(TypingHint());
    SetHeading(monthText());
    RunGuarded([this] { m_built = BuildPages(); });
    // No account set exists: the window is left unfilled, and Open uses m_built to decide whether
    // to show it.
    if (!m_built)
        return;
    for (int i = 0; i < PageCount(); ++i)
        connect(Page(i).Grid->View(), &TGridView::TypingRefused, this, [this] {
            if (m_locked)
                HintLabel()->setText(LockedHint());
        });
    // reopen is used directly because nothing can have been typed yet, so there is nothing for
    // resolveUnsaved to ask about.
    RunGuarded([this] { reopen(m_ym); });
    if (TSheetPage *p = CurrentPage())
        p->Grid->View()->setFocus();
}

QString TgzSheetFrm::TypingHint() { return QStringLiteral(" 提示: 回车跳格,上下键换行,计算项目不允许修改."); }

QString TgzSheetFrm::LockedHint() { return QStringLiteral(" 本月工资已锁定"); }

TgzSheetFrm *TgzSheetFrm::Open()
{
    // No account set: said so, nothing to show.
    return ShowMDIChildIf<TgzSheetFrm>([](const TgzSheetFrm &f) { return f.m_built; });
}

void TgzSheetFrm::buildToolbar()
{
    QToolBar *tb = ToolBar();
    // Turns a member function into a slot that runs it under RunGuarded, so a failing command is
    // caught instead of escaping the event loop.
    auto guarded = [this](void (TgzSheetFrm::*fn)()) { return [this, fn] { RunGuarded([this, fn] { (this->*fn)(); }); }; };
    ActOpen = tb->addAction(QStringLiteral("打开"), this, guarded(&TgzSheetFrm::OpenClick));
    ActNew = tb->addAction(QStringLiteral("新建"), this, guarded(&TgzSheetFrm::NewClick));
    ActDelete = tb->addAction(QStringLiteral("删除"), this, guarded(&TgzSheetFrm::DeleteClick));
    tb->addSeparator();
    ActLock = tb->addAction(QStringLiteral("锁定"), this, guarded(&TgzSheetFrm::LockClick));
    tb->addSeparator();
    ActSave = tb->addAction(QStringLiteral("保存"), this, guarded(&TgzSheetFrm::SaveClick));
    ActCancel = tb->addAction(QStringLiteral("取消"), this, guarded(&TgzSheetFrm::CancelClick));
    tb->addSeparator();
    ActPrior = tb->addAction(QStringLiteral("上月"), this, guarded(&TgzSheetFrm::PriorClick));
    ActNext = tb->addAction(QStringLiteral("下月"), this, guarded(&TgzSheetFrm::NextClick));
    ActRefresh = tb->addAction(QStringLiteral("刷新"), this, guarded(&TgzSheetFrm::RefreshClick));
    tb->addSeparator();
    ActRemove = new QAction(QStringLiteral("去除"), this);
    connect(ActRemove, &QAction::triggered, this, guarded(&TgzSheetFrm::RemoveClick));
    ActAddLeaver = new QAction(QStringLiteral("从离职库中添加"), this);
    connect(ActAddLeaver, &QAction::triggered, this, guarded(&TgzSheetFrm::AddLeaverClick));
    ActAddInService = new QAction(QStringLiteral("从在职库中添加"), this);
    connect(ActAddInService, &QAction::triggered, this, guarded(&TgzSheetFrm::AddInServiceClick));
    auto *people = new QMenu(this);
    people->addAction(ActRemove);
    people->addSeparator();
    people->addAction(ActAddLeaver);
    people->addAction(ActAddInService);
    ActPeople = AddMenuAction(tb, QStringLiteral("人员"), people);
    tb->addSeparator();
    ActPayslipPrint = new QAction(QStringLiteral("预览/打印工资条..."), this);
    connect(ActPayslipPrint, &QAction::triggered, this, guarded(&TgzSheetFrm::PayslipPrintClick));
    ActPayslipFiles = new QAction(QStringLiteral("每人一个PDF文件..."), this);
    // A separate lambda is used because PayslipFilesClick takes a folder argument and does not fit
    // the no-argument member pointer that guarded expects.
    connect(ActPayslipFiles, &QAction::triggered, this, [this] { RunGuarded([this] { PayslipFilesClick(); }); });
    auto *slips = new QMenu(this);
    slips->addAction(ActPayslipPrint);
    slips->addAction(ActPayslipFiles);
    ActPayslips = AddMenuAction(tb, QStringLiteral("工资条"), slips);
    ActBankFile = tb->addAction(QStringLiteral("银行代发"), this, guarded(&TgzSheetFrm::BankFileClick));
    tb->addSeparator();
    AddOutputActions();
    ActSave->setShortcut(QKeySequence::Save);
    ActSave->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut belongs to the whole window, not only to the tool bar: Ctrl+S is pressed
    // while typing in the grid.
    addAction(ActSave);
}

void TgzSheetFrm::buildFilters()
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("部门")));
    edtDept = new QLineEdit;
    edtDept->setReadOnly(true);
    edtDept->setMinimumWidth(200);
    // The line edit is read-only; the event filter turns a click on it into the department picker.
    edtDept->installEventFilter(this);
    row->addWidget(edtDept);
    btnDept = new QToolButton;
    btnDept->setText(QStringLiteral("..."));
    btnDept->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(btnDept);
    connect(btnDept, &QToolButton::clicked, this, [this] { RunGuarded([this] { PickDepartmentClick(); }); });
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("岗位")));
    row->addWidget(cbDuty = pickBox(2));
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("用工形式")));
    row->addWidget(cbEmployType = pickBox(8));
    row->addStretch(1);
    TopArea()->addLayout(row);
    // A choice reopens the month; when the operator keeps unsaved values, the choice goes back.
    for (QComboBox *box : {cbDuty, cbEmployType}) {
        // "applied" keeps the last index that reopened successfully. If duty 0 is applied and the
        // operator picks 3 but refuses to resolve unsaved values, OpenMonth returns false and the
        // box goes back to 0. Signals are blocked during that reset so it emits nothing.
        box->setProperty("applied", 0);
        connect(box, &QComboBox::activated, this, [this, box](int index) {
            bool opened = false;
            RunGuarded([&] { opened = OpenMonth(m_ym); });
            if (opened) {
                box->setProperty("applied", index);
            } else {
                const QSignalBlocker block(box);
                box->setCurrentIndex(box->property("applied").toInt());
            }
        });
    }
}

bool TgzSheetFrm::eventFilter(QObject *watched, QEvent *e)
{
    // A click on the department box opens the picker, as "..." does.
    if (watched == edtDept && e->type() == QEvent::MouseButtonRelease) {
        RunGuarded([this] { PickDepartmentClick(); });
        // Returning true consumes the release, so the line edit does not handle it as well.
        return true;
    }
    return TgzSheetBaseFrm::eventFilter(watched, e);
}

void TgzSheetFrm::PageBuilt(TSheetPage &page)
{
    TSheetPage *p = &page;
    connect(page.Grid, &ThxCustomGrid::OnEditChanged, this, [this, p] {
        // Any edit in the grid marks its own page, which is what IsModified, modifiedPages and
        // Save/Cancel go by.
        p->Modified = true;
        updateActions();
    });
    // A row whose formulas cannot be calculated: the failing cell and the row's header in
    // red, the reason as their tip. Such a sheet is not saved until it is put right.
    const TgzAccountableSet *set = page.Set.get();
    // Only rows with a problem are styled. For a row whose problem lies in field X, the row header
    // (f null) gets red text and cell X gets black text, both on pink with the reason as a tip;
    // the row's other cells keep the default style.
    page.Grid->DataSource()->setCellStyle([set](int row, const TField *f, int role) -> QVariant {
        if (set->RowProblem(row).isEmpty() || (f && f != set->RowProblemField(row)))
            return {};
        switch (role) {
        case Qt::ForegroundRole: return f ? QColor(Qt::black) : QColor(Qt::red);
        case Qt::BackgroundRole: return QColor(255, 150, 150);
        case Qt::ToolTipRole: return set->RowProblemText(row);
        default: return {};
        }
    });
    // The grid's menu: "去除" first, the people entries last.
    QMenu *m = page.Grid->PopupMenuHx();
    // value(0) is null for an empty menu, and insertAction with a null "before" appends, so
    // ActRemove is then simply the first entry.
    QAction *first = m->actions().value(0);
    m->insertAction(first, ActRemove);
    m->insertSeparator(first);
    m->addSeparator();
    m->addAction(ActAddLeaver);
    m->addAction(ActAddInService);
}

bool TgzSheetFrm::IsModified() const
{
    for (int i = 0; i < PageCount(); ++i)
        if (Page(i).Modified)
            return true;
    return false;
}

// Each grid's open editor is committed before Modified is read, so a value still being typed is
// part of the page before anyone decides to save or drop it.
QList<TgzSheetBaseFrm::TSheetPage *> TgzSheetFrm::modifiedPages()
{
    QList<TSheetPage *> out;
    for (int i = 0; i < PageCount(); ++i) {
        TSheetPage &p = Page(i);
        p.Grid->View()->CommitEditor();
        if (p.Modified)
            out.append(&p);
    }
    return out;
}

QString TgzSheetFrm::monthText() const
{
    // The heading reads "Y年M月工资表", followed by "(锁定)" when the month is locked.
    return QStringLiteral("%1年%2月工资表").arg(m_ym.Year).arg(m_ym.Month) + (m_locked ? QStringLiteral("(锁定)") : QString());
}

void TgzSheetFrm::reopen(const TYearMonth &ym)
{
    const TgzBusy wait;
    // The lock state is read once and given to every OpenSheet and to applyLock, so all pages
    // agree on it.
    const bool locked = TgzMonthSet::IsMonthLocked(ym);
    m_ym = ym;
    m_locked = locked;
    for (int i = 0; i < PageCount(); ++i) {
        TSheetPage &p = Page(i);
        // Typed values are discarded without asking. OpenMonth, NewClick and LockClick call
        // resolveUnsaved before they get here.
        p.Set->CancelEdits();
        p.Modified = false;
        p.Set->OpenSheet(ym.Year, ym.Month, m_deptCode, locked, 0, cbDuty->currentText(), cbEmployType->currentText());
    }
    applyLock(locked);
}

bool TgzSheetFrm::OpenMonth(const TYearMonth &ym)
{
    // OpenMonth returns false when the operator declines or a save fails; the filter callers then
    // restore their previous choice.
    if (!resolveUnsaved(modifiedPages(), QStringLiteral("打开%1年%2月").arg(ym.Year).arg(ym.Month)))
        return false;
    reopen(ym);
    return true;
}

void TgzSheetFrm::applyLock(bool locked)
{
    m_locked = locked;
    for (int i = 0; i < PageCount(); ++i)
        Page(i).Grid->SetEditing(!locked);
    HintLabel()->setText(TypingHint());
    ActLock->setText(locked ? QStringLiteral("解锁") : QStringLiteral("锁定"));
    SetHeading(monthText());
    updateActions();
}

void TgzSheetFrm::updateActions()
{
    const TSheetPage *p = CurrentPage();
    // Save and Cancel need an unlocked current page with typed values. Removing, adding and
    // deleting need an unlocked page. Lock and refresh need only a page.
    const bool modified = p && p->Modified && !m_locked;
    ActSave->setEnabled(modified);
    ActCancel->setEnabled(modified);
    for (QAction *a : {ActDelete, ActRemove, ActAddLeaver, ActAddInService})
        a->setEnabled(!m_locked && p);
    for (QAction *a : {ActLock, ActRefresh})
        a->setEnabled(p != nullptr);
}

void TgzSheetFrm::TabChanged() { updateActions(); }

bool TgzSheetFrm::savePage(TSheetPage &page)
{
    page.Grid->View()->CommitEditor();
    // SaveSheet failed. With conflicts the operator may reload, which clears Modified. In every
    // failure case this returns false so callers stop, and without a reload the typed values
    // remain marked.
    if (!page.Set->SaveSheet()) {
        // Changed meanwhile at another workstation: nothing was written; reading the sheet
        // again shows the other values (and drops what was typed here).
        if (!page.Set->LastConflicts().isEmpty()
            && ConfirmMessage(page.Set->ConflictText()
                              + QStringLiteral("\r\n\r\n要重新读取工资表吗? (本表未保存的修改将被放弃)\t"))) {
            page.Set->Reload();
            page.Modified = false;
            updateActions();
        }
        return false;
    }
    page.Modified = false;
    updateActions();
    return true;
}

bool TgzSheetFrm::resolveUnsaved(const QList<TSheetPage *> &pages, const QString &before)
{
    // For each page the operator either saves, where a failed save stops everything and pages
    // already saved stay saved, or agrees to drop. Refusing both returns false with the edits
    // kept: with two modified pages, saving the first and refusing to drop the second returns
    // false after the first is stored.
    for (TSheetPage *p : pages) {
        const QString sheet = QStringLiteral("%1年%2月工资表(%3)").arg(m_ym.Year).arg(m_ym.Month).arg(p->Account.AcountName);
        if (ConfirmMessage(QStringLiteral("\r\n%1中有未保存的修改.\r\n%2之前要保存这些修改吗?\t\t").arg(sheet, before))) {
            CheckRight(RightSave);
            if (!savePage(*p))
                return false;
            continue;
        }
        if (!ConfirmMessage(QStringLiteral("\r\n放弃%1中所做的修改吗?\t\t").arg(sheet)))
            return false;
        p->Set->CancelEdits();
        p->Modified = false;
    }
    updateActions();
    return true;
}

// ---- commands ---------------------------------------------------------------------------------

void TgzSheetFrm::OpenClick()
{
    // The month dialog gets a callback that reports whether the chosen month actually opened,
    // which depends on resolving unsaved values.
    TgzOpenMonthFrm::OpenMonth(m_ym, [this](const TYearMonth &ym) { return OpenMonth(ym); }, this);
}

void TgzSheetFrm::NewClick()
{
    CheckRight(RightSave);
    TgzNewMonthFrm::NewMonth(today(), true, this, [this](const TYearMonth &ym, bool copy) {
        // An existing month is refused before anything is asked, so the operator is not asked
        // about unsaved values for nothing.
        if (TgzMonthSet::MonthExists(ym)) {
            inform(QStringLiteral("\r\n该月份工资表已经存在,不能重复创建"));
            return false;
        }
        if (!resolveUnsaved(modifiedPages(), QStringLiteral("新建工资表")))
            return false;
        if (!TgzMonthSet::CreateMonthCopying(ym, copy))
            return false;
        reopen(ym);
        return true;
    });
}

void TgzSheetFrm::DeleteClick()
{
    CheckRight(RightDelete);
    const TYearMonth ym = m_ym;
    // A month locked when this is clicked is refused before the question is asked. A lock set at
    // another workstation afterwards makes DeleteOpenMonth refuse instead.
    if (TgzMonthSet::IsMonthLocked(ym)) {
        warn(QStringLiteral("\r\n对不起, %1年%2月工资数据已锁定.\t\t").arg(ym.Year).arg(ym.Month));
        return;
    }
    if (!askWarning(QStringLiteral("\r\n确定要删除%1年%2月工资数据吗?\t\t").arg(ym.Year).arg(ym.Month)))
        return;
    // Locked meanwhile at another workstation: the month stays.
    if (TgzMonthSet::DeleteOpenMonth(ym))
        reopen(ym);
}

void TgzSheetFrm::LockClick()
{
    CheckRight(RightLock);
    const TYearMonth ym = m_ym;
    // Unlocking needs no unsaved check: reopen cleared Modified, and a locked month's grids take
    // no typing.
    if (m_locked) {
        if (!TgzMonthSet::SetMonthLocked(ym, false))
            return;
        // Typing is possible again and formula items follow the current formulas at once.
        reopen(ym);
        warn(QStringLiteral("\r\n警告: %1年%2月工资表已解锁,数据以当前公式计算.\t").arg(ym.Year).arg(ym.Month));
        return;
    }
    // Values typed but not saved would otherwise stay on screen under a locked month and be
    // lost (or, saved later, go into it): the operator saves or drops them first.
    if (!resolveUnsaved(modifiedPages(), QStringLiteral("锁定")))
        return;
    if (!TgzMonthSet::SetMonthLocked(ym, true))
        return;
    reopen(ym);   // the stored values, as a locked month shows them
    inform(QStringLiteral("\r\n%1年%2月工资表已锁定,数据将不允许再修改.\t").arg(ym.Year).arg(ym.Month));
}

void TgzSheetFrm::SaveClick()
{
    CheckRight(RightSave);
    TSheetPage *p = CurrentPage();
    // Only the current page is saved; the other tabs keep their typed values and their Modified
    // flags.
    if (!p || m_locked)
        return;
    savePage(*p);
}

void TgzSheetFrm::CancelClick()
{
    TSheetPage *p = CurrentPage();
    if (!p)
        return;
    if (!ConfirmMessage(QStringLiteral("\r\n确定要取消所做的修改吗?\t\t")))
        return;
    // Edits are dropped and the set is read again, so the grid shows the stored values.
    p->Set->CancelEdits();
    p->Set->Reload();
    p->Modified = false;
    updateActions();
}

void TgzSheetFrm::PriorClick()
{
    // Only a month that exists is opened; otherwise the click does nothing and shows no message.
    const TYearMonth ym = m_ym.Prior();
    if (TgzMonthSet::MonthExists(ym))
        OpenMonth(ym);
}

void TgzSheetFrm::NextClick()
{
    const TYearMonth ym = m_ym.Next();
    if (TgzMonthSet::MonthExists(ym))
        OpenMonth(ym);
}

void TgzSheetFrm::RefreshClick()
{
    TSheetPage *p = CurrentPage();
    if (!p)
        return;
    p->Grid->View()->CommitEditor();
    // Only this page's unsaved values are resolved before its reread; the other tabs are left
    // alone.
    if (p->Modified && !resolveUnsaved({p}, QStringLiteral("刷新")))
        return;
    p->Set->Reload();
    p->Modified = false;
    updateActions();
}

void TgzSheetFrm::RemoveClick()
{
    CheckRight(RightSave);
    TSheetPage *p = CurrentPage();
    // Removing needs an open, non-empty and unlocked set; the row removed is the set's current
    // row.
    if (!p || m_locked || !p->Set->Active() || p->Set->IsEmpty())
        return;
    TgzAccountableSet &s = *p->Set;
    if (!askWarning(QStringLiteral("\r\n您确定要将%1在%2年%3月%4中的记录移除吗?\t\t")
                        .arg(s.EmpNameFld->AsString()).arg(m_ym.Year).arg(m_ym.Month).arg(p->Account.AcountName)))
        return;
    // The stored rows are removed by the current row's id; only when that succeeds is the row
    // dropped from the set in memory, with its pending edits cancelled first and no reread.
    if (!TgzAccountableSet::RemoveRow(p->Account.Acountable, s.IdFld->AsInteger()))
        return;
    s.CancelEdits();
    s.RemoveRow();
}

bool TgzSheetFrm::addPicked(int empId)
{
    TSheetPage *p = CurrentPage();
    bool added = false;
    // addPicked is false without a page, in a locked month, when AddEmployee fails, or when
    // RunGuarded catches an exception.
    RunGuarded([&] { added = p && !m_locked && p->Set->AddEmployee(m_ym.Year, m_ym.Month, p->Account, empId); });
    return added;
}

void TgzSheetFrm::AddInServiceClick()
{
    CheckRight(RightSave);
    // The picker calls back through a QPointer, so a window closed meanwhile answers false instead
    // of being used.
    QPointer<TgzSheetFrm> self(this);
    EmployeePicker()(this, -1, [self](const TPickedEmployee &e) { return self && self->addPicked(e.Id); });
}

void TgzSheetFrm::AddLeaverClick()
{
    // Someone who left before the month was created still has pay due for it: he is picked
    // among the leavers and gets his rows in this month and set.
    CheckRight(RightSave);
    QPointer<TgzSheetFrm> self(this);
    ScopedEmployeePicker()(this, TPickScope::Leavers, [self](const TPickedEmployee &e) { return self && self->addPicked(e.Id); });
}

void TgzSheetFrm::PickDepartmentClick()
{
    TPickedDept d;
    if (!DepartmentPicker()(this, m_deptCode, d))
        return;
    SetDepartment(d.Code, d.Path);
}

void TgzSheetFrm::SetDepartment(const QString &code, const QString &path)
{
    // The new code is set before OpenMonth because reopen reads m_deptCode. When the month does
    // not reopen, the previous code comes back and the box text is left as it was.
    const QString before = m_deptCode;
    m_deptCode = code;
    bool opened = false;
    RunGuarded([&] { opened = OpenMonth(m_ym); });
    if (!opened) {
        m_deptCode = before;
        return;
    }
    // An empty code means no department filter and clears the box.
    edtDept->setText(code.isEmpty() ? QString() : path);
}

void TgzSheetFrm::closeEvent(QCloseEvent *e)
{
    bool resolved = false;
    // Closing goes through the same save-or-drop questions; declining any of them keeps the window
    // open.
    RunGuarded([&] { resolved = resolveUnsaved(modifiedPages(), QStringLiteral("关闭")); });
    if (!resolved) {
        e->ignore();
        return;
    }
    TgzSheetBaseFrm::closeEvent(e);
}

QVector<int> TgzSheetFrm::ChosenRows()
{
    TSheetPage *p = CurrentPage();
    if (!p)
        return {};
    QSet<int> rows;
    for (const QModelIndex &i : p->Grid->View()->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    // Selected cells are reduced to distinct rows. A single row, or nothing selected, returns an
    // empty list, which means every employee; cells in rows 5 and 2 give {2, 5}.
    if (rows.size() < 2)
        return {};
    QVector<int> out(rows.cbegin(), rows.cend());
    std::sort(out.begin(), out.end());
    return out;
}

TgzSheetBaseFrm::TSheetPage *TgzSheetFrm::pageToPay(const QString &before)
{
    TSheetPage *p = CurrentPage();
    if (!p || !p->Set->Active() || p->Set->IsEmpty()) {
        inform(QStringLiteral("\r\n本月工资表中没有人员.\t"));
        return nullptr;
    }
    // What goes out is what is stored: typed values are saved (or dropped) first.
    if (!resolveUnsaved(modifiedPages().contains(p) ? QList<TSheetPage *>{p} : QList<TSheetPage *>{}, before))
        return nullptr;
    return p;
}

void TgzSheetFrm::PayslipPrintClick()
{
    CheckRight(RightView);
    CheckRight(FieldMask::MoneyRight);   // a payslip shows the amounts the sheet covers
    TSheetPage *p = pageToPay(QStringLiteral("打印工资条"));
    if (!p)
        return;
    const int group = GzPayslipGroup(p->Account.Id);
    // The group's two built-in layouts are listed before printing so the print dialog offers them.
    GzEnsurePayslipTemplates(group);
    // The payslip data are built from the current set and the chosen rows and printed with Slips
    // as the first data set and Lines as the second.
    TgzPayslipData data(*p->Set, ChosenRows());
    PrintReport({data.Slips.get(), data.Lines.get()}, group);
}

void TgzSheetFrm::PayslipFilesClick(const QString &chosenFolder)
{
    CheckRight(RightView);
    CheckRight(FieldMask::MoneyRight);
    TSheetPage *p = pageToPay(QStringLiteral("输出工资条"));
    if (!p)
        return;
    QString folder = chosenFolder;
    if (folder.isEmpty())
        folder = QFileDialog::getExistingDirectory(this, QStringLiteral("工资条文件存放的文件夹"), QDir::homePath());
    if (folder.isEmpty())
        return;
    const QVector<int> rows = ChosenRows();
    // The dialog's first maximum is a guess from the rows; the callback sets the maximum to the
    // total that GzPayslipFiles reports.
    const int total = rows.isEmpty() ? p->Set->RecordCount() : int(rows.size());
    QProgressDialog progress(QStringLiteral("正在输出工资条..."), QStringLiteral("取消"), 0, total, this);
    progress.setWindowTitle(QStringLiteral("工资条"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    const TExportResult r = GzPayslipFiles(*p->Set, rows, GzPayslipPageTitle, folder, [&](int done, int all) {
        progress.setMaximum(all);
        progress.setValue(done);
        progress.setLabelText(QStringLiteral("正在输出工资条 %1 / %2").arg(done).arg(all));
        QCoreApplication::processEvents();
        // Returning false stops the output after the current employee; the files already written
        // are kept.
        return !progress.wasCanceled();
    });
    // The dialog is closed before the result message so the two do not overlap.
    progress.reset();
    if (r.cancelled)
        inform(QStringLiteral("\r\n已取消, 已输出 %1 个工资条文件到 %2\t").arg(r.rows).arg(QDir::toNativeSeparators(folder)));
    else if (!r.ok)
        warn(QStringLiteral("\r\n%1\t").arg(r.error));
    else
        inform(QStringLiteral("\r\n已输出 %1 个工资条文件到 %2\t").arg(r.rows).arg(QDir::toNativeSeparators(folder)));
}

void TgzSheetFrm::BankFileClick()
{
    CheckRight(RightExport);
    // The bank needs the full account numbers and amounts, which the sheet covers without them.
    CheckRight(FieldMask::NumberRight);
    CheckRight(FieldMask::MoneyRight);
    TSheetPage *p = pageToPay(QStringLiteral("生成代发文件"));
    if (!p)
        return;
    // An unlocked month can still be paid out, but only after the operator confirms.
    if (!m_locked && !askWarning(QStringLiteral("\r\n本月工资尚未锁定, 确定要生成代发文件吗?\t\t")))
        return;
    TgzBankFileFrm dlg(*p->Set, ChosenRows(), QStringLiteral("%1年%2月").arg(m_ym.Year).arg(m_ym.Month), this);
    dlg.exec();
}

namespace {

// A command of the sheet in the 工资 menu: opens the sheet (or brings it up) and runs it there.
TModuleEntry sheetCommand(const QString &key, const QString &caption, void (TgzSheetFrm::*run)())
{
    TModuleEntry e;
    e.Key = key;
    e.Caption = caption;
    e.Right = RightView;
    e.MenuItems = {QStringLiteral("工资/") + caption};
    // Open brings up or creates the sheet, which returns nullptr when no account set exists; the
    // command then runs on that window.
    e.Open = [run](const TOpenArgs &) {
        if (TgzSheetFrm *f = TgzSheetFrm::Open())
            (f->*run)();
    };
    return e;
}

} // namespace

// The payslip and bank-file commands need the sheet's view right to appear; each command also
// checks its own rights when it runs.
ORG_REGISTER_MODULE(payrollPayslips, sheetCommand(QStringLiteral("payroll.payslips"), QStringLiteral("工资条"), &TgzSheetFrm::PayslipPrintClick));
ORG_REGISTER_MODULE(payrollBankFile, sheetCommand(QStringLiteral("payroll.bankfile"), QStringLiteral("银行代发"), &TgzSheetFrm::BankFileClick));

ORG_REGISTER_MODULE(payrollSheet, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("payroll.sheet");
    e.Caption = QStringLiteral("工资表");
    e.Right = 51;
    e.DeskCodes = {QStringLiteral("203")};
    e.MenuItems = {QStringLiteral("工资/工资表")};
    e.Open = [](const TOpenArgs &) { TgzSheetFrm::Open(); };
    return e;
}());
