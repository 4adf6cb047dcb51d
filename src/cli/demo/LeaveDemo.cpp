// Demo step: some employees have left (through the same operation as the leave editor), and a
// few of those have come back.
#include "cli/Demo.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "personnel/Empback.h"
#include "session/Operator.h"
#include "system/PickList.h"
#include "system/hxProj.h"

#include <QSet>

namespace {

void runLeaveDemo(TDemoContext &c)
{
    // The demo writes as the superuser (the leave operations check their rights).
    const TOperator saved = CurrentOperator;
    CurrentOperator.LoadOperator(QStringLiteral("sa"));
    struct Restore { const TOperator &op; ~Restore() { CurrentOperator = op; } } restore{saved};

    QList<int> ids;
    QSqlQuery q = Session.Select(QStringLiteral("select Id from employee where JoutId is null order by Id"));
    while (q.next())
        ids << q.value(0).toInt();
    if (ids.isEmpty())
        return;
    if (!PickLists.Active())
        PickLists.Open();
    QStringList reasons = TPickListSet::Entries(PickLists.ListByIndex(13));
    if (reasons.isEmpty())
        reasons = {QString::fromUtf8("辞职"), QString::fromUtf8("合同到期"), QString::fromUtf8("辞退"), QString::fromUtf8("退休")};
    const QStringList approvers = {QString::fromUtf8("李秀英"), QString::fromUtf8("王建国")};
    const int leavers = qMax(1, ids.size() / 15);
    int left = 0, back = 0;
    QSet<int> picked;
    for (int i = 0; i < leavers; ++i) {
        const int empId = ids[int(c.Rng.bounded(ids.size()))];
        // A second leaving of the same employee fails, and a failed save spoils the demo's
        // one transaction: each employee leaves at most once.
        if (picked.contains(empId))
            continue;
        picked.insert(empId);
        REmpback r;
        if (!TEmpbackSet::NewLeaving(empId, r))
            continue;
        r.Disdate = QDate(2024, 1, 1).addDays(int(c.Rng.bounded(700)));
        r.Distype = reasons[int(c.Rng.bounded(reasons.size()))];
        r.Disman = approvers[i % approvers.size()];
        r.Dismarks = QString::fromUtf8("办理离职手续, 交接完毕");
        if (!TEmpbackSet::SaveLeave(r))
            continue;   // picked twice: he has left already
        ++left;
        if (i % 3 != 0)
            continue;
        r.Backdate = VarToDate(r.Disdate).addDays(90 + int(c.Rng.bounded(200)));
        r.BackDeptId = r.OutDeptId;
        r.BackDuty = r.OutDuty;
        r.Backman = approvers[(i + 1) % approvers.size()];
        r.Backmarks = QString::fromUtf8("重新录用");
        if (TEmpbackSet::SaveBack(r))
            ++back;
    }
    c.Progress(QStringLiteral("离职 %1 人, 其中复职 %2 人").arg(left).arg(back));
}

TDemoRegistrar reg({30, QString::fromUtf8("离职与复职"), runLeaveDemo,
                    QStringList{QStringLiteral("employee"), QStringLiteral("empjout"), QStringLiteral("empback")}});

} // namespace
