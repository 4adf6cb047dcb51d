#include "data/engine/Schema.h"

#include "data/engine/Database.h"
#include "data/engine/SqlDialect.h"
#include "data/engine/SqlTranslate.h"
#include "data/hxLib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <unistd.h>

static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace {

// Version 1 is the schema as shipped. An upgrade from version N-1 to N lives in the resource
// ":/schema/upgrade_N.sql" and runs in the same transaction as the version update.
constexpr int kCurrentVersion = 8;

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
            const QString msg = DriverErrorText(q.lastError(), QStringLiteral("语句执行失败."));
            throw EDatabaseError(msg + QStringLiteral("\r\n") + stmt, msg, stmt);
        }
    }
}

[[noreturn]] void raiseFor(TDatabase &db, const QSqlQuery &q, const QString &sql)
{
    const QSqlError err = q.lastError();
    const QString msg = DriverErrorText(err, QStringLiteral("读取数据库结构失败."));
    throw EDatabaseError(msg, msg, sql, false, db.Dialect().IsBusy(err.nativeErrorCode(), msg));
}

void createObjects(TDatabase &db)
{
    const TSqlDialect &d = db.Dialect();
    if (!d.PreludeScript().isEmpty())
        runScript(db, readResource(d.PreludeScript()));
    runScript(db, d.MapDdlTypes(readResource(QStringLiteral("tables.sql"))));
    for (const QString &index : TSchema::LookupIndexSql())
        runScript(db, index);
    runScript(db, readResource(QStringLiteral("seed.sql")));
    runScript(db, QStringLiteral("create table sysversion (Version integer primary key);"));
    db.Execute(QStringLiteral("insert into sysversion (Version) values (:v)"), {MakeParam(QStringLiteral("v"), kCurrentVersion)});
}

// A file number belongs to one employee. Databases from before the unique index may hold
// repeated numbers: they keep working without it, and are told at each connect which numbers
// repeat until they are put right; then the index is made. A number repeated meanwhile by
// another workstation only postpones the index (the savepoint keeps the connect going).
void ensureUniqueCodes(TDatabase &db)
{
    QStringList repeated;
    InTransactionOn(db, [&] {
        QSqlQuery q = db.Select(QStringLiteral("select Code, count(*) from empjoin where Code <> '' "
                                               "group by Code having count(*) > 1 order by Code"));
        while (q.next())
            repeated << QStringLiteral("%1(%2人)").arg(q.value(0).toString()).arg(q.value(1).toInt());
        if (!repeated.isEmpty())
            return;
        db.Execute(QStringLiteral("savepoint empjoin_code"));
        try {
            db.Execute(QStringLiteral("create unique index if not exists empjoin_code on empjoin (Code) where Code <> ''"));
            db.Execute(QStringLiteral("release savepoint empjoin_code"));
        } catch (const EDatabaseError &) {
            db.Execute(QStringLiteral("rollback to savepoint empjoin_code"));
        }
    });
    if (!repeated.isEmpty())
        InfoMessage(QStringLiteral("数据库中有%1个档案号被几名职员共用: %2\n请在职员资料中改正, 每个档案号只属于一名职员; "
                                   "改正之后系统才能防止再出现重复的档案号.")
                        .arg(repeated.size())
                        .arg(repeated.mid(0, 20).join(QStringLiteral(", ")) +
                             (repeated.size() > 20 ? QStringLiteral(" ……") : QString())));
}

} // namespace

int TSchema::CurrentVersion() { return kCurrentVersion; }

QStringList TSchema::SplitStatements(const QString &script) { return SplitSqlStatements(script); }

QStringList TSchema::TableNames(TDatabase &db)
{
    const QString sql = db.Dialect().TableNamesSql();
    QSqlQuery q(db.Connection());
    if (!q.exec(sql))
        raiseFor(db, q, sql);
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

QString TSchema::TablesScript() { return readResource(QStringLiteral("tables.sql")); }

QStringList TSchema::LookupIndexSql()
{
    // Table, index name suffix, columns.
    static const char *const kIndexes[][3] = {
        {"empjout", "EmpId", "EmpId"},
        {"empimages", "EmpId", "EmpId"},
        {"relationship", "EmpId", "EmpId"},
        {"workstory", "EmpId", "EmpId"},
        {"education", "EmpId", "EmpId"},
        {"contracts", "EmpId", "EmpId"},
        {"certificates", "EmpId", "EmpId"},
        {"postmove", "EmpId", "EmpId"},
        {"vacation", "EmpId", "EmpId"},
        {"rewards", "EmpId", "EmpId"},
        {"tests", "EmpId", "EmpId"},
        {"empdeduction", "EmpId", "EmpId"},
        {"Trains", "TrnEmpid", "TrnEmpid"},
        {"Trains", "TrnCourseId", "TrnCourseId"},
        {"gz_monthemp", "MonthId", "MonthId, EmpId"},
        {"gz_monthemp", "EmpId", "EmpId"},
        {"gz_accountfields", "AcountId", "AcountId"},
    };
    QStringList out;
    for (const auto &ix : kIndexes)
        out << QStringLiteral("create index if not exists %1_%2 on %1 (%3)")
                   .arg(QLatin1String(ix[0]), QLatin1String(ix[1]), QLatin1String(ix[2]));
    return out;
}

QString TSchema::SalaryTableIndexSql(const QString &table)
{
    return QStringLiteral("create index if not exists %1_MonthempId on %1 (MonthempId)").arg(table);
}

bool TSchema::IsSalaryTable(const QString &table)
{
    static const QRegularExpression name(QStringLiteral("^gz_accoutable[0-9]+$"), QRegularExpression::CaseInsensitiveOption);
    return name.match(table).hasMatch();
}

namespace {

// The salary tables are made while the program runs, one per account set: an upgrade that
// changes them all gets one statement per table that exists.
QString forEachSalaryTable(TDatabase &db, const std::function<QString(const QString &)> &statement)
{
    QString out;
    for (const QString &t : TSchema::TableNames(db))
        if (TSchema::IsSalaryTable(t))
            out += statement(t) + QStringLiteral(";\n");
    return out;
}

} // namespace

QString TSchema::ShippedUpgrade(TDatabase &db, int version)
{
    initSchemaResources();
    const QString own = QStringLiteral("upgrade_%1.%2.sql").arg(version).arg(db.Dialect().ScriptSuffix());
    QString script = QFile::exists(QStringLiteral(":/schema/") + own) ? readResource(own)
                                                                       : readResource(QStringLiteral("upgrade_%1.sql").arg(version));
    if (version == 3)
        script += forEachSalaryTable(db, &TSchema::SalaryTableIndexSql);
    if (version == 8)
        script += LookupIndexSql().join(QStringLiteral(";\n")) + QStringLiteral(";\n");
    return script;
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
    const QString where = db.DatabaseName();
    QStringList tables;
    bool empty = false;
    try {
        tables = TableNames(db);
        // Only a database without any object is new: views or indexes alone mean it belongs
        // to something else.
        const QString count = db.Dialect().ObjectCountSql();
        QSqlQuery q(db.Connection());
        if (!q.exec(count))
            raiseFor(db, q, count);
        empty = q.next() && q.value(0).toInt() == 0;
    } catch (const EDatabaseError &e) {
        if (e.isBusy())
            throw EDatabaseError(QStringLiteral("数据库 '%1' 正被其他程序使用,请稍后再试(未作任何改动).\r\n%2")
                                     .arg(where, e.dbMessage()));
        // Typically "file is not a database".
        throw EDatabaseError(QStringLiteral("'%1' 不是本系统的数据库,未作任何改动.\r\n%2").arg(where, e.dbMessage()));
    }
    if (empty) {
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
    ensureUniqueCodes(db);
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
    // Build under a name of this creator's own and move it into place, so a failure never
    // leaves half a database under the real name, and two programs creating it at the same
    // moment never touch each other's file.
    QString tmp;
    {
        QTemporaryFile f(fi.absoluteFilePath() + QStringLiteral(".creating.XXXXXX"));
        f.setAutoRemove(false);
        if (!f.open()) {
            if (error)
                *error = QStringLiteral("不能创建文件 '%1': %2").arg(fi.absoluteFilePath(), f.errorString());
            return false;
        }
        tmp = f.fileName();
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
    if (!ok) {
        QFile::remove(tmp);
        return false;
    }
    // Into place only when nothing is there yet: a hard link fails when the name exists (no
    // window between a check and a rename). Where the file system has no hard links, a rename
    // that refuses an existing name is the next best.
    const QByteArray from = QFile::encodeName(tmp), to = QFile::encodeName(fi.absoluteFilePath());
    bool placed = ::link(from.constData(), to.constData()) == 0;
    const bool taken = !placed && errno == EEXIST;
    if (!placed && !taken)
        placed = QFile::rename(tmp, fi.absoluteFilePath());
    QFile::remove(tmp);
    if (!placed && error)
        *error = taken || QFileInfo::exists(fi.absoluteFilePath())
            ? QStringLiteral("文件 '%1' 已经存在,不能覆盖.").arg(fi.absoluteFilePath())
            : QStringLiteral("不能创建文件 '%1'.").arg(fi.absoluteFilePath());
    return placed;
}

bool EnsureDatabaseFile(const QString &file, QString *error)
{
    if (QFileInfo::exists(file))
        return true;
    // Another program may have created it meanwhile: then its database is the one to open.
    return CreateDatabaseFile(file, error) || QFileInfo::exists(file);
}
