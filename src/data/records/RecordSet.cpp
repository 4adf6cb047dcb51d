/*
 * Adds whole-column text, in-memory deletes and one-shot queries to TSqlSet. ScratchValue and
 * ScratchList each create their own set through ScratchSet and open it with the given SQL and
 * parameters. They read cells by row and column index, and the set is released when the unique_ptr
 * leaves scope.
 */
#include "data/records/RecordSet.h"

TRecordSet::TRecordSet(QObject *parent) : TSqlSet(parent) {}

TField *TRecordSet::AddField(TFieldType type, const QString &name, int size, bool visible, const QString &label)
{
    return AddDataField(type, name, size, visible, label);
}

QString TRecordSet::ColumnText(const TField *field, const QString &separator) const
{
    if (!field || !Active() || IsEmpty())
        return QString();
    QStringList parts;
    parts.reserve(RecordCount());
    for (int r = 0; r < RecordCount(); ++r)
        parts.append(CellText(r, field->Index()));
    return parts.join(separator);
}

QString TRecordSet::ColumnText(const QString &fieldName, const QString &separator) const
{
    return ColumnText(FindField(fieldName), separator);
}

void TRecordSet::DeleteCurrent()
{
    if (Active() && !IsEmpty())
        RemoveRow();
}

void TRecordSet::DeleteAll()
{
    if (Active())
        DeleteAllRows();
}

std::unique_ptr<TRecordSet> ScratchSet()
{
    auto s = std::make_unique<TRecordSet>();
    s->SetName(QStringLiteral("ScratchSet"));
    return s;
}

QVariant ScratchValue(const QString &sql, const TDBParameters &params)
{
    auto s = ScratchSet();
    s->Open(sql, params);
    // A query with no rows or no columns gives a null QVariant instead of an error.
    if (s->IsEmpty() || s->FieldCount() == 0)
        return QVariant();
    return s->CellValue(0, 0);
}

QStringList ScratchList(const QString &sql, const TDBParameters &params)
{
    auto s = ScratchSet();
    s->Open(sql, params);
    QStringList out;
    // With no columns the list stays empty, even when the query returned rows.
    if (s->FieldCount() == 0)
        return out;
    for (int r = 0; r < s->RecordCount(); ++r)
        out.append(s->CellText(r, 0));
    return out;
}
