// backup, restore, copy and tables: the data tools for scheduled jobs and for moving an office
// between the file database and a server.
#include "CliCommand.h"

#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "system/Backup.h"
#include "system/DatabaseCopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// Exit code 2 for wrong arguments, 1 when an EBackupError is thrown, and 0 after printing the
// backup's absolute path with native separators.
int runBackup(TCliContext &ctx)
{
    if (ctx.args.size() != 1) {
        CliErr(QStringLiteral("用法: orgbook-cli backup FILE\n"));
        return 2;
    }
    try {
        TBackup::BackupDatabase(Session, ctx.args.first());
    } catch (const EBackupError &e) {
        CliErr(e.message() + QLatin1Char('\n'));
        return 1;
    }
    CliOut(QStringLiteral("备份操作执行成功! %1\n").arg(QDir::toNativeSeparators(QFileInfo(ctx.args.first()).absoluteFilePath())));
    return 0;
}

int runRestore(TCliContext &ctx)
{
    if (ctx.args.size() != 1) {
        CliErr(QStringLiteral("用法: orgbook-cli restore FILE\n"));
        return 2;
    }
    QString safety;
    try {
        // The returned path is the safety copy written before the restore, and it is reported on
        // success.
        safety = TBackup::RestoreDatabase(Session, ctx.args.first());
    } catch (const EBackupError &e) {
        CliErr(e.message() + QLatin1Char('\n'));
        return 1;
    }
    CliOut(QStringLiteral("恢复操作执行成功! 恢复前的数据已备份到 %1\n").arg(QDir::toNativeSeparators(safety)));
    return 0;
}

// "FILE" or a connection string.
QString connectionOf(const QString &arg)
{
    // An argument containing Provider=, in any case, is taken as a connection string; anything
    // else is a file path, made absolute before it goes into the default connection string.
    return arg.contains(QLatin1String("Provider="), Qt::CaseInsensitive) ? arg : DefaultConnectionString(QFileInfo(arg).absoluteFilePath());
}

bool connectSide(TDatabase &db, const QString &arg, bool createFile)
{
    const QString conn = connectionOf(arg);
    db.SetConnectionString(conn);
    // Only the target asks for creation, and only for a file database: the file named by the
    // connection's data source is created if absent before connecting.
    if (createFile && db.Dialect().FileDatabase()) {
        const QString file = QFileInfo(db.DataSourceValue().trimmed()).absoluteFilePath();
        QString err;
        if (!EnsureDatabaseFile(file, &err)) {
            CliErr(err + QLatin1Char('\n'));
            return false;
        }
    }
    return db.Connect(conn);
}

QString summaryLine(const QList<RTableSum> &sums)
{
    // Summed as 64-bit so that large tables stay exact.
    qint64 rows = 0;
    for (const RTableSum &s : sums)
        rows += s.Rows;
    return QStringLiteral("%1 张表, %2 行").arg(sums.size()).arg(rows);
}

int runCopy(TCliContext &ctx)
{
    QString from, to;
    // Arguments are read in pairs and a repeated option keeps its last value; exactly four
    // arguments are required, so extra arguments or a missing value give usage exit 2.
    for (int i = 0; i + 1 < ctx.args.size(); i += 2) {
        if (ctx.args.at(i) == u"--from")
            from = ctx.args.at(i + 1);
        else if (ctx.args.at(i) == u"--to")
            to = ctx.args.at(i + 1);
    }
    if (from.isEmpty() || to.isEmpty() || ctx.args.size() != 4) {
        CliErr(QStringLiteral("用法: orgbook-cli copy --from FILE|CONN --to FILE|CONN\n"));
        return 2;
    }
    TDatabase source, target;
    // The source connects first, and short-circuiting means a target file is never created when
    // the source fails.
    if (!connectSide(source, from, false) || !connectSide(target, to, true))
        return 1;
    QElapsedTimer t;
    t.start();
    QList<RTableSum> sums;
    try {
        // Progress goes to stderr with a carriage return, so each table overwrites the same line
        // and stdout keeps only the result.
        sums = TDatabaseCopy::Copy(source, target, [](const QString &line) { CliErr(QStringLiteral("\r正在复制 %1        ").arg(line)); });
    } catch (const EDatabaseError &e) {
        CliErr(QStringLiteral("\n%1\n").arg(e.message()));
        return 1;
    }
    // Ends the progress line before the result is printed.
    CliErr(QStringLiteral("\n"));
    source.SetConnected(false);
    target.SetConnected(false);
    CliOut(QStringLiteral("复制完成并已核对: %1, 行数与校验和全部一致 (%2 秒)\n")
               .arg(summaryLine(sums))
               .arg(t.elapsed() / 1000.0, 0, 'f', 1));
    return 0;
}

int runTables(TCliContext &)
{
    for (const RTableSum &s : TDatabaseCopy::Summarize(Session))
        CliOut(QStringLiteral("%1\t%2\t%3\n").arg(s.Table).arg(s.Rows).arg(s.Checksum, 16, 16, QLatin1Char('0')));
    return 0;
}

// Fields in order are name, usage, needsConnection, needsGui and run; copy connects its own
// databases, so it sets needsConnection to false.
TCliRegistrar regBackup({QStringLiteral("backup"), QStringLiteral("backup FILE          write a checked backup of the database (old FILE kept when it fails)"),
                         true, false, runBackup});
TCliRegistrar regRestore({QStringLiteral("restore"), QStringLiteral("restore FILE         restore a backup of this system (a safety copy is written first)"),
                          true, false, runRestore});
TCliRegistrar regCopy({QStringLiteral("copy"), QStringLiteral("copy --from A --to B  copy every table into an empty database (file or connection string), then compare"),
                       false, false, runCopy});
TCliRegistrar regTables({QStringLiteral("tables"), QStringLiteral("tables               row count and checksum of every table"),
                         true, false, runTables});

} // namespace
