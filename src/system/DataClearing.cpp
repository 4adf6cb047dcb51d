/*
 * Deletes user data in two ways, each only after a fresh backup has succeeded. Clear removes the
 * payroll months and the detail tables, and for csAll also employees and departments. ClearLeavers
 * blanks personal columns and deletes photos, pictures and family rows of employees who left long
 * enough ago. Both run their changes inside InTransaction and record themselves in the change
 * history. The leaver statements share one subquery text and one cut-off parameter built by
 * cutoff.
 */
#include "system/DataClearing.h"

#include "data/ChangeLog.h"
#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "system/Backup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QStandardPaths>
#include <algorithm>

namespace {

// Every payroll month with its frozen employees and the salary rows of every account set.
void deletePayrollMonths()
{
    // Every table whose name starts with gz_accoutable is emptied, so the salary rows of every
    // account set go, whatever sets exist. The month's employees and then the months follow.
    for (const QString &t : TSchema::TableNames(Session))
        if (t.startsWith(QLatin1String("gz_accoutable")))
            Session.Execute(QStringLiteral("delete from %1").arg(t));
    Session.Execute(QStringLiteral("delete from gz_monthemp"));
    Session.Execute(QStringLiteral("delete from gz_month"));
}

// The employees whose leaving in force is older than the cut-off (parameter :Cutoff).
const char *const kLeavers = "select e.Id from employee e, empjout j where e.JoutId=j.Id and j.Disdate<:Cutoff";

// The cut-off is today minus the year count, raised to MinLeaverYears first. Asking for 1 year
// gives a cut-off two years back, and only leaving dates strictly before it count.
TDBParameters cutoff(int years)
{
    return {MakeParam(QStringLiteral("Cutoff"),
                      QDate::currentDate().addYears(-std::max(years, TDataClearing::MinLeaverYears)))};
}

} // namespace

QStringList TDataClearing::LeaverColumns()
{
    return {QStringLiteral("employee.IdCode"),     QStringLiteral("employee.Tel"),      QStringLiteral("employee.Hukou"),
            QStringLiteral("employee.Address"),    QStringLiteral("employee.Religion"), QStringLiteral("employee.Bloodtype"),
            QStringLiteral("employee.SocialRelation"), QStringLiteral("empjoin.BankId"), QStringLiteral("empjoin.YiBaoId"),
            QStringLiteral("empjoin.YangBaoId")};
}

int TDataClearing::LeaversCount(int years)
{
    // The leaver query is wrapped as a derived table, so its rows are counted with the same
    // parameter that ClearLeavers uses.
    return VarToInt(Session.SelectValue(QStringLiteral("select count(*) from (%1) x").arg(QLatin1String(kLeavers)), cutoff(years)));
}

QString TDataClearing::ClearLeavers(int years, int *cleared, const QString &backupFile)
{
    // The clamp is repeated here so the year count written into the history messages matches the
    // cut-off actually applied.
    years = std::max(years, MinLeaverYears);
    const QString file = backupFile.isEmpty() ? BackupPath() : backupFile;
    try {
        // A failed backup is rethrown with a leading note before the transaction starts, so no row
        // has been touched.
        TBackup::BackupDatabase(Session, file);
    } catch (const EBackupError &e) {
        throw EBackupError(QStringLiteral("清除前的备份没有成功,没有清除任何数据.\r\n") + e.message());
    }
    const TDBParameters p = cutoff(years);
    const QString leavers = QString::fromLatin1(kLeavers);
    int n = 0;
    InTransaction([&] {
        QList<int> ids;
        // The Ids are collected first, for the per-employee history rows and the count. The later
        // statements reuse the subquery, which still selects the same employees because none of
        // the cleared columns is part of it.
        QSqlQuery q = Session.Select(leavers + QStringLiteral(" order by e.Id"), p);
        while (q.next())
            ids << VarToInt(q.value(0));
        q.finish();
        n = int(ids.size());
        // With no leavers nothing is changed and no history row is written; *cleared still
        // receives 0.
        if (ids.isEmpty())
            return;
        QHash<QString, QStringList> byTable;
        QStringList fields;
        for (const QString &c : LeaverColumns()) {
            const int dot = int(c.indexOf(QLatin1Char('.')));
            // Each "table.column" is split at the dot. "employee.Tel" adds "Tel=null" to the
            // employee list and 'Tel' to the quoted field list used against the history.
            byTable[c.left(dot)] << QStringLiteral("%1=null").arg(c.mid(dot + 1));
            fields << QLatin1Char('\'') + c.mid(dot + 1) + QLatin1Char('\'');
        }
        Session.Execute(QStringLiteral("update employee set %1 where Id in (%2)").arg(byTable.value(QStringLiteral("employee")).join(QLatin1Char(',')), leavers), p);
        Session.Execute(QStringLiteral("update empjoin set %1 where EmpId in (%2)").arg(byTable.value(QStringLiteral("empjoin")).join(QLatin1Char(',')), leavers), p);
        for (const char *t : {"photo", "empimages", "relationship"})
            Session.Execute(QStringLiteral("delete from %1 where EmpId in (%2)").arg(QLatin1String(t), leavers), p);
        // The history must not keep what was cleared: its values of those fields are blanked (the
        // rows themselves stay: who changed what and when).
        Session.Execute(QStringLiteral("update changelog set OldValue=case when OldValue is null then null else '(已清除)' end, "
                                       "NewValue=case when NewValue is null then null else '(已清除)' end "
                                       "where EmpId in (%1) and TableName in ('employee','empjoin') and Field in (%2)")
                            .arg(leavers, fields.join(QLatin1Char(','))),
                        p);
        // The history rows are written inside the same transaction, so they commit or roll back
        // together with the clearing.
        QVector<RChange> rows;
        for (int id : ids)
            rows << RChange{QStringLiteral("employee"), QString::number(id), id, QString(), QVariant(),
                            QStringLiteral("离职满%1年, 个人信息已清除").arg(years), ChangeAction::Clear};
        rows << RChange{QString(), QString(), QVariant(), QString(), QVariant(),
                        QStringLiteral("清除离职人员个人信息: 离职满%1年的职员 %2 人, 清除前备份: %3").arg(years).arg(n).arg(file),
                        ChangeAction::Clear};
        TChangeLog::Write(rows);
    });
    if (cleared)
        *cleared = n;
    return file;
}

QStringList TDataClearing::Statements(TClearScope scope)
{
    // Only detail tables are listed here; the payroll tables are emptied separately before these
    // statements run.
    QStringList s = {QStringLiteral("delete from gz_accountemp"), QStringLiteral("delete from certificates"),
                     QStringLiteral("delete from tests"),        QStringLiteral("delete from Zpapply"),
                     QStringLiteral("delete from Zpjobs"),       QStringLiteral("delete from Trains"),
                     QStringLiteral("delete from TrainCourses"), QStringLiteral("delete from TrainOrgans"),
                     QStringLiteral("delete from contracts"),    QStringLiteral("delete from postmove"),
                     QStringLiteral("delete from rewards"),      QStringLiteral("delete from vacation"),
                     QStringLiteral("delete from emptrials")};
    if (scope == csAll) {
        // The family, work history, education and tax deduction rows go with their employees: new employees
        // reuse the keys (max+1) and would otherwise inherit them.
        s << QStringLiteral("delete from empback") << QStringLiteral("delete from empjout") << QStringLiteral("delete from empjoin")
          << QStringLiteral("delete from photo") << QStringLiteral("delete from empimages")
          << QStringLiteral("delete from relationship") << QStringLiteral("delete from workstory")
          << QStringLiteral("delete from education") << QStringLiteral("delete from empdeduction")
          << QStringLiteral("delete from employee")
          << QStringLiteral("delete from department");
    }
    return s;
}

QString TDataClearing::BackupPath()
{
    QString dir;
    const RBackupSettings s = TBackup::LoadSettings();
    // An empty result from CheckDirectory means the configured backup directory can be used.
    // Otherwise the database file's folder is tried, and after that the data folder, which is
    // created if it is missing.
    if (TBackup::CheckDirectory(s.BackDir).isEmpty())
        dir = QDir::fromNativeSeparators(TBackup::NormalizeDirectory(s.BackDir));
    else if (Session.Dialect().FileDatabase() && !Session.SqliteFile().isEmpty())
        dir = QFileInfo(Session.SqliteFile()).absolutePath();
    else {
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(dir);
    }
    // The name carries the current date and time as yyyyMMdd-hhmmss, so each clearing writes a new
    // file.
    return QDir(dir).filePath(QStringLiteral("bak%1-before-clear.bak").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"))));
}

QString TDataClearing::Clear(TClearScope scope, const QString &backupFile)
{
    const QString file = backupFile.isEmpty() ? BackupPath() : backupFile;
    try {
        TBackup::BackupDatabase(Session, file);
    } catch (const EBackupError &e) {
        throw EBackupError(QStringLiteral("清除数据前的备份没有成功,没有清除任何数据.\r\n") + e.message());
    }
    InTransaction([&] {
        // Payroll months go first, then the statements in the order Statements returns them.
        deletePayrollMonths();
        for (const QString &sql : Statements(scope))
            Session.Execute(sql);
        // The history stays; the clearing itself is one row of it.
        TChangeLog::Event(ChangeAction::Clear, QString(),
                          (scope == csAll ? QStringLiteral("所有数据") : QStringLiteral("仅明细数据"))
                              + QStringLiteral(", 清除前备份: ") + file);
    });
    // Reached only when the transaction finished without an exception.
    TBackup::SkipNextAutoBackup();
    return file;
}
