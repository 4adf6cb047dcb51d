#pragma once
// One column of a record set: its type, name, caption, visibility and width, and typed access
// to its value in the set's current row. Fields are created by the set (AddField and friends)
// and live as long as the set; derived sets keep pointers to them (IdFld, NameFld ...).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>

#include "data/records/ConvertError.h"
#include "session/FieldMask.h"

class TDataSet;

// The field classes of the framework. ftString is text in the local code page (operator
// table); in memory it is Unicode like ftWideString. ftVariant is what a set without declared
// fields creates for each result column: the value as the database returned it.
enum TFieldType { ftInteger, ftWideString, ftString, ftDateTime, ftFloat, ftMemo, ftBoolean, ftBlob, ftVariant };

enum class TFieldKind {
    Data,        // bound to a result column by name
    Calculated,  // filled per row by the set's calculate-fields handler
    Lookup       // shows a value found through a key field of the same row
};


class TField {
public:
    TField(TDataSet *set, TFieldType type, const QString &name, TFieldKind kind, int index);

    TDataSet *DataSet() const { return m_set; }
    QString FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    TFieldKind FieldKind() const { return m_kind; }
    bool IsCalculated() const { return m_kind == TFieldKind::Calculated; }
    bool IsLookup() const { return m_kind == TFieldKind::Lookup; }
    bool IsNumeric() const { return m_type == ftInteger || m_type == ftFloat; }
    bool IsText() const { return m_type == ftWideString || m_type == ftString || m_type == ftMemo; }
    int Index() const { return m_index; }

    // Caption of grid columns and reports; empty shows the field name.
    QString DisplayLabel() const { return m_label; }
    QString DisplayName() const { return m_label.isEmpty() ? m_name : m_label; }
    void SetDisplayLabel(const QString &label) { m_label = label; }
    // Internal keys (integer fields named Id or ...Id) and pictures without a caption of their
    // own (none, or only the field name): their grid columns start hidden, captioned in Chinese where shown (ColumnCaption).
    bool IsTechnical() const;
    // The caption of the field's grid column: the display label; for a technical field the
    // Chinese name of its key ("员工内码"); else the field name.
    QString ColumnCaption() const;
    // Hidden fields take part in SQL and code but get no grid column.
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    // Grid column width in pixels. A width set here is the column's own; a field without one
    // gets a width fitted to its kind and contents from the grid that shows it.
    int DisplayWidth() const { return m_displayWidth; }
    void SetDisplayWidth(int w) { m_displayWidth = w; m_ownWidth = true; }
    // The record set's default width, which a grid replaces by a fitted one.
    void SetDefaultDisplayWidth(int w) { m_displayWidth = w; }
    bool HasOwnWidth() const { return m_ownWidth; }
    // Money: grids, footers, exports and prints show the value with thousands separators and
    // this many decimals ("#,##0.00"), right-aligned; -1 for a field that holds no money. The
    // value and TextOf stay the plain number (the command-line tool and code read them).
    int MoneyDecimals() const { return m_moneyDecimals; }
    bool IsMoney() const { return m_moneyDecimals >= 0; }
    // Right-aligned in grids and prints: numbers always, texts that hold figures ("66.67%") when set.
    bool RightAligned() const { return m_rightAligned || IsNumeric(); }
    void SetRightAligned(bool on) { m_rightAligned = on; }
    void SetMoney(int decimals = 2) { m_moneyDecimals = decimals; }
    // Maximum length of text fields (characters); 0 for the other classes.
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool r) { m_readOnly = r; }

    // Value in the current row (the edit buffer while the row is edited or inserted).
    QVariant Value() const;
    // Allowed while the row is edited or inserted; calculated fields only inside the
    // calculate-fields handler. Setting a lookup field with a lookup set stores the matching key.
    void SetValue(const QVariant &value);
    void Clear() { SetValue(QVariant()); }
    bool IsNull() const;

    // Null-tolerant conversions (null reads as 0, "", false, an invalid date).
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    QString AsString() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const;
    QByteArray AsBytes() const;

    // The text grids, reports and exports show for the current row / for a value of this field.
    QString DisplayText() const;
    QString TextOf(const QVariant &value) const;
    // The text as the current operator may see it: TextOf, covered when the field's mask applies
    // to him. Grids, exports and prints show this; code reads values whole.
    QString ShownText(const QVariant &value) const;
    // The text of a grid cell, footer, export or print: ShownText, money grouped ("#,##0.00";
    // an amount its field shows empty stays empty).
    QString FormattedText(const QVariant &value) const;
    // Sensitive values: ID and account numbers are masked by their column name; phone numbers and
    // salary values by the set that shows them.
    TFieldMask Mask() const { return m_mask; }
    void SetMask(TFieldMask mask) { m_mask = mask; }
    // Does the mask cover this field's values for the current operator (who then may not edit them)?
    bool Masked() const { return FieldMask::Applies(m_mask); }
    // Replaces the standard text (e.g. a number format); receives the field and the value.
    std::function<QString(const TField &, const QVariant &)> OnGetText;
    // Adjusts a value entering the field through SetValue (typed or set in code), after it was
    // converted to the field's class: money rounded to its decimals, so that the row holds
    // what the cell shows. Values read from the database do not pass here.
    std::function<QVariant(const QVariant &)> OnSetValue;

    // Converts a value to this field's storage type; raises EConvertError when it cannot.
    QVariant Coerce(const QVariant &value) const;
    bool TryCoerce(const QVariant &value, QVariant *out) const;

    // Lookup definition (FieldKind Lookup). The key fields are fields of the same set
    // (";"-separated); the value is found either in another data set (the row whose
    // LookupKeyFields equal the key, showing LookupResultField) or by a resolver function.
    QString KeyFields() const { return m_keyFields; }
    TDataSet *LookupDataSet() const { return m_lookupSet; }
    QString LookupKeyFields() const { return m_lookupKeyFields; }
    QString LookupResultField() const { return m_lookupResultField; }
    void SetLookup(const QString &keyFields, TDataSet *lookupSet, const QString &lookupKeyFields,
                   const QString &lookupResultField);
    void SetLookup(const QString &keyFields, std::function<QVariant(const QVariant &key)> resolver);
    // The value the lookup gives for a key (null when nothing matches).
    QVariant LookupOf(const QVariant &key) const;
    // The choices of an editable lookup: every result value of the lookup set.
    QStringList LookupChoices() const;

private:
    friend class TDataSet;
    TDataSet *m_set;
    TFieldType m_type;
    QString m_name;
    TFieldKind m_kind;
    int m_index;
    QString m_label;
    bool m_visible = true;
    int m_displayWidth = 64;
    bool m_ownWidth = false;
    int m_moneyDecimals = -1;
    bool m_rightAligned = false;
    int m_size = 0;
    bool m_readOnly = false;
    TFieldMask m_mask = TFieldMask::None;
    QString m_keyFields;
    TDataSet *m_lookupSet = nullptr;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    std::function<QVariant(const QVariant &)> m_resolver;
};

// Default size of a field class when a declaration passes -1.
int DefaultFieldSize(TFieldType type);
