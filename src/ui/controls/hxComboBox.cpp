/*
 * Gives the drop-down box and the multi-line edit their focus colours: white at rest, aqua while
 * focused, and yellow for a focused read-only memo. The combo box drops the completer and item
 * insertion when made editable. It refills its items from newline-separated text while keeping the
 * shown text. It passes keys first to MoveFocusOnEnter, and Delete clears a fixed list's
 * selection.
 */
#include "ui/controls/hxComboBox.h"

#include "ui/controls/hxEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

ThxComboBox::ThxComboBox(QWidget *parent) : QComboBox(parent)
{
    SetEditColor(this, Qt::white);
}

// QComboBox::setEditable is not virtual, so these settings apply only when it is called through a
// ThxComboBox.
void ThxComboBox::setEditable(bool editable)
{
    QComboBox::setEditable(editable);
    if (editable) {
        // Typed text is never completed from the items, and Enter never adds it as a new item.
        setCompleter(nullptr);
        setInsertPolicy(QComboBox::NoInsert);
    }
}

void ThxComboBox::SetItemsText(const QString &lines)
{
    // The shown text is saved before clear() removes it. An editable box gets it back as edit
    // text; a fixed list reselects it by text, or has no selection when the text is gone.
    const QString keep = currentText();
    clear();
    QString t = lines;
    // CRLF becomes LF and blank lines are skipped. For example, "A\r\n\r\nB" gives the items A and
    // B.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString &line : t.split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            addItem(line);
    }
    if (isEditable())
        setEditText(keep);
    else
        setCurrentIndex(findText(keep));
}

void ThxComboBox::focusInEvent(QFocusEvent *e)
{
    SetEditColor(this, clAqua);
    if (lineEdit())
        SetEditColor(lineEdit(), clAqua);
    QComboBox::focusInEvent(e);
}

void ThxComboBox::focusOutEvent(QFocusEvent *e)
{
    SetEditColor(this, Qt::white);
    if (lineEdit())
        SetEditColor(lineEdit(), Qt::white);
    QComboBox::focusOutEvent(e);
}

void ThxComboBox::keyPressEvent(QKeyEvent *e)
{
    if (MoveFocusOnEnter(this, e)) {
        e->accept();
        return;
    }
    // Delete empties only a fixed list; in an editable box it still deletes text.
    if (e->key() == Qt::Key_Delete && !isEditable()) {
        setCurrentIndex(-1);
        Q_EMIT Cleared();
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

ThxMemo::ThxMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    SetEditColor(this, Qt::white);
    setTabChangesFocus(true);
}

void ThxMemo::focusInEvent(QFocusEvent *e)
{
    SetEditColor(this, isReadOnly() ? clYellow : clAqua);
    QPlainTextEdit::focusInEvent(e);
}

void ThxMemo::focusOutEvent(QFocusEvent *e)
{
    // Leaving the memo restores the at-rest look for the current read-only state.
    ApplyReadOnlyLook(this, isReadOnly());
    QPlainTextEdit::focusOutEvent(e);
}

void ThxMemo::changeEvent(QEvent *e)
{
    // Switching read-only while focused repaints both the rest look and the focus colour, so the
    // colour follows the new state without a focus change.
    if (e->type() == QEvent::ReadOnlyChange) {
        ApplyReadOnlyLook(this, isReadOnly());
        if (hasFocus())
            SetEditColor(this, isReadOnly() ? clYellow : clAqua);
    }
    QPlainTextEdit::changeEvent(e);
}
