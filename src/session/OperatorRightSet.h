#pragma once
// Department rights of operators: which departments' employees an operator may see. Kept per
// operator as key=value lines in operator.XRights:
//   EmpViewAllDept=-1|0, EmpViewDept0=<code>, EmpViewDept1=<code> ..., GzViewAllDept=-1|0,
//   GzViewDept0=<code> ...
// Department names are not stored; they are looked up when the text is read.
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

struct RShortDept {
    QString Code;
    QString Name;
    bool operator==(const RShortDept &o) const { return Code == o.Code && Name == o.Name; }
};
using ShortDepts = QVector<RShortDept>;

struct ROperatorRight {
    QString LoginId;
    bool EmpViewAllDept = false;
    ShortDepts EmpViewDepts;
    bool GzViewAllDept = false;     // carried along, not evaluated
    ShortDepts GzViewDepts;         // carried along, not evaluated

    // Employee queries are limited to EmpViewDepts' sub-trees only when not all departments are
    // granted and at least one is listed.
    bool RestrictsEmployees() const { return !EmpViewAllDept && !EmpViewDepts.isEmpty(); }
    QStringList EmpViewCodes() const;
    // Removes every entry with that code; returns how many went.
    int RemoveEmpViewDept(const QString &code);
    // The condition that limits a query to the granted sub-trees, on the column holding the
    // employee's department code: " and (col like '01%' or col like '0302%')"; empty when the
    // operator is not restricted.
    QString EmpDeptCondition(const QString &deptColumn) const;
};
Q_DECLARE_METATYPE(ROperatorRight)
using ROperatorRights = QVector<ROperatorRight>;

class TOperatorRightSet {
public:
    // One record per operator row (all operators without a login name), in result order.
    static ROperatorRights LoadRights(const QString &loginId = QString());
    // Writes every record's XRights in one transaction. True only when every update touched
    // exactly one row (false for an empty list); otherwise nothing is stored. Statement errors
    // propagate.
    static bool SaveRights(const ROperatorRights &rights);

    // The text format on its own. Names are looked up with nameOf (empty when absent).
    template <typename NameOf>
    static ROperatorRight ParseXRights(const QString &loginId, const QString &text, NameOf nameOf);
    static ROperatorRight ParseXRights(const QString &loginId, const QString &text);   // names left empty
    static QString ComposeXRights(const ROperatorRight &right);
    static QStringList XRightsLines(const QString &text);
    static bool ParseXBool(const QString &value);
};

// The department rights of the operator logged in; loaded at every login.
extern ROperatorRight &CurrentOperatorRight;
// Loads the current operator's record; when no row comes back the previous record is kept.
void LoadCurrentOperatorRight(const QString &loginId);

template <typename NameOf>
ROperatorRight TOperatorRightSet::ParseXRights(const QString &loginId, const QString &text, NameOf nameOf)
{
    ROperatorRight r;
    r.LoginId = loginId;
    for (const QString &line : XRightsLines(text)) {
        const int eq = line.indexOf(QLatin1Char('='));
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        // The number in an entry's key is not read: entries keep the order of their lines.
        if (line.contains(QLatin1String("EmpViewAllDept")))
            r.EmpViewAllDept = ParseXBool(value);
        else if (line.contains(QLatin1String("EmpViewDept")))
            r.EmpViewDepts.append(RShortDept{value, nameOf(value)});
        else if (line.contains(QLatin1String("GzViewAllDept")))
            r.GzViewAllDept = ParseXBool(value);
        else if (line.contains(QLatin1String("GzViewDept")))
            r.GzViewDepts.append(RShortDept{value, nameOf(value)});
    }
    return r;
}
