#pragma once
// The rows of a query that Session.Select ran, read straight from the embedded engine's
// statement: each cell as the engine holds it, without the driver's variant per cell and its
// row cache (most of the time a large list spends in reading). The server's driver has no
// such access; there the query is read as usual.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>

class QSqlQuery;
struct sqlite3_stmt;

class TDirectRows {
public:
    // Null when the query cannot be read this way (another engine, or rows already read).
    static std::unique_ptr<TDirectRows> For(QSqlQuery &q);
    // The next row (the first on the first call); false after the last. A failing step raises
    // EDatabaseError.
    bool Next();
    enum class TCell { Null, Integer, Real, Text, Blob };
    TCell Kind(int col) const;
    qint64 Integer(int col) const;
    double Real(int col) const;
    QString Text(int col) const;
    // The text's UTF-8 bytes, valid until the next call of Next.
    const char *Utf8(int col, int *bytes) const;
    // The cell as the driver hands it over (integer, double, text, bytes or null).
    QVariant Value(int col) const;

private:
    explicit TDirectRows(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    sqlite3_stmt *m_stmt;
    bool m_onFirst = true;   // the driver has already stepped onto the first row
};
