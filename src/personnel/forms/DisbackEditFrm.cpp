/*
 * Shows and edits one employee's leaving record and its optional re-entry in a form added as an
 * MDI child. A stacked widget holds a read-only view page, a leaving-edit page and a re-entry-edit
 * page; showPanel picks the page from m_rec, where JoutId > 0 marks a re-entry. Toolbar actions
 * move between records, open an edit page, undo, refresh or print. OkClick and CancelClick decide
 * what to do by the stack's current page. Every save, undo and navigation step uses the matching
 * TEmpbackHandlers callback when one is set, and otherwise TEmpbackSet. In entry-only mode the
 * form closes after a save or cancel, and a saved leaving is also reported through LeaveSaved.
 */
#include "personnel/forms/DisbackEditFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "personnel/Department.h"
#include "personnel/forms/DeptPickFrm.h"
#include "personnel/forms/LeavePrint.h"
#include "system/EmpLabels.h"
#include "system/PickList.h"
#include "system/hxProj.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxDateTimePicker.h"
#include "ui/windows/EmpPicker.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString str(const char *s) { return QString::fromUtf8(s); }

QString dateText(const QVariant &v) { return DateText(VarToDate(v)); }

QLineEdit *readOnlyEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    // Click-only focus keeps these boxes out of the Tab order.
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

// Rows of read-only boxes in a two-column grid: label, box, label, box.
QList<QLineEdit *> readOnlyRows(QWidget *parent, QGridLayout *g, int firstRow, const QStringList &labels)
{
    QList<QLineEdit *> edits;
    for (int i = 0; i < labels.size(); ++i) {
        auto *e = readOnlyEdit(parent);
        // Label i goes in row firstRow + i/2, in columns 0-1 for even i and 2-3 for odd i.
        // Example: nine labels fill rows 0 to 4, and the ninth sits alone in row 4, columns 0-1.
        g->addWidget(new QLabel(labels[i], parent), firstRow + i / 2, (i % 2) * 2);
        g->addWidget(e, firstRow + i / 2, (i % 2) * 2 + 1);
        edits << e;
    }
    return edits;
}

void setTexts(const QList<QLineEdit *> &edits, const QStringList &texts)
{
    // Stops at the shorter list, so extra texts or boxes are ignored.
    for (int i = 0; i < edits.size() && i < texts.size(); ++i) {
        edits[i]->setText(texts[i]);
        // Shows the start of a long text rather than its end.
        edits[i]->setCursorPosition(0);
    }
}

QString pickList(int index)
{
    // The shared pick lists are opened on first use.
    if (!PickLists.Active())
        PickLists.Open();
    return PickLists.ListByIndex(index);
}

ThxComboBox *pickBox(QWidget *parent, const QString &lines)
{
    auto *b = new ThxComboBox(parent);
    b->setEditable(true);
    b->SetItemsText(lines);
    // Index -1 leaves the editable box empty until a record's text is set.
    b->setCurrentIndex(-1);
    return b;
}

} // namespace

TDisbackEditFrm::TDisbackEditFrm(const TEmpbackHandlers &handlers, bool entryOnly, QWidget *parent)
    : TBasicFrm(parent), m_h(handlers), m_entryOnly(entryOnly)
{
    setObjectName(QStringLiteral("DisbackEditFrm"));
    setWindowTitle(str("复职"));
    const QString code = EmpLabels.Caption(QStringLiteral("Code"));
    const QString duty = EmpLabels.Caption(QStringLiteral("DutyName"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_bar = new QToolBar(this);
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    root->addWidget(m_bar);
    // Each toolbar action runs its member function under RunGuarded through a member-function
    // pointer.
    auto act = [this](const char *text, void (TDisbackEditFrm::*fn)()) {
        return m_bar->addAction(str(text), this, [this, fn] { RunGuarded([this, fn] { (this->*fn)(); }); });
    };
    act(" 新建 ", &TDisbackEditFrm::NewClick);
    m_actEdit = act("修改", &TDisbackEditFrm::EditClick);
    m_actBack = act("复职", &TDisbackEditFrm::BackClick);
    act("撤消", &TDisbackEditFrm::UndoClick);
    act("前一个", &TDisbackEditFrm::PriorClick);
    act("后一个", &TDisbackEditFrm::NextClick);
    act("刷新", &TDisbackEditFrm::RefreshClick);
    act("打印", &TDisbackEditFrm::PrintClick);
    m_bar->addAction(str("退出"), this, &QWidget::close);

    m_stack = new QStackedWidget(this);
    root->addWidget(m_stack, 1);

    // Views: the leaving, and below it the re-entry when there is one.
    auto *view = new QWidget(m_stack);
    auto *vl = new QVBoxLayout(view);
    auto *leaveBox = new QGroupBox(str("离职"), view);
    auto *lg = new QGridLayout(leaveBox);
    m_viewLeave = readOnlyRows(leaveBox, lg, 0,
                               {code, str("姓名"), str("部门"), str("职务"), str("入职日期"), str("离职日期"), str("离职原因"),
                                str("批准人"), str("离职描述")});
    vl->addWidget(leaveBox);
    m_backBox = new QGroupBox(str("复职"), view);
    auto *bg = new QGridLayout(m_backBox);
    m_viewBack = readOnlyRows(m_backBox, bg, 0, {str("复职日期"), str("复职部门"), str("复职职务"), str("复职批准"), str("复职描述")});
    vl->addWidget(m_backBox);
    vl->addStretch(1);
    // The stack pages are 0 for the views, 1 for the leaving edit and 2 for the re-entry edit;
    // Panel, showPanel, OkClick and CancelClick all rely on these indexes.
    m_stack->addWidget(view);

    // Leave edit.
    auto *le = new QWidget(m_stack);
    auto *lel = new QVBoxLayout(le);
    auto *lhead = new QGridLayout;
    m_leaveHead = readOnlyRows(le, lhead, 0, {code, str("姓名"), str("部门"), str("职务"), str("入职日期")});
    lel->addLayout(lhead);
    auto *lf = new QFormLayout;
    m_disdate = new ThxDateTimePicker(le);
    m_disdate->SetShowCheckbox(false);
    m_distype = pickBox(le, pickList(13));
    m_disman = pickBox(le, pickList(9));
    m_dismarks = new ThxMemo(le);
    lf->addRow(str("离职日期"), m_disdate);
    lf->addRow(str("离职原因"), m_distype);
    lf->addRow(str("批准人"), m_disman);
    lf->addRow(str("离职描述"), m_dismarks);
    lel->addLayout(lf, 1);
    auto *lbtn = new QHBoxLayout;
    lbtn->addStretch(1);
    m_ok = new QPushButton(str("确定"), le);
    m_cancel = new QPushButton(str("取消"), le);
    lbtn->addWidget(m_ok);
    lbtn->addWidget(m_cancel);
    lel->addLayout(lbtn);
    m_stack->addWidget(le);

    // Re-entry edit.
    auto *be = new QWidget(m_stack);
    auto *bel = new QVBoxLayout(be);
    auto *bhead = new QGridLayout;
    m_backHead = readOnlyRows(be, bhead, 0,
                              {code, str("姓名"), str("离职部门"), str("离职职务"), str("入职日期"), str("离职日期"),
                               str("离职原因"), str("离职批准人"), str("离职描述")});
    bel->addLayout(bhead);
    auto *bf = new QFormLayout;
    m_backdate = new ThxDateTimePicker(be);
    m_backdate->SetShowCheckbox(false);
    auto *deptRow = new QHBoxLayout;
    m_backDept = readOnlyEdit(be);
    // Unlike the other read-only boxes this one takes Tab focus, so OkClick can put the cursor
    // there when the department is missing.
    m_backDept->setFocusPolicy(Qt::StrongFocus);
    auto *pick = new QToolButton(be);
    pick->setText(QStringLiteral("..."));
    connect(pick, &QToolButton::clicked, this, [this] { RunGuarded([this] { pickBackDept(); }); });
    deptRow->addWidget(m_backDept, 1);
    deptRow->addWidget(pick);
    // ListByLabel is called directly here, so the lists are opened first, as pickList would do.
    if (!PickLists.Active())
        PickLists.Open();
    // The duty list is found by the duty caption from EmpLabels, the same caption used in the row
    // label.
    m_backDuty = pickBox(be, PickLists.ListByLabel(duty));
    m_backman = pickBox(be, pickList(9));
    m_backmarks = new ThxMemo(be);
    bf->addRow(str("复职日期"), m_backdate);
    bf->addRow(str("复职部门"), deptRow);
    bf->addRow(str("复职") + duty, m_backDuty);
    bf->addRow(str("复职批准"), m_backman);
    bf->addRow(str("复职描述"), m_backmarks);
    bel->addLayout(bf, 1);
    auto *bbtn = new QHBoxLayout;
    bbtn->addStretch(1);
    m_ok2 = new QPushButton(str("确定"), be);
    m_cancel2 = new QPushButton(str("取消"), be);
    bbtn->addWidget(m_ok2);
    bbtn->addWidget(m_cancel2);
    bel->addLayout(bbtn);
    m_stack->addWidget(be);

    // Both edit pages share one OkClick and one CancelClick, which tell the pages apart by the
    // stack's current index.
    for (QPushButton *b : {m_ok, m_ok2})
        connect(b, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkClick(); }); });
    for (QPushButton *b : {m_cancel, m_cancel2})
        connect(b, &QPushButton::clicked, this, [this] { RunGuarded([this] { CancelClick(); }); });
    resize(640, 460);
}

TDisbackEditFrm::TPanel TDisbackEditFrm::Panel() const
{
    const int i = m_stack->currentIndex();
    if (i == 1)
        return LeaveEdit;
    if (i == 2)
        return BackEdit;
    // Page 0 serves both views; JoutId > 0 marks a saved re-entry.
    return m_rec.JoutId > 0 ? BackView : LeaveView;
}

void TDisbackEditFrm::showPanel(TPanel p)
{
    const bool view = p == LeaveView || p == BackView;
    // The toolbar shows only with a view, so navigation cannot leave an open edit; "复职" shows only
    // for a leaving that has no re-entry.
    m_bar->setVisible(view);
    m_actBack->setVisible(p == LeaveView);
    if (view) {
        fillView();
        m_stack->setCurrentIndex(0);
    } else if (p == LeaveEdit) {
        fillLeaveEdit();
        m_stack->setCurrentIndex(1);
        m_disdate->Editor()->setFocus();
    } else {
        fillBackEdit();
        m_stack->setCurrentIndex(2);
        m_backdate->Editor()->setFocus();
    }
}

void TDisbackEditFrm::fillView()
{
    setTexts(m_viewLeave, {m_rec.EmpCode, m_rec.EmpName, DeptSet.PathOf(m_rec.OutDeptId), m_rec.OutDuty,
                           dateText(m_rec.OutDutydate), dateText(m_rec.Disdate), m_rec.Distype, m_rec.Disman, m_rec.Dismarks});
    // The re-entry texts are filled even while the box is hidden.
    m_backBox->setVisible(m_rec.JoutId > 0);
    setTexts(m_viewBack, {dateText(m_rec.Backdate), DeptSet.PathOf(m_rec.BackDeptId), m_rec.BackDuty, m_rec.Backman,
                          m_rec.Backmarks});
}

void TDisbackEditFrm::fillLeaveEdit()
{
    setTexts(m_leaveHead, {m_rec.EmpCode, m_rec.EmpName, DeptSet.PathOf(m_rec.OutDeptId), m_rec.OutDuty, dateText(m_rec.OutDutydate)});
    // An empty leaving date starts at today.
    m_disdate->SetAsDate(m_rec.Disdate.isNull() ? QVariant(QDate::currentDate()) : QVariant(VarToDate(m_rec.Disdate)));
    m_distype->setCurrentText(m_rec.Distype);
    m_disman->setCurrentText(m_rec.Disman);
    m_dismarks->setPlainText(m_rec.Dismarks);
}

void TDisbackEditFrm::fillBackEdit()
{
    setTexts(m_backHead, {m_rec.EmpCode, m_rec.EmpName, DeptSet.PathOf(m_rec.OutDeptId), m_rec.OutDuty,
                          dateText(m_rec.OutDutydate), dateText(m_rec.Disdate), m_rec.Distype, m_rec.Disman, m_rec.Dismarks});
    m_backdate->SetAsDate(m_rec.Backdate.isNull() ? QVariant(QDate::currentDate()) : QVariant(VarToDate(m_rec.Backdate)));
    // m_backDeptId is the working department code: pickBackDept changes it and OkClick saves it.
    m_backDeptId = m_rec.BackDeptId;
    m_backDept->setText(DeptSet.PathOf(m_backDeptId));
    m_backDuty->setCurrentText(m_rec.BackDuty);
    m_backman->setCurrentText(m_rec.Backman);
    m_backmarks->setPlainText(m_rec.Backmarks);
}

void TDisbackEditFrm::ShowRecord(const REmpback &r)
{
    m_rec = r;
    showPanel(r.JoutId > 0 ? BackView : LeaveView);
}

bool TDisbackEditFrm::StartLeave(int empId)
{
    REmpback r;
    // On failure m_rec and the panels stay unchanged.
    if (!TEmpbackSet::NewLeaving(empId, r))
        return false;
    m_rec = r;
    showPanel(LeaveEdit);
    return true;
}

TDisbackEditFrm *TDisbackEditFrm::OpenLeaveEntry(int empId, QWidget *parent, std::function<void(const REmpback &)> saved)
{
    // Entry-only with empty handlers: each save and undo goes to TEmpbackSet, and saving or
    // cancelling closes the form.
    auto *f = new TDisbackEditFrm(TEmpbackHandlers{}, true, parent);
    if (saved)
        connect(f, &TDisbackEditFrm::LeaveSaved, f, [saved](const REmpback &r) { saved(r); });
    if (!f->StartLeave(empId)) {
        // A form that could not start is deleted before it is shown, and the caller gets nullptr.
        delete f;
        return nullptr;
    }
    AddMDIChild(f);
    return f;
}

void TDisbackEditFrm::failed(const QString &text)
{
    MessageHandler()->Show(TMessageHandler::Error, str("错误"), QStringLiteral("\r%1\t").arg(text));
}

void TDisbackEditFrm::NewClick()
{
    // The QPointer guards the callback, which may run after the form has closed.
    QPointer<TDisbackEditFrm> self(this);
    EmployeePicker()(this, -1, [self](const TPickedEmployee &e) {
        if (self && !self->StartLeave(e.Id))
            self->failed(str("没有找到该职员"));
        // Returns true whether or not the employee was found.
        return true;
    });
}

void TDisbackEditFrm::EditClick()
{
    // An existing re-entry opens the re-entry page; otherwise the leaving is edited.
    showPanel(m_rec.JoutId > 0 ? BackEdit : LeaveEdit);
}

void TDisbackEditFrm::BackClick()
{
    // A re-entry needs a saved leaving record.
    if (m_rec.Id > 0)
        showPanel(BackEdit);
}

void TDisbackEditFrm::UndoClick()
{
    if (m_rec.Id < 1)
        return;
    // With a re-entry, only the re-entry is undone: the leaving stays, and ClearBack empties the
    // re-entry fields of the local copy before it is shown.
    if (m_rec.JoutId > 0) {
        if (!ConfirmMessage(str("\r确定要删除吗? 这将使%1恢复离职状态.").arg(m_rec.EmpName)))
            return;
        REmpback r = m_rec;
        if (!(m_h.BackUndone ? m_h.BackUndone(r) : TEmpbackSet::UndoBack(r))) {
            MessageHandler()->Show(TMessageHandler::Error, str("错误"), str("\r操作失败, 数据不完整或其它未知原因.\t"));
            return;
        }
        TEmpbackSet::ClearBack(r);
        ShowRecord(r);
        return;
    }
    if (!ConfirmMessage(str("\r确定要删除吗? 这将使%1恢复在职状态.").arg(m_rec.EmpName)))
        return;
    REmpback r = m_rec;
    if (!(m_h.LeaveUndone ? m_h.LeaveUndone(r) : TEmpbackSet::UndoLeave(r))) {
        MessageHandler()->Show(TMessageHandler::Error, str("错误"), str("\r操作失败, 数据不完整或其它未知原因.\t"));
        return;
    }
    REmpback other;
    // After the leaving itself is undone, the form moves to the prior record, else the next one,
    // using the same direction codes as PriorClick and NextClick; with neither it closes.
    if (TEmpbackSet::FetchLeaving(r.Id, 2, other) || TEmpbackSet::FetchLeaving(r.Id, 1, other))
        ShowRecord(other);
    else
        close();
}

void TDisbackEditFrm::PriorClick()
{
    REmpback r = m_rec;
    // A handler replaces the default lookup; r starts as a copy of the current record for it to
    // change.
    if (m_h.Prior ? m_h.Prior(r) : TEmpbackSet::FetchLeaving(m_rec.Id, 2, r))
        ShowRecord(r);
}

void TDisbackEditFrm::NextClick()
{
    REmpback r = m_rec;
    if (m_h.Next ? m_h.Next(r) : TEmpbackSet::FetchLeaving(m_rec.Id, 1, r))
        ShowRecord(r);
}

void TDisbackEditFrm::RefreshClick()
{
    REmpback r;
    // Direction 0 re-reads the same record by Id; an unsaved record is not looked up.
    if (m_rec.Id > 0 && TEmpbackSet::FetchLeaving(m_rec.Id, 0, r))
        ShowRecord(r);
}

void TDisbackEditFrm::PrintClick()
{
    if (m_rec.Id > 0)
        PrintLeaving(m_rec, this);
}

void TDisbackEditFrm::pickBackDept()
{
    // The current code is preselected. "不选" sets an empty code, which OkClick then refuses, and
    // the handler's Accepted result ends the picker.
    TDeptPickFrm::PickDept(m_backDeptId, [this](const RDepartment &d) {
        m_backDeptId = d.Code;
        m_backDept->setText(DeptSet.PathOf(d.Code));
        return int(QDialog::Accepted);
    }, this);
}

void TDisbackEditFrm::OkClick()
{
    // Works on a copy, so a refused or failed save leaves m_rec and the edit page as they were.
    REmpback r = m_rec;
    // Page 1 is the leaving edit; any other page reaching here is the re-entry edit.
    if (m_stack->currentIndex() == 1) {
        r.Disdate = m_disdate->AsDate();
        r.Distype = m_distype->currentText().trimmed();
        r.Disman = m_disman->currentText().trimmed();
        r.Dismarks = m_dismarks->toPlainText();
        if (r.Distype.isEmpty()) {
            InfoMessage(str("离职原因必须填写"));
            m_distype->setFocus();
            return;
        }
        if (!(m_h.LeaveSaved ? m_h.LeaveSaved(r) : TEmpbackSet::SaveLeave(r))) {
            failed(str("保存失败, 记录不存在或被删除"));
            return;
        }
        // Only a saved leaving is signalled; saving a re-entry emits nothing.
        Q_EMIT LeaveSaved(r);
    } else {
        r.Backdate = m_backdate->AsDate();
        r.BackDeptId = m_backDeptId;
        r.BackDuty = m_backDuty->currentText().trimmed();
        r.Backman = m_backman->currentText().trimmed();
        r.Backmarks = m_backmarks->toPlainText();
        if (r.BackDeptId.isEmpty()) {
            InfoMessage(str("复职部门必须填写"));
            m_backDept->setFocus();
            return;
        }
        if (r.BackDuty.isEmpty()) {
            InfoMessage(str("复职") + EmpLabels.Caption(QStringLiteral("DutyName")) + str("必须填写"));
            m_backDuty->setFocus();
            return;
        }
        if (!(m_h.BackSaved ? m_h.BackSaved(r) : TEmpbackSet::SaveBack(r))) {
            failed(str("保存失败, 记录不存在或被删除"));
            return;
        }
    }
    // Entry-only forms close after a save; others show the saved copy as the new current record.
    if (m_entryOnly) {
        close();
        return;
    }
    ShowRecord(r);
}

void TDisbackEditFrm::CancelClick()
{
    if (m_stack->currentIndex() == 1) {
        // Cancelling a leaving edit returns to the view of a saved record in full mode; a
        // never-saved leaving, or any entry-only form, closes.
        if (!m_entryOnly && m_rec.Id > 0)
            ShowRecord(m_rec);
        else
            close();
        return;
    }
    // On the re-entry page, an entry-only form with an unsaved record closes; otherwise the
    // unchanged m_rec is shown again.
    if (m_entryOnly && m_rec.Id < 1) {
        close();
        return;
    }
    ShowRecord(m_rec);
}

// Registers the form under "leave.edit" with TEmpbackSet::SaveRight, offered as the employee
// list's "离职" action.
ORG_REGISTER_MODULE(leaveEdit, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("leave.edit");
    e.Caption = QString::fromUtf8("复职");
    e.Right = TEmpbackSet::SaveRight;
    e.EmpListActions = {QString::fromUtf8("离职")};
    e.Open = [](const TOpenArgs &a) {
        // Opens only for a given employee, in entry-only mode; the caller's Changed callback is
        // copied into the lambda and called after each saved leaving.
        if (a.EmpId > 0)
            TDisbackEditFrm::OpenLeaveEntry(a.EmpId, nullptr, [changed = a.Changed](const REmpback &) {
                // The list row or profile that asked shows the leaving at once (red, no re-query).
                if (changed)
                    changed();
            });
    };
    return e;
}());
