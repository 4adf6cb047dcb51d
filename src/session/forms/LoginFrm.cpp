/*
 * Login dialog: shows the title, an editable list of login names and a password field, and logs
 * the operator in when OK or Enter is pressed. The constructor fills the names from the operator
 * table and preselects the last login name saved in the configuration file, or "sa" when none is
 * saved. OkClick authenticates into a temporary operator and only on success replaces
 * CurrentOperator, saves the login name and accepts. Login runs the dialog modally and reports
 * whether a login succeeded.
 */
#include "LoginFrm.h"

#include "config/IniFile.h"
#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "session/Operator.h"
#include "session/OperatorSet.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString LoginSection = QStringLiteral("Login");
const QString LastLoginKey = QStringLiteral("LastLoginId");
}

TLoginFrm::TLoginFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("LoginFrm"));
    setWindowTitle(QStringLiteral("登陆"));
    SetPlacement(TPlacement::CentreOnScreen);
    // A caption without buttons: the dialog ends through its own buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *lay = new QVBoxLayout(Body());
    auto *title = new QLabel(AppTitleText);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    lay->addWidget(title);
    lay->addSpacing(8);
    lay->addWidget(new QLabel(QStringLiteral("请输入您的用户名和密码:")));

    auto *form = new QFormLayout;
    m_user = new ThxComboBox;
    m_user->setEditable(true);
    m_user->setMinimumWidth(200);
    auto *userLabel = new QLabel(QStringLiteral("用户名(&U)"));
    userLabel->setBuddy(m_user);
    form->addRow(userLabel, m_user);
    m_password = new ThxEdit;
    m_password->setEchoMode(QLineEdit::Password);
    // Without this, Enter would move focus away instead of reaching returnPressed below.
    m_password->SetTabOnEnter(false);   // Enter here confirms the dialog
    auto *pwLabel = new QLabel(QStringLiteral("密码(&P)"));
    pwLabel->setBuddy(m_password);
    form->addRow(pwLabel, m_password);
    lay->addLayout(form);
    connect(m_password, &QLineEdit::returnPressed, this, [this] { OkClick(); });

    // "sa" is not in this list, but it can still be typed and is the default below.
    RunGuarded([this] { m_user->addItems(TOperatorSet::LoginIds()); });
    QString last = TIniFile(CfgIniPath()).ReadString(LoginSection, LastLoginKey);
    if (last.isEmpty())
        last = QStringLiteral("sa");
    // Focus goes to the password because a name is usually already filled in.
    m_user->setEditText(last);
    m_password->setFocus();
}

void TLoginFrm::OkClick()
{
    RunGuarded([this] {
        TOperator op;
        // A temporary operator, so a failed attempt leaves CurrentOperator as it was.
        if (!op.Authenticate(m_user->currentText(), m_password->text())) {
            m_password->setFocus();
            // Selecting the text lets the next attempt replace it by simply typing.
            m_password->selectAll();
            return;
        }
        CurrentOperator = op;
        TIniFile ini(CfgIniPath());
        // Saves the name as stored in the database row rather than the typed text.
        ini.WriteString(LoginSection, LastLoginKey, op.LoginId);
        ini.UpdateFile();   // only a convenience for the next start: a read-only folder is no error
        accept();
    });
}

bool TLoginFrm::Login(QWidget *parent)
{
    TLoginFrm dlg(parent);
    // True only when OkClick reached accept(), that is after a successful Authenticate.
    return dlg.exec() == QDialog::Accepted;
}
