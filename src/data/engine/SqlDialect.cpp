#include "data/engine/SqlDialect.h"

#include "data/hxLib.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>
#include <sqlite3.h>

// ---------------------------------------------------------------------------------------------
// Translation of `select top N` and `[Name]`. Quoted text ('...', "...") is left alone. A
// `top N` applies to the select it follows; its `limit N` goes to the end of that select, i.e.
// before the parenthesis that closes the sub-select or at the end of the statement.

static bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() >= 0x80; }

static bool isSimpleName(const QString &name)
{
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (QChar c : name)
        if (!isIdentChar(c))
            return false;
    return true;
}

// Words the server engine reserves: a bracketed column or table of that name must stay quoted
// there. Tables are created unquoted (folded to lower case), so the quoted form is lower case.
static bool isReservedWord(const QString &name)
{
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w : {"all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric",
                              "authorization", "binary", "both", "case", "cast", "check", "collate", "collation",
                              "column", "concurrently", "constraint", "create", "cross", "current_catalog",
                              "current_date", "current_role", "current_schema", "current_time",
                              "current_timestamp", "current_user", "default", "deferrable", "desc", "distinct",
                              "do", "else", "end", "except", "false", "fetch", "for", "foreign", "freeze", "from",
                              "full", "grant", "group", "having", "ilike", "in", "initially", "inner", "intersect",
                              "into", "is", "isnull", "join", "lateral", "leading", "left", "like", "limit",
                              "localtime", "localtimestamp", "natural", "not", "notnull", "null", "offset", "on",
                              "only", "or", "order", "outer", "overlaps", "placing", "primary", "references",
                              "returning", "right", "select", "session_user", "similar", "some", "symmetric",
                              "table", "tablesample", "then", "to", "trailing", "true", "union", "unique", "user",
                              "using", "variadic", "verbose", "when", "where", "window", "with"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words.contains(name.toLower());
}

static QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// End (one past the closing quote) of the quoted text that starts at i; a doubled quote
// stays inside. Unclosed text runs to the end.
static int QuotedRunEnd(const QString &sql, int i)
{
    const QChar q = sql.at(i);
    const int n = sql.size();
    int j = i + 1;
    while (j < n) {
        if (sql.at(j) == q) {
            if (j + 1 < n && sql.at(j + 1) == q) { j += 2; continue; }
            return j + 1;
        }
        ++j;
    }
    return n;
}

QString TranslateTopAndBrackets(const QString &sql)
{
    static const QRegularExpression topRe(QStringLiteral("\\G\\s*(?:distinct\\s+)?top\\s+(\\d+)\\s+"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(sql.size() + 16);
    // Pending limits per parenthesis depth.
    QList<QString> pending{QString()};
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = QuotedRunEnd(sql, i);
            out += sql.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int close = sql.indexOf(QLatin1Char(']'), i + 1);
            if (close > i) {
                const QString name = sql.mid(i + 1, close - i - 1);
                if (!isSimpleName(name))
                    out += quotedName(name);
                else if (isReservedWord(name))
                    out += quotedName(name.toLower());
                else
                    out += name;
                i = close + 1;
                continue;
            }
        }
        if (c == QLatin1Char('(')) {
            pending.append(QString());
            out += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char(')')) {
            if (pending.size() > 1) {
                const QString lim = pending.takeLast();
                if (!lim.isEmpty()) {
                    while (out.endsWith(QLatin1Char(' ')))
                        out.chop(1);
                    out += lim;
                }
            }
            out += c;
            ++i;
            continue;
        }
        // "select" as a whole word followed by "top N"
        if ((c == QLatin1Char('s') || c == QLatin1Char('S')) && (i == 0 || !isIdentChar(sql.at(i - 1)))
            && sql.mid(i, 6).compare(QLatin1String("select"), Qt::CaseInsensitive) == 0
            && (i + 6 >= n || !isIdentChar(sql.at(i + 6)))) {
            const auto m = topRe.match(sql, i + 6);
            if (m.hasMatch() && m.capturedStart() == i + 6) {
                const QString whole = m.captured(0);
                const bool distinct = whole.contains(QLatin1String("distinct"), Qt::CaseInsensitive);
                out += sql.mid(i, 6) + (distinct ? QStringLiteral(" distinct ") : QStringLiteral(" "));
                pending.last() = QStringLiteral(" limit ") + m.captured(1);
                i = m.capturedEnd();
                continue;
            }
        }
        out += c;
        ++i;
    }
    const QString lim = pending.first();
    if (!lim.isEmpty()) {
        while (!out.isEmpty() && (out.endsWith(QLatin1Char(' ')) || out.endsWith(QLatin1Char(';'))
                                  || out.endsWith(QLatin1Char('\n')) || out.endsWith(QLatin1Char('\r'))))
            out.chop(1);
        out += lim;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

QString TSqlDialect::DateLiteral(const QDate &d) const
{
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString TSqlDialect::DatePartArg(const QString &part) const { return QStringLiteral("'%1'").arg(part); }

QString TSqlDialect::Translate(const QString &sql) const { return TranslateTopAndBrackets(sql); }

// Interval of datediff: the number of boundaries of that unit between a and b.
static qint64 dateDiff(const QString &partIn, const QDateTime &a, const QDateTime &b, bool *ok)
{
    const QString p = partIn.trimmed().toLower();
    *ok = true;
    if (p == u"yyyy" || p == u"yy" || p == u"year")
        return b.date().year() - a.date().year();
    if (p == u"q" || p == u"qq" || p == u"quarter")
        return (b.date().year() * 4 + (b.date().month() - 1) / 3) - (a.date().year() * 4 + (a.date().month() - 1) / 3);
    if (p == u"m" || p == u"mm" || p == u"month")
        return (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
    if (p == u"d" || p == u"dd" || p == u"day" || p == u"y" || p == u"dy" || p == u"dayofyear")
        return a.date().daysTo(b.date());
    if (p == u"ww" || p == u"wk" || p == u"week" || p == u"w") {
        // Sunday-based week boundaries.
        auto weekStart = [](const QDate &d) { return d.addDays(-(d.dayOfWeek() % 7)); };
        return weekStart(a.date()).daysTo(weekStart(b.date())) / 7;
    }
    const auto floorTo = [](const QDateTime &t, int unitSecs) {
        return QDateTime(t.date(), QTime(0, 0)).secsTo(t) / unitSecs + t.date().toJulianDay() * (86400 / unitSecs);
    };
    if (p == u"h" || p == u"hh" || p == u"hour")
        return floorTo(b, 3600) - floorTo(a, 3600);
    if (p == u"n" || p == u"mi" || p == u"minute")
        return floorTo(b, 60) - floorTo(a, 60);
    if (p == u"s" || p == u"ss" || p == u"second")
        return floorTo(b, 1) - floorTo(a, 1);
    *ok = false;
    return 0;
}

namespace {

QDateTime sqliteArgDate(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return {};
    const auto *txt = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return ParseDateTime(QString::fromUtf8(txt));
}

void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv, int which)
{
    const QDateTime dt = sqliteArgDate(argv[0]);
    if (!dt.isValid()) { sqlite3_result_null(ctx); return; }
    const QDate d = dt.date();
    sqlite3_result_int(ctx, which == 0 ? d.year() : which == 1 ? d.month() : d.day());
}

void fnYear(sqlite3_context *c, int n, sqlite3_value **a) { fnDatePart(c, n, a, 0); }
void fnMonth(sqlite3_context *c, int n, sqlite3_value **a) { fnDatePart(c, n, a, 1); }
void fnDay(sqlite3_context *c, int n, sqlite3_value **a) { fnDatePart(c, n, a, 2); }

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const int k = qMax(0, sqlite3_value_int(argv[1]));
    const QByteArray r = s.left(k).toUtf8();
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // Trailing blanks do not count, as with the server engine's len().
    QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    sqlite3_result_int(ctx, s.size());
}

void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString part = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const QDateTime a = sqliteArgDate(argv[1]);
    const QDateTime b = sqliteArgDate(argv[2]);
    if (!a.isValid() || !b.isValid()) { sqlite3_result_null(ctx); return; }
    bool ok = false;
    const qint64 r = dateDiff(part, a, b, &ok);
    if (!ok) {
        const QByteArray msg = "datediff: unknown interval '" + part.toUtf8() + "'";
        sqlite3_result_error(ctx, msg.constData(), msg.size());
        return;
    }
    sqlite3_result_int64(ctx, r);
}

// Milliseconds on a monotonic clock after which the running statement is interrupted; 0 = none.
qint64 g_deadline = 0;

qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed() + 1;   // never 0, which means "no deadline"
}

int fnProgress(void *)
{
    return g_deadline != 0 && monotonicMs() > g_deadline ? 1 : 0;
}

// The embedded engine's parser takes "left" for the join word only, so the function call
// left(a, n) is renamed to an own function there (quoted text is left alone).
QString renameLeftCalls(const QString &sql)
{
    if (!sql.contains(QLatin1String("left"), Qt::CaseInsensitive))
        return sql;
    static const QRegularExpression call(QStringLiteral("\\bleft(?=\\s*\\()"), QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(sql.size() + 8);
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = QuotedRunEnd(sql, i);
            out += sql.mid(i, end - i);
            i = end;
            continue;
        }
        int next = i;
        while (next < n && sql.at(next) != QLatin1Char('\'') && sql.at(next) != QLatin1Char('"'))
            ++next;
        out += sql.mid(i, next - i).replace(call, QStringLiteral("leftstr"));
        i = next;
    }
    return out;
}

class TSqliteDialect : public TSqlDialect {
public:
    QString Name() const override { return QStringLiteral("sqlite"); }
    QString Translate(const QString &sql) const override { return renameLeftCalls(TranslateTopAndBrackets(sql)); }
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
    QString BoolLiteral(bool b) const override { return b ? QStringLiteral("1") : QStringLiteral("0"); }
    QString MapDdlTypes(const QString &ddl) const override
    {
        // Dates are text "yyyy-MM-dd hh:mm:ss"; a declared type containing TEXT keeps SQLite
        // from converting values that look like numbers.
        static const QRegularExpression dt(QStringLiteral("\\bdatetime\\b"), QRegularExpression::CaseInsensitiveOption);
        return QString(ddl).replace(dt, QStringLiteral("datetext"));
    }
    QString LockTableSql(const QString &) const override { return QString(); }
    // The default database is created under a temporary name and moved into place whole.
    QString SchemaLockSql() const override { return QString(); }
    void ApplyTimeout(QSqlDatabase &, int) const override {}
    void PrepareConnection(QSqlDatabase &db) const override
    {
        const QVariant v = db.driver()->handle();
        if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
            return;
        sqlite3 *h = *static_cast<sqlite3 *const *>(v.data());
        if (!h)
            return;
        const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
        sqlite3_create_function_v2(h, "year", 1, flags, nullptr, fnYear, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(h, "month", 1, flags, nullptr, fnMonth, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(h, "day", 1, flags, nullptr, fnDay, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(h, "leftstr", 2, flags, nullptr, fnLeft, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(h, "len", 1, flags, nullptr, fnLen, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(h, "datediff", 3, SQLITE_UTF8, nullptr, fnDateDiff, nullptr, nullptr, nullptr);
        // Checked every few thousand steps: cheap, and a runaway statement stops soon after
        // its deadline.
        sqlite3_progress_handler(h, 20000, fnProgress, nullptr);
    }
    bool IsUniqueViolation(const QString &code, const QString &message) const override
    {
        return code == u"2067" || code == u"1555" || message.contains(QLatin1String("UNIQUE constraint failed"));
    }
    QString DriverName() const override { return QStringLiteral("QSQLITE"); }
};

class TPostgresDialect : public TSqlDialect {
public:
    QString Name() const override { return QStringLiteral("postgres"); }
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
    QString SchemaLockSql() const override { return QStringLiteral("select pg_advisory_xact_lock(74201301)"); }
    // The functions are created by the schema script. Stored dates are wall-clock times of the
    // workstations, so "now" on the server must be the workstation's wall clock too: the
    // session runs in the workstation's time zone whatever the server's own setting is.
    void PrepareConnection(QSqlDatabase &db) const override
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("set client_min_messages to warning"));
        q.exec(QStringLiteral("set datestyle to ISO, YMD"));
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
    void ApplyTimeout(QSqlDatabase &db, int seconds) const override
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("set statement_timeout = %1").arg(qMax(0, seconds) * 1000LL));
    }
    bool IsUniqueViolation(const QString &code, const QString &message) const override
    {
        return code == u"23505" || message.contains(QLatin1String("duplicate key"));
    }
    QString DriverName() const override { return QStringLiteral("QPSQL"); }
};

} // namespace

TStatementDeadline::TStatementDeadline(int seconds)
    : m_prev(g_deadline), m_deadline(seconds > 0 ? monotonicMs() + seconds * 1000LL : 0)
{
    g_deadline = m_deadline;
}

TStatementDeadline::~TStatementDeadline() { g_deadline = m_prev; }

bool TStatementDeadline::Expired() const { return m_deadline != 0 && monotonicMs() > m_deadline; }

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
