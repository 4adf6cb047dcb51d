#pragma once
// The login dialog: start-up runs it once the main window exists, the main window's "重新登陆"
// runs it again. A confirmed login replaces CurrentOperator and remembers the login name in
// cfg.ini [Login] "LastLoginId"; a wrong name or password keeps the dialog open on the password.
#include "ui/windows/aFrm.h"

class QLabel;
class ThxComboBox;
class ThxEdit;

class TLoginFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TLoginFrm(QWidget *parent = nullptr);

    // Shows the dialog modally; true when an operator logged in. Cancelled: CurrentOperator is
    // left as it was (start-up then ends the program).
    static bool Login(QWidget *parent = nullptr);

    ThxComboBox *UserBox() const { return m_user; }
    ThxEdit *PasswordEdit() const { return m_password; }

protected:
    void OkClick() override;

private:
    ThxComboBox *m_user;
    ThxEdit *m_password;
};
