#include "hxLib.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QRegularExpression>
#include <cstdio>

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

QString DateText(const QDate &d) { return d.isValid() ? d.toString(QLatin1String(ShortDateFormat)) : QString(); }

QString DateTimeText(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QLatin1String(LongDateFormat)) : QString();
}

QDateTime ParseDateTime(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d+)?)?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return {};
    QTime t(0, 0, 0);
    if (!m.captured(4).isEmpty()) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!t.isValid())
            return {};
    }
    return QDateTime(d, t);
}

QDate ParseDate(const QString &text) { return ParseDateTime(text).date(); }

int VarToInt(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }
qint64 VarToInt64(const QVariant &v) { return v.isNull() ? 0 : v.toLongLong(); }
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
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    default: return ParseDateTime(v.toString());
    }
}

QDate VarToDate(const QVariant &v) { return VarToDateTime(v).date(); }
