#pragma once
// ThxEdit: the system's single-line edit. The focused field is coloured, Enter moves to the
// next field, numeric fields accept only numeric keys, and the text can be read and written as
// typed values whose conversion errors carry the system's messages.
#include <QColor>
#include <QLineEdit>
#include <QVariant>
#include <stdexcept>

#include "data/records/ConvertError.h"


enum TEditType { etFree, etNumber, etInteger };

// The standard colours of the focused controls.
inline const QColor clAqua(0, 255, 255);
inline const QColor clYellow(255, 255, 0);

// Shared by every own control: Enter (Shift+Enter backwards) moves the focus within the window.
// Returns true when the key was such an Enter and the focus moved.
bool MoveFocusOnEnter(QWidget *from, const QKeyEvent *e);

class ThxEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ThxEdit(QWidget *parent = nullptr);

    QColor ColorOnEnter() const { return m_colorOnEnter; }
    void SetColorOnEnter(const QColor &c) { m_colorOnEnter = c; }
    QColor ColorOnReadOnly() const { return m_colorOnReadOnly; }
    void SetColorOnReadOnly(const QColor &c) { m_colorOnReadOnly = c; }
    bool TabOnEnter() const { return m_tabOnEnter; }
    void SetTabOnEnter(bool on) { m_tabOnEnter = on; }
    // The control keeps its parent's colour while focused.
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool on) { m_parentColor = on; }
    TEditType EditType() const { return m_editType; }
    void SetEditType(TEditType t) { m_editType = t; }

    // Whether a typed character is accepted, given the current text.
    static bool AcceptsChar(TEditType type, const QString &text, QChar c);

    // Typed views. Reading raises EConvertError on text that is not of the type.
    double AsDouble() const;                 // "" -> 0
    void SetAsDouble(double v);              // 0 -> ""
    int AsInteger() const;                   // "" -> 0
    void SetAsInteger(int v);                // 0 -> ""
    QVariant AsDate() const;                 // "" -> null; a QDate
    void SetAsDate(const QVariant &v);       // null -> ""
    QVariant AsDateTime() const;             // "" -> null; a QDateTime
    void SetAsDateTime(const QVariant &v);   // null -> ""
    QVariant AsVariant() const;              // "" -> null; double / int / text by EditType
    void SetAsVariant(const QVariant &v);    // null -> ""

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    QColor m_colorOnEnter = clAqua;
    QColor m_editableColor;   // the background while editable, kept while read-only
    QColor m_colorOnReadOnly = clYellow;
    QColor m_saved;
    bool m_haveSaved = false;
    bool m_tabOnEnter = true;
    bool m_parentColor = false;
    TEditType m_editType = etFree;
};

// Sets the background colour of a control's editable area.
void SetEditColor(QWidget *w, const QColor &c);
// A read-only field shows the window's colour and leaves the Tab order (a click still
// focuses it, to copy its text); an editable one is white and in the Tab order again.
void ApplyReadOnlyLook(QWidget *w, bool readOnly);
QColor EditColor(const QWidget *w);
