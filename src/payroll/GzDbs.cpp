#include "payroll/GzDbs.h"

#include "data/hxLib.h"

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
