#pragma once
// TInsertBatch: new rows of some tables written together while it lives. The sets' own saves
// (TModuleSet::Save and the checks of their Store) run as always; only the statement changes:
// the keys are read once per table under its lock and counted up, and where the engine takes
// many rows to a statement (the dialect's RowsPerInsert) the rows go a thousand at a time
// through the session's bulk loader (TRowLoader); the file engine keeps one prepared row per
// statement. Their history comes from the values written.
//
//   InTransaction([&] {
//       TInsertBatch batch({QStringLiteral("relationship"), QStringLiteral("education")});
//       for (...) relations.Save(r);   // r.Id is the new key at once
//       batch.Flush();                 // or when the batch ends
//   });
//
// Use it inside a transaction that writes these tables only through the sets: a row kept back
// is not seen by a read of its table until it is written. A set's update or delete of a row
// (StoreRow, DeleteCurrentRow) and a key allocated by NewKey write the rows kept back first.
#include "data/engine/Database.h"
#include "data/records/QuerySet.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class TInsertBatch {
public:
    explicit TInsertBatch(const QStringList &tables);
    // Writes what is kept back, unless an exception is unwinding (its transaction is rolled
    // back then).
    ~TInsertBatch() noexcept(false);
    TInsertBatch(const TInsertBatch &) = delete;
    TInsertBatch &operator=(const TInsertBatch &) = delete;

    // Writes the rows kept back, of every table or of one.
    void Flush();
    void Flush(const QString &table);

    // The running batch that takes new rows of this table, or null.
    static TInsertBatch *Of(const QString &table);
    // The key of the table's next new row: max+1 under the table's lock the first time, then
    // counted up. Raises EDatabaseError outside a transaction.
    int NextKey(const TTableDef &table);
    // Keeps the row back (written at once when the statement is full).
    void Add(const TTableDef &table, int key, const TRowParams &row);
    // Writes the table's rows kept back and reads its key again next time (a key was
    // allocated around the batch).
    void Forget(const QString &table);

private:
    struct TTable {
        QString name, keyField, insertSql;
        int next = 0;   // 0: not read yet
        QVector<int> keys;
        QVector<TRowParams> rows;
    };
    TTable &table(const QString &name);
    void write(TTable &t);

    QHash<QString, TTable> m_tables;   // by lower-case name
    int m_rowsPerWrite;   // rows kept back before they are written
};
