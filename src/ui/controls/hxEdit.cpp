/*
 * Implements the shared edit behaviour: background colours for focus and read-only state, Enter
 * acting as Tab, per-character filtering of typed and pasted input by edit type, and typed reads
 * and writes of the text. Focus-in saves the field's own background and paints the focus colour,
 * and focus-out restores it. changeEvent keeps that saved colour correct when the read-only flag
 * flips while the field has focus. Readers treat blank text as 0 or null and throw EConvertError
 * on anything they cannot parse; writers map 0 or null back to blank.
 */
#include "ui/controls/hxEdit.h"

#include "data/hxLib.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

void SetEditColor(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

QColor EditColor(const QWidget *w) { return w->palette().color(QPalette::Base); }

void ApplyReadOnlyLook(QWidget *w, bool readOnly)
{
    w->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    // A field with no parent takes its own window colour for the read-only look.
    const QWidget *host = w->parentWidget() ? w->parentWidget() : w;
    SetEditColor(w, readOnly ? host->palette().color(QPalette::Window) : QColor(Qt::white));
}

bool MoveFocusOnEnter(QWidget *from, const QKeyEvent *e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    // A Tab press follows the window's own tab chain, which wraps from the last field to the first.
    const bool back = e->modifiers() & Qt::ShiftModifier;
    // The synthetic Tab goes through the field's normal event path, so focus moves just as it
    // would for a real Tab.
    QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(from, &tab);
    return true;
}

ThxEdit::ThxEdit(QWidget *parent) : QLineEdit(parent) {}

bool ThxEdit::AcceptsChar(TEditType type, const QString &text, QChar c)
{
    // Backspace and line breaks pass for every type, so neither deleting nor Enter is ever blocked
    // by the filter.
    if (c == QLatin1Char('\b') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return true;
    switch (type) {
    case etFree:
        return true;
    case etInteger:
        // The code-point check keeps out non-ASCII digits such as full-width ones, which isDigit
        // alone would accept.
        return c.isDigit() && c.unicode() < 128;
    case etNumber:
        if (c == QLatin1Char('.'))
            return !text.isEmpty() && !text.contains(QLatin1Char('.'));
        // Blocks a second leading zero: with text "0", typing '0' is refused, while "10" or "0."
        // still take it.
        if (c == QLatin1Char('0') && !text.contains(QLatin1Char('.')) && text.startsWith(QLatin1Char('0')))
            return false;
        return c.isDigit() && c.unicode() < 128;
    }
    return true;
}

void ThxEdit::focusInEvent(QFocusEvent *e)
{
    // A second focus-in without a focus-out between (focus given before the window showed, then
    // again when it became active) must not take the focus colour for the field's own.
    if (!m_haveSaved)
        m_saved = EditColor(this);
    m_haveSaved = true;
    // With ParentColor set, the field keeps its current background while focused.
    if (!m_parentColor)
        SetEditColor(this, isReadOnly() ? m_colorOnReadOnly : m_colorOnEnter);
    QLineEdit::focusInEvent(e);
}

void ThxEdit::focusOutEvent(QFocusEvent *e)
{
    if (m_haveSaved)
        SetEditColor(this, m_saved);
    m_haveSaved = false;
    QLineEdit::focusOutEvent(e);
}

void ThxEdit::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::ReadOnlyChange) {
        // If focused, the field's real colour is the saved one, not the focus colour now painted.
        const QColor before = m_haveSaved ? m_saved : EditColor(this);
        if (isReadOnly())
            m_editableColor = before;
        ApplyReadOnlyLook(this, isReadOnly());
        if (!isReadOnly() && m_editableColor.isValid())
            SetEditColor(this, m_editableColor);
        // While focused, the field keeps its focus colour and gets the new one back on leaving.
        if (m_haveSaved) {
            // The saved colour becomes the new state's look, so focus-out restores that rather
            // than the old one.
            m_saved = EditColor(this);
            if (!m_parentColor)
                SetEditColor(this, isReadOnly() ? m_colorOnReadOnly : m_colorOnEnter);
        }
    }
    QLineEdit::changeEvent(e);
}

void ThxEdit::keyPressEvent(QKeyEvent *e)
{
    if (m_tabOnEnter && MoveFocusOnEnter(this, e)) {
        e->accept();
        return;
    }
    if (m_editType != etFree) {
        if (e->matches(QKeySequence::Paste)) {
            // Pasted text passes the same rule as typed text, character by character.
            QString text = this->text();
            // Simulates the pasted result: the selection (or nothing, when there is none) is cut
            // out, then the clipboard text is appended one character at a time.
            text.remove(selectionStart() < 0 ? 0 : selectionStart(), selectedText().size());
            for (const QChar c : QApplication::clipboard()->text()) {
                // One refused character rejects the whole paste; a backspace in the clipboard also
                // rejects it.
                if (c == QLatin1Char('\b') || !AcceptsChar(m_editType, text, c)) {
                    e->accept();
                    return;
                }
                text += c;
            }
        } else if (!e->text().isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Reached only for plain typed text; Ctrl and Alt combinations were let through so
            // shortcuts still work.
            for (const QChar c : e->text()) {
                if (!AcceptsChar(m_editType, this->text(), c)) {
                    e->accept();
                    return;
                }
            }
        }
    }
    QLineEdit::keyPressEvent(e);
}

static QString trimmedText(const QLineEdit *e) { return e->text().trimmed(); }

double ThxEdit::AsDouble() const
{
    const QString t = trimmedText(this);
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // The message quotes the untrimmed text as the user sees it.
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" 不是有效的数字.").arg(text()));
    return v;
}

// Zero shows as a blank box; up to 15 significant digits are written, so 0.1 prints as "0.1".
void ThxEdit::SetAsDouble(double v) { setText(v == 0.0 ? QString() : QString::number(v, 'g', 15)); }

int ThxEdit::AsInteger() const
{
    const QString t = trimmedText(this);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" 不是有效的整数.").arg(text()));
    return v;
}

void ThxEdit::SetAsInteger(int v) { setText(v == 0 ? QString() : QString::number(v)); }

QVariant ThxEdit::AsDateTime() const
{
    const QString t = trimmedText(this);
    if (t.isEmpty())
        return QVariant();
    const QDateTime dt = ParseDateTime(t);
    if (!dt.isValid())
        throw EConvertError(QStringLiteral("\"%1\" 不是有效的日期.").arg(text()));
    return dt;
}

QVariant ThxEdit::AsDate() const
{
    const QVariant v = AsDateTime();
    return v.isNull() ? QVariant() : QVariant(v.toDateTime().date());
}

void ThxEdit::SetAsDate(const QVariant &v) { setText(v.isNull() ? QString() : DateText(VarToDate(v))); }

void ThxEdit::SetAsDateTime(const QVariant &v)
{
    if (v.isNull()) {
        setText(QString());
        return;
    }
    const QDateTime dt = VarToDateTime(v);
    // A time of exactly 00:00 is written as the date alone; any other time is written as date and
    // time.
    setText(dt.time() == QTime(0, 0) ? DateText(dt.date()) : DateTimeText(dt));
}

QVariant ThxEdit::AsVariant() const
{
    // Blank text is null for every type, before any conversion can throw.
    if (trimmedText(this).isEmpty())
        return QVariant();
    switch (m_editType) {
    case etNumber: return AsDouble();
    case etInteger: return AsInteger();
    case etFree: break;
    }
    // Free text comes back untrimmed.
    return text();
}

void ThxEdit::SetAsVariant(const QVariant &v)
{
    if (v.isNull()) {
        setText(QString());
        return;
    }
    switch (m_editType) {
    case etNumber: SetAsDouble(VarToFloat(v)); break;
    case etInteger: SetAsInteger(VarToInt(v)); break;
    case etFree: setText(VarToStr(v)); break;
    }
}
