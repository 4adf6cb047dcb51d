/*
 * A dialog for adding or editing one operator: login name, person, contact, note, password and a
 * checkable list of rights. Clear prepares it for a new operator and Fill for an existing one, and
 * the m_existing flag they set decides how Password and OkClick behave. Each right's number is
 * stored on its list item, so SetRights and Rights convert between the rights text and the check
 * boxes. SetRightsList must run before Clear or Fill, because SetRights only walks the items that
 * already exist. OkClick validates the fields and only then accepts; the caller reads the getters
 * and stores the values.
 */
#include "OperatorEditorFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "session/OperatorSet.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

TOperatorEditorFrm::TOperatorEditorFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("OperatorEditorFrm"));
    setWindowTitle(QStringLiteral("操作员属性"));
    auto *lay = new QHBoxLayout(Body());
    auto *form = new QFormLayout;
    // Builds a line edit limited to maxLength characters. When masked is true it hides what is
    // typed, which the two password fields use.
    auto edit = [](int maxLength, bool masked = false) {
        auto *e = new ThxEdit;
        e->setMaxLength(maxLength);   // the operator table's column widths
        if (masked)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    form->addRow(QStringLiteral("登陆名"), m_login = edit(50));
    form->addRow(QStringLiteral("姓名"), m_name = edit(50));
    form->addRow(QStringLiteral("联系方式"), m_contact = edit(50));
    m_note = new ThxMemo;
    m_note->setFixedHeight(80);
    form->addRow(QStringLiteral("备注"), m_note);
    form->addRow(QStringLiteral("密码"), m_pw = edit(50, true));
    form->addRow(QStringLiteral("验证密码"), m_pw2 = edit(50, true));
    m_login->setMinimumWidth(180);
    auto *leftCol = new QVBoxLayout;
    leftCol->addLayout(form);
    leftCol->addStretch(1);
    lay->addLayout(leftCol);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("权限")));
    m_rights = new QListWidget;
    // The fifty rights in columns, all in view: top to bottom, then the next column.
    m_rights->setFlow(QListView::TopToBottom);
    m_rights->setWrapping(true);
    m_rights->setResizeMode(QListView::Adjust);
    m_rights->setMinimumSize(480, 440);
    right->addWidget(m_rights, 1);
    lay->addLayout(right, 1);
    // Double-clicking an item flips its check box, so a right can be toggled without hitting the
    // small box itself.
    connect(m_rights, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    // Fills the list from RightsList() straight away. SetRightsList clears the list first, so a
    // caller that sets the list again replaces these items rather than adding to them.
    SetRightsList(RightsList());
    // The dialog opens at its size hint, but never smaller than 820×540.
    resize(sizeHint().expandedTo(QSize(820, 540)));
}

void TOperatorEditorFrm::SetRightsList(const QList<TRightItem> &rights)
{
    m_rights->clear();
    for (const TRightItem &r : rights) {
        auto *item = new QListWidgetItem(r.Caption, m_rights);
        item->setData(Qt::UserRole, r.No);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Every column as wide as the longest text with its check box, so that no text runs into
    // the next column's boxes.
    int widest = 0;
    const QFontMetrics fm = m_rights->fontMetrics();
    for (const TRightItem &r : rights)
        widest = std::max(widest, fm.horizontalAdvance(r.Caption));
    const int box = m_rights->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_rights);
    // One grid cell for every item. For example, a 100 px longest caption and a 13 px indicator
    // give cells 137 px wide and eight pixels taller than a text line.
    const QSize cell(widest + box + 24, fm.height() + 8);
    m_rights->setGridSize(cell);
    // Three columns side by side without a scroll bar.
    m_rights->setMinimumWidth(3 * cell.width() + 2 * m_rights->frameWidth() + 4);
}

void TOperatorEditorFrm::Clear()
{
    // Puts the dialog in new-operator mode. Password then always returns the typed text, and
    // OkClick checks whether the name is already taken.
    m_existing = false;
    m_login->clear();
    m_login->setReadOnly(false);
    for (ThxEdit *e : {m_name, m_contact, m_pw, m_pw2})
        e->clear();
    m_note->clear();
    m_pw->setPlaceholderText(QString());
    m_pw2->setPlaceholderText(QString());
    SetRights(QString());
    m_login->setFocus();
}

void TOperatorEditorFrm::Fill(const ROperatorRow &row)
{
    // Puts the dialog in existing-operator mode. The login name becomes read-only, so the name
    // that PropertiesClick passes to UpdateOperator is the one the row was loaded with.
    m_existing = true;
    m_login->setText(row.LoginId);
    m_login->setReadOnly(true);
    m_name->setText(row.Name);
    m_contact->setText(row.Contact);
    m_note->setPlainText(row.Note);
    m_pw->clear();
    m_pw2->clear();
    m_pw->setPlaceholderText(QStringLiteral("不修改请留空"));
    m_pw2->setPlaceholderText(QStringLiteral("不修改请留空"));
    SetRights(row.Rights);
    m_name->setFocus();
}

// The name is trimmed, so a name of only spaces counts as empty in OkClick.
QString TOperatorEditorFrm::LoginId() const { return m_login->text().trimmed(); }
QString TOperatorEditorFrm::PersonName() const { return m_name->text(); }
QString TOperatorEditorFrm::Contact() const { return m_contact->text(); }
QString TOperatorEditorFrm::Note() const { return m_note->toPlainText(); }

// For an existing operator, typing in either field makes the typed password the new one. OkClick
// has already made sure both fields agree. A new operator always gets a value, even an empty one.
std::optional<QString> TOperatorEditorFrm::Password() const
{
    if (m_existing && m_pw->text().isEmpty() && m_pw2->text().isEmpty())
        return std::nullopt;
    return m_pw->text();
}

// Walks the list in order and writes each checked right's number between commas. For example, with
// 3 and 7 checked the result is ",3,,7,".
QString TOperatorEditorFrm::Rights() const
{
    QString text;
    for (int i = 0; i < m_rights->count(); ++i) {
        const QListWidgetItem *item = m_rights->item(i);
        if (item->checkState() == Qt::Checked)
            text += QStringLiteral(",%1,").arg(item->data(Qt::UserRole).toInt());
    }
    return text;
}

// Checks exactly the items whose number RightsTextHas finds in rightsText and unchecks all the
// others. The items themselves, and their order, stay as they are.
void TOperatorEditorFrm::SetRights(const QString &rightsText)
{
    for (int i = 0; i < m_rights->count(); ++i) {
        QListWidgetItem *item = m_rights->item(i);
        const bool on = RightsTextHas(rightsText, item->data(Qt::UserRole).toInt());
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Each opening starts at the top of the list with nothing selected.
    m_rights->clearSelection();
    m_rights->setCurrentRow(-1);
    m_rights->scrollToTop();
}

// Checks run in a fixed order: a login name is present, the name is not taken (new operators
// only), and both password fields match. The first check that fails shows a message, moves the
// focus and keeps the dialog open.
void TOperatorEditorFrm::OkClick()
{
    if (LoginId().isEmpty()) {
        InfoMessage(QStringLiteral("必须填写登陆名."));
        m_login->setFocus();
        return;
    }
    // A taken name is refused here, in words, rather than by the database's key error.
    if (!m_existing) {
        bool taken = false;
        // When RunGuarded reports a failure, the dialog stays open and nothing is accepted.
        if (!RunGuarded([&] { taken = TOperatorSet::LoginExists(LoginId()); }))
            return;
        if (taken) {
            InfoMessage(TOperatorSet::DuplicateLoginText(LoginId()));
            m_login->setFocus();
            m_login->selectAll();
            return;
        }
    }
    // Both fields are compared even when they are empty. Two empty fields pass, which for an
    // existing operator keeps the stored password.
    if (m_pw->text() != m_pw2->text()) {
        InfoMessage(QStringLiteral("两次输入的密码不一样,请重新输入."));
        m_pw->clear();
        m_pw2->clear();
        m_pw->setFocus();
        return;
    }
    accept();
}
