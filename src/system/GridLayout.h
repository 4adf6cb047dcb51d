#pragma once
// A grid's column layout (order, visibility, width) as the text stored in `syscols`:
// one line per column in column order, "FieldName=True80" / "FieldName=False64".
// Layouts written by older installations must keep loading, so the text is read and written
// exactly in that shape.
#include <QList>
#include <QString>

struct TGridColumnState {
    QString field;         // the field the column shows
    bool visible = true;
    int width = 75;        // pixels
    bool operator==(const TGridColumnState &) const = default;
};

class TGridLayout {
public:
    // The layout text of the columns, every column (hidden ones too) in order, each line
    // ending with "\r\n".
    static QString Compose(const QList<TGridColumnState> &columns);

    // The columns after applying a layout text to columns freshly built from the fields (in
    // field order, widths from the fields). Empty text shows every column. Otherwise every
    // column starts hidden; a column whose field has a line takes its visibility (the value
    // contains "True") and width (the value without "True"/"False" as a whole number); the
    // columns named by lines then come first in line order. Lines for fields that no longer
    // exist are ignored; columns without a line stay hidden, after the named ones. A width
    // that is not a number stops the remaining columns and the ordering, silently.
    static QList<TGridColumnState> Apply(const QList<TGridColumnState> &built, const QString &text);

    // "select F06 from syscols where F02=:KeyId": the stored text, or "" with false when the
    // key has no row.
    static bool Load(int key, QString *text);
    // Updates the key's row or inserts one; true only when exactly one row was written.
    static bool Save(int key, const QString &text);
};
