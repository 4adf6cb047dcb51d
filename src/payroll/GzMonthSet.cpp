/*
 * Creates, copies, locks and deletes payroll months across three levels of tables: the gz_month
 * row, one gz_monthemp row per employee in service, and one salary row per employee in the table
 * of each account set the employee is assigned to. CreateMonth fills the first two levels from
 * employee and empjoin and then the salary tables, each with one set-based insert whose keys count
 * up from a base read under a table lock. CopyMonth then overwrites the new salary rows from the
 * same employees' rows of another month. DeleteMonth removes the three levels from the bottom up.
 * Changes to gz_month are recorded through TRowWatch.
 */
#include "payroll/GzMonthSet.h"

#include "data/ChangeLog.h"
#include "data/hxLib.h"
#include "payroll/GzAccountSet.h"
#include "payroll/GzAccountempSet.h"
#include "payroll/GzDbs.h"

namespace {

const QString P_YearX = QStringLiteral("YearX");
const QString P_MonthX = QStringLiteral("MonthX");

// Every year/month statement here binds these two names, so the SQL must use :YearX and :MonthX.
TDBParameters ymParams(const TYearMonth &ym)
{
    return {MakeParam(P_YearX, ym.Year), MakeParam(P_MonthX, ym.Month)};
}

} // namespace

TgzMonthSet::TgzMonthSet(QObject *parent) : TQuerySet(parent)
{
    SetName(QStringLiteral("gzMonth"));
    IdFld = AddField(ftInteger, QStringLiteral("Id"), -1, false);
    YearXFld = AddField(ftInteger, QStringLiteral("YearX"), -1, true, QStringLiteral("年"));
    MonthXFld = AddField(ftInteger, QStringLiteral("MonthX"), -1, true, QStringLiteral("月"));
    LockedFld = AddField(ftBoolean, QStringLiteral("Locked"), -1, true, QStringLiteral("锁定"));
    // The sheet shows the flag as "已锁定" when locked and as nothing otherwise.
    LockedFld->OnGetText = [](const TField &, const QVariant &v) { return VarToBool(v) ? QStringLiteral("已锁定") : QString(); };
}

void TgzMonthSet::Open()
{
    TSqlSet::Open(QStringLiteral("select * from gz_month order by YearX, MonthX"));
}

TYearMonth TgzMonthSet::GetYearMonth() const { return {YearXFld->AsInteger(), MonthXFld->AsInteger()}; }

bool TgzMonthSet::LocateYearMonth(const TYearMonth &ym)
{
    return Locate(QStringLiteral("YearX;MonthX"), QVariantList{ym.Year, ym.Month});
}

bool TgzMonthSet::MonthExists(const TYearMonth &ym)
{
    // The month counts as existing when the select yields a non-null value, that is when a row
    // matched.
    return !Session.SelectValue(QStringLiteral("select 1 from gz_month where YearX=:YearX and MonthX=:MonthX"), ymParams(ym)).isNull();
}

bool TgzMonthSet::IsMonthLocked(const TYearMonth &ym)
{
    return VarToBool(Session.SelectValue(QStringLiteral("select Locked from gz_month where YearX=:YearX and MonthX=:MonthX"),
                                         ymParams(ym)));
}

bool TgzMonthSet::SetMonthLocked(const TYearMonth &ym, bool locked)
{
    TDBParameters p = ymParams(ym);
    p.append(MakeParam(QStringLiteral("Locked"), locked));
    return AllOrNothing([&] {
        // The watch is set up on the month's row before the update and is recorded only after
        // ExecuteOne succeeded, so a failed update records nothing and AllOrNothing undoes the
        // transaction.
        TRowWatch watch(QStringLiteral("gz_month"), QStringLiteral("Id"), QStringLiteral("YearX=:YearX and MonthX=:MonthX"),
                        ymParams(ym));
        if (!ExecuteOne(QStringLiteral("update gz_month set Locked=:Locked where YearX=:YearX and MonthX=:MonthX"), p))
            return false;
        watch.Record();
        return true;
    });
}

bool TgzMonthSet::ValidYearMonth(const TYearMonth &ym, bool showMessage)
{
    QString why;
    // The year is checked first, so a pair with both parts wrong reports only the year.
    if (ym.Year < 1900 || ym.Year > 9999)
        why = QStringLiteral("年份 %1 无效, 请输入1900到9999之间的年份").arg(ym.Year);
    else if (ym.Month < 1 || ym.Month > 12)
        why = QStringLiteral("月份 %1 无效, 请输入1到12之间的月份").arg(ym.Month);
    if (!why.isEmpty() && showMessage)
        InfoMessage(why);
    return why.isEmpty();
}

bool TgzMonthSet::CreateMonth(const TYearMonth &ym)
{
    if (!ValidYearMonth(ym))
        return false;
    return AllOrNothing([&] {
        // The existence check and the insert both run while gz_month is locked, so two
        // workstations cannot create the same month at the same time.
        LockTable(QStringLiteral("gz_month"));
        if (MonthExists(ym)) {
            InfoMessage(QStringLiteral("该月份工资表已经存在,不能重复创建"));
            return false;
        }
        // This runs before the salary-row inserts below, which join gz_accountemp to decide which
        // set each employee gets a row in.
        TgzAccountempSet::AddMissingAssignments();
        const int monthId = NewKey(QStringLiteral("gz_month"), QStringLiteral("Id"));
        TDBParameters p = ymParams(ym);
        p.append(MakeParam(QStringLiteral("Id"), monthId));
        p.append(MakeParam(QStringLiteral("Locked"), false));
        if (!ExecuteOne(QStringLiteral("insert into gz_month(Id, YearX, MonthX, Locked)values(:Id, :YearX, :MonthX, :Locked)"), p))
            return false;
        // The month is recorded once, not each of its salary rows.
        TRowWatch::Inserted(QStringLiteral("gz_month"), QStringLiteral("Id"), monthId);
        // Keys are read once per table and counted up in the statement itself: one insert for
        // all month rows, one per account set for the salary rows.
        LockTable(QStringLiteral("gz_monthemp"));
        // row_number starts at 1, so the keys run from base+1, which equals NewKey. For example,
        // NewKey 501 gives base 500, and three employees get 501, 502 and 503, numbered in order
        // of ej.Code and then e.Id.
        const int base = NewKey(QStringLiteral("gz_monthemp"), QStringLiteral("Id")) - 1;
        const TDBParameters mp{MakeParam(QStringLiteral("Base"), base), MakeParam(QStringLiteral("MonthId"), monthId)};
        // Only employees with a null JoutId and an empjoin row get a month row. Execute's count is
        // used below to judge growth.
        const int monthRows = Session.Execute(QStringLiteral(
            "insert into gz_monthemp(Id, MonthId, EmpId, EmpDeptId, EmpDuty, EmployType, Joindate, Gangchi, GangchiBZ, "
            "Jineng, JinengBZ) select :Base + row_number() over (order by ej.Code, e.Id), :MonthId, e.Id, ej.DutyDeptId, "
            "ej.DutyName, ej.EmployType, ej.JoinDate, ej.Gangchi, ej.GangchiBZ, ej.Jineng, ej.JinengBZ "
            "from employee e, empjoin ej where ej.EmpId=e.Id and e.JoutId is null"), mp);
        // Statistics are taken again where the new rows are a good share of the table (the
        // first months): the keys below them tell about how many rows there were before. While
        // the new rows are a large share every column is looked at; later only the keys that the
        // copy, the sheet and the year to date join by, which is a fraction of the work and
        // keeps their plans (the other columns change little from month to month).
        QList<QPair<QString, QStringList>> grown;   // table, columns (none: all)
        auto noteGrowth = [&grown](const QString &table, int before, int added, const QStringList &keys) {
            // base is about the number of rows already in the table. With 1000 before, 600 added
            // (at least 500) refreshes every column, 200 added (more than 100) refreshes only the
            // keys, and 80 added refreshes nothing. An empty table gives before 0, so any insert
            // refreshes everything.
            if (added >= before / 2)
                grown.append({table, {}});
            else if (added > before / 10)
                grown.append({table, keys});
        };
        noteGrowth(QStringLiteral("gz_monthemp"), base, monthRows,
                   {QStringLiteral("Id"), QStringLiteral("MonthId"), QStringLiteral("EmpId")});
        // An assignment naming a set that no longer exists gives only the month row.
        for (const RgzAccount &a : TgzAccountSet::AllAccounts()) {
            // A set without a table name has nowhere to hold rows and is skipped.
            if (a.Acountable.isEmpty())
                continue;
            LockTable(a.Acountable);
            const int rowBase = NewKey(a.Acountable, QStringLiteral("Id")) - 1;
            // d.Columns and d.Values are pasted directly after MonthempId and me.Id, so each must
            // be empty or begin with its own comma.
            const TgzRowDefaults d = GzRowDefaults(a.Id);
            // Each of this month's gz_monthemp rows whose employee is assigned to this set gets
            // one salary row, keyed from rowBase in the order of me.Id.
            const int salaryRows = Session.Execute(QStringLiteral("insert into %1(Id, MonthempId%2) select :Base + row_number() over (order by me.Id), "
                                           "me.Id%3 from gz_monthemp me, gz_accountemp ae where me.MonthId=:MonthId and "
                                           "ae.EmpId=me.EmpId and ae.AccountId=:AccountId").arg(a.Acountable, d.Columns, d.Values),
                            TDBParameters{MakeParam(QStringLiteral("Base"), rowBase), MakeParam(QStringLiteral("MonthId"), monthId),
                                          MakeParam(QStringLiteral("AccountId"), a.Id)} + d.Params);
            noteGrowth(a.Acountable, rowBase, salaryRows, {QStringLiteral("Id"), QStringLiteral("MonthempId")});
        }
        // The copy of the month before and the sheet that follow join the new rows.
        for (const auto &[table, columns] : std::as_const(grown))
            Session.RefreshStatistics(table, columns);
        return true;
    });
}

void TgzMonthSet::CopyMonth(const TYearMonth &source, const TYearMonth &target)
{
    InTransaction([&] {
        for (const RgzAccount &a : TgzAccountSet::AllAccounts()) {
            const RgzAccountfields items = TgzAccountfieldsSet::ReadItems(a.Id);
            // A set with no items has nothing to copy, and one without a table has no rows.
            if (items.isEmpty() || a.Acountable.isEmpty())
                continue;
            QString assign, cols;
            for (const RgzAccountfield &it : items) {
                // Both lists start with ", ". The assignment list is cut with mid(2), and the
                // column list keeps its comma because it follows TargetId. For items A and B this
                // gives "A=src.A, B=src.B" and ", ss.A, ss.B".
                assign += QStringLiteral(", %1=src.%1").arg(it.FieldName);
                cols += QStringLiteral(", ss.%1").arg(it.FieldName);
            }
            // One statement per set: each target row takes the values of the same employee's
            // source row; target rows without one keep theirs.
            Session.Execute(QStringLiteral(
                "update %1 set %2 from (select tt.Id as TargetId%3 from %1 tt, gz_monthemp tme, gz_month tm, %1 ss, "
                "gz_monthemp sme, gz_month sm where tt.MonthempId=tme.Id and tme.MonthId=tm.Id and tm.YearX=:TYear and "
                "tm.MonthX=:TMonth and ss.MonthempId=sme.Id and sme.MonthId=sm.Id and sm.YearX=:SYear and "
                "sm.MonthX=:SMonth and sme.EmpId=tme.EmpId) src where %1.Id=src.TargetId")
                                .arg(a.Acountable, assign.mid(2), cols),
                            {MakeParam(QStringLiteral("TYear"), target.Year), MakeParam(QStringLiteral("TMonth"), target.Month),
                             MakeParam(QStringLiteral("SYear"), source.Year), MakeParam(QStringLiteral("SMonth"), source.Month)});
        }
    });
}

bool TgzMonthSet::CreateMonthCopying(const TYearMonth &ym, bool copy)
{
    // The source is ym.Prior(), so creating January copies December of the year before.
    return AllOrNothing([&] {
        if (!CreateMonth(ym))
            return false;
        if (copy)
            CopyMonth(ym.Prior(), ym);
        return true;
    });
}

bool TgzMonthSet::DeleteMonth(const TYearMonth &ym, bool ownTransaction)
{
    auto run = [&] {
        const TDBParameters p = ymParams(ym);
        TRowWatch watch(QStringLiteral("gz_month"), QStringLiteral("Id"), QStringLiteral("YearX=:YearX and MonthX=:MonthX"), p);
        for (const RgzAccount &a : TgzAccountSet::AllAccounts())
            if (!a.Acountable.isEmpty())
                Session.Execute(QStringLiteral("delete from %1 where MonthempId in (select me.Id from gz_monthemp me, gz_month m "
                                               "where me.MonthId=m.Id and m.YearX=:YearX and m.MonthX=:MonthX)").arg(a.Acountable), p);
        Session.Execute(QStringLiteral("delete from gz_monthemp where MonthId in (select Id from gz_month where YearX=:YearX "
                                       "and MonthX=:MonthX)"), p);
        Session.Execute(QStringLiteral("delete from gz_month where YearX=:YearX and MonthX=:MonthX"), p);
        watch.Record();
    };
    if (ownTransaction)
        InTransaction(run);
    else
        run();
    return true;
}

bool TgzMonthSet::DeleteOpenMonth(const TYearMonth &ym)
{
    return AllOrNothing([&] {
        // The lock is read inside the same transaction as the deletion, and DeleteMonth is given
        // false so it joins that transaction and does not open its own.
        if (MonthLockedNow(ym.Year, ym.Month)) {
            ShowMonthLocked(ym.Year, ym.Month);
            return false;
        }
        return DeleteMonth(ym, false);
    });
}

void TgzMonthSet::DeleteAllMonths()
{
    // Each month is deleted with ownTransaction false, so every deletion belongs to the caller's
    // transaction.
    TgzMonthSet months;
    months.Open();
    for (months.First(); !months.Eof(); months.Next())
        DeleteMonth(months.GetYearMonth(), false);
}
