#include "hxLib.h"

#include "data/records/ConvertError.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QRegularExpression>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const QString AppTitleText = QStringLiteral("澄岳人力资源管理系统");

namespace {
TConsoleMessages g_console;
TMessageHandler *g_handler = &g_console;
}

TMessageHandler *SetMessageHandler(TMessageHandler *handler)
{
    TMessageHandler *prev = g_handler;
    g_handler = handler ? handler : &g_console;
    return prev;
}

TMessageHandler *MessageHandler() { return g_handler; }

void TRecordingMessages::Show(Kind kind, const QString &caption, const QString &text)
{
    entries.append({kind, caption, text, false});
}

bool TRecordingMessages::Ask(Kind kind, const QString &caption, const QString &text)
{
    entries.append({kind, caption, text, true});
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

QStringList TRecordingMessages::texts() const
{
    QStringList out;
    for (const auto &e : entries)
        out << e.text;
    return out;
}

static QString cleanForConsole(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.trimmed();
}

void TConsoleMessages::Show(Kind, const QString &caption, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(cleanForConsole(text)));
}

bool TConsoleMessages::Ask(Kind kind, const QString &caption, const QString &text)
{
    Show(kind, caption, text);
    return m_answer;
}

void InfoMessage(const QString &text)
{
    g_handler->Show(TMessageHandler::Information, QStringLiteral("信息"),
                    QStringLiteral("\r\n") + text + QLatin1Char('\t'));
}

static QString deleteWhat(const QString &what)
{
    return what.isEmpty() ? QStringLiteral("当前记录") : what;
}

bool ConfirmDelete(const QString &what)
{
    return g_handler->Ask(TMessageHandler::Warning, QStringLiteral("警告"),
                          QStringLiteral("\r您确定要删除 %1 吗?\t\t").arg(deleteWhat(what)));
}

bool ConfirmDelete1(const QString &what)
{
    return g_handler->Ask(TMessageHandler::Warning, QStringLiteral("警告"),
                          QStringLiteral("\r您确定要删除 %1 吗?\t").arg(deleteWhat(what)));
}

bool ConfirmMessage(const QString &text)
{
    return g_handler->Ask(TMessageHandler::Information, QStringLiteral("信息"), text);
}

QByteArray Scramble(const QByteArray &bytes)
{
    static const QByteArray key("mossbridge");
    const int L = key.size();
    QByteArray out = bytes;
    for (int i = 1; i <= out.size(); ++i) {
        const int mask = static_cast<unsigned char>(key[(i % L)]) % 10;   // 1-based (i mod L)+1
        out[i - 1] = static_cast<char>(static_cast<unsigned char>(out[i - 1]) ^ mask);
    }
    return out;
}

QByteArray ToAnsi(const QString &text)
{
    QStringEncoder enc("GB18030");
    if (!enc.isValid())
        return text.toUtf8();
    return enc.encode(text);
}

QString FromAnsi(const QByteArray &bytes)
{
    QStringDecoder dec("GB18030");
    if (!dec.isValid())
        return QString::fromUtf8(bytes);
    return dec.decode(bytes);
}

int AnsiLength(const QString &text) { return ToAnsi(text).size(); }

QByteArray ScrambleText(const QString &text) { return Scramble(ToAnsi(text)); }
QString UnscrambleText(const QByteArray &scrambled) { return FromAnsi(Scramble(scrambled)); }

std::unique_ptr<QString> NewStringRef(const QString &text) { return std::make_unique<QString>(text); }

QString DateText(const QDate &d)
{
    if (!d.isValid())
        return QString();
    // "yyyy-MM-dd" by hand: lists and exports write a date in nearly every row.
    int y, m, day;
    d.getDate(&y, &m, &day);
    if (y < 1 || y > 9999)
        return d.toString(QLatin1String(ShortDateFormat));
    const char text[10] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10), '-',
                           char('0' + m / 10), char('0' + m % 10), '-', char('0' + day / 10), char('0' + day % 10)};
    return QString::fromLatin1(text, 10);
}

QString DateTimeText(const QDateTime &dt)
{
    // A local date-time in a daylight-saving gap is "invalid" but still knows its date and
    // time; only the wall clock matters here. By hand, as DateText: every date a statement
    // binds comes through here.
    if (!dt.date().isValid())
        return QString();
    const QTime t = dt.time();
    const QString date = DateText(dt.date());
    if (!t.isValid() || date.size() != 10)
        return WallClock(dt.date(), t).toString(QLatin1String(LongDateFormat));
    const int h = t.hour(), mi = t.minute(), se = t.second();
    const char time[9] = {' ', char('0' + h / 10), char('0' + h % 10), ':', char('0' + mi / 10), char('0' + mi % 10), ':',
                          char('0' + se / 10), char('0' + se % 10)};
    return date + QLatin1String(time, 9);
}

// The date of a parsed text from the captures of its year, month and day, and the time from
// the hour's capture and the two after it (midnight when the hour is empty); invalid for a
// date or time that does not exist.
static QDateTime WallClockOfMatch(const QRegularExpressionMatch &m, int year, int month, int day, int hour)
{
    const QDate d(m.captured(year).toInt(), m.captured(month).toInt(), m.captured(day).toInt());
    if (!d.isValid())
        return {};
    QTime t(0, 0, 0);
    if (!m.captured(hour).isEmpty()) {
        t = QTime(m.captured(hour).toInt(), m.captured(hour + 1).toInt(), m.captured(hour + 2).toInt());
        if (!t.isValid())
            return {};
    }
    return WallClock(d, t);
}

QDateTime ParseDateTime(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d+)?)?)?\\s*$"));
    const auto m = re.match(text);
    return m.hasMatch() ? WallClockOfMatch(m, 1, 2, 3, 4) : QDateTime();
}

static QDateTime makeWallClock(const QDate &d, const QTime &t)
{
    // Local time where the zone has that wall-clock time, so that it compares with the
    // clock; otherwise (a gap) UTC, which holds the same date and time.
    const QDateTime local(d, t);
    if (local.isValid() && local.time() == t && local.date() == d)
        return local;
    return QDateTime(d, t, Qt::UTC);
}

QDateTime WallClock(const QDate &d, const QTime &t)
{
    if (!d.isValid() || !t.isValid())
        return makeWallClock(d, t);
    // Each new local time asks the time-zone rules; lists and exports convert the same few
    // thousand days again and again, so each thread keeps what it has made. The zone in force
    // follows TZ (the C library reads nothing else after starting): another TZ empties the store.
    struct Made {
        QByteArray zone;
        bool zoneSet = false;
        QHash<qint64, QDateTime> values;
    };
    thread_local Made made;
    const char *zone = std::getenv("TZ");
    if (made.zoneSet != (zone != nullptr) || (zone && made.zone != zone)) {
        made.values.clear();
        made.zoneSet = zone != nullptr;
        made.zone = zone ? QByteArray(zone) : QByteArray();
    }
    const qint64 key = d.toJulianDay() * 86400000 + t.msecsSinceStartOfDay();
    auto it = made.values.constFind(key);
    if (it != made.values.constEnd())
        return *it;
    constexpr int Kept = 1 << 16;
    if (made.values.size() >= Kept)
        made.values.clear();
    return *made.values.insert(key, makeWallClock(d, t));
}

QDate ParseDate(const QString &text) { return ParseDateTime(text).date(); }

QDateTime ParseTypedDateTime(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{4})(?:([-/.])(\\d{1,2})\\2(\\d{1,2})|(\\d{2})(\\d{2}))"
        "(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    const bool separated = !m.captured(2).isEmpty();
    return WallClockOfMatch(m, 1, separated ? 3 : 5, separated ? 4 : 6, 7);
}

// Whole numbers are range-checked and fractions rounded: a value that does not fit is refused
// with the conversion message instead of wrapping around (3000000000 never reads as a
// negative number).
qint64 VarToInt64(const QVariant &v)
{
    if (v.isNull())
        return 0;
    auto fromDouble = [&](double d) -> qint64 {
        const double r = std::round(d);
        if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
            throw EConvertError(QStringLiteral("'%1' 超出整数的范围.").arg(v.toString()));
        return qint64(r);
    };
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    case QMetaType::ULongLong:
        if (v.toULongLong() > quint64(LLONG_MAX))
            throw EConvertError(QStringLiteral("'%1' 超出整数的范围.").arg(v.toString()));
        return qint64(v.toULongLong());
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        bool ok = false;
        const qint64 i = s.toLongLong(&ok);
        if (ok)
            return i;
        const double d = s.toDouble(&ok);
        return ok ? fromDouble(d) : 0;
    }
    default:
        return v.toLongLong();
    }
}

int VarToInt(const QVariant &v)
{
    const qint64 i = VarToInt64(v);
    if (i < INT_MIN || i > INT_MAX)
        throw EConvertError(QStringLiteral("'%1' 超出整数的范围.").arg(v.toString()));
    return int(i);
}
double VarToFloat(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

QString VarToStr(const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? DateText(dt.date()) : DateTimeText(dt);
    }
    case QMetaType::QDate:
        return DateText(v.toDate());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

bool VarToBool(const QVariant &v)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return !(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false") || s == QLatin1String("f"));
    }
    return v.toDouble() != 0.0 || v.toBool();
}

QDateTime VarToDateTime(const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        // The server driver reads a stored midnight that the local zone skips as an invalid
        // local value that still holds the date and time.
        const QDateTime dt = v.toDateTime();
        return dt.date().isValid() ? WallClock(dt.date(), dt.time()) : QDateTime();
    }
    case QMetaType::QDate: return v.toDate().isValid() ? WallClock(v.toDate()) : QDateTime();
    default: return ParseDateTime(v.toString());
    }
}

QDate VarToDate(const QVariant &v)
{
    // The calendar date as stored or typed: no local time is made for it.
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime().date();
    case QMetaType::QDate: return v.toDate();
    default: return ParseDateTime(v.toString()).date();
    }
}
