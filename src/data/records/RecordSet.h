#pragma once
// TRecordSet: a query set for the small system tables (operators, options, pick lists,
// report templates, tool links) and for one-off queries.
//
//   TRecordSet s;                                   // no declared fields: one per column
//   s.Open("select LoginId, Name from operator where LoginId=:Id", {MakeParam("Id", id)});
//   QString name = s.FieldByName("Name")->AsString();
//
// ScratchSet() hands out a fresh set for each short query (maximum keys, distinct lists,
// existence tests): a caller's rows can never be replaced by another caller's query.
#include "data/records/SqlSet.h"

#include <QStringList>
#include <memory>

class TRecordSet : public TSqlSet {
    Q_OBJECT
public:
    explicit TRecordSet(QObject *parent = nullptr);

    // size -1 keeps the class default; the display width stays the class default.
    TField *AddField(TFieldType type, const QString &name, int size = -1, bool visible = true,
                     const QString &label = QString());

    // Every value of the field in row order joined by the separator; "" when closed or empty.
    QString ColumnText(const TField *field, const QString &separator) const;
    QString ColumnText(const QString &fieldName, const QString &separator) const;
    // In-memory only; no statement is sent.
    virtual void DeleteCurrent();
    virtual void DeleteAll();
};

// A new, closed set on the session for one short query.
std::unique_ptr<TRecordSet> ScratchSet();
// First column of the first row (null when there is none); the query error shows the SQL
// message and raises EDataSetClosed like any Open.
QVariant ScratchValue(const QString &sql, const TDBParameters &params = {});
// First column of every row, as text.
QStringList ScratchList(const QString &sql, const TDBParameters &params = {});
