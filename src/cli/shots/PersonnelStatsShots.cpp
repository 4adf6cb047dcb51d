// Screenshots of leaving and re-entry ("复职记录", "复职") and of the statistics ("统计" with
// its grid and pie chart, "年龄段设置").
#include "cli/Screenshots.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "personnel/Empback.h"
#include "personnel/forms/AgecountFrm.h"
#include "personnel/forms/CountChart.h"
#include "personnel/forms/DisbackEditFrm.h"
#include "personnel/forms/DisbackListFrm.h"
#include "personnel/forms/StatisticianFrm.h"

#include <QListWidget>
#include <QTabWidget>

namespace {

// Two leavings of the sample employees, the first with its re-entry (made once).
REmpback sampleLeavings()
{
    // The static record caches the result. Once its Id is positive, later calls return it without
    // creating more leavings. If there are fewer than three active employees, or the first save
    // fails, the empty record comes back and the next call tries again.
    static REmpback first;
    if (first.Id > 0)
        return first;
    QList<int> ids;
    // Active employees are those with a null JoutId, ordered by Id. Only ids[1] and ids[2] leave,
    // so ids[0] stays on staff for the leave-entry shot.
    QSqlQuery q = Session.Select(QStringLiteral("select Id from employee where JoutId is null order by Id"));
    while (q.next())
        ids << q.value(0).toInt();
    if (ids.size() < 3)
        return first;
    REmpback r;
    TEmpbackSet::NewLeaving(ids[1], r);
    r.Disdate = QDate(2024, 3, 15);
    r.Distype = QString::fromUtf8("辞职");
    r.Disman = QString::fromUtf8("王建国");
    r.Dismarks = QString::fromUtf8("本人申请, 工作已交接");
    if (!TEmpbackSet::SaveLeave(r))
        return first;
    r.Backdate = QDate(2024, 9, 1);
    // The re-entry goes back to the department and duty recorded when the employee left.
    r.BackDeptId = r.OutDeptId;
    r.BackDuty = r.OutDuty;
    r.Backman = QString::fromUtf8("王建国");
    r.Backmarks = QString::fromUtf8("重新录用, 原岗位");
    TEmpbackSet::SaveBack(r);
    REmpback other;
    TEmpbackSet::NewLeaving(ids[2], other);
    other.Disdate = QDate(2025, 6, 30);
    other.Distype = QString::fromUtf8("合同到期");
    other.Disman = QString::fromUtf8("李秀英");
    TEmpbackSet::SaveLeave(other);
    first = r;
    return first;
}

TScreenshotRegistrar list(QStringLiteral("disback-list"), [] {
    sampleLeavings();
    auto *f = new TDisbackListFrm;
    f->resize(1000, 520);
    return f;
});

TScreenshotRegistrar edit(QStringLiteral("disback-edit"), [] {
    auto *f = new TDisbackEditFrm(TEmpbackHandlers{}, false);
    f->ShowRecord(sampleLeavings());
    f->resize(720, 520);
    return f;
});

TScreenshotRegistrar leave(QStringLiteral("disback-leave-entry"), [] {
    auto *f = new TDisbackEditFrm(TEmpbackHandlers{}, true);
    // min(Id) over active employees is the ids[0] that sampleLeavings never makes leave.
    // StartLeave therefore gets someone still on staff, even after that function has run.
    QSqlQuery q = Session.Select(QStringLiteral("select min(Id) from employee where JoutId is null"));
    if (q.next())
        f->StartLeave(q.value(0).toInt());
    f->resize(720, 520);
    return f;
});

TScreenshotRegistrar stats(QStringLiteral("statistics"), [] {
    // Calls sampleLeavings so the figures include both leavings. The chart shot does not call it,
    // so it shows them only if another shot ran first.
    sampleLeavings();
    auto *f = new TStatisticianFrm;
    f->resize(960, 560);
    f->AttributeList()->setCurrentRow(2);   // 所在部门
    return f;
});

TScreenshotRegistrar chart(QStringLiteral("statistics-chart"), [] {
    auto *f = new TStatisticianFrm;
    f->resize(960, 560);
    f->Tabs()->setCurrentIndex(1);
    return f;
});

TScreenshotRegistrar bands(QStringLiteral("agecount"), [] { return new TAgecountFrm; });

} // namespace
