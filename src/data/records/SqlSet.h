#pragma once
// A data set filled by one query of the session: Open with named parameters, Refresh that
// keeps the current row, SumOf. The rows are a snapshot in memory; nothing is ever written
// back from here (module sets write with explicit statements, see QuerySet.h).
#include "data/records/DataSet.h"
#include "data/engine/Database.h"

class TField;

class TSqlSet : public TDataSet {
    Q_OBJECT
public:
    explicit TSqlSet(QObject *parent = nullptr);

    // Runs the query and reads every row; returns the record count. Every declared data field
    // must be in the result under its name (matched without regard to case); the result may
    // hold more columns. A set without declared fields gets one field per result column.
    // When the database rejects the query (or a field is missing) the user sees
    //   "SQL语句错误,原文如下:\r\n" + SQL + "\r\n\r\n错误提示:\r\n" + the database's message,
    // the set stays closed and EDataSetClosed ends the caller's action (RunGuarded shows
    // nothing further).
    int Open(const QString &sql, const TDBParameters &params = {});
    // Reopens the same SQL with the same parameters, views suspended, and returns to the row
    // whose keyField has the value it had (the first row when it is gone). Empty keyField:
    // the cursor goes to the first row.
    void Refresh(const QString &keyField = QString());
    void Refresh(const TField *keyField);

    // Sum of a numeric field over all rows (null counts 0); the cursor and views stay put.
    double SumOf(const TField *field) const;
    double SumOf(const QString &fieldName) const;

    QString SqlText() const { return m_sql; }
    TDBParameters Params() const { return m_params; }

    // One-record reads take a module set's fields from a shorter statement: let declared
    // fields that the result lacks stay null instead of failing the open.
    void SetStrictFields(bool strict) { m_strict = strict; }
    bool StrictFields() const { return m_strict; }

    // The query's result set (for grids and reports): the set itself.
    TDataSet *Query() { return this; }
    TDataSet *DataSet() { return this; }

private:
    QString m_sql;
    TDBParameters m_params;
    bool m_strict = true;
    bool m_dynamicFields = false;
};

// The text shown when the database rejects a query.
QString SqlErrorText(const QString &sql, const QString &dbMessage);
