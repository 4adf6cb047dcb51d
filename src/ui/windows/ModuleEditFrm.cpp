/*
 * Implements the module edit window. A toolbar sits over a stacked widget with a read-only view
 * panel on page 0 and an edit panel with OK and Cancel on page 1. Each panel is bound to its own
 * one-row data set. Each action runs guarded, checks the layout's right where one is set, and then
 * calls the subclass's hooks. UpdateActions enables each action from the bound hooks and from
 * whether the current record is stored.
 */
#include "ui/windows/ModuleEditFrm.h"

#include "data/ActionGuard.h"
#include "session/Operator.h"
#include "ui/controls/DataBinding.h"
#include "ui/windows/EditPanelKeys.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The view panel shows every field of the edit panel, none of them editable.
QList<TControlDecl> viewDecls(const QList<TControlDecl> &edit)
{
    // Every control except a memo becomes ReadOnly, and Items is cleared on all of them; memos
    // keep their kind and are made read-only after the panel is built.
    QList<TControlDecl> out = edit;
    for (TControlDecl &d : out) {
        if (d.Kind != TCtl::Memo)
            d.Kind = TCtl::ReadOnly;
        d.Items = nullptr;
    }
    return out;
}

} // namespace

TRecordEditFrm::TRecordEditFrm(const TEditLayout &layout, const std::vector<TColumnDecl> &fields, QWidget *parent)
    : TBasicFrm(parent), m_layout(layout), m_editRow(NewRecordRow(fields)), m_viewRow(NewRecordRow(fields))
{
    setWindowTitle(layout.Caption);
    setObjectName(layout.Name);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    outer->addWidget(m_toolbar);
    addAction(ActNew, QStringLiteral(" 新建 "), &TRecordEditFrm::NewClick);
    addAction(ActModify, QStringLiteral("修改"), &TRecordEditFrm::ModifyClick);
    m_toolbar->addSeparator();
    addAction(ActDelete, QStringLiteral("删除"), &TRecordEditFrm::DeleteClick);
    m_toolbar->addSeparator();
    addAction(ActPrior, QStringLiteral("前一个"), &TRecordEditFrm::PriorClick);
    addAction(ActNext, QStringLiteral("后一个"), &TRecordEditFrm::NextClick);
    addAction(ActRefresh, QStringLiteral("刷新"), &TRecordEditFrm::RefreshClick);
    m_toolbar->addSeparator();
    addAction(ActPrint, QStringLiteral("打印"), &TRecordEditFrm::PrintClick);
    m_toolbar->addSeparator();
    // Exit is added directly rather than through addAction because it only closes the window.
    ActExit = m_toolbar->addAction(QStringLiteral("退出"), this, [this] { close(); });

    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages, 1);

    // The view and edit panels use separate rows and bindings, so typing in the edit panel never
    // changes the view row; only setCurrent writes the view row.
    m_viewBinding = new TDataBinding(m_viewRow.get(), this);
    m_view = BuildBoundPanel(m_pages, m_viewRow.get(), m_viewBinding, viewDecls(layout.Controls));
    // Memos kept their kind in viewDecls, so they are made read-only here instead.
    for (QWidget *w : m_view.Controls)
        if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            memo->setReadOnly(true);
    m_pages->addWidget(m_view.Panel);

    auto *editPage = new QWidget(m_pages);
    auto *editLayout = new QVBoxLayout(editPage);
    m_editBinding = new TDataBinding(m_editRow.get(), this);
    m_edit = BuildBoundPanel(editPage, m_editRow.get(), m_editBinding, layout.Controls);
    editLayout->addWidget(m_edit.Panel, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = new QPushButton(QStringLiteral("确定"), editPage);
    CancelButton = new QPushButton(QStringLiteral("取消"), editPage);
    for (QPushButton *b : {OkButton, CancelButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    editLayout->addLayout(buttons);
    m_pages->addWidget(editPage);
    connect(OkButton, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });
    // The edit page's keys call the same OK and Cancel handlers as the buttons.
    m_keys = new TEditPanelKeys(editPage, [this] { OkClick(); }, [this] { CancelClick(); });
    resize(720, 420);
}

TRecordEditFrm::~TRecordEditFrm() = default;

void TRecordEditFrm::addAction(QAction *&a, const QString &text, void (TRecordEditFrm::*fn)())
{
    // The lambda captures the member pointer, so each toolbar action calls its own handler on this
    // window.
    a = m_toolbar->addAction(text, this, [this, fn] { (this->*fn)(); });
}

// Index 1 is the edit page because it was added to m_pages second.
bool TRecordEditFrm::EditPanelShown() const { return m_pages->currentIndex() == 1; }

int TRecordEditFrm::CurrentEmpId() const
{
    const TField *f = m_viewRow->FindField(QStringLiteral("EmpId"));
    // A record type without an EmpId column yields 0, which NewClick treats as having no current
    // employee.
    return f ? f->AsInteger() : 0;
}

void TRecordEditFrm::ShowView()
{
    m_pages->setCurrentIndex(0);
    UpdateActions();
}

void TRecordEditFrm::ShowEdit()
{
    m_pages->setCurrentIndex(1);
    UpdateActions();
    if (m_edit.First)
        m_edit.First->setFocus();
    m_keys->MarkClean();
}

void TRecordEditFrm::UpdateActions()
{
    // Without the view panel (ViewVisible cleared) its toolbar is not shown either: only
    // "确定" and "取消" are within reach.
    m_toolbar->setVisible(ViewVisible);
    // An unbound hook leaves its action without anything to do: it is disabled, never run.
    const bool stored = CurrentKey() > 0;
    // Stepping starts from a stored record: a new record opened for an employee has no place
    // among the others.
    ActPrior->setEnabled(HasHook(hkPrev) && stored);
    ActNext->setEnabled(HasHook(hkNext) && stored);
    ActDelete->setEnabled(HasHook(hkDrop) && stored);
    OkButton->setEnabled(HasHook(hkPost));
    // Modify needs no hook because it only copies the view row into the edit panel.
    ActModify->setEnabled(stored);
    ActRefresh->setEnabled(HasHook(hkReread) && stored);
    ActPrint->setEnabled(HasHook(hkPrint) && stored);
}

void TRecordEditFrm::Say(bool error, const QString &text)
{
    MessageHandler()->Show(error ? TMessageHandler::Error : TMessageHandler::Information,
                           error ? QStringLiteral("错误") : QStringLiteral("信息"),
                           QStringLiteral("\r%1\t").arg(text));
}

bool TRecordEditFrm::RequireFilled(std::initializer_list<TRequired> required)
{
    // Fields are checked in the order given and the first empty one ends the check. For example,
    // with {Kind, StartDate} both blank, only Kind's message is shown.
    for (const TRequired &q : required)
        if (m_editRow->FieldByName(q.Field)->AsString().trimmed().isEmpty())
            return Refuse(q.Focus.isEmpty() ? q.Field : q.Focus, q.Message);
    return true;
}

bool TRecordEditFrm::Refuse(const QString &field, const QString &message)
{
    Say(false, message);
    if (QWidget *w = EditControl(field))
        w->setFocus();
    return false;
}

void TRecordEditFrm::NewClick()
{
    RunGuarded([this] {
        if (m_layout.NewRight >= 0)
            CheckRight(m_layout.NewRight);
        // The picker opens on the current record's employee when there is one, else on -1. The
        // callback always answers true after PickedForNew has loaded the new record, or the
        // employee's existing one, into the edit panel.
        EmployeePicker()(this, CurrentEmpId() > 0 ? CurrentEmpId() : -1, [this](const TPickedEmployee &e) {
            PickedForNew(e);
            return true;
        });
    });
}

void TRecordEditFrm::ModifyClick()
{
    RunGuarded([this] {
        if (CurrentKey() <= 0)
            return;
        // The edit panel starts from the record the view panel shows.
        TDataSet *e = m_editRow.get();
        // CancelEdits before Edit drops whatever a previous edit left behind. The fields are
        // copied by index, which works because both rows are built from the same column list.
        e->CancelEdits();
        e->Edit();
        for (int i = 0; i < m_viewRow->FieldCount(); ++i)
            e->Fields(i)->SetValue(m_viewRow->Fields(i)->Value());
        ShowEdit();
    });
}

void TRecordEditFrm::OkClick()
{
    RunGuarded([this] {
        if (!HasHook(hkPost))
            return;
        if (m_layout.SaveRight >= 0)
            CheckRight(m_layout.SaveRight);
        // Stopped means a check has already shown its message or no hook is bound, so nothing more
        // is said; Failed means OnPost answered false.
        switch (Post()) {
        case TPostResult::Stopped:
            return;
        case TPostResult::Failed:
            Say(true, QStringLiteral("保存失败, 记录不存在或被删除"));
            return;
        case TPostResult::Saved:
            // With ViewVisible cleared, a save closes the window because the view panel is not in
            // use.
            if (ViewVisible)
                ShowView();
            else
                close();
            return;
        }
    });
}

void TRecordEditFrm::CancelClick()
{
    // A record that was never stored (key 0) has nothing to show in the view panel, so Cancel then
    // closes the window, just as it does when ViewVisible is cleared.
    m_editRow->CancelEdits();
    if (CurrentKey() > 0 && ViewVisible)
        ShowView();
    else
        close();
}

void TRecordEditFrm::PriorClick()
{
    RunGuarded([this] {
        // The view changes only when the hook found a neighbouring record; otherwise the current
        // record stays.
        if (Step(hkPrev))
            ShowView();
    });
}

void TRecordEditFrm::NextClick()
{
    RunGuarded([this] {
        if (Step(hkNext))
            ShowView();
    });
}

void TRecordEditFrm::RefreshClick()
{
    RunGuarded([this] {
        // Rereading needs a stored key; a failed reread leaves the view as it was.
        if (CurrentKey() > 0 && Reread())
            ShowView();
    });
}

void TRecordEditFrm::PrintClick()
{
    RunGuarded([this] {
        if (CurrentKey() > 0)
            PrintCurrent();
    });
}

void TRecordEditFrm::DeleteClick()
{
    RunGuarded([this] {
        if (!HasHook(hkDrop) || CurrentKey() <= 0)
            return;
        if (m_layout.DeleteRight >= 0)
            CheckRight(m_layout.DeleteRight);
        // The right is checked before the question, so a refused right never asks. A successful
        // drop closes the window and does not move to another record.
        if (!MessageHandler()->Ask(TMessageHandler::Information, QStringLiteral("确认"), m_layout.DeleteQuestion))
            return;
        if (Drop())
            close();
        else
            Say(true, QStringLiteral("没有成功撤消该记录"));
    });
}
