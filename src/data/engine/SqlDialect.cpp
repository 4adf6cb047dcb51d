#include "data/engine/SqlDialect.h"

#include "data/engine/SqlTranslate.h"
#include "data/engine/SqliteFunctions.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <libpq-fe.h>
#include <sqlite3.h>

QString DriverErrorText(const QSqlError &err, const QString &fallback)
{
    // The embedded driver reports some failures with the engine's text for "no error".
    auto usable = [](const QString &t) {
        return !t.trimmed().isEmpty() && t.trimmed().compare(QLatin1String("not an error"), Qt::CaseInsensitive) != 0;
    };
    if (usable(err.databaseText()))
        return err.databaseText().trimmed();
    if (usable(err.driverText()))
        return err.driverText().trimmed();
    return fallback;
}

QString TSqlDialect::DateLiteral(const QDate &d) const
{
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString TSqlDialect::DatePartArg(const QString &part) const { return QStringLiteral("'%1'").arg(part); }

QString TSqlDialect::Translate(const QString &sql) const { return TranslateTopAndBrackets(sql); }

namespace {

template <typename Handle>
Handle *nativeHandle(QSqlDatabase &db, const char *typeName)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<Handle *const *>(v.data());
}

class TSqliteDialect : public TSqlDialect {
public:
    QString Translate(const QString &sql) const override { return RenameLeftCalls(TranslateTopAndBrackets(sql)); }
    // Dates are stored as text "yyyy-MM-dd hh:mm:ss", so the literal carries the midnight time:
    // a bare '2011-12-22' would sort before the stored midnight value and drop it from a
    // "<= day" bound.
    QString DateLiteral(const QDate &d) const override
    {
        return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00'");
    }
    QString NowExpr() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString AgeExpr(const QString &col) const override
    {
        return QStringLiteral(" (cast(strftime('%Y','now','localtime') as integer) - cast(strftime('%Y',%1) as integer)) ")
            .arg(col);
    }
    QString DaysBetweenExpr(const QString &later, const QString &earlier) const override
    {
        return QStringLiteral("(julianday(%1) - julianday(%2))").arg(later, earlier);
    }
    QString LikeOperator() const override { return QStringLiteral("like"); }
    // like has no escape character unless one is named.
    QString LikeEscape() const override { return QString(); }
    QString BoolLiteral(bool b) const override { return b ? QStringLiteral("1") : QStringLiteral("0"); }
    QString MapDdlTypes(const QString &ddl) const override
    {
        // Dates are text "yyyy-MM-dd hh:mm:ss"; a declared type containing TEXT keeps SQLite
        // from converting values that look like numbers.
        static const QRegularExpression dt(QStringLiteral("\\bdatetime\\b"), QRegularExpression::CaseInsensitiveOption);
        return QString(ddl).replace(dt, QStringLiteral("datetext"));
    }
    // Write transactions hold the file's write lock from their start.
    QString LockTableSql(const QString &) const override { return QString(); }
    // Without statistics the planner takes every index as selective, which suits the lookups.
    QString RefreshStatisticsSql(const QString &, const QStringList &) const override { return QString(); }
    // The default database is created under a temporary name and moved into place whole.
    QString SchemaLockSql() const override { return QString(); }
    QString TableNamesSql() const override
    {
        return QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'");
    }
    QString ObjectCountSql() const override { return QStringLiteral("select count(*) from sqlite_master"); }
    QString PreludeScript() const override { return QString(); }
    QString ScriptSuffix() const override { return QStringLiteral("sqlite"); }

    bool FileDatabase() const override { return true; }
    QString DriverName() const override { return QStringLiteral("QSQLITE"); }
    // Another workstation's write transaction on the shared file is waited for this long.
    QString ConnectOptions() const override { return QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"); }
    void PrepareConnection(QSqlDatabase &db) const override { RegisterSqliteFunctions(db); }
    bool ConnectionCanBeLost() const override { return false; }
    bool ForwardOnlyReads() const override { return true; }
    QVariant BoolValue(bool b) const override { return b ? 1 : 0; }
    bool TimeoutBySession() const override { return false; }
    void ApplyTimeout(QSqlDatabase &, int) const override {}
    bool BeginTransaction(QSqlDatabase &db, QString *error) const override
    {
        // A deferred transaction that reads first and writes later cannot wait for the write
        // lock (the engine would deadlock) and fails with "database is locked" at once.
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("begin immediate")))
            return true;
        *error = DriverErrorText(q.lastError(), QString());
        return false;
    }
    bool IsUniqueViolation(const QString &code, const QString &message) const override
    {
        return code == u"2067" || code == u"1555" || message.contains(QLatin1String("UNIQUE constraint failed"));
    }
    bool IsBusy(const QString &code, const QString &message) const override
    {
        return code == u"5" || code == u"6" || code == u"517" || message.contains(QLatin1String("database is locked"));
    }
    void BeginReadOnly(QSqlDatabase &db) const override { QSqlQuery(db).exec(QStringLiteral("pragma query_only = 1")); }
    void EndReadOnly(QSqlDatabase &db) const override { QSqlQuery(db).exec(QStringLiteral("pragma query_only = 0")); }
    QString CheckReadOnlyQuery(QSqlDatabase &db, const QString &sql) const override
    {
        sqlite3 *h = nativeHandle<sqlite3>(db, "sqlite3*");
        if (!h)
            return QStringLiteral("no connection");
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, &tail) != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(h));
        if (!stmt)
            return QStringLiteral("empty statement");
        const bool reads = sqlite3_stmt_readonly(stmt) && sqlite3_column_count(stmt) > 0;
        sqlite3_finalize(stmt);
        if (!reads)
            return QStringLiteral("not a query");
        // Anything after the first statement but blanks and comments is a second statement.
        sqlite3_stmt *second = nullptr;
        const int rc = sqlite3_prepare_v2(h, tail, -1, &second, nullptr);
        sqlite3_finalize(second);
        return rc == SQLITE_OK && !second ? QString() : QStringLiteral("more than one statement");
    }
};

// A typed query may only read, but some functions change something even in a read-only
// transaction: large objects, advisory locks, sequences, settings, and the server's
// administration (every pg_* function but a few that only measure). The first one the text
// calls, or "".
QString sideEffectCall(const QString &sql)
{
    static const QRegularExpression risky(QStringLiteral("^(lo_\\w*|loread|lowrite|nextval|setval|set_config|dblink\\w*|pg_\\w*)$"));
    static const QStringList harmless = {QStringLiteral("pg_typeof"),        QStringLiteral("pg_column_size"),
                                         QStringLiteral("pg_size_pretty"),   QStringLiteral("pg_relation_size"),
                                         QStringLiteral("pg_table_size"),    QStringLiteral("pg_total_relation_size"),
                                         QStringLiteral("pg_database_size"), QStringLiteral("pg_backend_pid")};
    for (const QString &name : SqlCalledFunctions(sql))
        if (risky.match(name).hasMatch() && !harmless.contains(name))
            return name;
    return QString();
}

class TPostgresDialect : public TSqlDialect {
public:
    QString NowExpr() const override { return QStringLiteral("localtimestamp(0)"); }
    QString AgeExpr(const QString &col) const override
    {
        return QStringLiteral(" cast(extract(year from current_date) - extract(year from %1) as integer) ").arg(col);
    }
    QString DaysBetweenExpr(const QString &later, const QString &earlier) const override
    {
        return QStringLiteral("(extract(epoch from (cast(%1 as timestamp) - cast(%2 as timestamp)))/86400.0)")
            .arg(later, earlier);
    }
    QString LikeOperator() const override { return QStringLiteral("ilike"); }
    // ilike takes the backslash as its escape character unless told otherwise.
    QString LikeEscape() const override { return QStringLiteral(" escape ''"); }
    QString BoolLiteral(bool b) const override { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    QString MapDdlTypes(const QString &ddl) const override
    {
        static const QRegularExpression fl(QStringLiteral("\\bfloat\\b"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression dt(QStringLiteral("\\bdatetime\\b"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression bl(QStringLiteral("\\bblob\\b"), QRegularExpression::CaseInsensitiveOption);
        return QString(ddl)
            .replace(fl, QStringLiteral("double precision"))
            .replace(dt, QStringLiteral("timestamp(0)"))
            .replace(bl, QStringLiteral("bytea"));
    }
    QString LockTableSql(const QString &table) const override
    {
        return QStringLiteral("lock table %1 in exclusive mode").arg(table);
    }
    // Rows inserted by the running transaction count: the statements after a bulk insert in
    // the same transaction are planned for the table's real size.
    QString RefreshStatisticsSql(const QString &table, const QStringList &columns) const override
    {
        return columns.isEmpty() ? QStringLiteral("analyze %1").arg(table)
                                 : QStringLiteral("analyze %1 (%2)").arg(table, columns.join(QStringLiteral(", ")));
    }
    int RowsPerInsert() const override { return 100; }
    QString SchemaLockSql() const override { return QStringLiteral("select pg_advisory_xact_lock(74201301)"); }
    QString TableNamesSql() const override
    {
        return QStringLiteral("select table_name from information_schema.tables where table_schema = current_schema()");
    }
    QString ObjectCountSql() const override
    {
        return QStringLiteral("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                              "where n.nspname = current_schema()");
    }
    QString PreludeScript() const override { return QStringLiteral("functions_pg.sql"); }
    QString ScriptSuffix() const override { return QStringLiteral("pg"); }

    bool FileDatabase() const override { return false; }
    QString DriverName() const override { return QStringLiteral("QPSQL"); }
    // Keep-alives end a statement whose server has gone away (a cut cable, a powered-off
    // machine) after about a minute instead of leaving the program waiting for ever.
    QString ConnectOptions() const override
    {
        return QStringLiteral("connect_timeout=120;keepalives=1;keepalives_idle=30;keepalives_interval=10;"
                              "keepalives_count=3;tcp_user_timeout=60000");
    }
    // The functions are created by the schema script. Stored dates are wall-clock times of the
    // workstations, so "now" on the server must be the workstation's wall clock too: the
    // session runs in the workstation's time zone whatever the server's own setting is.
    void PrepareConnection(QSqlDatabase &db) const override
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("set client_min_messages to warning"));
        q.exec(QStringLiteral("set datestyle to ISO, YMD"));
        // Binary values in the hex form: shorter on the wire than the escaped one the driver
        // asks for, and read without libpq's unescaping.
        q.exec(QStringLiteral("set bytea_output to hex"));
        const QString zone = QString::fromLatin1(QTimeZone::systemTimeZoneId());
        static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_/+-]+$"));
        if (zone.isEmpty() || !safe.match(zone).hasMatch()
            || !q.exec(QStringLiteral("set time zone '%1'").arg(zone))) {
            const int secs = QDateTime::currentDateTime().offsetFromUtc();
            const int mins = qAbs(secs) / 60;
            q.exec(QStringLiteral("set time zone interval '%1%2:%3' hour to minute")
                       .arg(secs < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                       .arg(mins / 60, 2, 10, QLatin1Char('0'))
                       .arg(mins % 60, 2, 10, QLatin1Char('0')));
        }
    }
    bool ConnectionCanBeLost() const override { return true; }
    bool ForwardOnlyReads() const override { return false; }
    QVariant BoolValue(bool b) const override { return b; }
    bool TimeoutBySession() const override { return true; }
    void ApplyTimeout(QSqlDatabase &db, int seconds) const override
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("set statement_timeout = %1").arg(qMax(0, seconds) * 1000LL));
    }
    bool BeginTransaction(QSqlDatabase &db, QString *error) const override
    {
        if (db.transaction())
            return true;
        *error = DriverErrorText(db.lastError(), QString());
        return false;
    }
    bool IsUniqueViolation(const QString &code, const QString &message) const override
    {
        return code == u"23505" || message.contains(QLatin1String("duplicate key"));
    }
    bool IsBusy(const QString &code, const QString &) const override { return code == u"55P03"; }
    void BeginReadOnly(QSqlDatabase &db) const override
    {
        QSqlQuery(db).exec(QStringLiteral("set session characteristics as transaction read only"));
    }
    void EndReadOnly(QSqlDatabase &db) const override
    {
        QSqlQuery(db).exec(QStringLiteral("set session characteristics as transaction read write"));
    }
    QString CheckReadOnlyQuery(QSqlDatabase &db, const QString &sql) const override
    {
        // The extended protocol parses exactly one statement; several are refused.
        PGconn *conn = nativeHandle<PGconn>(db, "pg_conn*");   // the type name Qt registers
        if (!conn)
            return QStringLiteral("no connection");
        const QByteArray text = sql.toUtf8();
        const char *name = "orgbook_typed_query";
        PGresult *r = PQprepare(conn, name, text.constData(), 0, nullptr);
        QString why;
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            why = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            PQclear(r);
            return why.isEmpty() ? QStringLiteral("not a statement") : why;
        }
        PQclear(r);
        r = PQdescribePrepared(conn, name);
        if (PQresultStatus(r) != PGRES_COMMAND_OK || PQnfields(r) == 0)
            why = QStringLiteral("not a query");
        PQclear(r);
        PQclear(PQexec(conn, "deallocate orgbook_typed_query"));
        const QString call = sideEffectCall(sql);
        if (why.isEmpty() && !call.isEmpty())
            why = QStringLiteral("函数 %1 会改动数据库或服务器, 查询中不能使用").arg(call);
        return why;
    }
};

} // namespace

const TSqlDialect &SqliteDialect()
{
    static const TSqliteDialect d;
    return d;
}

const TSqlDialect &PostgresDialect()
{
    static const TPostgresDialect d;
    return d;
}
