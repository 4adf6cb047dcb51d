#include "system/DataClearing.h"

#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "system/Backup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Every payroll month with its frozen employees and the salary rows of every account set.
void deletePayrollMonths()
{
    for (const QString &t : TSchema::TableNames(Session))
        if (t.startsWith(QLatin1String("gz_accoutable")))
            Session.Execute(QStringLiteral("delete from %1").arg(t));
    Session.Execute(QStringLiteral("delete from gz_monthemp"));
    Session.Execute(QStringLiteral("delete from gz_month"));
}

} // namespace

QStringList TDataClearing::Statements(TClearScope scope)
{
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
    if (TBackup::CheckDirectory(s.BackDir).isEmpty())
        dir = QDir::fromNativeSeparators(TBackup::NormalizeDirectory(s.BackDir));
    else if (Session.Dialect().FileDatabase() && !Session.SqliteFile().isEmpty())
        dir = QFileInfo(Session.SqliteFile()).absolutePath();
    else {
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(dir);
    }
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
        deletePayrollMonths();
        for (const QString &sql : Statements(scope))
            Session.Execute(sql);
    });
    TBackup::SkipNextAutoBackup();
    return file;
}
