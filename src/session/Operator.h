#pragma once
// Operators and their numbered rights: the current operator of the session, the right check
// every guarded action runs first, and the list of right numbers with their captions.
#include <QList>
#include <QString>

// One right of the rights list: its number and its caption.
struct TRightItem {
    int No;
    QString Caption;
};

// Every right, in the order the operator editor lists them.
const QList<TRightItem> &RightsList();
// The caption of a right number; empty for a number that is not in the list.
QString RightCaption(int no);
// Rights text for a set of numbers: ",n," per number of the list, in list order; numbers that
// are not in the list are dropped.
QString RightsText(const QList<int> &numbers);
// The numbers of the list that a rights text grants, in list order.
QList<int> RightNumbers(const QString &rightsText);
// True when the rights text holds the number between two commas (",9," never matches 99).
bool RightsTextHas(const QString &rightsText, int no);

// Text of the refusal message for a missing right.
QString NoRightMessage(int no);

// One operator row. The process-wide one is CurrentOperator; the login dialog loads
// short-lived ones to check a password before the session changes hands.
class TOperator {
public:
    QString LoginId;
    QString Password;     // the stored text: a hash, or plain text in rows from before hashing
    QString Name;
    QString Contact;
    QString Note;
    QString Rights;

    // Copies the operator's row when exactly one row has that login name; otherwise the object
    // stays as it was. Login names are compared exactly ("SA" is not "sa").
    void LoadOperator(const QString &loginId);
    // True when the object holds an operator and the password matches (exactly, case-sensitive).
    bool CheckPassword(const QString &password) const;
    // True when the rights text holds the number, or the operator is the superuser "sa".
    bool HasRight(int no) const;
    // HasRight; when it fails, the refusal message, then (with abort) the action stops (Abort()).
    bool CheckRight(int no, bool abort = true) const;
    // Stores a new password (as a hash) for this operator. Raises EDatabaseError when the
    // statement fails or does not change exactly one row; the object keeps its old password then.
    void SetPassword(const QString &newPassword);
    // Replaces a plain-text password row by its hash after a successful check. Only the row
    // that still holds the checked text is changed; a failure leaves the row as it was.
    void UpgradePasswordHash(const QString &password);
    // Login: loads the operator and checks the password. On success this object holds the
    // operator (its plain-text password upgraded to a hash) and true is returned; otherwise
    // the object is left unchanged.
    bool Authenticate(const QString &loginId, const QString &password);
    void Clear();
    bool IsEmpty() const { return LoginId.isEmpty(); }
};

// The operator logged in to this session (empty until the first login).
extern TOperator &CurrentOperator;

// The right checks of the current operator.
bool HasRight(int no);
bool CheckRight(int no, bool abort = true);
