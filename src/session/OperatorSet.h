#pragma once
// The operators that the operators window manages: every row of the operator table except the
// superuser "sa", whose row only changes through its own password change. Writes go through
// parameterised statements; the rows in memory follow only after the database changed exactly
// one row.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct ROperatorRow {
    QString LoginId;
    QString Password;   // the stored text (a hash); never shown
    QString Name;
    QString Contact;
    QString Note;
    QString Rights;
};

class TOperatorSet {
public:
    // Opens the rows at once ("select * from operator where LoginId<>'sa'").
    TOperatorSet();
    void Open();
    const QList<ROperatorRow> &Rows() const { return m_rows; }
    int Locate(const QString &loginId) const;   // index in Rows(), -1 when absent

    // Display labels of the columns, in column order.
    static QStringList FieldLabels();
    // The login names of all operators except "sa", in key order (login drop-down).
    static QStringList LoginIds();
    // Whether an operator (including "sa") already has this login name, exactly as typed.
    static bool LoginExists(const QString &loginId);
    // What the operator is told when a new login name is taken.
    static QString DuplicateLoginText(const QString &loginId);

    // Each raises EDatabaseError when the statement fails or does not change exactly one row;
    // the rows in memory stay as they were then. A password is stored as a hash.
    void AddOperator(const QString &loginId, const QString &password, const QString &rights, const QString &note,
                     const QString &contact, const QString &name);
    // No password: the stored one stays.
    void UpdateOperator(const QString &loginId, const std::optional<QString> &password, const QString &rights,
                        const QString &note, const QString &contact, const QString &name);
    void DeleteOperator(const QString &loginId);

private:
    QList<ROperatorRow> m_rows;
};
