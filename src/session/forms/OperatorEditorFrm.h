#pragma once
// "操作员属性": one operator's login name, person, password and rights. Stored passwords are
// never shown: when an existing operator is edited the password fields start empty, and left
// empty they keep the stored password.
#include "session/Operator.h"
#include "ui/windows/aFrm.h"

#include <optional>

class QListWidget;
class ThxEdit;
class ThxMemo;
struct ROperatorRow;

class TOperatorEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TOperatorEditorFrm(QWidget *parent = nullptr);

    // The rights offered, in list order (each item shows the caption and carries the number).
    void SetRightsList(const QList<TRightItem> &rights);
    // A new operator: every field empty, no right checked, the login name editable.
    void Clear();
    // An existing operator: the login name shown read-only, the password fields empty.
    void Fill(const ROperatorRow &row);

    QString LoginId() const;
    QString PersonName() const;
    QString Contact() const;
    QString Note() const;
    // The typed password; none when an existing operator's password is to stay as it is.
    std::optional<QString> Password() const;
    // ",n," for every checked right, in list order.
    QString Rights() const;
    void SetRights(const QString &rightsText);

    ThxEdit *LoginEdit() const { return m_login; }
    ThxEdit *NameEdit() const { return m_name; }
    ThxEdit *ContactEdit() const { return m_contact; }
    ThxMemo *NoteEdit() const { return m_note; }
    ThxEdit *PasswordEdit() const { return m_pw; }
    ThxEdit *ConfirmEdit() const { return m_pw2; }
    QListWidget *RightsBox() const { return m_rights; }

protected:
    void OkClick() override;

private:
    ThxEdit *m_login, *m_name, *m_contact, *m_pw, *m_pw2;
    ThxMemo *m_note;
    QListWidget *m_rights;
    bool m_existing = false;
};
