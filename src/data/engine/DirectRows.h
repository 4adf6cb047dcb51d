#pragma once
// The rows of a query that Session.Select ran, read straight from the engine's own result:
// each cell as the engine holds it, without the driver's variant per cell and its row cache
// (most of the time a large list spends in reading). On the embedded engine that is its
// statement; on the server the result the driver fetched whole, whose cells are texts.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QSqlQuery;
struct sqlite3_stmt;
struct pg_result;

class TDirectRows {
public:
    // Null when the query cannot be read this way (another engine, rows already read, or a
    // column of a type not read here: then the driver reads the whole query as usual).
    static std::unique_ptr<TDirectRows> For(QSqlQuery &q);
    // The next row (the first on the first call); false after the last. A failing step raises
    // EDatabaseError.
    bool Next();
    // DateTime: a date or timestamp of the server, its text in Utf8 ("yyyy-MM-dd[ hh:mm:ss]").
    enum class TCell { Null, Integer, Real, Text, Blob, DateTime };
    TCell Kind(int col) const;
    qint64 Integer(int col) const;
    double Real(int col) const;
    QString Text(int col) const;
    // The text's UTF-8 bytes, valid until the next call of Next.
    const char *Utf8(int col, int *bytes) const;
    // The cell exactly as the driver hands it over (its type and value, or a null).
    QVariant Value(int col) const;

private:
    TDirectRows() = default;
    QVariant pgValue(int col) const;

    QSqlQuery *m_query = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_onFirst = true;   // the driver has already stepped onto the first row

    // The server's result: the row read, the row count, and per column what it holds.
    enum class TPgType : unsigned char { Int32, Int64, Float, Numeric, Text, Bool, Date, Timestamp, Bytes };
    pg_result *m_pg = nullptr;
    int m_row = -1, m_rows = 0;
    std::vector<TPgType> m_pgTypes;
};
