// Demo step 50: the sample salary account set (30 items, 20 calculated), every employee in
// service assigned to it, and twelve months of payroll up to this month, each created from the
// month before (values copied), given its own attendance and overtime, calculated and saved as
// the salary sheet saves it. The older months are locked, as an office locks paid months.
#include "cli/Demo.h"

#include "data/engine/Database.h"
#include "payroll/GzAccountableSet.h"
#include "payroll/GzAccountempSet.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzSample.h"
#include "session/Operator.h"

#include <QDate>

namespace {

constexpr int DemoMonths = 12;
constexpr int OpenMonths = 2;   // the latest months stay open for typing

// Employees who joined after the month was over were not paid in it.
void dropLaterJoiners(const RgzAccount &a, const TYearMonth &ym)
{
    const QDate end = QDate(ym.Year, ym.Month, 1).addMonths(1);
    const TDBParameters p{MakeParam(QStringLiteral("YearX"), ym.Year), MakeParam(QStringLiteral("MonthX"), ym.Month),
                          MakeParam(QStringLiteral("MonthEnd"), end)};
    const QString rows = QStringLiteral("select me.Id from gz_monthemp me, gz_month m where me.MonthId=m.Id and "
                                        "m.YearX=:YearX and m.MonthX=:MonthX and me.Joindate >= :MonthEnd");
    Session.Execute(QStringLiteral("delete from %1 where MonthempId in (%2)").arg(a.Acountable, rows), p);
    Session.Execute(QStringLiteral("delete from gz_monthemp where Id in (%1)").arg(rows), p);
}

void runPayrollDemo(TDemoContext &c)
{
    // The sheet applies the operator's payroll rights: the demo works as the superuser.
    const TOperator saved = CurrentOperator;
    CurrentOperator.LoginId = QStringLiteral("sa");
    struct Restore { const TOperator &op; ~Restore() { CurrentOperator = op; } } restore{saved};

    RgzAccountfields typed;
    const RgzAccount a = CreateSampleAccount(QStringLiteral("职员工资"), &typed);
    // Every employee in service is paid under the sample set.
    TgzAccountempSet::AddMissingAssignments();
    Session.Execute(QStringLiteral("update gz_accountemp set AccountId=:A where EmpId in "
                                   "(select Id from employee where JoutId is null)"), {MakeParam(QStringLiteral("A"), a.Id)});
    const QDate today = QDate::currentDate();
    TYearMonth ym{today.year(), today.month()};
    for (int k = 1; k < DemoMonths; ++k)
        ym = ym.Prior();
    TgzAccountableSet sheet(a);
    int rows = 0;
    for (int k = 0; k < DemoMonths; ++k, ym = ym.Next()) {
        if (!TgzMonthSet::CreateMonthCopying(ym, k > 0))
            throw EDatabaseError(QStringLiteral("示例工资月份 %1年%2月没有建立").arg(ym.Year).arg(ym.Month));
        dropLaterJoiners(a, ym);
        // Half-way through the year everybody's base pay rises by 5%.
        rows = FillSampleMonth(a, typed, ym, c.Rng, k == DemoMonths / 2 ? 0.05 : 0);
        sheet.OpenSheet(ym.Year, ym.Month, QString(), false);
        if (!sheet.SaveSheet() || !sheet.FormulaErrors().isEmpty())
            throw EDatabaseError(QStringLiteral("示例工资 %1年%2月没有保存").arg(ym.Year).arg(ym.Month));
        if (k < DemoMonths - OpenMonths)
            TgzMonthSet::SetMonthLocked(ym, true);
    }
    c.Progress(QStringLiteral("  工资: 账套 %1, %2 个月, 本月 %3 人").arg(a.AcountName).arg(DemoMonths).arg(rows));
}

TDemoRegistrar reg({50, QStringLiteral("工资账套与十二个月工资"), runPayrollDemo});

} // namespace
