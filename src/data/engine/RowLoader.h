#pragma once
// Many new rows into one table in one go, the way the engine takes them fastest: on the server
// one COPY stream for the whole table (no statement and round trip per batch), on the file
// engine prepared multi-row inserts. The values are never formatted into SQL text.
#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDatabase;

class TRowLoader {
public:
    // columns: the target's column names; types: the target columns' types, which say how a
    // value is written (a boolean as the engine's boolean, bytes as bytes). Runs inside the
    // caller's transaction.
    TRowLoader(TDatabase &db, const QString &table, const QStringList &columns, const QList<QMetaType::Type> &types);
    // An unfinished load is abandoned: on the server the stream ends with an error, and the
    // caller's transaction is to be rolled back.
    ~TRowLoader();
    TRowLoader(const TRowLoader &) = delete;
    TRowLoader &operator=(const TRowLoader &) = delete;

    // One row, a value per column (a null variant stores NULL). Failures raise EDatabaseError.
    void Add(const QList<QVariant> &row);
    // Sends what is left and ends the load; failures raise EDatabaseError.
    void Finish();

    // Drops the secondary indexes of a table (not those behind its key and constraints) where
    // building them after a bulk load is faster than keeping them up to date row by row (the
    // server); returns the statements that make them again. Call inside the load's transaction.
    static QStringList DropIndexesForLoad(TDatabase &db, const QString &table);

    // A value in the server's COPY text form (tab-separated fields), appended to out.
    static void AppendCopyField(QByteArray &out, const QVariant &v, QMetaType::Type columnType);

private:
    void flushInserts(bool last);
    void sendCopyData(bool last);
    void endCopy(const char *error);
    [[noreturn]] void raiseServerError(const QString &fallback);

    TDatabase &m_db;
    QString m_table;
    QList<QMetaType::Type> m_types;
    void *m_conn = nullptr;   // the server connection while a COPY runs
    bool m_copying = false;
    QByteArray m_buffer;      // COPY data not yet sent
    // The insert path (file engine).
    QString m_head, m_tuple;
    int m_perBatch = 1;
    int m_preparedRows = 0;
    QSqlQuery m_batch;
    QList<QVariant> m_values;
    int m_queued = 0;
};
