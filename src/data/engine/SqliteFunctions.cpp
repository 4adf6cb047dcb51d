/*
 * Adds to an SQLite connection the scalar functions year, month, day, leftstr, len and datediff,
 * plus a busy handler and a progress handler. The date arguments are read through ParseDateTime,
 * so only the text forms it accepts count as dates. The progress handler and TStatementDeadline
 * share g_deadline: a deadline object writes a monotonic millisecond limit there, and the handler,
 * which SQLite calls while a statement runs, interrupts the statement once the clock passes that
 * limit. RegisterSqliteFunctions must run on each new connection before its statements use these
 * functions or deadlines.
 */
#include "data/engine/SqliteFunctions.h"

#include "data/hxLib.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>
#include <QVariant>
#include <sqlite3.h>

// Interval of datediff: the number of boundaries of that unit between a and b.
static qint64 dateDiff(const QString &partIn, const QDateTime &a, const QDateTime &b, bool *ok)
{
    const QString p = partIn.trimmed().toLower();
    *ok = true;
    if (p == u"yyyy" || p == u"yy" || p == u"year")
        return b.date().year() - a.date().year();
    // A quarter index is year*4 plus (month-1)/3, so March to April of one year gives 1 though
    // they are a month apart, while January to March gives 0.
    if (p == u"q" || p == u"qq" || p == u"quarter")
        return (b.date().year() * 4 + (b.date().month() - 1) / 3) - (a.date().year() * 4 + (a.date().month() - 1) / 3);
    if (p == u"m" || p == u"mm" || p == u"month")
        return (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
    // Day-of-year units also count days; the time of day is ignored, so 23:59 to 00:01 on the next
    // day gives 1.
    if (p == u"d" || p == u"dd" || p == u"day" || p == u"y" || p == u"dy" || p == u"dayofyear")
        return a.date().daysTo(b.date());
    if (p == u"ww" || p == u"wk" || p == u"week" || p == u"w") {
        // Sunday-based week boundaries.
        auto weekStart = [](const QDate &d) { return d.addDays(-(d.dayOfWeek() % 7)); };
        // dayOfWeek() is 1 for Monday to 7 for Sunday, so % 7 steps each date back to its Sunday;
        // a Saturday to the following Sunday gives 1.
        return weekStart(a.date()).daysTo(weekStart(b.date())) / 7;
    }
    // floorTo numbers each unit from the Julian epoch: the seconds since that date's midnight
    // divided by the unit, plus the Julian day times the units per day. For hours, 10:59 and 11:00
    // on one day differ by 1.
    const auto floorTo = [](const QDateTime &t, int unitSecs) {
        return WallClock(t.date()).secsTo(WallClock(t.date(), t.time())) / unitSecs + t.date().toJulianDay() * (86400 / unitSecs);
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
    // SQL NULL gives an invalid date-time, as does text that ParseDateTime rejects; callers turn
    // both into a NULL result.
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
    // which selects the part: 0 is year, 1 is month, anything else is day.
    sqlite3_result_int(ctx, which == 0 ? d.year() : which == 1 ? d.month() : d.day());
}

void fnYear(sqlite3_context *c, int n, sqlite3_value **a) { fnDatePart(c, n, a, 0); }
void fnMonth(sqlite3_context *c, int n, sqlite3_value **a) { fnDatePart(c, n, a, 1); }
void fnDay(sqlite3_context *c, int n, sqlite3_value **a) { fnDatePart(c, n, a, 2); }

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    // A negative count is taken as 0 and gives an empty string; the count is in the UTF-16 units
    // of QString.
    const int k = qMax(0, sqlite3_value_int(argv[1]));
    const QByteArray r = s.left(k).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because r is freed when the
    // function returns.
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // Trailing blanks do not count, as with the server engine's len().
    QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    // Only spaces are removed, not tabs: 'ab  ' gives 2, and the length counts UTF-16 units.
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    sqlite3_result_int(ctx, s.size());
}

void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString part = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const QDateTime a = sqliteArgDate(argv[1]);
    const QDateTime b = sqliteArgDate(argv[2]);
    // A NULL or unparseable date in either position gives NULL. This is checked before the
    // interval, so a bad interval together with a NULL date yields NULL, not an error.
    if (!a.isValid() || !b.isValid()) { sqlite3_result_null(ctx); return; }
    bool ok = false;
    const qint64 r = dateDiff(part, a, b, &ok);
    // An unknown interval raises an SQL error that names it instead of returning a number.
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
    // The timer starts on first use, so the values only have meaning when compared with other
    // monotonicMs results.
    if (!clock.isValid())
        clock.start();
    return clock.elapsed() + 1;   // never 0, which means "no deadline"
}

// Another workstation holds the file's write lock. The engine's own wait sleeps ever longer
// between attempts (up to 100 ms), so two busy writers that hand the lock to each other
// starve a third one until its time-out; trying again every few milliseconds gets it in the
// short gap between their saves.
constexpr qint64 BusyWaitMs = 10000;

int fnBusy(void *, int count)
{
    static thread_local QElapsedTimer waited;
    // SQLite passes count 0 on the first retry of each busy episode, which restarts this thread's
    // timer.
    if (count == 0)
        waited.start();
    // Returning 0 after 10 s makes SQLite give up and report the database as busy.
    if (waited.elapsed() >= BusyWaitMs)
        return 0;
    // The sleeps cycle through 1000, 1500, 2000 and 2500 microseconds: count 5 gives 5 % 4 = 1, so
    // 1.5 ms.
    QThread::usleep(1000 + (count % 4) * 500);
    return 1;
}

int fnProgress(void *)
{
    // A nonzero return makes SQLite abandon the running statement with an interrupt error; with no
    // deadline set, this returns 0.
    return g_deadline != 0 && monotonicMs() > g_deadline ? 1 : 0;
}

} // namespace

void RegisterSqliteFunctions(QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    // Only a handle with this type name is used; any other connection is left unchanged.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.data());
    if (!h)
        return;
    // SQLITE_DETERMINISTIC tells SQLite that the result depends only on the arguments; datediff is
    // registered without it.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(h, "year", 1, flags, nullptr, fnYear, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "month", 1, flags, nullptr, fnMonth, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "day", 1, flags, nullptr, fnDay, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "leftstr", 2, flags, nullptr, fnLeft, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "len", 1, flags, nullptr, fnLen, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "datediff", 3, SQLITE_UTF8, nullptr, fnDateDiff, nullptr, nullptr, nullptr);
    // Checked every few thousand steps: cheap, and a runaway statement stops soon after its
    // deadline.
    sqlite3_progress_handler(h, 20000, fnProgress, nullptr);
    // Installing a busy handler replaces any busy timeout set earlier on this connection.
    sqlite3_busy_handler(h, fnBusy, nullptr);
}

// A seconds value of 0 or less stores 0, which switches off any outer deadline while this object
// lives; 30 gives now + 30000 ms.
TStatementDeadline::TStatementDeadline(int seconds)
    : m_prev(g_deadline), m_deadline(seconds > 0 ? monotonicMs() + seconds * 1000LL : 0)
{
    g_deadline = m_deadline;
}

// Restores the outer deadline, so nested objects must be destroyed in the reverse order of their
// creation.
TStatementDeadline::~TStatementDeadline() { g_deadline = m_prev; }

// Compares with this object's own deadline, so it still answers correctly after an inner object
// has restored g_deadline.
bool TStatementDeadline::Expired() const { return m_deadline != 0 && monotonicMs() > m_deadline; }
