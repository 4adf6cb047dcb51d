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
    // Makes the engine functions the stored SQL calls available on a new connection.
    virtual void InstallFunctions(QSqlDatabase &db) const = 0;
    // Is this message a unique-key violation?
    virtual bool IsUniqueViolation(const QString &nativeCode, const QString &message) const = 0;
    // Qt driver name.
    virtual QString DriverName() const = 0;
};

const TSqlDialect &SqliteDialect();
const TSqlDialect &PostgresDialect();

// The translation step on its own (shared by both engines; tested directly).
QString TranslateTopAndBrackets(const QString &sql);
