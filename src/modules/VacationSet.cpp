/*
 * Defines the leave module: search criteria, columns and a data set. The list query also computes
 * the day count and fetches the employee's duty department code. The data set turns that
 * department code into a name and a path through the shared department set. Store() checks the
 * dates before the base class writes the record. Pending edits are flushed first, so the check
 * sees the values just typed. A leave whose last day comes before its first raises an exception
 * instead of returning false.
 */
#include "modules/VacationSet.h"

#include "data/records/ConvertError.h"
#include "personnel/Department.h"
#include "system/EmpLabels.h"

TVacationWhere::TVacationWhere(QObject *parent) : TModuleWhere(parent)
{
    // Both the leave's own Id and its EmpId are key criteria, so a search can target one leave or
    // all the leave of one employee.
    IdFld = Key(QStringLiteral("Id"), QStringLiteral("v.Id"));
    EmpIdFld = Key(QStringLiteral("EmpId"), QStringLiteral("v.EmpId"));
    EmpCodeFld = Contains(QStringLiteral("EmpCode"), 50, QStringLiteral("ej.Code"));
    EmpNameFld = Contains(QStringLiteral("EmpName"), 50, QStringLiteral("e.Name"));
    // Typ and Sanctionman use Equals and are matched whole; Remarks uses Contains.
    TypFld = Equals(QStringLiteral("Typ"), 50, QStringLiteral("v.Typ"));
    Bgndate1Fld = DateFrom(QStringLiteral("Bgndate1"), QStringLiteral("v.Bgndate"));
    Bgndate2Fld = DateTo(QStringLiteral("Bgndate2"), QStringLiteral("v.Bgndate"));
    Endate1Fld = DateFrom(QStringLiteral("Endate1"), QStringLiteral("v.Endate"));
    Endate2Fld = DateTo(QStringLiteral("Endate2"), QStringLiteral("v.Endate"));
    SanctionmanFld = Equals(QStringLiteral("Sanctionman"), 50, QStringLiteral("v.Sanctionman"));
    RemarksFld = Contains(QStringLiteral("Remarks"), 50, QStringLiteral("v.Remarks"));
    CreateDataSet();
}

TModuleDef<RVacation> TVacationSet::Def()
{
    TModuleDef<RVacation> d;
    d.Table = QStringLiteral("vacation");
    d.KeyField = QStringLiteral("Id");
    d.Key = &RVacation::Id;
    d.KeyColumn = QStringLiteral("v.Id");
    using R = RVacation;
    d.Columns.Stored(ftInteger, QStringLiteral("Id"), 0, QStringLiteral("Id"), &R::Id)
        .Stored(ftInteger, QStringLiteral("EmpId"), 0, QStringLiteral("EmpId"), &R::EmpId)
        .Joined(ftWideString, QStringLiteral("EmpCode"), 20, EmpLabels.Caption(QStringLiteral("Code")), &R::EmpCode)
        .Joined(ftWideString, QStringLiteral("EmpName"), 30, QStringLiteral("姓名"), &R::EmpName)
        .Shown(ftWideString, QStringLiteral("EmpDeptId"), 50, QStringLiteral("部门编码"))
        .Stored(ftDateTime, QStringLiteral("Appdate"), 0, QStringLiteral("申请日期"), &R::Appdate)
        .Stored(ftWideString, QStringLiteral("Typ"), 50, QStringLiteral("休假类型"), &R::Typ)
        .Stored(ftDateTime, QStringLiteral("Bgndate"), 0, QStringLiteral("开始日期"), &R::Bgndate)
        .Stored(ftDateTime, QStringLiteral("Endate"), 0, QStringLiteral("截止日期"), &R::Endate)
        .Shown(ftInteger, QStringLiteral("Vadays"), 0, QStringLiteral("休假天数"))
        .Stored(ftWideString, QStringLiteral("Sanctionman"), 50, QStringLiteral("批准人"), &R::Sanctionman)
        .Stored(ftMemo, QStringLiteral("Remarks"), 0, QStringLiteral("备注"), &R::Remarks)
        .Stored(ftDateTime, QStringLiteral("Termdate"), 0, QStringLiteral("销假日期"), &R::Termdate);
    // Day boundaries from the first to the last day through the engine's datediff, which both
    // engines count alike (same day 0, the 1st to the 3rd 2).
    d.ListSql = QStringLiteral("select v.*, datediff(%1, v.Bgndate, v.Endate) as Vadays, ej.Code as EmpCode, "
                               "e.Name as EmpName, ej.DutyDeptId as EmpDeptId from vacation v, employee e, empjoin ej "
                               "where v.EmpId=e.Id and e.Id=ej.EmpId ")
                    .arg(Session.DatePartArg(QStringLiteral("d")));
    return d;
}

TVacationSet::TVacationSet(QObject *parent) : TModuleSet(Def(), parent)
{
    SetName(QStringLiteral("TVacationSet"));
    // The employee's department by name and path, looked up in the shared department set.
    AddLookupField(ftWideString, QStringLiteral("EmpDeptName"), QStringLiteral("EmpDeptId"), &DeptSet,
                   QStringLiteral("Code"), QStringLiteral("Name"), true, QStringLiteral("部门名称"));
    // Both lookups match EmpDeptId against the department set's Code, so EmpDeptId must hold a
    // department code; the second lookup returns Path instead of Name.
    AddLookupField(ftWideString, QStringLiteral("EmpDeptPath"), QStringLiteral("EmpDeptId"), &DeptSet,
                   QStringLiteral("Code"), QStringLiteral("Path"), true, QStringLiteral("所在部门"));
}

QString TVacationSet::DatesProblem(const QVariant &bgndate, const QVariant &endate)
{
    // If either date is null or cannot be converted, isValid() is false and no problem is
    // reported, so a leave with a missing date passes this check.
    const QDateTime from = VarToDateTime(bgndate), to = VarToDateTime(endate);
    // Only the date parts are compared: a leave from 10:00 to 08:00 on the same day has equal
    // dates and is accepted.
    if (from.isValid() && to.isValid() && to.date() < from.date())
        return QStringLiteral("截止日期不能早于开始日期");
    return QString();
}

bool TVacationSet::Store()
{
    // Flushing first moves values still in the editors into the fields; without it the check would
    // read the previous values.
    FlushEdits();
    const QString problem = DatesProblem(FieldByName(QStringLiteral("Bgndate"))->Value(),
                                         FieldByName(QStringLiteral("Endate"))->Value());
    if (!problem.isEmpty())
        throw EConvertError(problem);
    // The base write runs only after the dates have passed the check.
    return TModuleSet::Store();
}
