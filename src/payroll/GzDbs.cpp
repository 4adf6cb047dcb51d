#include "payroll/GzDbs.h"

#include "data/hxLib.h"
#include "session/Operator.h"

namespace {
struct TRollBack {};
}

bool AllOrNothing(const std::function<bool()> &fn)
{
    try {
        InTransaction([&] {
            if (!fn())
                throw TRollBack{};
        });
        return true;
    } catch (const TRollBack &) {
        return false;
    }
}

bool ExecuteOne(const QString &sql, const TDBParameters &params)
{
    return Session.Execute(sql, params) == 1;
}

void LockTable(const QString &table) { Session.LockTable(table); }

bool MonthLockedNow(int year, int month)
{
    LockTable(QStringLiteral("gz_month"));
    return VarToBool(Session.SelectValue(
        QStringLiteral("select Locked from gz_month where YearX=:YearX and MonthX=:MonthX"),
        {MakeParam(QStringLiteral("YearX"), year), MakeParam(QStringLiteral("MonthX"), month)}));
}

void ShowMonthLocked(int year, int month)
{
    // The message box adds the leading line break and a tab; the text keeps its second tab.
    InfoMessage(QStringLiteral("对不起, %1年%2月工资数据已锁定.\t").arg(year).arg(month));
}

QString PayrollRightsCondition(const QString &deptColumn, TDBParameters &params)
{
    const QString login = CurrentOperator.LoginId;
    if (login == QLatin1String("sa"))
        return {};
    params.append(MakeParam(QStringLiteral("RightsLoginA"), login));
    params.append(MakeParam(QStringLiteral("RightsLoginB"), login));
    return QStringLiteral(" and (exists (select 1 from gz_operatorights r where r.LoginId=:RightsLoginA and r.AllDepts=%1)"
                          " or %2 in (select DeptId from gz_operatordepts where LoginId=:RightsLoginB))")
        .arg(Session.Dialect().BoolLiteral(true), deptColumn);
}
