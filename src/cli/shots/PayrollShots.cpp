// Screenshots of the payroll month dialogs and the payroll rights dialog.
#include "cli/Screenshots.h"

#include "data/engine/Database.h"
#include "payroll/GzMonthSet.h"
#include "payroll/forms/GzNewMonthFrm.h"
#include "payroll/forms/GzOpenMonthFrm.h"
#include "payroll/forms/GzRightsFrm.h"
#include "session/OperatorSet.h"

#include <QListWidget>
#include <QSqlQuery>

namespace {

// A few months so that the list is not empty (the database is a throwaway one).
void ensureMonths()
{
    for (int m = 9; m <= 12; ++m)
        if (!TgzMonthSet::MonthExists({2026, m}))
            TgzMonthSet::CreateMonth({2026, m});
    TgzMonthSet::SetMonthLocked({2026, 9}, true);
}

TScreenshotRegistrar regNewMonth(QStringLiteral("gz_new_month"), [] {
    return new TgzNewMonthFrm({2026, 12}, true, [](const TYearMonth &, bool) { return false; });
});

TScreenshotRegistrar regOpenMonth(QStringLiteral("gz_open_month"), [] {
    ensureMonths();
    return new TgzOpenMonthFrm({2026, 11}, [](const TYearMonth &) { return false; });
});

TScreenshotRegistrar regRights(QStringLiteral("gz_rights"), [] {
    TOperatorSet ops;
    if (ops.Locate(QStringLiteral("zhangw")) < 0)
        ops.AddOperator(QStringLiteral("zhangw"), QStringLiteral("1"), QStringLiteral(",51,"), QString(), QString(),
                        QStringLiteral("张伟"));
    Session.Execute(QStringLiteral("delete from gz_operatordepts"));
    Session.Execute(QStringLiteral("delete from gz_operatorights"));
    QSqlQuery q = Session.Select(QStringLiteral("select top 2 Code from department order by Code"));
    int id = 1;
    while (q.next())
        Session.Execute(QStringLiteral("insert into gz_operatordepts(Id, LoginId, DeptId) values(:Id, 'zhangw', :D)"),
                        {MakeParam(QStringLiteral("Id"), id++), MakeParam(QStringLiteral("D"), q.value(0))});
    Session.Execute(QStringLiteral("insert into gz_operatorights(LoginId, AllDepts) values('zhangw', :F)"),
                    {MakeParam(QStringLiteral("F"), false)});
    auto *f = new TgzRightsFrm;
    const auto found = f->lstOperators->findItems(QStringLiteral("zhangw"), Qt::MatchExactly);
    if (!found.isEmpty())
        f->lstOperators->setCurrentItem(found.first());
    return f;
});

} // namespace
