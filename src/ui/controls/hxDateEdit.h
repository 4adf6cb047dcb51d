#pragma once
// ThxDateEdit: the date box of every window (inside ThxDateTimePicker). A date is typed as it is
// shown, as one text: "1990-05-12", "19900512", "1990/5/12" or "1990.5.12" (with a time for the
// date-and-time kind). Focus selects the whole text, so typing replaces it; the caret moves with
// ←/→ and the parts are separated by what is typed, never by Tab: Tab and Enter leave the box.
// Up and Down step the part under the caret, F4 or Alt+Down open a calendar.
//
// Leaving with text that is no date (2026-02-30, "1990-13") is refused: the box is marked, the
// message "\"...\" 不是有效的日期." is shown and the focus stays. When the focus leaves by the
// mouse, the box stays marked and reading its value (ThxDateTimePicker::AsDate) raises that
// message, so a save cannot store an old date in its place.
#include <QDateTime>
#include <QLineEdit>

class QCalendarWidget;

class ThxDateEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TKind { Date, Time, DateTime };
    explicit ThxDateEdit(QWidget *parent = nullptr, TKind kind = Date);

    TKind Kind() const { return m_kind; }
    // "yyyy-MM-dd", "HH:mm:ss" or "yyyy-MM-dd HH:mm:ss".
    QString displayFormat() const;

    // The value of the text (invalid while the text is no date).
    QDateTime dateTime() const;
    QDate date() const { return dateTime().date(); }
    QTime time() const { return dateTime().time(); }
    // Shows a value (an invalid one empties the box).
    void setDateTime(const QDateTime &dt);
    void setDate(const QDate &d);
    void setTime(const QTime &t);

    // An empty box is a value of its own (no date) rather than a mistake.
    void SetEmptyAllowed(bool on) { m_emptyAllowed = on; }
    // The text is a date (or empty where that is allowed).
    bool Acceptable() const;
    // The message for the text when it is not acceptable.
    QString RefusalText() const;
    // Makes the text the value: shows it in the box's own form and clears the mark; false (the
    // box marked) when the text is no date.
    bool CommitText();

    // Takes the focus with the text begun by what was typed elsewhere (the tick box beside it).
    void StartTyping(const QString &typed);
    void PopupCalendar();
    QCalendarWidget *Calendar() const { return m_calendar; }

Q_SIGNALS:
    // The value changed (typed, stepped, picked or set).
    void dateTimeChanged(const QDateTime &dt);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    QDateTime parse(const QString &text) const;
    QString format(const QDateTime &dt) const;
    void step(int by);
    void paintState();
    void textTyped();
    TKind m_kind;
    bool m_emptyAllowed = false;
    bool m_focused = false;
    bool m_keepCaret = false;
    QDateTime m_last;   // the value last reported
    QCalendarWidget *m_calendar = nullptr;
};
