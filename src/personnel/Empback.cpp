/*
 * Records an employee's leavings (empjout) and re-entries (empback) and keeps employee.JoutId
 * pointing at the leaving in force, null while the employee is in service. Writes that span tables
 * run through AllOrNothing: every statement must touch exactly one row, or the whole transaction
 * rolls back and the operation answers false. Every operation first checks the operator's right
 * and then whether the employee is in the operator's departments. TEmpbackSet offers the writes as
 * class operations (SaveLeave, SaveBack, UndoBack, UndoLeave), and as instance wrappers that
 * mirror a success into the open list. TEmpbackHandlers binds those wrappers to one set, and
 * FetchLeaving and NewLeaving fill an REmpback for stepping through leavings or for a new leaving.
 */
#include "personnel/Empback.h"

#include "data/ActionGuard.h"
#include "data/ChangeLog.h"
#include "personnel/Department.h"
#include "session/Operator.h"
#include "session/OperatorRightSet.h"
#include "system/EmpLabels.h"
#include "system/Notifications.h"

namespace {

QString str(const char *s) { return QString::fromUtf8(s); }

// A statement of a write that must hold together touched another number of rows than one:
// the transaction is rolled back and the operation answers false.
struct ELeaveStepMissed {};

// Zero rows, for example when a guard such as "JoutId is null" no longer holds, and several rows
// both abort the write.
void ExpectOneRow(int affected)
{
    if (affected != 1)
        throw ELeaveStepMissed{};
}

// Runs the statements of one write in a transaction; false (rolled back) when one of them did
// not touch exactly one row. Database errors roll back and propagate. A write that puts the
// employee out of service or back (empId) tells the windows that show him once it is committed.
template <typename Fn>
bool AllOrNothing(Fn &&fn, int empId = 0)
{
    // Only ELeaveStepMissed is turned into false; any other exception leaves the function, so no
    // notification is sent for a failed write.
    try {
        InTransaction(std::forward<Fn>(fn));
    } catch (const ELeaveStepMissed &) {
        return false;
    }
    // Sent only after the transaction committed; callers that pass no employee send the default id
    // 0.
    TNotifications::Instance().SendEmployeeChanged(empId);
    return true;
}

TDBParameters LeaveParams(const REmpback &r)
{
    // An empty department code is sent as null rather than an empty string; the other text values
    // are sent as they are.
    return {MakeParam("EmpId", r.EmpId), MakeParam("OutDutyDate", r.OutDutydate),
            MakeParam("OutDeptId", r.OutDeptId.isEmpty() ? QVariant() : QVariant(r.OutDeptId)),
            MakeParam("OutDuty", r.OutDuty), MakeParam("Disdate", r.Disdate), MakeParam("Distype", r.Distype),
            MakeParam("Disman", r.Disman), MakeParam("Dismarks", r.Dismarks)};
}

TDBParameters BackParams(const REmpback &r)
{
    return {MakeParam("Backdate", r.Backdate),
            MakeParam("BackDeptId", r.BackDeptId.isEmpty() ? QVariant() : QVariant(r.BackDeptId)),
            MakeParam("BackDuty", r.BackDuty), MakeParam("Backman", r.Backman), MakeParam("Backmarks", r.Backmarks)};
}

// An operator limited to some departments changes only the leavings of their employees (by
// the department the employee is in now, as the list shows them). Refusals say so.
bool InReach(const QString &sql, int id)
{
    // An unrestricted operator passes without a query. For the others, the department condition is
    // appended to the count query, a count of 0 means out of reach, and the operator sees the
    // refusal message.
    if (!CurrentOperatorRight.RestrictsEmployees())
        return true;
    if (VarToInt(Session.SelectValue(sql + CurrentOperatorRight.EmpDeptCondition(QStringLiteral("ji.DutyDeptId")),
                                     {MakeParam("Id", id)})) > 0)
        return true;
    InfoMessage(str("对不起, 该职员不在您可以管理的部门中, 不能修改他的离职或复职记录."));
    return false;
}

bool EmployeeInReach(int empId)
{
    // An employee without an empjoin row counts 0 and is therefore out of reach for a restricted
    // operator.
    return InReach(QStringLiteral("select count(*) from empjoin ji where ji.EmpId=:Id"), empId);
}

bool LeavingInReach(int joutId)
{
    // Reach is judged by the employee's current department (ji.DutyDeptId), not by the department
    // stored with the leaving (OutDeptId).
    return InReach(QStringLiteral("select count(*) from empjout jo inner join empjoin ji on ji.EmpId=jo.EmpId where jo.Id=:Id"),
                   joutId);
}

} // namespace

// The same department condition that InReach uses; WhereText and FetchLeaving add it so lists and
// stepping show only reachable leavings.
QString DeptLimitCriteria(const QString &column)
{
    return CurrentOperatorRight.EmpDeptCondition(column);
}

// Each handler captures the set by reference, so the handlers must not outlive the set they were
// made from.
TEmpbackHandlers TEmpbackHandlers::Of(TEmpbackSet &set)
{
    TEmpbackHandlers h;
    h.LeaveSaved = [&set](REmpback &r) { return set.LeaveSaved(r); };
    h.BackSaved = [&set](REmpback &r) { return set.BackSaved(r); };
    h.BackUndone = [&set](REmpback &r) { return set.BackUndone(r); };
    h.LeaveUndone = [&set](REmpback &r) { return set.LeaveUndone(r); };
    h.Prior = [&set](REmpback &r) { return set.PriorRow(r); };
    h.Next = [&set](REmpback &r) { return set.NextRow(r); };
    return h;
}

// ---- TEmpbackWhere ----------------------------------------------------------------------------

TEmpbackWhere::TEmpbackWhere(QObject *parent) : TCustomWhere(parent)
{
    // BackDate1 and BackDate2 bound the re-entry date range that WhereText turns into jb.Backdate
    // criteria.
    BackDate1Fld = AddFieldDef(ftDateTime, QStringLiteral("BackDate1"), 0);
    BackDate2Fld = AddFieldDef(ftDateTime, QStringLiteral("BackDate2"), 0);
    BackmanFld = AddFieldDef(ftWideString, QStringLiteral("Backman"), 50);
    BackmarksFld = AddFieldDef(ftWideString, QStringLiteral("Backmarks"), 50);
    CreateDataSet();
}

// ---- TEmpbackSet ------------------------------------------------------------------------------

const QString TEmpbackSet::ListSql = QStringLiteral(
    "select jo.*, jb.*, ji.Code as EmpCode, e.Name as EmpName from (((empjout jo inner join employee e on "
    " e.Id=jo.EmpId)inner join empjoin ji on e.Id=ji.EmpId)left join empback jb on jo.Id=jb.JoutId) ");

// empjout keyed by Id; the three remaining entries are left empty, so this set has no department
// column.
TTableDef TEmpbackSet::Table()
{
    return {QStringLiteral("empjout"), QStringLiteral("Id"), QString(), QString(), QString()};
}

// Id, EmpId and JoutId are added hidden (false). Each TDeptIdField adds the code field plus a name
// field and a path field; the name field is hidden and the path field shows under the department
// caption.
TEmpbackSet::TEmpbackSet() : TModuleSet(Table(), &REmpback::Id)
{
    const QString duty = EmpLabels.Caption(QStringLiteral("DutyName"));
    IdFld = AddField(ftInteger, QStringLiteral("Id"), -1, false);
    EmpIdFld = AddField(ftInteger, QStringLiteral("EmpId"), -1, false);
    EmpCodeFld = AddField(ftWideString, QStringLiteral("EmpCode"), 50, true, EmpLabels.Caption(QStringLiteral("Code")));
    EmpNameFld = AddField(ftWideString, QStringLiteral("EmpName"), 50, true, str("姓名"));
    OutDutydateFld = AddField(ftDateTime, QStringLiteral("OutDutydate"), -1, true, str("入职日期"));
    TDeptIdField out(this, QStringLiteral("OutDeptId"), QStringLiteral("DutyDeptName"), QStringLiteral("DutyDeptPath"), false);
    OutDeptIdFld = out.Field();
    OutDeptNameFld = out.NameFld();
    OutDeptPathFld = out.PathFld();
    OutDeptNameFld->SetDisplayLabel(str("离职部门"));
    OutDeptPathFld->SetDisplayLabel(str("离职部门"));
    OutDeptNameFld->SetVisible(false);
    OutDutyFld = AddField(ftWideString, QStringLiteral("OutDuty"), 50, true, duty);
    DisdateFld = AddField(ftDateTime, QStringLiteral("Disdate"), -1, true, str("离职日期"));
    DistypeFld = AddField(ftWideString, QStringLiteral("Distype"), 20, true, str("离职原因"));
    DismanFld = AddField(ftWideString, QStringLiteral("Disman"), 20, true, str("离职批准人"));
    DismarksFld = AddField(ftMemo, QStringLiteral("Dismarks"), -1, true, str("离职叙述"));
    JoutIdFld = AddField(ftInteger, QStringLiteral("JoutId"), -1, false);
    BackdateFld = AddField(ftDateTime, QStringLiteral("Backdate"), -1, true, str("复职日期"));
    TDeptIdField back(this, QStringLiteral("BackDeptId"), QStringLiteral("BackDeptName"), QStringLiteral("BackDeptPath"), false);
    BackDeptIdFld = back.Field();
    BackDeptNameFld = back.NameFld();
    BackDeptPathFld = back.PathFld();
    BackDeptNameFld->SetDisplayLabel(str("复职部门"));
    BackDeptPathFld->SetDisplayLabel(str("复职部门"));
    BackDeptNameFld->SetVisible(false);
    BackDutyFld = AddField(ftWideString, QStringLiteral("BackDuty"), 50, true, str("复职") + duty);
    BackmanFld = AddField(ftWideString, QStringLiteral("Backman"), 20, true, str("复职批准人"));
    BackmarksFld = AddField(ftMemo, QStringLiteral("Backmarks"), -1, true, str("复职叙述"));
}

// FlushEdits makes the values being typed into the criteria count; the department limit goes in
// last, after the re-entry criteria.
QString TEmpbackSet::WhereText(TEmpbackWhere &w)
{
    w.FlushEdits();
    TCriteria c;
    c.DateFrom(QStringLiteral("jb.Backdate"), w.BackDate1Fld)
        .DateTo(QStringLiteral("jb.Backdate"), w.BackDate2Fld)
        .TextEquals(QStringLiteral("jb.Backman"), w.BackmanFld)
        .Contains(QStringLiteral("jb.Backmarks"), w.BackmarksFld)
        .Add(DeptLimitCriteria(QStringLiteral("ji.DutyDeptId")));
    return c.Text();
}

int TEmpbackSet::Search(TEmpbackWhere &w)
{
    // The list is ordered by leaving Id.
    return Open(TCriteria::AppendTo(ListSql, WhereText(w) + QStringLiteral(" order by jo.Id")));
}

void TEmpbackSet::ReadRecord(REmpback &r) const
{
    r.Id = IdFld->AsInteger();
    r.EmpId = EmpIdFld->AsInteger();
    r.EmpCode = EmpCodeFld->AsString();
    r.EmpName = EmpNameFld->AsString();
    r.OutDutydate = OutDutydateFld->Value();
    r.OutDeptId = OutDeptIdFld->AsString();
    r.OutDeptPath = OutDeptPathFld->AsString();
    r.OutDuty = OutDutyFld->AsString();
    r.Disdate = DisdateFld->Value();
    r.Distype = DistypeFld->AsString();
    r.Disman = DismanFld->AsString();
    r.Dismarks = DismarksFld->AsString();
    r.JoutId = JoutIdFld->AsInteger();
    r.Backdate = BackdateFld->Value();
    r.BackDeptId = BackDeptIdFld->AsString();
    r.BackDeptPath = BackDeptPathFld->AsString();
    r.BackDuty = BackDutyFld->AsString();
    r.Backman = BackmanFld->AsString();
    r.Backmarks = BackmarksFld->AsString();
}

// Empty department codes and empty re-entry texts are written as null, and a JoutId of 0 is
// written as null. A leaving without re-entry therefore looks the same as a row read through the
// left join.
void TEmpbackSet::WriteRecord(const REmpback &r)
{
    auto text = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    IdFld->SetValue(r.Id);
    EmpIdFld->SetValue(r.EmpId);
    EmpCodeFld->SetValue(r.EmpCode);
    EmpNameFld->SetValue(r.EmpName);
    OutDutydateFld->SetValue(r.OutDutydate);
    OutDeptIdFld->SetValue(text(r.OutDeptId));
    OutDutyFld->SetValue(r.OutDuty);
    DisdateFld->SetValue(r.Disdate);
    DistypeFld->SetValue(r.Distype);
    DismanFld->SetValue(r.Disman);
    DismarksFld->SetValue(r.Dismarks);
    JoutIdFld->SetValue(r.JoutId > 0 ? QVariant(r.JoutId) : QVariant());
    BackdateFld->SetValue(r.Backdate);
    BackDeptIdFld->SetValue(text(r.BackDeptId));
    BackDutyFld->SetValue(text(r.BackDuty));
    BackmanFld->SetValue(text(r.Backman));
    BackmarksFld->SetValue(text(r.Backmarks));
}

// Does nothing when no result is open. It edits the row with r.Id when that row is listed, and
// appends one otherwise. After Post it copies the department paths back into r, because the
// department fields fill them from the codes.
void TEmpbackSet::putRow(REmpback &r)
{
    if (!Active())
        return;
    if (locateRow(r.Id))
        Edit();
    else
        Append();
    WriteRecord(r);
    Post();
    r.OutDeptPath = OutDeptPathFld->AsString();
    r.BackDeptPath = BackDeptPathFld->AsString();
}

// Each wrapper changes the open list only after the database write succeeded; on failure neither
// the list nor the new key in r is touched.
bool TEmpbackSet::LeaveSaved(REmpback &r)
{
    if (!SaveLeave(r))
        return false;
    putRow(r);
    return true;
}

bool TEmpbackSet::BackSaved(REmpback &r)
{
    if (!SaveBack(r))
        return false;
    putRow(r);
    return true;
}

// ClearBack runs before putRow so that the listed row and r both lose the re-entry, as in the
// database.
bool TEmpbackSet::BackUndone(REmpback &r)
{
    if (!UndoBack(r))
        return false;
    ClearBack(r);
    putRow(r);
    return true;
}

// The row leaves the list only when the set is open and the row is found there.
bool TEmpbackSet::LeaveUndone(REmpback &r)
{
    if (!UndoLeave(r))
        return false;
    if (Active() && locateRow(r.Id))
        RemoveRow();
    return true;
}

// ---- class operations -------------------------------------------------------------------------

bool TEmpbackSet::SaveLeave(REmpback &r)
{
    CheckRight(SaveRight);
    // A stored leaving is checked through its own row; a new one through r.EmpId.
    if (r.Id > 0 ? !LeavingInReach(r.Id) : !EmployeeInReach(r.EmpId))
        return false;
    // Changing a stored leaving is a single update inside WatchedWrite; employee.JoutId is not
    // touched, and no change notification is sent from this path.
    if (r.Id > 0) {
        TDBParameters p = LeaveParams(r);
        p << MakeParam("Id", r.Id);
        return WatchedWrite(QStringLiteral("empjout"), QStringLiteral("Id"), r.Id, [&] {
            return Session.Execute(QStringLiteral(
                       "update empjout set EmpId=:EmpId, OutDutyDate=:OutDutyDate, OutDeptId=:OutDeptId, OutDuty=:OutDuty,"
                       " Disdate=:Disdate, Distype=:Distype, Disman=:Disman, Dismarks=:Dismarks where Id=:Id"), p) == 1;
        });
    }
    // The leaving row and the employee's pointer to it stand or fall together: an employee who
    // has left already keeps his leaving in force and gets no second row.
    int newId = 0;
    const bool ok = AllOrNothing([&] {
        // InsertWithNewKey returns 0 when no row was inserted, which the next check turns into a
        // rollback.
        newId = InsertWithNewKey(QStringLiteral("empjout"), QStringLiteral("Id"), [&](int key) {
            TDBParameters p = LeaveParams(r);
            p << MakeParam("Id", key);
            const int n = Session.Execute(QStringLiteral(
                "insert into empjout(EmpId, OutDutyDate, OutDeptId, OutDuty, Disdate, Distype, Disman, Dismarks, Id)"
                "values(:EmpId,:OutDutyDate,:OutDeptId,:OutDuty,:Disdate,:Distype,:Disman,:Dismarks,:Id)"), p);
            if (n == 1)
                TRowWatch::Inserted(QStringLiteral("empjout"), QStringLiteral("Id"), key);
            return n;
        });
        if (newId == 0)
            throw ELeaveStepMissed{};
        TRowWatch emp(QStringLiteral("employee"), QStringLiteral("Id"), r.EmpId);
        // "JoutId is null" lets only an employee in service leave; for an employee who has already
        // left it touches 0 rows, and the rollback also removes the empjout row just inserted.
        ExpectOneRow(Session.Execute(QStringLiteral("update employee set JoutId=:JoutId where Id=:Id and JoutId is null"),
                                     {MakeParam("JoutId", newId), MakeParam("Id", r.EmpId)}));
        emp.Record();
    }, r.EmpId);
    // r.Id gets the new key only on commit; after a rollback newId may still hold a key that was
    // never kept.
    if (ok)
        r.Id = newId;
    return ok;
}

bool TEmpbackSet::UndoLeave(const REmpback &r)
{
    CheckRight(UndoRight);
    // Ids below 1 are leavings that were never saved, so there is nothing to delete.
    if (r.Id < 1 || !LeavingInReach(r.Id))
        return false;
    return AllOrNothing([&] {
        TRowWatch emp(QStringLiteral("employee"), QStringLiteral("Id"), QStringLiteral("JoutId=:JoutId"),
                      {MakeParam("JoutId", r.Id)});
        TRowWatch leaving(QStringLiteral("empjout"), QStringLiteral("Id"), r.Id);
        // Clears the pointer only from the employee whose JoutId is this leaving. A leaving that
        // already has a re-entry, or that a later leaving has replaced, touches 0 rows and rolls
        // back, so only the leaving in force can be undone.
        ExpectOneRow(Session.Execute(QStringLiteral("update employee set JoutId=null where JoutId=:JoutId"),
                                     {MakeParam("JoutId", r.Id)}));
        ExpectOneRow(Session.Execute(QStringLiteral("delete from empjout where Id=:JoutId"), {MakeParam("JoutId", r.Id)}));
        emp.Record();
        leaving.Record();
    }, r.EmpId);
}

bool TEmpbackSet::SaveBack(REmpback &r)
{
    CheckRight(SaveRight);
    // A re-entry belongs to a stored leaving, so r.Id must be at least 1.
    if (r.Id < 1 || !LeavingInReach(r.Id))
        return false;
    // A re-entry that already exists (JoutId at least 1) only has its empback row rewritten. The
    // employee's pointer stays as it is, and no employee id is passed, so the notification carries
    // 0.
    if (r.JoutId >= 1) {
        TDBParameters p = BackParams(r);
        p << MakeParam("JoutId", r.JoutId);
        return AllOrNothing([&] {
            TRowWatch back(QStringLiteral("empback"), QStringLiteral("JoutId"), r.JoutId);
            ExpectOneRow(Session.Execute(QStringLiteral(
                "update empback set Backdate=:Backdate, BackDeptId=:BackDeptId, BackDuty=:BackDuty, Backman=:Backman,"
                " Backmarks=:Backmarks where JoutId=:JoutId"), p));
            back.Record();
        });
    }
    // Only the leaving in force ends: a re-entry for an older leaving of an employee who has
    // left again would otherwise put him back in service under the wrong leaving.
    const bool ok = AllOrNothing([&] {
        TDBParameters p = BackParams(r);
        // empback rows are keyed by the leaving they end: JoutId is the empjout Id.
        p << MakeParam("JoutId", r.Id);
        TRowWatch back(QStringLiteral("empback"), QStringLiteral("JoutId"), r.Id);
        TRowWatch emp(QStringLiteral("employee"), QStringLiteral("Id"), r.EmpId);
        ExpectOneRow(Session.Execute(QStringLiteral(
            "insert into empback(Backdate, BackDeptId, BackDuty, Backman, Backmarks, JoutId)"
            "values(:Backdate,:BackDeptId,:BackDuty,:Backman,:Backmarks,:JoutId)"), p));
        // The pointer is cleared only while it still names this leaving; this is the guard the
        // comment above describes.
        ExpectOneRow(Session.Execute(QStringLiteral("update employee set JoutId=null where Id=:Id and JoutId=:LeaveId"),
                                     {MakeParam("Id", r.EmpId), MakeParam("LeaveId", r.Id)}));
        back.Record();
        emp.Record();
    }, r.EmpId);
    // For example, a re-entry for leaving 12 sets r.JoutId to 12, the key of its new empback row.
    if (ok)
        r.JoutId = r.Id;
    return ok;
}

bool TEmpbackSet::UndoBack(REmpback &r)
{
    CheckRight(UndoRight);
    // Without a re-entry there is nothing to undo; going on would point an employee in service
    // at a leaving that had ended.
    if (r.JoutId < 1 || !LeavingInReach(r.JoutId))
        return false;
    return AllOrNothing([&] {
        TRowWatch emp(QStringLiteral("employee"), QStringLiteral("Id"), r.EmpId);
        TRowWatch back(QStringLiteral("empback"), QStringLiteral("JoutId"), r.JoutId);
        // The pointer is restored only while the employee is in service; if he has left again
        // since, 0 rows are touched and nothing changes. r itself is left as it was, and
        // BackUndone clears its re-entry part.
        ExpectOneRow(Session.Execute(QStringLiteral("update employee set JoutId=:JoutId where Id=:EmpId and JoutId is null"),
                                     {MakeParam("JoutId", r.JoutId), MakeParam("EmpId", r.EmpId)}));
        ExpectOneRow(Session.Execute(QStringLiteral("delete from empback where JoutId=:JoutId"), {MakeParam("JoutId", r.JoutId)}));
        emp.Record();
        back.Record();
    }, r.EmpId);
}

bool TEmpbackSet::CanUndoBack(const REmpback &r)
{
    // Looks up the leave date of the leaving the employee's JoutId points to. No row (an employee
    // in service, or an unknown employee) means there is no objection.
    QSqlQuery q = Session.Select(
        QStringLiteral("select DisDate from empjout where Id=(select JoutId from employee where Id=:EmpId)"),
        {MakeParam("EmpId", r.EmpId)});
    if (!q.next())
        return true;
    const QDate date = VarToDate(q.value(0));
    // The date shows as year, month and day in the message; an invalid date leaves that part
    // empty, and the answer is false either way.
    const QString when = date.isValid() ? QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day())
                                        : QString();
    MessageHandler()->Show(TMessageHandler::Information, str("信息"),
                           QStringLiteral("\r%1已于%2离职,不能删除.\t").arg(r.EmpName, when));
    return false;
}

// "where 1=1" lets the department condition and the "%s" placeholder each follow as an "and"
// clause; FetchRecord fills the placeholder, with jo.Id as the key it steps by.
bool TEmpbackSet::FetchLeaving(int id, int mode, REmpback &r)
{
    // Stepping stays within the operator's departments, as the list does.
    return FetchRecord<TEmpbackSet>(ListSql + QStringLiteral(" where 1=1") + DeptLimitCriteria(QStringLiteral("ji.DutyDeptId")) +
                                        QStringLiteral(" and %s"),
                                    QStringLiteral("jo.Id"), id, mode, r);
}

bool TEmpbackSet::NewLeaving(int empId, REmpback &r)
{
    // The left join finds an employee even without an empjoin row; code, department, duty and join
    // date then stay empty or null.
    QSqlQuery q = Session.Select(QStringLiteral("select e.Id, e.Name, j.Code, j.DutyDeptId, j.DutyName, j.JoinDate"
                                                " from employee e left join empjoin j on e.Id=j.EmpId where e.Id=:Id"),
                                 {MakeParam("Id", empId)});
    if (!q.next())
        return false;
    // r is reset only once the employee is found, so a new leaving starts with Id 0 and JoutId 0;
    // for an unknown employee the function returns false and r keeps its old contents.
    r = REmpback{};
    r.EmpId = empId;
    r.EmpName = VarToStr(q.value(1));
    r.EmpCode = VarToStr(q.value(2));
    r.OutDeptId = VarToStr(q.value(3));
    r.OutDeptPath = DeptSet.PathOf(r.OutDeptId);
    r.OutDuty = VarToStr(q.value(4));
    r.OutDutydate = q.value(5).isNull() ? QVariant() : QVariant(VarToDateTime(q.value(5)));
    return true;
}

void TEmpbackSet::ClearBack(REmpback &r)
{
    // Resets only the re-entry part; the leaving fields and Id stay, so the record still describes
    // the leaving.
    r.JoutId = 0;
    r.Backdate = QVariant();
    r.BackDeptId.clear();
    r.BackDeptPath.clear();
    r.BackDuty.clear();
    r.Backman.clear();
    r.Backmarks.clear();
}
