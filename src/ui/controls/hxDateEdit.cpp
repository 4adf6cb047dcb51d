/*
 * Implements a line edit whose text is parsed as a date, a time or a date and time, according to
 * its kind. The text is the only store of the value: dateTime parses it on every call, and
 * setDateTime formats a value into it. m_last remembers the value last emitted, so dateTimeChanged
 * fires once per distinct value, whether typed, stepped, picked in the popup calendar or set.
 * paintState colours the box after each change and marks text that does not parse. Tab and
 * focus-out go through CommitText, which refuses such text.
 */
#include "ui/controls/hxDateEdit.h"

#include "ui/controls/hxEdit.h"

#include "data/hxLib.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {
// Background of a box whose text Acceptable refuses.
const QColor clRefused(255, 190, 190);
}

ThxDateEdit::ThxDateEdit(QWidget *parent, TKind kind) : QLineEdit(parent), m_kind(kind)
{
    // Digits and the separators a date or time is typed with; the rest cannot be typed.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ./:T-]{0,24}")), this));
    // The validator only limits characters and length; parse decides whether the text is a real
    // date.
    setMaxLength(24);
    connect(this, &QLineEdit::textEdited, this, [this] { textTyped(); });
    // Starts on the current date and time. Since m_last starts invalid, this sets it and emits
    // once.
    setDateTime(QDateTime::currentDateTime());
}

QString ThxDateEdit::displayFormat() const
{
    switch (m_kind) {
    case Time: return QStringLiteral("HH:mm:ss");
    case DateTime: return QStringLiteral("yyyy-MM-dd HH:mm:ss");
    case Date: break;
    }
    return QStringLiteral("yyyy-MM-dd");
}

QDateTime ThxDateEdit::parse(const QString &text) const
{
    if (m_kind != Time) {
        const QDateTime dt = ParseTypedDateTime(text);
        // The Date kind keeps only the date part of whatever was typed.
        return m_kind == Date && dt.isValid() ? WallClock(dt.date()) : dt;
    }
    // Hours and minutes are required and seconds are optional, with the date taken as today. For
    // example, "9:5" gives 09:05:00, while "25:00" matches but yields an invalid QTime and so an
    // invalid result.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const auto m = re.match(text);
    const QTime t = m.hasMatch() ? QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QTime();
    return t.isValid() ? WallClock(QDate::currentDate(), t) : QDateTime();
}

QString ThxDateEdit::format(const QDateTime &dt) const
{
    // QLocale::c() keeps the formatted text independent of the user's locale.
    return dt.isValid() ? QLocale::c().toString(dt, displayFormat()) : QString();
}

QDateTime ThxDateEdit::dateTime() const { return parse(text()); }

void ThxDateEdit::setDateTime(const QDateTime &dt)
{
    // Date and time as shown on the wall, whatever zone the value carries.
    const QDateTime wall = dt.isValid() ? WallClock(dt.date(), m_kind == Date ? QTime(0, 0) : dt.time()) : QDateTime();
    setText(format(wall));
    paintState();
    // Emits only for a new value; setting the same value again repaints but stays silent.
    if (wall != m_last) {
        m_last = wall;
        Q_EMIT dateTimeChanged(wall);
    }
}

void ThxDateEdit::setDate(const QDate &d) { setDateTime(d.isValid() ? WallClock(d, time()) : QDateTime()); }

void ThxDateEdit::setTime(const QTime &t)
{
    // With no valid date in the box, the time is placed on today.
    const QDate d = date().isValid() ? date() : QDate::currentDate();
    setDateTime(WallClock(d, t));
}

bool ThxDateEdit::Acceptable() const
{
    // Empty text counts only after SetEmptyAllowed(true); otherwise it is refused like a bad date.
    if (text().trimmed().isEmpty())
        return m_emptyAllowed;
    return parse(text()).isValid();
}

QString ThxDateEdit::RefusalText() const
{
    return QStringLiteral("\"%1\" 不是有效的日期.").arg(text());
}

bool ThxDateEdit::CommitText()
{
    if (!Acceptable()) {
        paintState();
        return false;
    }
    const QDateTime dt = dateTime();
    // Reformats when the text differs from the box's own form, for example "19900512" becomes
    // "1990-05-12". Empty text goes through setDateTime with an invalid value, which clears the
    // box and may emit.
    if (text().trimmed().isEmpty() || format(dt) != text())
        setDateTime(dt);
    else
        paintState();
    return true;
}

// Typing reports each value the text reaches, so what a window reads is what the box shows.
void ThxDateEdit::textTyped()
{
    paintState();
    const QDateTime dt = dateTime();
    // Emits whenever the parsed value changes, including to invalid while the text is half typed.
    if (dt != m_last) {
        m_last = dt;
        Q_EMIT dateTimeChanged(dt);
    }
}

// White, aqua while focused, and marked while the text is no date.
void ThxDateEdit::paintState()
{
    const bool refused = !Acceptable();
    // Refused text takes its colour even while focused.
    SetEditColor(this, refused ? clRefused : m_focused ? clAqua : QColor(Qt::white));
    setToolTip(refused ? RefusalText() : QString());
}

void ThxDateEdit::step(int by)
{
    // Nothing is stepped unless the text commits to a non-empty value.
    if (!CommitText() || text().isEmpty())
        return;
    // The part under the caret: count the separators before it.
    const int caret = cursorPosition();
    // A part is counted at each non-digit that follows a digit or starts the text, so runs of
    // separators count once. For example, in "1990-05-12 10:30:00" with the caret after
    // "1990-05-12 1", part is 3, the hour.
    int part = 0;
    for (int i = 0; i < caret && i < text().size(); ++i)
        if (!text().at(i).isDigit() && (i == 0 || text().at(i - 1).isDigit()))
            ++part;
    // A time has no date parts, so its first part is the hour.
    if (m_kind == Time)
        part += 3;
    QDateTime dt = dateTime();
    switch (part) {
    case 0: dt = WallClock(dt.date().addYears(by), dt.time()); break;
    case 1: dt = WallClock(dt.date().addMonths(by), dt.time()); break;
    case 2: dt = WallClock(dt.date().addDays(by), dt.time()); break;
    case 3: dt = WallClock(dt.date(), dt.time().addSecs(3600 * by)); break;
    case 4: dt = WallClock(dt.date(), dt.time().addSecs(60 * by)); break;
    // Part 5 and any higher count step seconds.
    default: dt = WallClock(dt.date(), dt.time().addSecs(by)); break;
    }
    setDateTime(dt);
    // The caret goes back to its old place, clamped in case the text became shorter.
    setCursorPosition(qMin(caret, int(text().size())));
}

void ThxDateEdit::StartTyping(const QString &typed)
{
    // m_keepCaret stops the deferred focus-in selectAll, which would replace the begun text on the
    // next key.
    m_keepCaret = true;
    setFocus(Qt::OtherFocusReason);
    setText(typed);
    end(false);
    textTyped();
}

void ThxDateEdit::PopupCalendar()
{
    if (m_kind == Time || isReadOnly())
        return;
    // The calendar is created once, as a popup child, on first use.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &d) {
            setDate(d);
            m_calendar->hide();
            setFocus();
            selectAll();
        });
        // A single click picks a date just as activation does.
        connect(m_calendar, &QCalendarWidget::clicked, m_calendar, &QCalendarWidget::activated);
    }
    if (date().isValid())
        m_calendar->setSelectedDate(date());
    m_calendar->adjustSize();
    // The popup is placed directly below the box.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}

bool ThxDateEdit::event(QEvent *e)
{
    // Tab leaves the box, but only with a date in it.
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        // Ctrl or Alt with Tab keep their normal behaviour. A plain Tab with bad text is consumed
        // here, before QLineEdit::event can move the focus, and the text is selected.
        if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !CommitText()) {
            InfoMessage(RefusalText());
            setFocus();
            selectAll();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void ThxDateEdit::keyPressEvent(QKeyEvent *e)
{
    const bool alt = e->modifiers() & Qt::AltModifier;
    if (e->key() == Qt::Key_F4 || (alt && e->key() == Qt::Key_Down)) {
        PopupCalendar();
        return;
    }
    // Without Alt, Up and Down step a part and never reach QLineEdit.
    if (!alt && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        step(e->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    // Enter moves on like Tab (and is refused like Tab).
    if (MoveFocusOnEnter(this, e))
        return;
    QLineEdit::keyPressEvent(e);
}

void ThxDateEdit::focusInEvent(QFocusEvent *e)
{
    m_focused = true;
    QLineEdit::focusInEvent(e);
    paintState();
    // After the click that brought the focus has placed the caret.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus() && !m_keepCaret)
            selectAll();
        m_keepCaret = false;
    });
}

void ThxDateEdit::focusOutEvent(QFocusEvent *e)
{
    m_focused = false;
    // The calendar popup takes the focus for a moment: that is no leaving.
    if (e->reason() != Qt::PopupFocusReason)
        CommitText();
    // Repainted after m_focused is cleared, so refused text stays marked and good text turns
    // white.
    paintState();
    QLineEdit::focusOutEvent(e);
}
