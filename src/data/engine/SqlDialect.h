#pragma once
// Everything that is written differently for the two engines, in one table per engine.
// SQL elsewhere is written once; the session translates `top N` and brackets here, and the
// helpers produce the few expressions that have no common form.
#include <QDate>
#include <QDateTime>
#include <QString>

class QSqlDatabase;

class TSqlDialect {
public:
    virtual ~TSqlDialect() = default;
    virtual QString Name() const = 0;                 // "sqlite" / "postgres"
    // 'yyyy-mm-dd' (day-granular, time dropped) as a literal comparable with stored dates.
    virtual QString DateLiteral(const QDate &d) const;
    virtual QString NowExpr() const = 0;
    // Year boundaries between the column's date and today (not completed years of life).
    virtual QString AgeExpr(const QString &column) const = 0;
    // Interval argument of datediff(part, a, b), which both engines provide.
    virtual QString DatePartArg(const QString &part) const;
    // later - earlier in days (fractional).
    virtual QString DaysBetweenExpr(const QString &later, const QString &earlier) const = 0;
    // Case-insensitive "contains" operator for typed criteria.
    virtual QString LikeOperator() const = 0;
    // A boolean column tested as true / the literal of a boolean.
    virtual QString BoolLiteral(bool b) const = 0;
    // Type words of the neutral DDL mapped to this engine.
    virtual QString MapDdlTypes(const QString &ddl) const = 0;
    // `select top N ...` -> `... limit N`, `[Name]` -> Name (only outside quoted text).
    virtual QString Translate(const QString &sql) const;
    // Locks a table for the rest of the running transaction (key allocation); empty when the
    // engine serialises writers itself.
    virtual QString LockTableSql(const QString &table) const = 0;
    // Serialises schema creation and upgrades among connections for the running transaction;
    // empty when the engine needs none.
    virtual QString SchemaLockSql() const = 0;
    // Makes a new connection ready: the engine functions the stored SQL calls, the session's
    // time zone and message level.
    virtual void PrepareConnection(QSqlDatabase &db) const = 0;
    // Statement time-out of the connection in seconds (the embedded engine is bounded by
    // TStatementDeadline around each statement instead).
    virtual void ApplyTimeout(QSqlDatabase &db, int seconds) const = 0;
    // Is this message a unique-key violation?
    virtual bool IsUniqueViolation(const QString &nativeCode, const QString &message) const = 0;
    // Qt driver name.
    virtual QString DriverName() const = 0;
};

// Bounds the running time of the statements run while it lives. The embedded engine checks it
// from a progress handler and interrupts the statement; the server engine enforces its own
// statement_timeout. Statements run on one thread, one at a time, so one deadline serves all
// connections. Nested deadlines restore the outer one.
class TStatementDeadline {
public:
    explicit TStatementDeadline(int seconds);
    ~TStatementDeadline();
    TStatementDeadline(const TStatementDeadline &) = delete;
    TStatementDeadline &operator=(const TStatementDeadline &) = delete;
    // Did a statement run past the deadline (and get interrupted)?
    bool Expired() const;
private:
    qint64 m_prev;
    qint64 m_deadline;
};

const TSqlDialect &SqliteDialect();
const TSqlDialect &PostgresDialect();

// The translation step on its own (shared by both engines; tested directly).
QString TranslateTopAndBrackets(const QString &sql);
