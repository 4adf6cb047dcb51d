#pragma once
// "更改密码": the current operator changes the own password. The dialog checks that both new
// passwords agree; the loop around it checks the current password and stores the new one.
#include "ui/windows/aFrm.h"

#include <functional>

class ThxEdit;

class TPasswordChangerFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TPasswordChangerFrm(QWidget *parent = nullptr);

    QString CurrentPassword() const;
    QString NewPassword() const;
    ThxEdit *UserEdit() const { return m_user; }
    ThxEdit *CurrentEdit() const { return m_current; }
    ThxEdit *NewEdit() const { return m_new; }
    ThxEdit *ConfirmEdit() const { return m_confirm; }

    // How the loop shows the dialog (exec(); tests answer it in place).
    using TRunDialog = std::function<int(TPasswordChangerFrm &)>;
    // The password change of the current operator: shows the dialog until the change is stored
    // or the operator cancels. True when the password was changed.
    static bool ChangePassword(QWidget *parent = nullptr, const TRunDialog &run = {});

protected:
    void OkClick() override;

private:
    ThxEdit *m_user, *m_current, *m_new, *m_confirm;
};
