// Demo step 50: the sample salary account set (30 items, 20 calculated), every employee in
// service assigned to it, and this month's payroll with typed values.
#include "cli/Demo.h"

#include "data/engine/Database.h"
#include "payroll/GzAccountempSet.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzSample.h"

#include <QDate>

namespace {

void runPayrollDemo(TDemoContext &c)
{
    RgzAccountfields typed;
    const RgzAccount a = CreateSampleAccount(QStringLiteral("职员工资"), &typed);
    // Every employee in service is paid under the sample set.
    TgzAccountempSet::AddMissingAssignments();
    Session.Execute(QStringLiteral("update gz_accountemp set AccountId=:A where EmpId in "
                                   "(select Id from employee where JoutId is null)"), {MakeParam(QStringLiteral("A"), a.Id)});
    const QDate today = QDate::currentDate();
    const TYearMonth ym{today.year(), today.month()};
    if (!TgzMonthSet::CreateMonth(ym))
        throw EDatabaseError(QStringLiteral("示例工资月份没有建立"));
    const int rows = FillSampleValues(a, typed, c.Rng);
    c.Progress(QStringLiteral("  工资: 账套 %1, %2年%3月 %4 人").arg(a.AcountName).arg(ym.Year).arg(ym.Month).arg(rows));
}

TDemoRegistrar reg({50, QStringLiteral("工资账套与本月工资"), runPayrollDemo});

} // namespace
