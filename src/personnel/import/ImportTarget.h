#pragma once
// The employee fields an import can fill, in the order the mapping lists them, and the
// conversion of a workbook cell to the value a field takes.
#include <QString>
#include <QVariant>
#include <QVector>

enum class TImportKind { Text, Integer, Float, Date };

struct TImportTarget {
    QString field;      // column of employee or empjoin
    QString label;      // fixed caption; empty for the captions the operators rename
    TImportKind kind = TImportKind::Text;
    int width = 0;      // longest text the column holds (characters); 0 = no limit
    // The caption shown now: the fixed one, or the renamed field's current label.
    QString Caption() const;
};

// The 55 employee fields of the import, in mapping order.
const QVector<TImportTarget> &EmployeeImportTargets();
// Position of a field (by name, any letter case) in that list; -1 when it is none of them.
int EmployeeImportTargetIndex(const QString &field);

// A cell as the target field takes it, or why it cannot.
struct TConverted {
    QVariant value;     // null for an empty cell
    QString error;      // empty when the value is good
};

class TCellConverter {
public:
    // Texts are trimmed; a whole number in a text field is written with all its digits (no
    // exponent, no ".0"), or as its number format shows it ("00401"), but one with more than
    // 15 digits is refused: the workbook has kept only 15 of them. A formula that failed or
    // whose result the file does not hold is refused whatever the field. Dates and numbers are taken from typed cells or read from texts
    // ("1985-07-21", "1985/7/21", "1985年7月21日", "19850721").
    static TConverted Convert(const QVariant &cell, const TImportTarget &target);
    // The text a converted value shows in the preview and takes when edited.
    static QString Text(const QVariant &value);
    // Characters of a text (a character outside the basic plane counts once).
    static int Length(const QString &text);
};
