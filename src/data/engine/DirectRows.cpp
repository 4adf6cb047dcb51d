/*
 * Reads the rows of a query that has already run without going through the Qt driver's per-cell
 * variants: For inspects the driver's result handle and returns a reader only for an active select
 * still before its first row, on a SQLite statement or on a fully fetched PostgreSQL result in
 * text format. Next then walks rows: on SQLite by stepping the statement itself, on PostgreSQL by
 * moving a row index over the result. Kind, Integer, Real, Text, Utf8 and Value read cells of the
 * current row. For PostgreSQL, each column's type is fixed once in m_pgTypes and every later read
 * switches on it.
 */
#include "data/engine/DirectRows.h"

#include "data/engine/Database.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlResult>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>
#include <limits>
#include <sqlite3.h>

namespace {

// The server's type numbers (pg_type) of the columns read here.
enum : Oid {
    // The PostgreSQL type numbers that For maps to a TPgType; a column of any other type makes For
    // return null, so the driver reads that query.
    BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, TextOid = 25, Float4Oid = 700,
    Float8Oid = 701, BpcharOid = 1042, VarcharOid = 1043, DateOid = 1082, TimestampOid = 1114, NumericOid = 1700
};

// A number as the driver reads it (strtod, also "NaN" and "[-]Infinity"); false when it is
// none (the driver then gives an invalid variant).
bool pgDouble(const char *text, int bytes, double *out)
{
    // The whole cell must parse. A partial parse or an out-of-range value such as "1e400" falls
    // through to the special texts, and since "1e400" is none of them the result is false.
    const auto r = std::from_chars(text, text + bytes, *out);
    if (r.ec == std::errc() && r.ptr == text + bytes)
        return true;
    if (qstricmp(text, "NaN") == 0)
        *out = std::numeric_limits<double>::quiet_NaN();
    else if (qstricmp(text, "Infinity") == 0)
        *out = std::numeric_limits<double>::infinity();
    else if (qstricmp(text, "-Infinity") == 0)
        *out = -std::numeric_limits<double>::infinity();
    else
        return false;
    return true;
}

// Value of one hex digit in either case, or -1, which pgBytes uses to reject the hex form.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A binary cell: the hex form ("\x0a1b...") decoded here, the older escaped form by libpq.
QByteArray pgBytes(const char *text, int bytes)
{
    // Only "\x" followed by an even number of characters is decoded here; "\x0a1b" (6 bytes)
    // becomes the 2 bytes 0x0a and 0x1b. Bad digits still get written, but ok turns false, so the
    // cell falls back to PQunescapeBytea.
    if (bytes >= 2 && text[0] == '\\' && text[1] == 'x' && (bytes - 2) % 2 == 0) {
        QByteArray out("");
        out.resize((bytes - 2) / 2);
        char *to = out.data();
        bool ok = true;
        for (int i = 2; i < bytes; i += 2) {
            const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
            ok = ok && hi >= 0 && lo >= 0;
            *to++ = char(hi << 4 | lo);
        }
        if (ok)
            return out;
    }
    // The escaped form, or hex text that did not decode: libpq allocates the result, which is
    // copied and then freed with PQfreemem; a failed unescape gives an empty array.
    size_t len = 0;
    unsigned char *data = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &len);
    if (!data)
        return QByteArray();
    QByteArray out(reinterpret_cast<const char *>(data), qsizetype(len));
    PQfreemem(data);
    return out;
}

} // namespace

// Reading starts only before the first row, so no row the driver has already handed out is read
// twice; any null return leaves the whole query to the driver.
std::unique_ptr<TDirectRows> TDirectRows::For(QSqlQuery &q)
{
    if (!q.isActive() || !q.isSelect() || q.at() != QSql::BeforeFirstRow)
        return nullptr;
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid())
        return nullptr;
    if (qstrcmp(h.typeName(), "pg_result*") == 0 || qstrcmp(h.typeName(), "PGresult*") == 0) {
        // The driver fetched the whole result (reads are not forward-only there).
        PGresult *res = *static_cast<PGresult *const *>(h.constData());
        // A forward-only PostgreSQL query or a result that is not a row set is left to the driver.
        if (!res || q.isForwardOnly() || PQresultStatus(res) != PGRES_TUPLES_OK)
            return nullptr;
        std::unique_ptr<TDirectRows> rows(new TDirectRows);
        const int n = PQnfields(res);
        rows->m_pgTypes.reserve(size_t(n));
        for (int c = 0; c < n; ++c) {
            // Only the text format is read here, since every reader parses the cells as text.
            if (PQfformat(res, c) != 0)
                return nullptr;
            TPgType t;
            switch (PQftype(res, c)) {
            case Int2Oid: case Int4Oid: t = TPgType::Int32; break;
            case Int8Oid: t = TPgType::Int64; break;
            case Float4Oid: case Float8Oid: t = TPgType::Float; break;
            case NumericOid: t = TPgType::Numeric; break;
            case TextOid: case VarcharOid: case BpcharOid: t = TPgType::Text; break;
            case BoolOid: t = TPgType::Bool; break;
            case DateOid: t = TPgType::Date; break;
            case TimestampOid: t = TPgType::Timestamp; break;
            case ByteaOid: t = TPgType::Bytes; break;
            default: return nullptr;   // left to the driver
            }
            rows->m_pgTypes.push_back(t);
        }
        rows->m_query = &q;
        rows->m_pg = res;
        // All rows are already in res, so the count is known up front and m_row starts at -1.
        rows->m_rows = PQntuples(res);
        return rows;
    }
    if (qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    sqlite3_stmt *stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
    // Running the statement, the driver steps onto the first row and keeps it; a result
    // without rows (or a statement not stepped) is left to the driver.
    if (!stmt || !sqlite3_stmt_busy(stmt) || sqlite3_data_count(stmt) == 0)
        return nullptr;
    std::unique_ptr<TDirectRows> rows(new TDirectRows);
    rows->m_query = &q;
    rows->m_stmt = stmt;
    return rows;
}

// On PostgreSQL the first call moves m_row from -1 to 0; with 3 rows the calls return true, true,
// true, then false.
bool TDirectRows::Next()
{
    if (m_pg)
        return ++m_row < m_rows;
    if (m_onFirst) {
        m_onFirst = false;
        return true;
    }
    // Later rows are stepped here; a step that is neither a row nor done raises with SQLite's
    // message and the statement's SQL.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString msg = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
    throw EDatabaseError(msg, msg, QString::fromUtf8(sqlite3_sql(m_stmt)));
}

TDirectRows::TCell TDirectRows::Kind(int col) const
{
    if (m_pg) {
        if (PQgetisnull(m_pg, m_row, col))
            return TCell::Null;
        // Types are the column's, not the cell's; booleans count as integers (0 or 1).
        switch (m_pgTypes[size_t(col)]) {
        case TPgType::Int32: case TPgType::Int64: case TPgType::Bool: return TCell::Integer;
        case TPgType::Float: return TCell::Real;
        case TPgType::Numeric: {
            // A value beyond a double's range the driver reads as no value.
            double d;
            return pgDouble(PQgetvalue(m_pg, m_row, col), PQgetlength(m_pg, m_row, col), &d) ? TCell::Real : TCell::Null;
        }
        case TPgType::Text: return TCell::Text;
        case TPgType::Date: case TPgType::Timestamp: return TCell::DateTime;
        case TPgType::Bytes: return TCell::Blob;
        }
        return TCell::Null;
    }
    // SQLite reports the storage class of this cell, so one column can change kind from row to
    // row; it never yields DateTime.
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER: return TCell::Integer;
    case SQLITE_FLOAT: return TCell::Real;
    case SQLITE_TEXT: return TCell::Text;
    case SQLITE_BLOB: return TCell::Blob;
    default: return TCell::Null;
    }
}

qint64 TDirectRows::Integer(int col) const
{
    if (!m_pg)
        return sqlite3_column_int64(m_stmt, col);
    const char *text = PQgetvalue(m_pg, m_row, col);
    // The server's boolean text is "t" or "f", read here as 1 or 0.
    if (m_pgTypes[size_t(col)] == TPgType::Bool)
        return text[0] == 't' ? 1 : 0;
    qint64 v = 0;
    // A text that does not parse leaves v at 0.
    std::from_chars(text, text + PQgetlength(m_pg, m_row, col), v);
    return v;
}

double TDirectRows::Real(int col) const
{
    if (!m_pg)
        return sqlite3_column_double(m_stmt, col);
    double d = 0;
    // Integer-like columns go through Integer; other values that pgDouble rejects yield 0.
    if (m_pgTypes[size_t(col)] == TPgType::Int32 || m_pgTypes[size_t(col)] == TPgType::Int64 || m_pgTypes[size_t(col)] == TPgType::Bool)
        return double(Integer(col));
    pgDouble(PQgetvalue(m_pg, m_row, col), PQgetlength(m_pg, m_row, col), &d);
    return d;
}

QString TDirectRows::Text(int col) const
{
    int bytes = 0;
    // A null pointer (a NULL cell on SQLite) gives an empty string that is not null.
    const char *text = Utf8(col, &bytes);
    // From the stored UTF-8: the engine's own conversion to UTF-16 (what the driver asks for)
    // makes a copy first and is the slower one.
    return text ? QString::fromUtf8(text, bytes) : QString(QLatin1String(""));
}

const char *TDirectRows::Utf8(int col, int *bytes) const
{
    if (m_pg) {
        *bytes = PQgetlength(m_pg, m_row, col);
        return PQgetvalue(m_pg, m_row, col);
    }
    // sqlite3_column_text is called before sqlite3_column_bytes so that the length counts the
    // UTF-8 text just produced.
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    *bytes = sqlite3_column_bytes(m_stmt, col);
    return text;
}

QVariant TDirectRows::pgValue(int col) const
{
    const TPgType t = m_pgTypes[size_t(col)];
    // A NULL cell becomes a null variant of the column's type, not an invalid one.
    if (PQgetisnull(m_pg, m_row, col)) {
        // The driver's null carries the column's type.
        switch (t) {
        case TPgType::Int32: return QVariant(QMetaType::fromType<int>(), nullptr);
        case TPgType::Int64: return QVariant(QMetaType::fromType<qlonglong>(), nullptr);
        case TPgType::Float: case TPgType::Numeric: return QVariant(QMetaType::fromType<double>(), nullptr);
        case TPgType::Text: return QVariant(QMetaType::fromType<QString>(), nullptr);
        case TPgType::Bool: return QVariant(QMetaType::fromType<bool>(), nullptr);
        case TPgType::Date: return QVariant(QMetaType::fromType<QDate>(), nullptr);
        case TPgType::Timestamp: return QVariant(QMetaType::fromType<QDateTime>(), nullptr);
        case TPgType::Bytes: return QVariant(QMetaType::fromType<QByteArray>(), nullptr);
        }
    }
    const char *text = PQgetvalue(m_pg, m_row, col);
    const int bytes = PQgetlength(m_pg, m_row, col);
    switch (t) {
    case TPgType::Int32: return QVariant(int(Integer(col)));
    // A non-negative int8 is handed over as qulonglong and a negative one as qlonglong, each
    // parsed from the cell's text.
    case TPgType::Int64:
        if (text[0] == '-')
            return QVariant(qlonglong(Integer(col)));
        else {
            qulonglong v = 0;
            std::from_chars(text, text + bytes, v);
            return QVariant(v);
        }
    // A number that pgDouble rejects becomes an invalid variant, matching Kind's Null for such a
    // numeric.
    case TPgType::Float: case TPgType::Numeric: {
        double d;
        return pgDouble(text, bytes, &d) ? QVariant(d) : QVariant();
    }
    case TPgType::Text: return QVariant(QString::fromUtf8(text, bytes));
    case TPgType::Bool: return QVariant(text[0] == 't');
    case TPgType::Bytes: return QVariant(pgBytes(text, bytes));
    case TPgType::Date: case TPgType::Timestamp:
        // Dates and times the way the driver makes them, zone rules included: from the row
        // the driver stands on.
        if (m_query->at() != m_row)
            m_query->seek(m_row);
        return m_query->value(col);
    }
    return QVariant();
}

// On SQLite a NULL cell becomes an invalid variant, and each other kind is turned into a variant
// of the matching type.
QVariant TDirectRows::Value(int col) const
{
    if (m_pg)
        return pgValue(col);
    switch (Kind(col)) {
    case TCell::Integer: return QVariant(Integer(col));
    case TCell::Real: return QVariant(Real(col));
    case TCell::Text: return QVariant(Text(col));
    case TCell::Blob: {
        const char *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, col));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, col)));
    }
    case TCell::Null: case TCell::DateTime: break;
    }
    return QVariant();
}
