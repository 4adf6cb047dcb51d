#pragma once
// TQuerySet: the table set of a module: declared, labelled result fields over one list query,
// and the building blocks of the standard operations (Search, Store, Save, Delete, DeleteById,
// Prior, Next, Fetch) that every module set shares. ModuleSet.h puts them together for a
// module record type; a module set then only declares its fields, SQL and record copy.
// See ModuleSet.h for a complete example.
#include "data/records/SqlSet.h"

#include <QStringList>
#include <functional>

// The statements of one table; parameters are named after the fields of the set (":EmpId"),
// the key parameter after KeyField.
struct TTableDef {
    QString Table;       // "contracts"
    QString KeyField;    // "ContractId": integer key, allocated as max+1
    QString InsertSql;
    QString UpdateSql;
    QString DeleteSql;
    // Columns of other tables that hold this table's keys ("TrainCourses.OrganId"): a new key
    // is also above their values, so a new row never adopts rows that an older program left
    // pointing at a deleted key.
    QStringList KeyReferences = {};
};

// Statement parameters taken from a row.
struct TRowParams {
    TDBParameters params;
    TxDBParameters blobs;
};

class TQuerySet : public TSqlSet {
    Q_OBJECT
public:
    explicit TQuerySet(QObject *parent = nullptr);

    // A result field with display width 75; size -1 keeps the class default.
    TField *AddField(TFieldType type, const QString &name, int size = -1, bool visible = true,
                     const QString &label = QString());

    // ---- keys -----------------------------------------------------------------------------
    // "select max(<key>) from <table>" + 1 (an empty table gives 1). Use inside a transaction
    // that also inserts; InsertWithNewKey does all of it.
    static int NewKey(const QString &table, const QString &keyColumn, const QStringList &references = {});
    // Allocates max+1 and runs insert(key) in one transaction; on PostgreSQL the table is locked
    // for that transaction, so two workstations never get the same key. A unique violation is
    // retried once with a fresh key, then raised. Result: the key when insert reported exactly
    // one row, 0 otherwise.
    static int InsertWithNewKey(const QString &table, const QString &keyColumn, const std::function<int(int key)> &insert,
                                const QStringList &references = {});

    // ---- statements from the current row ---------------------------------------------------
    // Every ":Name" of the statement gets the value of the field Name of the current row (blob
    // fields travel as binary); extra parameters win over fields.
    TRowParams RowParams(const QString &sql, const TDBParameters &extra = {}) const;
    // Writes the current row (after FlushEdits): key not 0 -> UpdateSql by key; key 0 ->
    // InsertSql under a new key, which then goes into the key field. True when exactly one
    // row was affected; a rejected statement raises EDatabaseError and leaves the row as it was.
    bool StoreRow(const TTableDef &table, const TDBParameters &extra = {});
    // DeleteSql for the current row's key; on exactly one row affected the in-memory row goes.
    bool DeleteCurrentRow(const TTableDef &table);
    // Raises EConvertError when a text field (not a memo) holds more characters than its size.
    static void CheckTextWidth(const TField *f);
    // Moves to the row whose key field has this value.
    bool LocateKey(const QString &keyField, int key);

    // ---- value lists ---------------------------------------------------------------------
    // First column of every row of e.g. "select ContractType from contracts group by
    // ContractType": as a list, or joined by "\n" for drop-down boxes.
    static QStringList DistinctValues(const QString &sql);
    static QString DistinctList(const QString &sql);
};

// Parameter names (":Name") of a statement, in order, without repeats; quoted text is skipped.
QStringList SqlParameterNames(const QString &sql);
