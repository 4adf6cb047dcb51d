/*
 * Loads and stores operator payroll rights: one AllDepts flag per login in gz_operatorights and
 * individual department entries in gz_operatordepts. SavePayrollRights runs in one AllOrNothing
 * transaction. It upserts the flags, deletes the department rows the array no longer holds,
 * inserts the new entries with keys counted up from NewKey, and updates the rest. Both tables are
 * recorded through TRowWatch.
 */
#include "payroll/GzOperatorDeptSet.h"

#include "data/ChangeLog.h"
#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "data/records/QuerySet.h"
#include "payroll/GzDbs.h"

#include <QStringList>

void Tgz_operatordeptSet::LoadPayrollRights(Rgz_operatorights &rights, Rgz_operatordepts &depts)
{
    rights.clear();
    depts.clear();
    QSqlQuery q = Session.Select(QStringLiteral("select LoginId, AllDepts from gz_operatorights order by LoginId"));
    while (q.next())
        rights.append({VarToStr(q.value(0)), VarToBool(q.value(1))});
    q = Session.Select(QStringLiteral("select Id, LoginId, DeptId, department.Name as DeptName from gz_operatordepts, department "
                                      "where gz_operatordepts.DeptId=department.Code order by Id"));
    while (q.next())
        depts.append({VarToInt(q.value(0)), VarToStr(q.value(1)), VarToStr(q.value(2)), VarToStr(q.value(3))});
}

bool Tgz_operatordeptSet::SavePayrollRights(Rgz_operatorights &rights, Rgz_operatordepts &depts)
{
    // The work is done on a copy so that the new Ids reach the caller's array only after the
    // transaction succeeded. On failure, depts keeps its unsaved entries at Id 0.
    Rgz_operatordepts stored = depts;
    const bool ok = AllOrNothing([&] {
        TRowWatch flags(QStringLiteral("gz_operatorights"), QStringLiteral("LoginId"), QStringLiteral("1=1"), {});
        TRowWatch rows(QStringLiteral("gz_operatordepts"), QStringLiteral("Id"), QStringLiteral("1=1"), {});
        for (const Rgz_operatoright &r : rights) {
            flags.AddKey(r.LoginId);
            const TDBParameters p{MakeParam(QStringLiteral("AllDepts"), r.AllDepts), MakeParam(QStringLiteral("LoginId"), r.LoginId)};
            // Update first, and insert only when the update did not touch exactly one row. The
            // insert must then touch its one row or the whole save is undone.
            if (Session.Execute(QStringLiteral("update gz_operatorights set AllDepts=:AllDepts where LoginId=:LoginId"), p) != 1
                && !ExecuteOne(QStringLiteral("insert into gz_operatorights(AllDepts, LoginId)values(:AllDepts,:LoginId)"), p))
                return false;
        }
        // Rows removed in the dialog go; new entries (Id 0) match none. The list holds numbers only.
        QStringList keep;
        for (const Rgz_operatordept &d : stored)
            if (d.Id > 0)
                keep << QString::number(d.Id);
        // With no stored entries the list holds -1 and -2, so the SQL stays valid and every row is
        // deleted.
        if (keep.isEmpty())
            keep << QStringLiteral("-1") << QStringLiteral("-2");
        Session.Execute(QStringLiteral("delete from gz_operatordepts where Id not in (%1)").arg(keep.join(QStringLiteral(", "))));
        // The lock is taken before the key is read, so the Ids counted up from next cannot collide
        // with another workstation's inserts.
        LockTable(QStringLiteral("gz_operatordepts"));
        int next = TQuerySet::NewKey(QStringLiteral("gz_operatordepts"), QStringLiteral("Id"));
        for (Rgz_operatordept &d : stored) {
            const TDBParameters p{MakeParam(QStringLiteral("LoginId"), d.LoginId), MakeParam(QStringLiteral("DeptId"), d.DeptId)};
            // Any Id below 1, not only 0, is treated as a new entry.
            if (d.Id < 1) {
                d.Id = next++;
                TDBParameters pi = p;
                pi.append(MakeParam(QStringLiteral("Id"), d.Id));
                if (!ExecuteOne(QStringLiteral("insert into gz_operatordepts(LoginId, DeptId, Id)values(:LoginId, :DeptId, :Id)"), pi))
                    return false;
                rows.AddKey(d.Id);
            } else {
                TDBParameters pu = p;
                pu.append(MakeParam(QStringLiteral("Id"), d.Id));
                if (!ExecuteOne(QStringLiteral("update gz_operatordepts set LoginId=:LoginId, DeptId=:DeptId where Id=:Id"), pu))
                    return false;
            }
        }
        flags.Record();
        rows.Record();
        return true;
    });
    if (ok)
        depts = stored;
    return ok;
}
