/*
 * Backs up, checks and restores the session's database in one of two ways, chosen by the dialect.
 * A file database uses the embedded engine's online backup API; a server database uses pg_dump,
 * pg_restore and psql. A backup is written to a ".partial" file beside the target, checked there,
 * and only then renamed over the target. A restore first checks the file against the schema of its
 * own version and its salary account sets. It then writes a safety backup of the current data,
 * replaces the data and reconnects the session. The backup plan and directory live in the backup
 * table, which AutoBackup reads, and Attempt turns backup and database errors into messages.
 */
#include "system/Backup.h"

#include "data/ChangeLog.h"
#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/engine/SqlDialect.h"
#include "data/hxLib.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The prefix shared by every backup failure. The detail follows on the next line of the message.
const QString kBackupFailed = QStringLiteral("备份时,复制文件失败,请检查备份路径是否正确,或者目标文件已存在.");
// A one-shot flag set by SkipNextAutoBackup. AutoBackup clears it when it uses it.
bool g_skipAutoBackup = false;

// The tables every database of this system has; a restore file without them is not ours.
const QStringList &coreTables()
{
    // A quick first check on a restore file, made before the full comparison in schemaProblem.
    static const QStringList t = {QStringLiteral("sysversion"), QStringLiteral("operator"), QStringLiteral("keyvalue"),
                                  QStringLiteral("options"),    QStringLiteral("backup"),   QStringLiteral("department"),
                                  QStringLiteral("employee"),   QStringLiteral("empjoin")};
    return t;
}

// Every failure in this file is thrown as EBackupError with text ready to show to the user.
[[noreturn]] void fail(const QString &text) { throw EBackupError(text); }

// Renames the checked temporary file over the target in one step (an existing target is
// replaced atomically, never truncated first).
void replaceFile(const QString &tmp, const QString &target)
{
    // On failure the temporary file is removed, so no ".partial" file is left behind. The system
    // error text goes into the message.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tmp);
        fail(kBackupFailed + QStringLiteral("\r\n") + QStringLiteral("不能写入 %1: %2").arg(QDir::toNativeSeparators(target), why));
    }
}

// The temporary file beside the target. A leftover of an earlier failed attempt is removed;
// when that is not possible (a folder of that name, no rights) the backup fails here.
QString temporaryBeside(const QString &target)
{
    const QFileInfo fi(target);
    if (!fi.absoluteDir().exists())
        fail(kBackupFailed + QStringLiteral("\r\n") + QStringLiteral("目录 %1 不存在.").arg(QDir::toNativeSeparators(fi.absolutePath())));
    // The temporary file sits in the target's own directory, so the final rename never crosses
    // file systems. For example, "/srv/bak/x.bak" gets "/srv/bak/x.bak.partial".
    const QString tmp = fi.absoluteFilePath() + QStringLiteral(".partial");
    if (QFileInfo::exists(tmp) && !QFile::remove(tmp))
        fail(kBackupFailed + QStringLiteral("\r\n") + QStringLiteral("不能写入 %1.").arg(QDir::toNativeSeparators(tmp)));
    // Creating the empty file now shows early whether the directory can be written, before any
    // copy or tool run starts.
    QFile probe(tmp);
    if (!probe.open(QIODevice::WriteOnly))
        fail(kBackupFailed + QStringLiteral("\r\n") + QStringLiteral("不能写入 %1: %2").arg(QDir::toNativeSeparators(tmp), probe.errorString()));
    probe.close();
    return tmp;
}

// An unreadable file gives an empty array, so every header comparison made with it fails.
QByteArray fileHead(const QString &file, int n)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(n);
}

// ---------------------------------------------------------------------------------------------
// What a backup must hold to be restored: every table and column of the schema of its
// version, and for every account set its salary table with the columns of its items. A file
// that merely has the right table names would leave a database no window can use.

using TTableColumns = QMap<QString, QSet<QString>>;   // lower-case table -> lower-case columns

// What a restore file holds, reduced to what schemaProblem compares. Table and column names are
// lower case; the account and item pairs come from the file's rows.
struct TBackupContents {
    TTableColumns tables;
    QVector<QPair<int, QString>> accounts;   // gz_account: Id, Acountable
    QVector<QPair<int, int>> items;          // gz_accountfields: AcountId, Id
};

TTableColumns expectedSchema(TDatabase &db, int version);

// Returns the first problem found, or an empty string. Tables are checked in map order and columns
// in sorted order, so the same file always gives the same message. A salary table must hold id,
// monthempid and one column "f" plus the item Id for each item of its account set. For example,
// account 3 with items 5 and 9 needs f5 and f9.
QString schemaProblem(TDatabase &db, const QString &name, int version, const TBackupContents &c)
{
    const TTableColumns expected = expectedSchema(db, version);
    for (auto t = expected.cbegin(); t != expected.cend(); ++t) {
        if (!c.tables.contains(t.key()))
            return QStringLiteral("文件 %1 不是本系统的备份(缺少表 %2).").arg(name, t.key());
        QStringList columns(t.value().cbegin(), t.value().cend());
        columns.sort();
        for (const QString &col : columns)
            if (!c.tables[t.key()].contains(col))
                return QStringLiteral("文件 %1 不是本系统完整的备份(表 %2 缺少列 %3).").arg(name, t.key(), col);
    }
    for (const auto &[id, table] : c.accounts) {
        const QString t = table.toLower();
        if (t.isEmpty() || !c.tables.contains(t))
            return QStringLiteral("文件 %1 不是本系统完整的备份(缺少工资帐套 %2 的工资表 %3).").arg(name).arg(id).arg(table);
        QStringList columns = {QStringLiteral("id"), QStringLiteral("monthempid")};
        for (const auto &[acount, item] : c.items)
            if (acount == id)
                columns << QStringLiteral("f%1").arg(item);
        for (const QString &col : columns)
            if (!c.tables[t].contains(col))
                return QStringLiteral("文件 %1 不是本系统完整的备份(工资表 %2 缺少列 %3).").arg(name, table, col);
    }
    return QString();
}

// ---------------------------------------------------------------------------------------------
// The embedded engine: the online backup API, which copies a consistent picture of the
// committed data while this program and others keep the file open.

struct TSqliteHandle {
    // Closing the handle is tied to the object's lifetime, so every early return closes it.
    sqlite3 *h = nullptr;
    ~TSqliteHandle() { if (h) sqlite3_close_v2(h); }
};

// Connects the session if needed and takes the raw engine handle from the Qt driver. Any other
// driver's handle type is refused.
sqlite3 *sessionHandle(TDatabase &db)
{
    if (!db.Connected())
        db.SetConnected(true);
    const QVariant v = db.Connection().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        fail(QStringLiteral("不能取得数据库连接."));
    return *static_cast<sqlite3 *const *>(v.data());
}

QString openSqlite(const QString &file, int flags, TSqliteHandle &out)
{
    // The engine can allocate a handle even when opening fails; its error text is used then.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &out.h, flags, nullptr) != SQLITE_OK)
        return out.h ? QString::fromUtf8(sqlite3_errmsg(out.h)) : QStringLiteral("out of memory");
    // Other connections that hold a lock are waited for up to 10 s before a statement gives up.
    sqlite3_busy_timeout(out.h, 10000);
    return QString();
}

// Copies the main database of src into dst; waits for other writers up to 30 s.
QString copyPages(sqlite3 *src, sqlite3 *dst)
{
    // The copy is made with the engine's backup object. The loop below reads its result code.
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b)
        return QString::fromUtf8(sqlite3_errmsg(dst));
    QElapsedTimer waited;
    waited.start();
    int rc;
    for (;;) {
        // A step of -1 copies all remaining pages at once. BUSY or LOCKED means another connection
        // holds a lock: the loop sleeps 50 ms and tries again until 30 s have passed. DONE or any
        // other error ends the loop at once.
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_DONE || (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED))
            break;
        if (rc != SQLITE_OK && waited.elapsed() > 30000)
            break;
        if (rc != SQLITE_OK)
            sqlite3_sleep(50);
    }
    // The backup object is finished on every path, including timeouts.
    sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE)
        return QString();
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return QStringLiteral("数据库正在被其他程序使用,请稍后再试.");
    return QString::fromUtf8(sqlite3_errstr(rc));
}

// Returns the first column of every row as text. The error string is only written when a step
// fails, so a caller can run several queries and check the error once at the end.
QStringList sqliteColumn(sqlite3 *h, const char *sql, QString *error)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(h));
        return out;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    if (rc != SQLITE_DONE)
        *error = QString::fromUtf8(sqlite3_errmsg(h));
    sqlite3_finalize(st);
    return out;
}

TTableColumns sqliteTables(sqlite3 *h, QString *error)
{
    TTableColumns out;
    for (const QString &t : sqliteColumn(h, "select lower(name) from sqlite_master where type='table'", error)) {
        const QByteArray sql = QStringLiteral("select lower(name) from pragma_table_info('%1')").arg(QString(t).replace(QLatin1Char('\''), QStringLiteral("''"))).toUtf8();
        const QStringList columns = sqliteColumn(h, sql.constData(), error);
        out.insert(t, QSet<QString>(columns.cbegin(), columns.cend()));
    }
    return out;
}

// The columns a file of the given version must have. The current schema is built in memory and
// read back. Then everything that upgrades after that version create or add is removed from the
// expectation.
TTableColumns expectedSchema(TDatabase &db, int version)
{
    // The shipped tables as a new database gets them, built in memory.
    TSqliteHandle mem;
    QString err = openSqlite(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, mem);
    char *msg = nullptr;
    if (err.isEmpty() &&
        sqlite3_exec(mem.h, SqliteDialect().MapDdlTypes(TSchema::TablesScript()).toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        err = QString::fromUtf8(msg);
        sqlite3_free(msg);
    }
    TTableColumns out = sqliteTables(mem.h, &err);
    if (!err.isEmpty())
        fail(QStringLiteral("程序缺少数据库结构: %1").arg(err));
    // Replaces whatever the script gives for sysversion, so only its version column is required.
    out.insert(QStringLiteral("sysversion"), {QStringLiteral("version")});
    // What upgrades after that version brought is not asked of it.
    static const QRegularExpression created(QStringLiteral("create\\s+table\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression added(QStringLiteral("alter\\s+table\\s+(\\w+)\\s+add\\s+(?:column\\s+)?(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Example: a file at version 3 with the program at version 5. The scripts of upgrades 4 and 5
    // are scanned. A table that one of them creates is no longer required, and a column that one
    // of them adds is no longer required of its table.
    for (int v = version + 1; v <= TSchema::CurrentVersion(); ++v) {
        const QString script = TSchema::ShippedUpgrade(db, v);
        for (auto m = created.globalMatch(script); m.hasNext();)
            out.remove(m.next().captured(1).toLower());
        for (auto m = added.globalMatch(script); m.hasNext();) {
            const auto one = m.next();
            if (out.contains(one.captured(1).toLower()))
                out[one.captured(1).toLower()].remove(one.captured(2).toLower());
        }
    }
    return out;
}

// "" when the file is a sound database of this system in a version this program opens.
QString checkSqliteFile(TDatabase &db, const QString &file)
{
    const QString name = QDir::toNativeSeparators(file);
    // The first 16 bytes must equal the engine's database file header, which is its format text
    // followed by a zero byte.
    if (fileHead(file, 16) != QByteArray("SQLite format 3", 16))
        return QStringLiteral("文件 %1 不是本系统单机版(数据库文件)的备份.").arg(name);
    TSqliteHandle h;
    QString err = openSqlite(file, SQLITE_OPEN_READONLY, h);
    if (!err.isEmpty())
        return QStringLiteral("不能打开文件 %1: %2").arg(name, err);
    // The file is trusted only when the check returns exactly one row reading "ok".
    const QStringList integrity = sqliteColumn(h.h, "pragma integrity_check", &err);
    if (!err.isEmpty() || integrity != QStringList{QStringLiteral("ok")})
        return QStringLiteral("文件 %1 已损坏(完整性检查未通过),不能用于恢复.").arg(name);
    QStringList tables = sqliteColumn(h.h, "select lower(name) from sqlite_master where type='table'", &err);
    for (const QString &t : coreTables())
        if (!tables.contains(t))
            return QStringLiteral("文件 %1 不是本系统的备份(缺少表 %2).").arg(name, t);
    const QStringList v = sqliteColumn(h.h, "select max(Version) from sysversion", &err);
    // A file with no version row counts as version 0 and is refused like any version outside 1 to
    // CurrentVersion().
    const int version = v.isEmpty() ? 0 : v.first().toInt();
    if (version < 1 || version > TSchema::CurrentVersion())
        return QStringLiteral("文件 %1 的数据库版本(%2)本程序不能打开.").arg(name).arg(version);
    TBackupContents c;
    c.tables = sqliteTables(h.h, &err);
    if (!err.isEmpty())
        return QStringLiteral("文件 %1 不能读取: %2").arg(name, err);
    // Every table and column first; then the account sets, read from tables now known whole.
    const QString missing = schemaProblem(db, name, version, c);
    if (!missing.isEmpty())
        return missing;
    // Id and salary table name are joined with '|' and split again. A missing table name becomes
    // empty and is reported by schemaProblem.
    for (const QString &row : sqliteColumn(h.h, "select Id || '|' || coalesce(Acountable, '') from gz_account", &err))
        c.accounts.append({row.section(QLatin1Char('|'), 0, 0).toInt(), row.section(QLatin1Char('|'), 1)});
    for (const QString &row : sqliteColumn(h.h, "select AcountId || '|' || Id from gz_accountfields", &err))
        c.items.append({row.section(QLatin1Char('|'), 0, 0).toInt(), row.section(QLatin1Char('|'), 1).toInt()});
    // Covers errors from both queries above, since sqliteColumn keeps the first error text it
    // wrote.
    if (!err.isEmpty())
        return QStringLiteral("文件 %1 不能读取: %2").arg(name, err);
    // The second call adds the salary tables of the account sets just read.
    return schemaProblem(db, name, version, c);
}

void sqliteBackup(TDatabase &db, const QString &target)
{
    sqlite3 *src = sessionHandle(db);
    const QString tmp = temporaryBeside(target);
    QString err;
    {
        TSqliteHandle dst;
        err = openSqlite(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, dst);
        if (err.isEmpty())
            err = copyPages(src, dst.h);
    }
    if (err.isEmpty()) {
        TSqliteHandle check;
        err = openSqlite(tmp, SQLITE_OPEN_READONLY, check);
        // When the check query itself fails, err already holds its error and is not replaced.
        if (err.isEmpty() && sqliteColumn(check.h, "pragma integrity_check", &err) != QStringList{QStringLiteral("ok")} && err.isEmpty())
            err = QStringLiteral("备份文件的完整性检查未通过.");
    }
    if (!err.isEmpty()) {
        QFile::remove(tmp);
        fail(kBackupFailed + QStringLiteral("\r\n") + err);
    }
    replaceFile(tmp, target);
}

// The file's pages are copied into the session's own open connection, replacing its data in place.
void sqliteRestore(TDatabase &db, const QString &file)
{
    TSqliteHandle src;
    QString err = openSqlite(file, SQLITE_OPEN_READONLY, src);
    if (err.isEmpty()) {
        sqlite3 *dst = sessionHandle(db);
        err = copyPages(src.h, dst);
    }
    // The session reopens on the restored data (an older version is brought up to date).
    db.SetConnected(false);
    db.SetConnected(true);
    if (!err.isEmpty())
        fail(QStringLiteral("恢复时,复制文件失败,请检查数据文件是否正在使用.") + QStringLiteral("\r\n") + err);
}

// ---------------------------------------------------------------------------------------------
// The server engine: pg_dump in its own archive format and pg_restore, started with an
// argument list; the password travels in the environment, never on a command line.

struct TPgTarget {
    QString host, user, password, database;
    int port = 5432;
};

// Connects if needed and takes the connection settings from the open session. A port that is not
// set becomes 5432.
TPgTarget pgTarget(TDatabase &db)
{
    if (!db.Connected())
        db.SetConnected(true);
    const QSqlDatabase &c = db.Connection();
    return {c.hostName(), c.userName(), c.password(), c.databaseName(), c.port() > 0 ? c.port() : 5432};
}

QString pgTool(const QString &name)
{
    const QString path = TBackup::FindPgTool(name);
    if (path.isEmpty())
        fail(QStringLiteral("找不到 PostgreSQL 的 %1 程序.\r\n请在本机安装软件包 postgresql-client (Debian/Ubuntu: apt-get install postgresql-client) 后再试.")
                 .arg(name));
    return path;
}

struct TRunResult {
    bool ok = false;
    QString errors;
    QByteArray output;
};

// The password and a 30 s connect timeout go to the tool through its environment. The tool gets 30
// s to start; after that it may run as long as it needs. Its whole output is kept in memory.
TRunResult runPgTool(const QString &program, const QStringList &args, const TPgTarget &t)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), t.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("30"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    TRunResult r;
    if (!p.waitForStarted(30000)) {
        r.errors = p.errorString();
        return r;
    }
    // Closing stdin means a tool that reads it sees end of input at once instead of waiting.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    r.output = p.readAllStandardOutput();
    r.errors = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // When the tool fails silently, the message names the program and its exit code.
    if (!r.ok && r.errors.isEmpty())
        r.errors = QStringLiteral("%1 退出码 %2").arg(QFileInfo(program).fileName()).arg(p.exitCode());
    return r;
}

QStringList connectionArgs(const TPgTarget &t)
{
    // --no-password makes the tool fail instead of prompting when the environment password is not
    // accepted.
    return {QStringLiteral("--host"), t.host, QStringLiteral("--port"), QString::number(t.port),
            QStringLiteral("--username"), t.user, QStringLiteral("--no-password")};
}

void pgBackup(TDatabase &db, const QString &target)
{
    const QString program = pgTool(QStringLiteral("pg_dump"));
    const TPgTarget t = pgTarget(db);
    const QString tmp = temporaryBeside(target);
    const TRunResult r = runPgTool(program, connectionArgs(t) + QStringList{QStringLiteral("--format=custom"), QStringLiteral("--file"), tmp,
                                                                             QStringLiteral("--dbname"), t.database},
                                   t);
    QString err = r.ok ? QString() : r.errors;
    // A custom-format archive starts with "PGDMP". A missing or shorter header means the dump did
    // not finish.
    if (err.isEmpty() && fileHead(tmp, 5) != "PGDMP")
        err = QStringLiteral("pg_dump 没有写出完整的备份文件.");
    if (!err.isEmpty()) {
        QFile::remove(tmp);
        fail(kBackupFailed + QStringLiteral("\r\n") + err);
    }
    replaceFile(tmp, target);
}

// The rows of the COPY blocks of a plain-text dump: table (lower case, no schema) -> rows,
// each a map of lower-case column -> text ("\N" for null).
QHash<QString, QVector<QHash<QString, QString>>> copyRows(const QByteArray &dump)
{
    // Parses the text that pg_restore writes: a COPY header line, tab-separated rows, then a line
    // "\.". For example, "COPY public.gz_account (id, acountable) FROM stdin;" followed by
    // "3\tsal3" gives gz_account → {id: "3", acountable: "sal3"}. Cells beyond the listed columns
    // are dropped, and escape sequences are kept as they are.
    static const QRegularExpression head(QStringLiteral("^COPY (?:\\S+\\.)?(\\S+) \\((.*)\\) FROM stdin;$"));
    QHash<QString, QVector<QHash<QString, QString>>> out;
    QString table;
    QStringList columns;
    for (const QString &line : QString::fromUtf8(dump).split(QLatin1Char('\n'))) {
        if (table.isEmpty()) {
            const auto m = head.match(line);
            if (m.hasMatch()) {
                table = m.captured(1).remove(QLatin1Char('"')).toLower();
                columns = m.captured(2).remove(QLatin1Char('"')).toLower().split(QStringLiteral(", "));
                // A table with no rows still gets an entry.
                out[table];
            }
        } else if (line == u"\\.") {
            table.clear();
        } else {
            const QStringList cells = line.split(QLatin1Char('\t'));
            QHash<QString, QString> row;
            for (int i = 0; i < columns.size() && i < cells.size(); ++i)
                row.insert(columns[i], cells[i]);
            out[table].append(row);
        }
    }
    return out;
}

// The tables and columns of the archive's `create table` statements.
TTableColumns dumpTables(const QByteArray &schemaSql)
{
    // Every line between a CREATE TABLE line and its closing ");" adds its first word, without
    // quotes and in lower case, as a column.
    static const QRegularExpression create(QStringLiteral("^CREATE TABLE (?:\\S+\\.)?(\\S+) \\($"));
    TTableColumns out;
    QString table;
    for (const QString &line : QString::fromUtf8(schemaSql).split(QLatin1Char('\n'))) {
        if (table.isEmpty()) {
            const auto m = create.match(line);
            if (m.hasMatch())
                out[table = m.captured(1).remove(QLatin1Char('"')).toLower()];
        } else if (line.startsWith(QLatin1String(");"))) {
            table.clear();
        } else {
            out[table].insert(line.trimmed().section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('"')).toLower());
        }
    }
    return out;
}

QString checkPgDump(TDatabase &db, const QString &file)
{
    const QString name = QDir::toNativeSeparators(file);
    if (fileHead(file, 5) != "PGDMP")
        return QStringLiteral("文件 %1 不是本系统网络版(PostgreSQL)的备份.").arg(name);
    const QString program = pgTool(QStringLiteral("pg_restore"));
    // pg_restore only reads the archive here, so no connection settings are passed.
    const TRunResult schema = runPgTool(program, {QStringLiteral("--schema-only"), QStringLiteral("--file=-"), file}, {});
    if (!schema.ok)
        return QStringLiteral("文件 %1 不能读取: %2").arg(name, schema.errors);
    TBackupContents c;
    c.tables = dumpTables(schema.output);
    for (const QString &t : coreTables())
        if (!c.tables.contains(t))
            return QStringLiteral("文件 %1 不是本系统的备份(缺少表 %2).").arg(name, t);
    // The schema version and the account sets with their items, as the archive holds them.
    const TRunResult data = runPgTool(program, {QStringLiteral("--data-only"), QStringLiteral("--table=sysversion"),
                                                QStringLiteral("--table=gz_account"), QStringLiteral("--table=gz_accountfields"),
                                                QStringLiteral("--file=-"), file},
                                      {});
    // If the data run fails, the map is empty and the version stays 0, so the file is refused for
    // its version.
    const auto rows = copyRows(data.output);
    int version = 0;
    for (const auto &row : rows.value(QStringLiteral("sysversion")))
        version = qMax(version, row.value(QStringLiteral("version")).toInt());
    if (version < 1 || version > TSchema::CurrentVersion())
        return QStringLiteral("文件 %1 的数据库版本(%2)本程序不能打开.").arg(name).arg(version);
    for (const auto &row : rows.value(QStringLiteral("gz_account")))
        c.accounts.append({row.value(QStringLiteral("id")).toInt(), row.value(QStringLiteral("acountable")) == u"\\N"
                                                                         ? QString()
                                                                         : row.value(QStringLiteral("acountable"))});
    for (const auto &row : rows.value(QStringLiteral("gz_accountfields")))
        c.items.append({row.value(QStringLiteral("acountid")).toInt(), row.value(QStringLiteral("id")).toInt()});
    return schemaProblem(db, name, version, c);
}

void pgRestore(TDatabase &db, const QString &file)
{
    const QString program = pgTool(QStringLiteral("pg_restore"));
    const QString psql = pgTool(QStringLiteral("psql"));
    // A workstation that is just closing may still be listed for a moment.
    int others = 0;
    // Polls up to 20 times, 100 ms apart, so other sessions get about 2 s to disconnect.
    for (int i = 0; i < 20; ++i) {
        others = VarToInt(db.SelectValue(QStringLiteral(
            "select count(*) from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid()")));
        if (others == 0)
            break;
        QThread::msleep(100);
    }
    const TPgTarget t = pgTarget(db);
    if (others > 0)
        fail(QStringLiteral("还有 %1 个其他连接正在使用数据库 %2.\r\n请先让其他工作站退出本系统,再进行恢复.").arg(others).arg(t.database));
    // The restored database is exactly the backup: tables the archive does not hold (the
    // salary table of an account set created since) are dropped in the same transaction,
    // or they would stay with their rows and block the next new account set.
    const TRunResult schema = runPgTool(program, {QStringLiteral("--schema-only"), QStringLiteral("--file=-"), file}, {});
    if (!schema.ok)
        fail(QStringLiteral("恢复失败,数据没有改变.\r\n") + schema.errors);
    const TTableColumns archived = dumpTables(schema.output);
    QStringList extra;
    {
        QSqlQuery q = db.Select(QStringLiteral("select table_name from information_schema.tables "
                                               "where table_schema = current_schema() and table_type = 'BASE TABLE'"));
        while (q.next())
            if (!archived.contains(q.value(0).toString().toLower()))
                extra << q.value(0).toString();
    }
    // The archive as statements, run by psql with the drops in one transaction.
    QTemporaryDir dir;
    const QString script = QDir(dir.path()).filePath(QStringLiteral("restore.sql"));
    // --clean with --if-exists makes the script drop each table before creating it again.
    // Ownership and grants are left out, so the script runs under the session's own user.
    const TRunResult sql = runPgTool(program, {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
                                               QStringLiteral("--no-privileges"), QStringLiteral("--file"), script, file},
                                     {});
    if (!sql.ok)
        fail(QStringLiteral("恢复失败,数据没有改变.\r\n") + sql.errors);
    // --single-transaction with ON_ERROR_STOP runs all commands and the script as one transaction
    // that rolls back on the first error. That is why a failure message says the data did not
    // change.
    QStringList args = connectionArgs(t) + QStringList{QStringLiteral("--dbname"), t.database, QStringLiteral("--no-psqlrc"),
                                                       QStringLiteral("--quiet"), QStringLiteral("--single-transaction"),
                                                       QStringLiteral("--set=ON_ERROR_STOP=1")};
    // psql runs --command and --file in the order they are given, so the extra tables are dropped
    // before the script runs. Quoting keeps the name's case, and cascade also drops what depends
    // on the table.
    for (const QString &table : extra)
        args << QStringLiteral("--command") << QStringLiteral("drop table if exists \"%1\" cascade").arg(table);
    args << QStringLiteral("--file") << script;
    // Our own connection goes too: the restore drops and recreates every table.
    db.SetConnected(false);
    const TRunResult r = runPgTool(psql, args, t);
    // The session reconnects whether or not psql succeeded.
    db.SetConnected(true);
    if (!r.ok)
        fail(QStringLiteral("恢复失败,数据没有改变.\r\n") + r.errors);
}

} // namespace

// ---------------------------------------------------------------------------------------------

RBackupSettings TBackup::LoadSettings()
{
    // Reads only the first row of the backup table. Without a row, the defaults of RBackupSettings
    // are returned.
    RBackupSettings s;
    QSqlQuery q = Session.Select(QStringLiteral("select TypeId, BackDir from [backup]"));
    if (q.next()) {
        s.TypeId = VarToInt(q.value(0));
        s.BackDir = VarToStr(q.value(1));
    }
    return s;
}

QString TBackup::NormalizeDirectory(const QString &dir)
{
    // Trims, cleans the path and adds one trailing separator. For example, " /srv/bak " and
    // "/srv/bak/" both become "/srv/bak/".
    QString d = QDir::toNativeSeparators(QDir::cleanPath(dir.trimmed()));
    if (!d.endsWith(QDir::separator()))
        d += QDir::separator();
    return d;
}

QString TBackup::CheckDirectory(const QString &dir)
{
    const QString d = dir.trimmed();
    if (d.isEmpty())
        return QStringLiteral("没有设置备份目录,请在\"备份与恢复\"中选择一个备份目录.");
    // "D:\bak\" kept from another machine is neither absolute here nor a folder.
    const QFileInfo fi(QDir::fromNativeSeparators(d));
    if (!fi.isAbsolute() || d.contains(QLatin1Char('\\')))
        return QStringLiteral("备份目录 \"%1\" 不是本机的完整路径,请重新选择备份目录.").arg(d);
    if (!fi.exists() || !fi.isDir())
        return QStringLiteral("备份目录 \"%1\" 不存在,请重新选择备份目录.").arg(d);
    return QString();
}

void TBackup::SaveSettings(const RBackupSettings &s)
{
    // Without a plan the directory may stay empty.
    QString dir = s.BackDir.trimmed();
    // Only the bpNone plan with an empty directory skips the check. Any other directory must be
    // valid here and is stored normalized.
    if (!(s.TypeId == bpNone && dir.isEmpty())) {
        const QString bad = CheckDirectory(dir);
        if (!bad.isEmpty())
            fail(bad);
        dir = NormalizeDirectory(dir);
    }
    const TDBParameters p = {MakeParam(QStringLiteral("TypeId"), s.TypeId), MakeParam(QStringLiteral("BackDir"), dir)};
    // The table holds one row: the update changes it, and when it changes nothing the row is
    // inserted.
    InTransaction([&] {
        if (Session.Execute(QStringLiteral("update [backup] set TypeId=:TypeId, BackDir=:BackDir"), p) == 0)
            Session.Execute(QStringLiteral("insert into [backup] (TypeId, BackDir) values (:TypeId, :BackDir)"), p);
    });
}

// bpAtExit is due every day, bpMonday on Mondays (dayOfWeek 1) and bpFirstOfMonth on day 1. Every
// other plan is never due.
bool TBackup::Due(int plan, const QDate &day)
{
    switch (plan) {
    case bpAtExit: return true;
    case bpMonday: return day.dayOfWeek() == 1;
    case bpFirstOfMonth: return day.day() == 1;
    default: return false;
    }
}

QString TBackup::AutoBackupFile(const QString &dir, const QDate &day)
{
    // dir must already end with a separator. The name is "bak" plus the day in yyyyMMdd plus
    // ".bak", so a second backup on the same day replaces the first.
    return QStringLiteral("%1bak%2.bak").arg(dir, day.toString(QStringLiteral("yyyyMMdd")));
}

void TBackup::BackupDatabase(TDatabase &db, const QString &file)
{
    // The path is made absolute first, so the ".partial" file and the rename use the same
    // directory.
    const QString target = QFileInfo(QDir::fromNativeSeparators(file)).absoluteFilePath();
    if (db.Dialect().FileDatabase())
        sqliteBackup(db, target);
    else
        pgBackup(db, target);
}

void TBackup::CheckRestoreFile(TDatabase &db, const QString &file)
{
    // Only an existing regular file gets through; a folder or a missing path fails here.
    if (!QFileInfo(file).isFile())
        fail(QStringLiteral("找不到文件 %1.").arg(QDir::toNativeSeparators(file)));
    const QString bad = db.Dialect().FileDatabase() ? checkSqliteFile(db, file) : checkPgDump(db, file);
    if (!bad.isEmpty())
        fail(bad + QStringLiteral("\r\n没有进行任何恢复."));
}

QString TBackup::SafetyCopyPath(const QString &restoreFile, const QString &tag)
{
    const QFileInfo fi(restoreFile);
    // The safety copy goes beside the restore file: its base name without the last suffix, the
    // tag, and the current time to the second. For example, restoring "/srv/bak/x.bak" with tag
    // "t" writes "/srv/bak/x-t-" plus the time plus ".bak".
    return fi.absoluteDir().filePath(QStringLiteral("%1-%2-%3.bak")
                                         .arg(fi.completeBaseName(), tag, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"))));
}

QString TBackup::RestoreDatabase(TDatabase &db, const QString &file, const QString &safetyCopy)
{
    const QString source = QFileInfo(QDir::fromNativeSeparators(file)).absoluteFilePath();
    // The order matters: check the file, write the safety backup, then restore. A failure in
    // either of the first two steps leaves the data untouched. Returns the safety copy's path.
    CheckRestoreFile(db, source);
    const QString safety = safetyCopy.isEmpty() ? SafetyCopyPath(source) : safetyCopy;
    try {
        BackupDatabase(db, safety);
    } catch (const EBackupError &e) {
        fail(QStringLiteral("恢复前不能写入当前数据的安全备份 %1,没有进行任何恢复.\r\n%2").arg(QDir::toNativeSeparators(safety), e.message()));
    }
    if (db.Dialect().FileDatabase())
        sqliteRestore(db, source);
    else
        pgRestore(db, source);
    // The restored history goes on with the restore itself. The data is back either way, so a
    // history that cannot be written does not undo it.
    if (&db == &Session) {
        try {
            TChangeLog::Event(ChangeAction::Restore, QString(),
                              QStringLiteral("%1 (恢复前的数据: %2)").arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(safety)));
        } catch (const EDatabaseError &) {
        }
    }
    return safety;
}

void TBackup::SkipNextAutoBackup(bool skip) { g_skipAutoBackup = skip; }
bool TBackup::AutoBackupSkipped() { return g_skipAutoBackup; }

// Returns true when fn finished. A backup or database error is shown as a message and gives false.
// Any other exception passes through.
bool TBackup::Attempt(const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (const EBackupError &e) {
        InfoMessage(e.message());
    } catch (const EDatabaseError &e) {
        InfoMessage(e.message());
    }
    return false;
}

// Returns the file written, or an empty string when skipped, not due, or failed. A failure has
// already been shown as a message by Attempt. A skip uses up the flag, so only one call is
// skipped.
QString TBackup::AutoBackup(const QDate &today)
{
    if (g_skipAutoBackup) {
        g_skipAutoBackup = false;
        return QString();
    }
    QString file;
    Attempt([&] {
        const RBackupSettings s = LoadSettings();
        if (!Due(s.TypeId, today))
            return;
        const QString bad = CheckDirectory(s.BackDir);
        if (!bad.isEmpty())
            throw EBackupError(QStringLiteral("自动备份没有进行: ") + bad);
        const QString target = AutoBackupFile(NormalizeDirectory(s.BackDir), today);
        BackupDatabase(Session, target);
        file = target;
    });
    return file;
}

QString TBackup::FindPgTool(const QString &name)
{
    // The PATH is searched first.
    QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty())
        return path;
    // Debian keeps the versioned tools outside PATH when only the server package is there.
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Version folders are tried from the highest number down. A folder name that is not a number
    // counts as 0 and is tried last.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : versions) {
        path = lib.filePath(v + QStringLiteral("/bin/") + name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QString();
}
