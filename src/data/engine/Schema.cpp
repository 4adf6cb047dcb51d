#include "data/engine/Schema.h"

#include "data/engine/Database.h"
#include "data/engine/SqlDialect.h"
#include "data/hxLib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>

static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace {

// Version 1 is the schema as shipped. An upgrade from version N-1 to N lives in the resource
// ":/schema/upgrade_N.sql" and runs in the same transaction as the version update.
constexpr int kCurrentVersion = 2;

QString readResource(const QString &name)
{
    initSchemaResources();
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("程序缺少数据库结构文件 %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

void runScript(TDatabase &db, const QString &script)
{
    for (const QString &stmt : TSchema::SplitStatements(script)) {
        QSqlQuery q(db.Connection());
        if (!q.exec(stmt)) {
            const QString msg = q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                                        : q.lastError().databaseText();
            throw EDatabaseError(msg + QStringLiteral("\r\n") + stmt, msg, stmt);
        }
    }
}

void createObjects(TDatabase &db)
{
    const TSqlDialect &d = db.Dialect();
    if (db.IsSqlServer())
        runScript(db, readResource(QStringLiteral("functions_pg.sql")));
    runScript(db, d.MapDdlTypes(readResource(QStringLiteral("tables.sql"))));
    runScript(db, readResource(QStringLiteral("seed.sql")));
    runScript(db, QStringLiteral("create table sysversion (Version integer primary key);"));
    db.Execute(QStringLiteral("insert into sysversion (Version) values (:v)"), {MakeParam(QStringLiteral("v"), kCurrentVersion)});
}

} // namespace

int TSchema::CurrentVersion() { return kCurrentVersion; }

QStringList TSchema::SplitStatements(const QString &script)
{
    QStringList out;
    QString cur;
    const int n = script.size();
    int i = 0;
    auto flush = [&] {
        const QString s = cur.trimmed();
        if (!s.isEmpty())
            out << s;
        cur.clear();
    };
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            const int nl = script.indexOf(QLatin1Char('\n'), i);
            i = nl < 0 ? n : nl + 1;
            cur += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (script.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && script.at(j + 1) == QLatin1Char('\'')) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            cur += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('$') && i + 1 < n && script.at(i + 1) == QLatin1Char('$')) {
            const int close = script.indexOf(QLatin1String("$$"), i + 2);
            const int end = close < 0 ? n : close + 2;
            cur += script.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char(';')) {
            flush();
            ++i;
            continue;
        }
        cur += c;
        ++i;
    }
    flush();
    return out;
}

QStringList TSchema::TableNames(TDatabase &db)
{
    const QString sql = db.IsSqlServer()
        ? QStringLiteral("select table_name from information_schema.tables where table_schema = current_schema()")
        : QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'");
    QSqlQuery q(db.Connection());
    if (!q.exec(sql)) {
        const QString msg = q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
        throw EDatabaseError(msg, msg, sql);
    }
    QStringList names;
    while (q.next())
        names << q.value(0).toString().toLower();
    return names;
}

int TSchema::StoredVersion(TDatabase &db)
{
    if (!TableNames(db).contains(QStringLiteral("sysversion")))
        return 0;
    QSqlQuery q(db.Connection());
    if (!q.exec(QStringLiteral("select max(Version) from sysversion")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

void TSchema::Create(TDatabase &db)
{
    InTransactionOn(db, [&] { createObjects(db); });
}

QString TSchema::ShippedUpgrade(TDatabase &db, int version)
{
    initSchemaResources();
    const QString own = QStringLiteral("upgrade_%1.%2.sql").arg(version).arg(db.IsSqlServer() ? u"pg" : u"sqlite");
    if (QFile::exists(QStringLiteral(":/schema/") + own))
        return readResource(own);
    return readResource(QStringLiteral("upgrade_%1.sql").arg(version));
}

void TSchema::Upgrade(TDatabase &db, int from, int to, const TUpgradeScript &script)
{
    InTransactionOn(db, [&] {
        for (int v = from + 1; v <= to; ++v)
            runScript(db, db.Dialect().MapDdlTypes(script(v)));
        db.Execute(QStringLiteral("update sysversion set Version = :v"), {MakeParam(QStringLiteral("v"), to)});
    });
}

void TSchema::Prepare(TDatabase &db)
{
    Prepare(db, kCurrentVersion, [&db](int v) { return ShippedUpgrade(db, v); });
}

void TSchema::Prepare(TDatabase &db, int currentVersion, const TUpgradeScript &script)
{
    // Workstations sharing a server database may open a new or an old one at the same moment:
    // one of them creates or upgrades it while the others wait, and then find it ready.
    const QString lock = db.Dialect().SchemaLockSql();
    if (lock.isEmpty()) {
        prepareUnlocked(db, currentVersion, script);
        return;
    }
    InTransactionOn(db, [&] {
        db.Execute(lock);
        prepareUnlocked(db, currentVersion, script);
    });
}

void TSchema::prepareUnlocked(TDatabase &db, int currentVersion, const TUpgradeScript &script)
{
    const QString where = db.IsSqlServer() ? TDatabase::ConnStrValue(db.ConnectionString(), QStringLiteral("Initial Catalog"))
                                           : db.SqliteFile();
    QStringList tables;
    try {
        tables = TableNames(db);
    } catch (const EDatabaseError &e) {
        // Typically "file is not a database".
        throw EDatabaseError(QStringLiteral("'%1' 不是本系统的数据库,未作任何改动.\r\n%2").arg(where, e.dbMessage()));
    }
    if (tables.isEmpty()) {
        Create(db);
        return;
    }
    const int version = tables.contains(QStringLiteral("sysversion")) ? StoredVersion(db) : 0;
    if (version < 1)
        throw EDatabaseError(QStringLiteral("'%1' 不是本系统的数据库(缺少版本信息),未作任何改动.").arg(where));
    if (version > currentVersion)
        throw EDatabaseError(QStringLiteral("数据库的版本(%1)比本程序新(%2),请使用新版本的程序.")
                                 .arg(version).arg(currentVersion));
    if (version < currentVersion)
        Upgrade(db, version, currentVersion, script);
}

// ---------------------------------------------------------------------------------------------

QString DefaultDatabasePath(const QString &programFile)
{
    QString program = programFile;
    if (program.isEmpty() && QCoreApplication::instance())
        program = QCoreApplication::applicationFilePath();
    if (program.isEmpty())
        program = QDir::current().filePath(QStringLiteral("orgbook"));
    const QFileInfo pf(program);
    // "orgbook" -> "orgbook.mdb", "orgbook25.exe" -> "orgbook25.mdb"
    const QString name = (pf.suffix().isEmpty() ? pf.fileName() : pf.completeBaseName()) + QStringLiteral(".mdb");
    const QString appDir = pf.absolutePath();
    const QString beside = QDir(appDir).filePath(name);
    if (QFileInfo::exists(beside) || QFileInfo(appDir).isWritable())
        return beside;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(data.isEmpty() ? QDir::homePath() : data).filePath(name);
}

QString DefaultConnectionString(const QString &file)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Jet OLEDB:Database Password=pinecone;Persist Security Info=True")
        .arg(file);
}

bool CreateDatabaseFile(const QString &file, QString *error)
{
    const QFileInfo fi(file);
    if (fi.exists()) {
        if (error)
            *error = QStringLiteral("文件 '%1' 已经存在,不能覆盖.").arg(fi.absoluteFilePath());
        return false;
    }
    if (!QDir().mkpath(fi.absolutePath())) {
        if (error)
            *error = QStringLiteral("不能创建文件夹 '%1'.").arg(fi.absolutePath());
        return false;
    }
    // Build into a temporary file and move it into place, so a failure never leaves half a
    // database under the real name.
    const QString tmp = fi.absoluteFilePath() + QStringLiteral(".creating");
    QFile::remove(tmp);
    {
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("不能创建文件 '%1': %2").arg(tmp, f.errorString());
            return false;
        }
    }
    bool ok = false;
    {
        TDatabase db;
        TRecordingMessages quiet;
        TMessageScope scope(&quiet);
        ok = db.Connect(DefaultConnectionString(tmp));   // empty file: the schema is created
        if (!ok && error)
            *error = quiet.entries.isEmpty() ? QStringLiteral("创建数据库失败.") : quiet.entries.first().text.trimmed();
        db.SetConnected(false);
    }
    if (!ok || !QFile::rename(tmp, fi.absoluteFilePath())) {
        if (ok && error)
            *error = QStringLiteral("不能创建文件 '%1'.").arg(fi.absoluteFilePath());
        QFile::remove(tmp);
        return false;
    }
    return true;
}

bool EnsureDatabaseFile(const QString &file, QString *error)
{
    if (QFileInfo::exists(file))
        return true;
    return CreateDatabaseFile(file, error);
}
