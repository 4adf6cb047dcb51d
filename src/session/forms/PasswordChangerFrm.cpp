/*
 * A dialog for changing the current operator's own password, plus the static ChangePassword loop
 * that drives it. The dialog only checks that the new password and its confirmation agree before
 * accepting. ChangePassword then checks the current password and stores the new one through
 * CurrentOperator. On a wrong password or a database error it shows a message and opens the same
 * dialog again.
 */
#include "PasswordChangerFrm.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "session/Operator.h"
#include "ui/controls/hxEdit.h"

#include <QFormLayout>

TPasswordChangerFrm::TPasswordChangerFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("PasswordChangerFrm"));
    setWindowTitle(QStringLiteral("更改密码"));
    auto *form = new QFormLayout(Body());
    auto masked = [] {
        auto *e = new ThxEdit;
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    m_user = new ThxEdit;
    m_user->setReadOnly(true);
    // Shows, read-only, which operator is changing the password. The value is taken from
    // CurrentOperator when the dialog is built.
    m_user->setText(CurrentOperator.LoginId);
    m_user->setMinimumWidth(180);
    form->addRow(QStringLiteral("当前用户"), m_user);
    form->addRow(QStringLiteral("当前密码"), m_current = masked());
    form->addRow(QStringLiteral("新密码"), m_new = masked());
    form->addRow(QStringLiteral("新密码验证"), m_confirm = masked());
    m_current->setFocus();
}

QString TPasswordChangerFrm::CurrentPassword() const { return m_current->text(); }
QString TPasswordChangerFrm::NewPassword() const { return m_new->text(); }

void TPasswordChangerFrm::OkClick()
{
    // When the two new passwords differ, both are cleared and the dialog stays open. The
    // current-password field keeps its text.
    if (m_new->text() != m_confirm->text()) {
        MessageHandler()->Show(TMessageHandler::Information, AppTitleText,
                               QStringLiteral("两次输入的新密码不一样,请确认并重新输入."));
        m_new->clear();
        m_confirm->clear();
        m_new->setFocus();
        return;
    }
    accept();
}

// There are three ways out: cancel returns false, a stored password returns true, and a thrown
// exception other than EDatabaseError leaves the function. A wrong current password or a failed
// SetPassword shows a message and shows the dialog again with the fields as typed.
bool TPasswordChangerFrm::ChangePassword(QWidget *parent, const TRunDialog &run)
{
    TPasswordChangerFrm dlg(parent);
    for (;;) {
        // The run hook, when given, replaces exec().
        const int result = run ? run(dlg) : dlg.exec();
        if (result != QDialog::Accepted)
            return false;
        if (!CurrentOperator.CheckPassword(dlg.CurrentPassword())) {
            InfoMessage(QStringLiteral("当前密码验证失败,请确认并重新输入."));
            continue;
        }
        try {
            CurrentOperator.SetPassword(dlg.NewPassword());
        } catch (const EDatabaseError &e) {
            InfoMessage(e.message());
            continue;
        }
        InfoMessage(QStringLiteral("密码更改成功! 下次登陆时请使用新密码."));
        return true;
    }
}
