#pragma once
// The number format of a spreadsheet cell, the same for .xls and .xlsx workbooks: whether it
// shows a date, a time or a number, and the text it shows for a number ("00000" shows 401 as
// "00401", "0.00" shows 3.5 as "3.50"), so that a text field of the import stores what the
// clerk sees rather than the bare digits.
#include "personnel/import/WorkbookReader.h"

#include <QString>
#include <QVariant>

class TNumberFormat {
public:
    enum class Kind { Number, Date, Time };

    TNumberFormat() = default;   // "General"
    // A format by its number and its code; an empty code takes the built-in format of the
    // number (1 "0", 2 "0.00", 3 "#,##0", 9 "0%", 14 a date ...).
    TNumberFormat(int id, const QString &code);

    Kind kind() const { return m_kind; }
    // True for "General" (and "@"): the number shows its plain digits.
    bool general() const { return m_general; }

    // What a cell of this format holding that number is for the import: a date or date-time
    // (a time of day as "hh:mm:ss" text) for date and time formats; for number formats the
    // double, or a TShownNumber when the format shows it otherwise than its plain digits.
    QVariant Cell(double value, bool date1904) const;
    // The text the number shows under this format (a number format; dates are not shown).
    QString Show(double value) const;

    // The code of a built-in format number (empty for "General" and unknown numbers).
    static QString BuiltIn(int id);
    // What a format shows: quoted texts, escaped characters, colours and conditions are no
    // date parts; "[h]:mm" is a duration, shown as a time.
    static Kind KindOf(int id, const QString &code);
    // The plain digits of a number: whole numbers below 10^15 with all their digits, others
    // with 15 significant digits.
    static QString General(double value);

private:
    QString m_code;
    Kind m_kind = Kind::Number;
    bool m_general = true;
};
