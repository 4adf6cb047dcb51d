/*
 * Keeps the transfer list and each employee's current post in step. TPostmoveWhere maps the search
 * boxes onto the p, e and ej aliases of the list query built in Def. Store and Delete first run
 * the base write and then FollowLatest. FollowLatest rereads the employee's newest remaining
 * transfer, copies its after-move department, duty and date onto the empjoin row, and then
 * announces the employee change. NewTransfer prefills a record from the post that empjoin holds
 * now.
 */
#include "modules/PostmoveSet.h"

#include "system/Notifications.h"

#include "data/ChangeLog.h"
#include "personnel/Department.h"
#include "system/EmpLabels.h"

namespace {

// Refusal text handed to ExecuteOneRow when saving a transfer finds no empjoin row to update for
// its employee.
const QString kNoEmpjoin = QStringLiteral("更新empjoin失败, 没有返回成功的标志.");

// Caption of the duty column, read from EmpLabels on each call; Def puts the before and after
// prefixes in front of it.
QString duty() { return EmpLabels.Caption(QStringLiteral("DutyName")); }

} // namespace

TPostmoveWhere::TPostmoveWhere(QObject *parent) : TModuleWhere(parent)
{
    IdFld = Key(QStringLiteral("Id"), QStringLiteral("p.Id"));
    EmpIdFld = Key(QStringLiteral("EmpId"), QStringLiteral("p.EmpId"));
    EmpCodeFld = Contains(QStringLiteral("EmpCode"), 20, QStringLiteral("ej.Code"));
    EmpNameFld = Contains(QStringLiteral("EmpName"), 30, QStringLiteral("e.Name"));
    // Kept for stored criteria layouts; transfers have no kind column, so it never restricts.
    MoveTypeFld = Custom(ftWideString, QStringLiteral("MoveType"), 20, [](TCriteria &, const TField *) {});
    MoveDate1Fld = DateFrom(QStringLiteral("MoveDate1"), QStringLiteral("p.MoveDate"));
    MoveDate2Fld = DateTo(QStringLiteral("MoveDate2"), QStringLiteral("p.MoveDate"));
    Dept1Fld = Contains(QStringLiteral("Dept1"), 20, QStringLiteral("p.DeptName1"));
    Dept2Fld = Contains(QStringLiteral("Dept2"), 20, QStringLiteral("p.DeptName2"));
    Duty1Fld = Contains(QStringLiteral("Duty1"), 20, QStringLiteral("p.Duty1"));
    Duty2Fld = Contains(QStringLiteral("Duty2"), 20, QStringLiteral("p.Duty2"));
    // The approver is matched exactly, unlike the neighbouring text boxes, which match on
    // contains.
    SanctionmanFld = Equals(QStringLiteral("Sanctionman"), 20, QStringLiteral("p.Sanctionman"));
    MoveReasonFld = Contains(QStringLiteral("MoveReason"), 250, QStringLiteral("p.MoveReason"));
    MoveNoteFld = Contains(QStringLiteral("MoveNote"), 250, QStringLiteral("p.MoveNote"));
    CreateDataSet();
}

TModuleDef<RPostmove> TPostmoveSet::Def()
{
    TModuleDef<RPostmove> d;
    d.Table = QStringLiteral("postmove");
    d.KeyField = QStringLiteral("Id");
    d.Key = &RPostmove::Id;
    d.KeyColumn = QStringLiteral("p.Id");
    using R = RPostmove;
    d.Columns.Stored(ftInteger, QStringLiteral("Id"), 0, QStringLiteral("Id"), &R::Id, false)
        .Stored(ftInteger, QStringLiteral("EmpId"), 0, QStringLiteral("EmpId"), &R::EmpId, false)
        .Joined(ftWideString, QStringLiteral("EmpCode"), 20, EmpLabels.Caption(QStringLiteral("Code")), &R::EmpCode)
        .Joined(ftWideString, QStringLiteral("EmpName"), 30, QStringLiteral("姓名"), &R::EmpName)
        .Stored(ftDateTime, QStringLiteral("MoveDate"), 0, QStringLiteral("调动日期"), &R::MoveDate)
        .Stored(ftWideString, QStringLiteral("DeptId1"), 50, QStringLiteral("调前部门Id"), &R::DeptId1, false)
        .Stored(ftWideString, QStringLiteral("DeptName1"), 250, QStringLiteral("调前部门"), &R::DeptName1)
        .Stored(ftWideString, QStringLiteral("DeptId2"), 50, QStringLiteral("调后部门Id"), &R::DeptId2, false)
        .Stored(ftWideString, QStringLiteral("DeptName2"), 250, QStringLiteral("调后部门"), &R::DeptName2)
        .Stored(ftWideString, QStringLiteral("Duty1"), 50, QStringLiteral("调前") + duty(), &R::Duty1)
        .Stored(ftWideString, QStringLiteral("Duty2"), 50, QStringLiteral("调后") + duty(), &R::Duty2)
        .Stored(ftWideString, QStringLiteral("Sanctionman"), 50, QStringLiteral("批准人"), &R::Sanctionman)
        .Stored(ftWideString, QStringLiteral("MoveReason"), 250, QStringLiteral("调动原因"), &R::MoveReason)
        .Stored(ftMemo, QStringLiteral("MoveNote"), 0, QStringLiteral("备注"), &R::MoveNote);
    // The tables are joined through the where clause, so a transfer whose employee lacks an
    // employee or empjoin row does not list. The query ends inside that clause, so criteria can be
    // appended to it.
    d.ListSql = QStringLiteral("select p.*, ej.Code as EmpCode, e.Name as EmpName from postmove p, employee e, empjoin ej "
                               "where p.EmpId=e.Id and ej.EmpId=e.Id ");
    return d;
}

TPostmoveSet::TPostmoveSet(QObject *parent) : TModuleSet(Def(), parent)
{
    SetName(QStringLiteral("TPostmoveSet"));
}

bool TPostmoveSet::Store()
{
    // The employee's post follows the transfer: windows showing him hear of it after the commit.
    TNoticeHold hold;
    // The record is read after the base Store so it carries the EmpId as written. FollowLatest
    // runs with required=true, so a missing empjoin row makes the whole save fail.
    const bool stored = InTransaction([this] {
        if (!TModuleSet::Store())
            return false;
        RPostmove r;
        ReadRecord(r);
        FollowLatest(r.EmpId, true);
        return true;
    });
    // Release is reached only when the transaction returned true.
    if (stored)
        hold.Release();
    return stored;
}

bool TPostmoveSet::Delete()
{
    // A closed or empty set has no transfer to follow up, so the base Delete alone decides the
    // result.
    if (!Active() || IsEmpty())
        return TModuleSet::Delete();
    // EmpId is read before deleting, because after the base Delete the current row is another
    // record or none.
    const int empId = FieldByName(QStringLiteral("EmpId"))->AsInteger();
    bool ok = false;
    const bool written = OneRowWrites([&] {
        ok = TModuleSet::Delete();
        // required=false: an absent empjoin row does not stop the delete.
        if (ok)
            FollowLatest(empId, false);
    });
    // Both must hold: the write wrapper succeeded and the base Delete reported success.
    return written && ok;
}

// Newest comes first: dated transfers before undated ones, then the later date, then the higher
// Id. For example, with two transfers on the same date with Ids 7 and 9, Id 9 decides the post.
void TPostmoveSet::FollowLatest(int empId, bool required)
{
    // A transfer without a date counts as the earliest on both engines.
    QSqlQuery q = Session.Select(QStringLiteral("select top 1 DeptId2, Duty2, MoveDate from postmove where EmpId=:EmpId "
                                                "order by case when MoveDate is null then 0 else 1 end desc, "
                                                "MoveDate desc, Id desc"),
                                 {MakeParam(QStringLiteral("EmpId"), empId)});
    if (!q.next())
        return;   // no transfer left: the employee stays where he is
    // Only the after-move values are copied, and the move date becomes the duty date.
    const TDBParameters p = {MakeParam(QStringLiteral("DeptId"), q.value(0).toString()),
                             MakeParam(QStringLiteral("DutyName"), q.value(1).toString()),
                             MakeParam(QStringLiteral("DutyDate"), q.value(2)), MakeParam(QStringLiteral("EmpId"), empId)};
    const QString sql = QStringLiteral("update empjoin set DutyDeptId=:DeptId, DutyName=:DutyName, DutyDate=:DutyDate "
                                       "where EmpId=:EmpId ");
    WatchedWrite(QStringLiteral("empjoin"), QStringLiteral("EmpId"), empId, [&] {
        // Store goes through ExecuteOneRow with kNoEmpjoin; Delete uses a plain Execute, so a
        // missing row is no error there.
        if (required)
            ExecuteOneRow(sql, p, kNoEmpjoin);
        else
            Session.Execute(sql, p);
    });
    // The notice is sent whenever a transfer was found, even if the plain update touched no row.
    TNotifications::Instance().SendEmployeeChanged(empId);
}

RPostmove TPostmoveSet::NewTransfer(int empId, const QString &code, const QString &name)
{
    RPostmove r;
    r.EmpId = empId;
    r.EmpCode = code;
    r.EmpName = name;
    // The move date defaults to today at midnight.
    r.MoveDate = QDateTime(QDate::currentDate(), QTime(0, 0));
    QSqlQuery q = Session.Select(QStringLiteral("select DutyDeptId, DutyName from empjoin where EmpId=:EmpId"),
                                 {MakeParam(QStringLiteral("EmpId"), empId)});
    // Without an empjoin row the before-move fields stay empty; the after-move fields are not set
    // here.
    if (q.next()) {
        r.DeptId1 = q.value(0).toString();
        r.Duty1 = q.value(1).toString();
        r.DeptName1 = DeptSet.PathOf(r.DeptId1);
    }
    return r;
}
