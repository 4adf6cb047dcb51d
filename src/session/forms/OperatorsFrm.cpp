/*
 * A modal window that lists the operators held by a TOperatorSet as icons labelled with their
 * login names. The list text is the only link to a row: selectedLogin reads it, and Locate turns
 * it into an index in Rows(). One TOperatorEditorFrm is created once and reused for adding and
 * editing. It is shown through runEditor, which uses the m_run hook when one is set and exec()
 * otherwise. Buttons, double-clicks and keys all lead to the same three click methods, and
 * updateButtons ties Properties and Delete to whether anything is selected.
 */
#include "OperatorsFrm.h"
#include "ui/icons/AppIcons.h"

#include "OperatorEditorFrm.h"
#include "data/ActionGuard.h"
#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "session/Operator.h"
#include "session/OperatorSet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A person: head and shoulders.
QIcon operatorIcon()
{
    return AppIcons::Icon(QStringLiteral("avatar-default"));
}
}

TOperatorsFrm::TOperatorsFrm(QWidget *parent) : TAInfoDlgFrm(parent)
{
    setObjectName(QStringLiteral("OperatorsFrm"));
    setWindowTitle(QStringLiteral("操作员及权限"));
    // The operator set owns the rows shown below. The window reads them once, here in the
    // constructor, and afterwards only adds or removes single icons.
    m_set = std::make_unique<TOperatorSet>();
    m_editor = new TOperatorEditorFrm(this);
    // The editor offers the same rights list as everywhere else.
    m_editor->SetRightsList(RightsList());

    auto *lay = new QHBoxLayout(Body());
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("用户列表")));
    m_list = new QListWidget;
    // A static icon grid in 96×64 cells with 32 px icons. The icons rewrap when the window is
    // resized and cannot be dragged around.
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(32, 32));
    m_list->setGridSize(QSize(96, 64));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setMinimumSize(360, 240);
    left->addWidget(m_list, 1);
    lay->addLayout(left, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addSpacing(22);
    auto button = [buttons](const QString &text) {
        auto *b = new QPushButton(text);
        // No button becomes the auto-default, so Enter in the list is left to the event filter.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_props = button(QStringLiteral("属性"));
    m_add = button(QStringLiteral("添加"));
    m_delete = button(QStringLiteral("删除"));
    buttons->addStretch(1);
    lay->addLayout(buttons);

    for (const ROperatorRow &row : m_set->Rows())
        new QListWidgetItem(operatorIcon(), row.LoginId, m_list);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &TOperatorsFrm::updateButtons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { PropertiesClick(); });
    m_list->installEventFilter(this);   // Enter opens the operator, Insert adds one, Delete deletes it
    connect(m_props, &QPushButton::clicked, this, &TOperatorsFrm::PropertiesClick);
    connect(m_add, &QPushButton::clicked, this, &TOperatorsFrm::AddClick);
    connect(m_delete, &QPushButton::clicked, this, &TOperatorsFrm::DeleteClick);
    updateButtons();
}

TOperatorsFrm::~TOperatorsFrm() = default;

// Enter and Return are always consumed, even when nothing is selected, so they never reach the
// dialog's default button. Insert is always consumed too. Delete is consumed only while the Delete
// button is enabled; otherwise it goes on to the base filter.
bool TOperatorsFrm::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_list && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Selecting the current item first enables Properties through itemSelectionChanged. That
        // lets Enter open an item that has the focus but was not selected.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The item under the focus frame is the one meant, selected or not.
            if (QListWidgetItem *item = m_list->currentItem())
                item->setSelected(true);
            if (m_props->isEnabled())
                PropertiesClick();
            return true;
        }
        if (key == Qt::Key_Insert) {
            AddClick();
            return true;
        }
        if (key == Qt::Key_Delete && m_delete->isEnabled()) {
            DeleteClick();
            return true;
        }
    }
    return TAInfoDlgFrm::eventFilter(watched, e);
}

// CheckRight runs before the window is built, so a missing right never loads the operator list.
void TOperatorsFrm::Execute(QWidget *parent)
{
    CheckRight(100001);
    TOperatorsFrm frm(parent);
    frm.exec();
}

// Returns the dialog result, which the click methods compare with QDialog::Accepted.
int TOperatorsFrm::runEditor() { return m_run ? m_run(*m_editor) : m_editor->exec(); }

// Properties and Delete both need a selected item. Add is always enabled.
void TOperatorsFrm::updateButtons()
{
    const bool any = !m_list->selectedItems().isEmpty();
    m_props->setEnabled(any);
    m_delete->setEnabled(any);
}

// Returns the first selected item's login name, or an empty string when nothing is selected.
QString TOperatorsFrm::selectedLogin() const
{
    const auto items = m_list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

// The editor is reopened with what was typed until the operator is stored or the user cancels. A
// database error shows a message and the loop shows the editor again. After Clear the editor is in
// new-operator mode, so Password always has a value and value_or only supplies a type. The new
// icon goes at the end of the list and becomes current.
void TOperatorsFrm::AddClick()
{
    m_editor->Clear();
    while (runEditor() == QDialog::Accepted) {
        try {
            TOperatorEditorFrm &e = *m_editor;
            m_set->AddOperator(e.LoginId(), e.Password().value_or(QString()), e.Rights(), e.Note(), e.Contact(),
                               e.PersonName());
            auto *item = new QListWidgetItem(operatorIcon(), e.LoginId(), m_list);
            m_list->setCurrentItem(item);
            return;
        } catch (const EDatabaseError &err) {
            // The editor comes back with what was typed. A name taken meanwhile by another
            // workstation is said in words, not as the key error.
            InfoMessage(err.isUniqueViolation() ? TOperatorSet::DuplicateLoginText(m_editor->LoginId()) : err.message());
        }
    }
}

// A login name that Locate cannot find (index below zero) does nothing. Otherwise the editor is
// filled from that row and retried the same way as in AddClick. The icon text does not change,
// because the login name cannot be edited.
void TOperatorsFrm::PropertiesClick()
{
    const int at = m_set->Locate(selectedLogin());
    if (at < 0)
        return;
    m_editor->Fill(m_set->Rows()[at]);
    while (runEditor() == QDialog::Accepted) {
        try {
            TOperatorEditorFrm &e = *m_editor;
            m_set->UpdateOperator(e.LoginId(), e.Password(), e.Rights(), e.Note(), e.Contact(), e.PersonName());
            return;
        } catch (const EDatabaseError &err) {
            InfoMessage(err.message());
        }
    }
}

// The icon is removed only after the database delete has succeeded. When RunGuarded fails, the
// list stays as it was. value(0) gives null when nothing is selected, and deleting null does
// nothing.
void TOperatorsFrm::DeleteClick()
{
    const QString login = selectedLogin();
    if (m_set->Locate(login) < 0)
        return;
    if (!ConfirmDelete(login))
        return;
    if (!RunGuarded([&] { m_set->DeleteOperator(login); }))
        return;
    delete m_list->selectedItems().value(0);
    updateButtons();
}
