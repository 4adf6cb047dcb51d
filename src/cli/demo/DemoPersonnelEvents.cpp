// Sample transfers, leaves, rewards and penalties and assessments: a plausible history per
// employee in service, written through the modules' own sets (a transfer moves its employee).
#include "cli/Demo.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "data/records/InsertBatch.h"
#include "modules/PostmoveSet.h"
#include "modules/RewardSet.h"
#include "modules/TestSet.h"
#include "modules/VacationSet.h"
#include "personnel/Department.h"
#include "system/PickList.h"
#include "system/hxProj.h"

#include <QSqlQuery>
#include <algorithm>

namespace {


// Midnight of the given date, the form in which every date field below is stored.
QDateTime day(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// The entries of a pick list, or the fallback when the list is empty.
QStringList entries(const QString &listText, const QStringList &fallback)
{
    // TPickListSet::Entries splits the list's text. A list with no entries falls back to the
    // caller's defaults, so none of the lists handed to pick() is empty.
    const QStringList e = TPickListSet::Entries(listText);
    return e.isEmpty() ? fallback : e;
}

// Draws one element uniformly from a list. The list must not be empty: departments are only picked
// when there are more than one, and every other list has a non-empty fallback.
template <class T>
const T &pick(TDemoContext &c, const QList<T> &from) { return from.at(int(c.Rng.bounded(from.size()))); }

void addPersonnelEvents(TDemoContext &c)
{
    // Employees in service are the ones who get a history. With none, the step writes nothing and
    // reports nothing.
    const QList<TDemoEmployee> emps = DemoEmployeesInService();
    if (emps.isEmpty())
        return;
    // Pick lists and departments are loaded on demand, so the entries and department paths below
    // can be read.
    if (!PickLists.Active())
        PickLists.Open();
    if (DeptSet.Count() == 0)
        DeptSet.Reload();
    // Department codes are what a transfer stores as its target. DeptSet.PathOf turns a code into
    // the name written next to it.
    QStringList depts;
    for (const RDepartment &d : DeptSet.Rows())
        depts << d.Code;
    const QStringList approvers = entries(PickLists.ListByIndex(9), {QStringLiteral("李秀英"), QStringLiteral("王建国")});
    const QStringList duties = entries(PickLists.ListByIndex(TPostmoveSet::DutyList),
                                       {QStringLiteral("职员"), QStringLiteral("主管"), QStringLiteral("经理")});
    const QStringList moveReasons = entries(PickLists.ListByIndex(TPostmoveSet::ReasonList),
                                            {QStringLiteral("工作需要"), QStringLiteral("晋升"), QStringLiteral("个人申请")});
    const QStringList leaveKinds = entries(PickLists.ListByIndex(TVacationSet::TypeList),
                                           {QStringLiteral("年假"), QStringLiteral("事假"), QStringLiteral("病假"), QStringLiteral("婚假")});
    const QStringList rewardKinds = entries(PickLists.ListByIndex(TRewardSet::KindList),
                                            {QStringLiteral("嘉奖"), QStringLiteral("记功"), QStringLiteral("警告"), QStringLiteral("记过")});
    const QStringList testKinds = entries(PickLists.ListByLabel(TTestSet::KindList), {QStringLiteral("年度考核")});
    const QStringList grades = {QStringLiteral("优秀"), QStringLiteral("良好"), QStringLiteral("合格"), QStringLiteral("不合格")};
    const QDate today = QDate::currentDate();

    TPostmoveSet moves;
    moves.SearchKey(-1);   // empty lists to append to
    TVacationSet leaves;
    leaves.SearchKey(-1);
    TRewardSet rewards;
    rewards.SearchKey(-1);
    TTestSet tests;
    tests.SearchKey(-1);
    // Leaves, rewards and assessments go many to a statement (a transfer reads the transfers
    // stored before it: those are written one by one).
    TInsertBatch batch({leaves.Table().Table, rewards.Table().Table, tests.Table().Table});
    int nMoves = 0, nLeaves = 0, nRewards = 0, nTests = 0;
    for (const TDemoEmployee &e : emps) {
        // One employee in six has moved once or twice since joining, oldest move first.
        if (depts.size() > 1 && c.Rng.bounded(6) == 0) {
            // The first move falls between one and two thirds of the time since joining. For
            // example, joined 900 days ago gives a first move on day 300 to 599. Spans shorter
            // than 30 days count as 30, so the random bound is never zero.
            const int span = int(qMax<qint64>(30, e.Joined.daysTo(today)));
            QDate when = e.Joined.addDays(span / 3 + int(c.Rng.bounded(span / 3)));
            // Each later move comes 120 to 419 days after the one before. Moves stop once a date
            // reaches today, so a second move may be dropped.
            for (int m = 0, n = 1 + int(c.Rng.bounded(2)); m < n && when < today; ++m) {
                RPostmove r = TPostmoveSet::NewTransfer(e.Id, QString(), QString());
                r.MoveDate = day(when);
                r.DeptId2 = pick(c, depts);
                r.DeptName2 = DeptSet.PathOf(r.DeptId2);
                r.Duty2 = pick(c, duties);
                r.MoveReason = pick(c, moveReasons);
                r.Sanctionman = pick(c, approvers);
                // Only successful saves are counted, here and for leaves, rewards and assessments.
                nMoves += moves.Save(r) ? 1 : 0;
                when = when.addDays(120 + int(c.Rng.bounded(300)));
            }
        }
        // Leaves in the past year; those already over were closed.
        for (int v = 0, n = int(c.Rng.bounded(4)); v < n; ++v) {
            RVacation r;
            r.EmpId = e.Id;
            // Start dates run from about 345 days ago to 20 days ahead. Leaves that have not ended
            // yet get no termination date.
            const QDate from = today.addDays(-int(c.Rng.bounded(365)) + 20);
            // The application is filed 1 to 10 days before the leave begins. The leave lasts 1 to
            // 5 days, since the end is the start plus 0 to 4 days.
            r.Appdate = day(from.addDays(-int(c.Rng.bounded(10)) - 1));
            r.Bgndate = day(from);
            r.Endate = day(from.addDays(int(c.Rng.bounded(5))));
            r.Typ = pick(c, leaveKinds);
            r.Sanctionman = pick(c, approvers);
            // A finished leave is closed on the day after it ended.
            if (VarToDate(r.Endate) < today)
                r.Termdate = day(VarToDate(r.Endate).addDays(1));
            nLeaves += leaves.Save(r) ? 1 : 0;
        }
        // One in eight got a reward or a penalty; a penalty may have been revoked later.
        if (c.Rng.bounded(8) == 0) {
            RReward r;
            r.EmpId = e.Id;
            r.Title = pick(c, rewardKinds);
            r.GrantDate = day(today.addDays(-int(c.Rng.bounded(700))));
            // A title counts as a penalty when it contains any of these fragments. For example,
            // "记过" contains "过", while "嘉奖" matches none and is treated as a reward. The flag then
            // chooses the reasons and contents.
            static const QStringList penalties = {QStringLiteral("警告"), QStringLiteral("过"), QStringLiteral("撤"),
                                                  QStringLiteral("降"), QStringLiteral("开除"), QStringLiteral("罚"),
                                                  QStringLiteral("处分")};
            const bool penalty = std::any_of(penalties.begin(), penalties.end(),
                                             [&](const QString &w) { return r.Title.contains(w); });
            r.Reasons = penalty ? QStringLiteral("违反考勤制度") : QStringLiteral("年度工作表现突出");
            r.Contents = penalty ? QStringLiteral("通报批评, 扣发当月奖金") : QStringLiteral("通报表扬, 发放奖金");
            r.Sanctionman = pick(c, approvers);
            // The sanctioning department is always the path of the first department code. When
            // there are no departments, value(0) yields an empty code.
            r.SanctionDept = DeptSet.PathOf(depts.value(0));
            const QDate revoked = VarToDate(r.GrantDate).addDays(180);
            // Only a penalty can be revoked, and only when its grant is more than 180 days old.
            // Even then it is revoked in about half of the cases.
            if (penalty && revoked < today && c.Rng.bounded(2) == 0) {
                r.CancelDate = day(revoked);
                r.CancelReason = QStringLiteral("表现良好, 予以撤消");
            }
            nRewards += rewards.Save(r) ? 1 : 0;
        }
        // Yearly assessments since joining, at most the last two.
        for (int y = today.year() - 2; y < today.year(); ++y) {
            if (e.Joined.year() > y)
                continue;
            RTest r;
            r.EmpId = e.Id;
            r.TesType = pick(c, testKinds);
            r.TesTerm = QStringLiteral("%1年度").arg(y);
            r.Testday = day(QDate(y, 12, 20));
            // Marks run from 60.0 to 99.9 in tenths. For example, 92.3 grades index 0, 84.0 index
            // 1, 70.5 index 2 and 64.9 index 3.
            r.Tesmark = 60 + int(c.Rng.bounded(400)) / 10.0;
            r.Tesgrade = grades.at(r.Tesmark >= 90 ? 0 : r.Tesmark >= 80 ? 1 : r.Tesmark >= 65 ? 2 : 3);
            r.TesOpinion = r.Tesmark >= 80 ? QStringLiteral("工作认真负责, 完成任务出色") : QStringLiteral("能完成本职工作");
            r.Tesman = pick(c, approvers);
            nTests += tests.Save(r) ? 1 : 0;
        }
    }
    // The counts reflect saved records only.
    c.Progress(QStringLiteral("调职 %1 条, 休假 %2 条, 奖惩 %3 条, 考核 %4 条").arg(nMoves).arg(nLeaves).arg(nRewards).arg(nTests));
}

// Registered as demo step 25, together with the tables it writes.
TDemoRegistrar reg({25, QStringLiteral("调职、休假、奖惩与考核"), addPersonnelEvents,
                    QStringList{QStringLiteral("postmove"), QStringLiteral("vacation"), QStringLiteral("rewards"), QStringLiteral("tests")}});

} // namespace
