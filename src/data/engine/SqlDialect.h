#pragma once
// Everything that is written or done differently for the two engines, in one table per engine.
// SQL elsewhere is written once; the session translates `top N` and brackets (SqlTranslate),
// and asks the dialect for the few expressions and behaviours that have no common form.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class QSqlDatabase;
class QSqlError;

// The text of a failure as the database gave it, or Qt's text, or the fallback (a driver may
// report "not an error").
QString DriverErrorText(const QSqlError &err, const QString &fallback);

class TSqlDialect {
public:
    virtual ~TSqlDialect() = default;

    // --- Texts
    // 'yyyy-mm-dd' (day-granular, time dropped) as a literal comparable with stored dates.
    virtual QString DateLiteral(const QDate &d) const;
    virtual QString NowExpr() const = 0;
    // Year boundaries between the column's date and today (not completed years of life).
    virtual QString AgeExpr(const QString &column) const = 0;
    // Interval argument of datediff(part, a, b), which both engines provide.
    virtual QString DatePartArg(const QString &part) const;
    // later - earlier in days (fractional).
    virtual QString DaysBetweenExpr(const QString &later, const QString &earlier) const = 0;
    // Case-insensitive "contains" operator for typed criteria, and what follows the pattern so
    // that typed text is matched literally (no escape character: a backslash is a backslash).
    virtual QString LikeOperator() const = 0;
    virtual QString LikeEscape() const = 0;
    // A boolean column tested as true / the literal of a boolean.
    virtual QString BoolLiteral(bool b) const = 0;
    // Type words of the neutral DDL mapped to this engine.
    virtual QString MapDdlTypes(const QString &ddl) const = 0;
    // `select top N ...` -> `... limit N`, `[Name]` -> Name (only outside quoted text).
    virtual QString Translate(const QString &sql) const;
    // Locks a table for the rest of the running transaction (key allocation); empty when the
    // engine serialises writers itself.
    virtual QString LockTableSql(const QString &table) const = 0;
    // Brings the planner's statistics of a table up to date after many rows were written to it
    // (also within the running transaction), of the given columns only or of all when none are
    // given; empty when the engine plans well without.
    virtual QString RefreshStatisticsSql(const QString &table, const QStringList &columns = {}) const = 0;
    // How many rows one insert statement of a bulk write carries ("values (...),(...)"): the
    // server saves a round trip per row, a file engine is as fast with one prepared row.
    virtual int RowsPerInsert() const { return 1; }
    // Serialises schema creation and upgrades among connections for the running transaction;
    // empty when the engine needs none.
    virtual QString SchemaLockSql() const = 0;
    // Names of the tables in the database, and the number of objects of any kind (a database
    // is empty, and may receive the schema, only when there is none).
    virtual QString TableNamesSql() const = 0;
    virtual QString ObjectCountSql() const = 0;
    // Script run before the tables when a database is created (functions the stored SQL
    // calls); empty when there is none. Resource name below ":/schema/".
    virtual QString PreludeScript() const = 0;
    // Suffix of an upgrade script written for this engine alone ("upgrade_N.<suffix>.sql").
    virtual QString ScriptSuffix() const = 0;

    // --- Connection behaviour
    // The connection string names a database file (Data Source) rather than a server.
    virtual bool FileDatabase() const = 0;
    // Qt driver name.
    virtual QString DriverName() const = 0;
    // Connect options of the driver (time-outs, busy wait, keep-alives).
    virtual QString ConnectOptions() const = 0;
    // Makes a new connection ready: the engine functions the stored SQL calls, the session's
    // time zone and message level.
    virtual void PrepareConnection(QSqlDatabase &db) const = 0;
    // Can the connection go away under us (a server that restarts)?
    virtual bool ConnectionCanBeLost() const = 0;
    // May results be read forward-only? (The server driver streams such a result and the next
    // statement on the connection drops its unread rows.)
    virtual bool ForwardOnlyReads() const = 0;
    // The value bound for a boolean.
    virtual QVariant BoolValue(bool b) const = 0;
    // Is the statement time-out a setting of the connection (ApplyTimeout) rather than a
    // deadline around each statement (TStatementDeadline)?
    virtual bool TimeoutBySession() const = 0;
    virtual void ApplyTimeout(QSqlDatabase &db, int seconds) const = 0;
    // Starts a transaction. Writers on the embedded engine take the write lock at once, so two
    // workstations saving together wait for each other instead of failing half-way.
    virtual bool BeginTransaction(QSqlDatabase &db, QString *error) const = 0;
    // Is this message a unique-key violation?
    virtual bool IsUniqueViolation(const QString &nativeCode, const QString &message) const = 0;
    // Does this error say the database is locked by another connection?
    virtual bool IsBusy(const QString &nativeCode, const QString &message) const = 0;

    // --- Queries typed by a person (orgbook-cli query)
    // Switches the connection to read-only until EndReadOnly: no statement can write, whatever
    // it says (a `commit` inside the text cannot end it).
    virtual void BeginReadOnly(QSqlDatabase &db) const = 0;
    virtual void EndReadOnly(QSqlDatabase &db) const = 0;
    // The engine's own verdict on the (translated) text: empty when it is one statement that
    // reads only, else why not.
    virtual QString CheckReadOnlyQuery(QSqlDatabase &db, const QString &sql) const = 0;
};

const TSqlDialect &SqliteDialect();
const TSqlDialect &PostgresDialect();
