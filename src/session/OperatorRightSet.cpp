/*
 * Reads and writes the per-operator department rights kept as key=value lines in operator.XRights,
 * and turns them into query conditions. LoadRights reads the department names once, then parses
 * each operator's text with those names; SaveRights composes the text back and writes every record
 * in one transaction. ComposeXRights writes only codes and ParseXRights reads names back from the
 * current department table, so saving and reloading refreshes names. CurrentOperatorRight holds
 * the logged-in operator's record and is replaced only when a load returns a row.
 */
#include "OperatorRightSet.h"

#include "data/ChangeLog.h"
#include "data/engine/Database.h"
#include "data/records/CustomWhere.h"
#include "data/hxLib.h"

#include <QHash>
#include <QSqlQuery>

// Never deleted, so the reference outlives every other static object.
ROperatorRight &CurrentOperatorRight = *new ROperatorRight;

QStringList ROperatorRight::EmpViewCodes() const
{
    QStringList codes;
    // Codes come out in the order of EmpViewDepts.
    for (const RShortDept &d : EmpViewDepts)
        codes << d.Code;
    return codes;
}

QString ROperatorRight::EmpDeptCondition(const QString &deptColumn) const
{
    // An operator granted all departments, or granted none, gets no extra condition.
    if (!RestrictsEmployees())
        return QString();
    QStringList parts;
    // Each code is a prefix match on its sub-tree; with column "e.Dept" and codes 01 and 0302 the
    // result is " and (e.Dept like '01%' or e.Dept like '0302%')". The leading " and" expects the
    // caller to append it to an existing where clause.
    for (const RShortDept &d : EmpViewDepts)
        parts << QStringLiteral("%1 like '%2%'").arg(deptColumn, QuotedSqlText(d.Code));
    return QStringLiteral(" and (%1)").arg(parts.join(QLatin1String(" or ")));
}

int ROperatorRight::RemoveEmpViewDept(const QString &code)
{
    // Compares codes only, so entries whose names differ are removed too.
    return int(EmpViewDepts.removeIf([&](const RShortDept &d) { return d.Code == code; }));
}

QStringList TOperatorRightSet::XRightsLines(const QString &text)
{
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Dropping the carriage return lets both "\r\n" and "\n" texts parse the same way.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blank lines, including one after a trailing line break, are skipped.
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

bool TOperatorRightSet::ParseXBool(const QString &value)
{
    const QString v = value.trimmed();
    bool ok = false;
    // Numbers count as true when non-zero, so "-1" and "1" are true and "0" is false; other text
    // is true only for "True" in any case, and empty text is false.
    const double n = v.toDouble(&ok);
    if (ok)
        return n != 0;
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

ROperatorRight TOperatorRightSet::ParseXRights(const QString &loginId, const QString &text)
{
    return ParseXRights(loginId, text, [](const QString &) { return QString(); });
}

QString TOperatorRightSet::ComposeXRights(const ROperatorRight &r)
{
    // -1 for true, matching the stored format; ParseXBool accepts it because it is non-zero.
    auto flag = [](bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); };
    QStringList lines;
    lines << QStringLiteral("EmpViewAllDept=") + flag(r.EmpViewAllDept);
    // Keys are numbered from 0 by position, whatever numbers the text was read with, and names are
    // not written.
    for (int i = 0; i < r.EmpViewDepts.size(); ++i)
        lines << QStringLiteral("EmpViewDept%1=%2").arg(i).arg(r.EmpViewDepts[i].Code);
    lines << QStringLiteral("GzViewAllDept=") + flag(r.GzViewAllDept);
    for (int i = 0; i < r.GzViewDepts.size(); ++i)
        lines << QStringLiteral("GzViewDept%1=%2").arg(i).arg(r.GzViewDepts[i].Code);
    // Lines are joined with "\r\n" and no break follows the last; all false with one code 01 gives
    // "EmpViewAllDept=0\r\nEmpViewDept0=01\r\nGzViewAllDept=0".
    return lines.join(QStringLiteral("\r\n"));
}

ROperatorRights TOperatorRightSet::LoadRights(const QString &loginId)
{
    // Names come from the department table as it is now, read once for all rows.
    QHash<QString, QString> names;
    {
        QSqlQuery d = Session.Select(QStringLiteral("select Code, Name from department"));
        while (d.next())
            names.insert(VarToStr(d.value(0)), VarToStr(d.value(1)));
    }
    // A code missing from the department table gets an empty name from QHash::value.
    auto nameOf = [&](const QString &code) { return names.value(code); };
    // An empty login name reads every operator row, "sa" included.
    QSqlQuery q = loginId.isEmpty()
        ? Session.Select(QStringLiteral("select XRights, LoginId from [operator]"))
        : Session.Select(QStringLiteral("select XRights, LoginId from [operator] where LoginId=:LoginId"),
                         {MakeParam(QStringLiteral("LoginId"), loginId)});
    ROperatorRights result;
    while (q.next())
        result.append(ParseXRights(VarToStr(q.value(1)), VarToStr(q.value(0)), nameOf));
    return result;
}

bool TOperatorRightSet::SaveRights(const ROperatorRights &rights)
{
    // An empty list returns false without touching the database.
    if (rights.isEmpty())
        return false;
    return OneRowWrites([&] {
        for (const ROperatorRight &r : rights) {
            // One watch per operator, recorded only after its update went through.
            TRowWatch watch(QStringLiteral("operator"), QStringLiteral("LoginId"), r.LoginId);
            ExecuteOneRow(QStringLiteral("update [operator] set XRights=:XRights where LoginId=:LoginId"),
                          {MakeParam(QStringLiteral("XRights"), ComposeXRights(r)),
                           MakeParam(QStringLiteral("LoginId"), r.LoginId)},
                          QStringLiteral("操作员的高级权限没有保存(操作员已不存在)."));
            watch.Record();
        }
    });
}

void LoadCurrentOperatorRight(const QString &loginId)
{
    // An empty login leaves the previous record in place.
    if (loginId.isEmpty())
        return;
    const ROperatorRights rights = TOperatorRightSet::LoadRights(loginId);
    // Only the first returned row is used.
    if (!rights.isEmpty())
        CurrentOperatorRight = rights.first();
}
