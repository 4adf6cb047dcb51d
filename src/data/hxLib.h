#pragma once
// Small utilities every part of the system uses: user messages through one replaceable
// handler, the cfg.ini scrambler, the fixed date formats and null-tolerant conversions.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// Where user-level messages go. The program installs one that shows message boxes; tests and
// the command-line tool install one that records or prints the texts.
class TMessageHandler {
public:
    enum Kind { Information, Warning, Error };
    virtual ~TMessageHandler() = default;
    // A modal message with one "确定" button.
    virtual void Show(Kind kind, const QString &caption, const QString &text) = 0;
    // A modal question with "确定" and "取消"; true for "确定".
    virtual bool Ask(Kind kind, const QString &caption, const QString &text) = 0;
};

// Replaces the process-wide handler; returns the previous one (the caller keeps ownership of both).
TMessageHandler *SetMessageHandler(TMessageHandler *handler);
TMessageHandler *MessageHandler();

// Records every message; questions are answered from a queue (default: the fixed answer).
class TRecordingMessages : public TMessageHandler {
public:
    struct Entry { Kind kind; QString caption; QString text; bool question; };
    void Show(Kind kind, const QString &caption, const QString &text) override;
    bool Ask(Kind kind, const QString &caption, const QString &text) override;
    QList<Entry> entries;
    QList<bool> answers;     // consumed front first
    bool defaultAnswer = true;
    QStringList texts() const;
    void clear() { entries.clear(); }
};

// Prints messages to stderr (the command-line tool); questions get the fixed answer.
class TConsoleMessages : public TMessageHandler {
public:
    explicit TConsoleMessages(bool answer = false) : m_answer(answer) {}
    void Show(Kind kind, const QString &caption, const QString &text) override;
    bool Ask(Kind kind, const QString &caption, const QString &text) override;
private:
    bool m_answer;
};

// Installs a handler for the lifetime of the guard (tests).
class TMessageScope {
public:
    explicit TMessageScope(TMessageHandler *h) : m_prev(SetMessageHandler(h)) {}
    ~TMessageScope() { SetMessageHandler(m_prev); }
private:
    TMessageHandler *m_prev;
};

extern const QString AppTitleText;   // "澄岳人力资源管理系统"

// "信息" box: "\r\n" + text + "\t".
void InfoMessage(const QString &text);
// "警告" question: "\r您确定要删除 %s 吗?\t\t" (empty -> "当前记录"); true only for "确定".
bool ConfirmDelete(const QString &what = QString());
// The same question with one tab, kept for the picture and grid helpers.
bool ConfirmDelete1(const QString &what = QString());
// Plain question with caption "信息" and the text as given.
bool ConfirmMessage(const QString &text);

// The reversible cfg.ini scrambler. It works on bytes: applying it twice gives the input back.
QByteArray Scramble(const QByteArray &bytes);
// Text through the scrambler as stored values hold it: the text's GBK bytes, scrambled, and
// back. (Scrambled bytes are often no valid GBK any more, so they stay bytes; decoding them
// as text would lose characters.)
QByteArray ScrambleText(const QString &text);
QString UnscrambleText(const QByteArray &scrambled);
QByteArray ToAnsi(const QString &text);      // GBK bytes (a Chinese character = 2 bytes)
QString FromAnsi(const QByteArray &bytes);
int AnsiLength(const QString &text);

// A separately allocated text attached to tree nodes; the tree's owner frees it.
std::unique_ptr<QString> NewStringRef(const QString &text);

// Fixed formats, whatever the user's locale.
inline constexpr const char *ShortDateFormat = "yyyy-MM-dd";
inline constexpr const char *LongDateFormat = "yyyy-MM-dd hh:mm:ss";
QString DateText(const QDate &d);                 // "" for an invalid date
QString DateTimeText(const QDateTime &dt);        // "" for an invalid date-time
// Parses "yyyy-mm-dd" (also "yyyy-m-d") and "yyyy-mm-dd hh:nn:ss"; invalid on anything else.
QDateTime ParseDateTime(const QString &text);
// A calendar date with a wall-clock time that is never lost to the time zone: a day whose
// local midnight does not exist (a daylight-saving change at 00:00) is still that day. Such a
// value is built as UTC (same date and time); every other one as local time. Compare them by
// date() and time(), never as instants.
QDateTime WallClock(const QDate &d, const QTime &t = QTime(0, 0));
QDate ParseDate(const QString &text);
// A date as an operator types it: "yyyy-mm-dd" with "-", "/" or "." between the parts (one or
// two digits for month and day) or "yyyymmdd" without, optionally followed by "hh:nn[:ss]".
// Invalid for anything else, an impossible date (2026-02-30) included.
QDateTime ParseTypedDateTime(const QString &text);

// Null-tolerant conversions of database values: null -> 0 / "" / invalid date. Whole numbers
// round fractions; a value outside the range raises EConvertError.
int VarToInt(const QVariant &v);
qint64 VarToInt64(const QVariant &v);
double VarToFloat(const QVariant &v);
QString VarToStr(const QVariant &v);
bool VarToBool(const QVariant &v);
QDateTime VarToDateTime(const QVariant &v);
QDate VarToDate(const QVariant &v);
