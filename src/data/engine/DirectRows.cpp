#include "data/engine/DirectRows.h"

#include "data/engine/Database.h"

#include <QSqlQuery>
#include <QSqlResult>
#include <sqlite3.h>

std::unique_ptr<TDirectRows> TDirectRows::For(QSqlQuery &q)
{
    if (!q.isActive() || !q.isSelect() || q.at() != QSql::BeforeFirstRow)
        return nullptr;
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    sqlite3_stmt *stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
    // Running the statement, the driver steps onto the first row and keeps it; a result
    // without rows (or a statement not stepped) is left to the driver.
    if (!stmt || !sqlite3_stmt_busy(stmt) || sqlite3_data_count(stmt) == 0)
        return nullptr;
    return std::unique_ptr<TDirectRows>(new TDirectRows(stmt));
}

bool TDirectRows::Next()
{
    if (m_onFirst) {
        m_onFirst = false;
        return true;
    }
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
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER: return TCell::Integer;
    case SQLITE_FLOAT: return TCell::Real;
    case SQLITE_TEXT: return TCell::Text;
    case SQLITE_BLOB: return TCell::Blob;
    default: return TCell::Null;
    }
}

qint64 TDirectRows::Integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
double TDirectRows::Real(int col) const { return sqlite3_column_double(m_stmt, col); }

QString TDirectRows::Text(int col) const
{
    // From the stored UTF-8: the engine's own conversion to UTF-16 (what the driver asks for)
    // makes a copy first and is the slower one.
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    const int bytes = sqlite3_column_bytes(m_stmt, col);
    return text ? QString::fromUtf8(text, bytes) : QString(QLatin1String(""));
}

const char *TDirectRows::Utf8(int col, int *bytes) const
{
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    *bytes = sqlite3_column_bytes(m_stmt, col);
    return text;
}

QVariant TDirectRows::Value(int col) const
{
    switch (Kind(col)) {
    case TCell::Integer: return QVariant(Integer(col));
    case TCell::Real: return QVariant(Real(col));
    case TCell::Text: return QVariant(Text(col));
    case TCell::Blob: {
        const char *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, col));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, col)));
    }
    case TCell::Null: break;
    }
    return QVariant();
}
