/*
 * Bulk-loads rows into one table. When the session is on PostgreSQL through a libpq connection,
 * the constructor starts COPY FROM STDIN, Add appends each row in COPY text format to a buffer
 * sent in chunks of about 1 MiB, and Finish ends the copy and reads every result. Otherwise rows
 * are queued and written as multi-row prepared inserts. Calls go: construct, Add for each row,
 * then Finish; a loader destroyed mid-copy aborts it. DropIndexesForLoad drops a table's plain
 * indexes before a load and returns their definitions.
 */
#include "data/engine/RowLoader.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"

#include <QSqlDriver>
#include <QSqlError>
#include <charconv>
#include <libpq-fe.h>

namespace {

// Bytes gathered before they go to the server.
constexpr qsizetype CopyChunk = 1 << 20;

// The raw libpq connection behind the Qt driver, or null when the driver is another one; null
// makes the loader use inserts.
PGconn *serverConnection(TDatabase &db)
{
    const QVariant v = db.Connection().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(v.data());
}

// COPY text format uses backslash, tab and newline as syntax, so these characters inside a value
// are escaped.
void appendEscaped(QByteArray &out, const QByteArray &text)
{
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

} // namespace

TRowLoader::TRowLoader(TDatabase &db, const QString &table, const QStringList &columns, const QList<QMetaType::Type> &types)
    : m_db(db), m_table(table), m_types(types), m_batch(db.Connection())
{
    QStringList names;
    for (const QString &c : columns)
        names << QStringLiteral("[%1]").arg(c);
    // COPY is used only on a server engine whose driver exposes a libpq connection.
    if (!db.Dialect().FileDatabase()) {
        PGconn *conn = serverConnection(db);
        if (conn) {
            const QString sql = db.Translate(QStringLiteral("copy %1 (%2) from stdin").arg(table, names.join(QLatin1Char(','))));
            PGresult *r = PQexec(conn, sql.toUtf8().constData());
            // PGRES_COPY_IN means the server now waits for rows on this connection, so no other
            // statement may run until endCopy.
            const bool started = PQresultStatus(r) == PGRES_COPY_IN;
            const QString why = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            PQclear(r);
            if (!started)
                throw EDatabaseError(why + QStringLiteral("\r\n") + sql, why, sql);
            m_conn = conn;
            m_copying = true;
            m_buffer.reserve(CopyChunk + 4096);
            return;
        }
    }
    // Rows go in batches of one multi-row insert each, the batch as large as the engine's
    // limit of bound values allows.
    m_perBatch = qBound(1, 4000 / int(std::max<qsizetype>(1, columns.size())), 200);
    m_head = db.Translate(QStringLiteral("insert into %1 (%2) values ").arg(table, names.join(QLatin1Char(','))));
    m_tuple = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    // m_perBatch from above: 15 columns give 4000/15 = 266, capped to 200 rows; 30 columns give
    // 133; more than 4000 columns still give 1.
    m_values.reserve(m_perBatch * columns.size());
}

// An unfinished copy is aborted without raising, which frees the connection.
TRowLoader::~TRowLoader()
{
    if (m_copying)
        endCopy("abandoned");
}

// Only indexes that back no constraint are dropped, so keys and unique constraints stay; the
// returned texts are pg_get_indexdef's definitions, in index-name order, for recreating them. A
// file database returns an empty list.
QStringList TRowLoader::DropIndexesForLoad(TDatabase &db, const QString &table)
{
    if (db.Dialect().FileDatabase())
        return {};
    QStringList names, make;
    QSqlQuery q = db.Select(QStringLiteral("select c.relname, pg_get_indexdef(i.indexrelid) from pg_index i "
                                           "join pg_class c on c.oid = i.indexrelid where i.indrelid = to_regclass(:T) "
                                           "and not exists (select 1 from pg_constraint k where k.conindid = i.indexrelid) "
                                           "order by c.relname"),
                            {MakeParam(QStringLiteral("T"), table)});
    while (q.next()) {
        names << q.value(0).toString();
        make << q.value(1).toString();
    }
    for (const QString &n : std::as_const(names))
        db.Execute(QStringLiteral("drop index \"%1\"").arg(n));
    return make;
}

// Writes one field of a COPY text row: \N for NULL, otherwise the value's text with COPY escapes.
void TRowLoader::AppendCopyField(QByteArray &out, const QVariant &v, QMetaType::Type columnType)
{
    // A null text is NULL, as a bound statement stores it.
    if (v.isNull() || !v.isValid()
        || (v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isNull())) {
        out += "\\N";
        return;
    }
    // A bool column writes any value as t or f, using QVariant's own conversion to bool.
    if (columnType == QMetaType::Bool || v.typeId() == QMetaType::Bool) {
        out += v.toBool() ? 't' : 'f';
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        out += QByteArray::number(v.toLongLong());
        return;
    case QMetaType::Double: {
        // The shortest text that reads back as the same double.
        char buf[64];
        // to_chars without a format gives the shortest text that round-trips; on failure
        // QByteArray's shortest form is used.
        const auto r = std::to_chars(buf, buf + sizeof buf, v.toDouble());
        if (r.ec == std::errc())
            out.append(buf, r.ptr - buf);
        else
            out += QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // Dates in the one stored shape, as the session binds them; an empty date is NULL.
        const QDateTime dt = v.typeId() == QMetaType::QDate ? WallClock(v.toDate()) : v.toDateTime();
        if (dt.date().isValid())
            appendEscaped(out, DateTimeText(dt).toUtf8());
        else
            out += "\\N";
        return;
    }
    case QMetaType::QByteArray: {
        // Bytes in the server's hex form; the backslash of "\x" escaped for the stream.
        out += "\\\\x";
        out += v.toByteArray().toHex();
        return;
    }
    default:
        appendEscaped(out, v.toString().toUtf8());
    }
}

void TRowLoader::Add(const QList<QVariant> &row)
{
    // Fields are separated by tabs and rows end with a newline; the buffer goes out once it
    // reaches CopyChunk, so a single row may push it somewhat past that size.
    if (m_copying) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                m_buffer += '\t';
            AppendCopyField(m_buffer, row.at(i), m_types.value(i, QMetaType::UnknownType));
        }
        m_buffer += '\n';
        if (m_buffer.size() >= CopyChunk)
            sendCopyData(false);
        return;
    }
    m_values += row;
    if (++m_queued == m_perBatch)
        flushInserts(false);
}

void TRowLoader::Finish()
{
    if (m_copying) {
        sendCopyData(true);
        endCopy(nullptr);
        return;
    }
    flushInserts(true);
}

void TRowLoader::flushInserts(bool last)
{
    if (m_queued == 0)
        return;
    // Full batches share one prepared statement; the last, shorter one has its own.
    QSqlQuery tail(m_db.Connection());
    // A final batch that is exactly full still reuses m_batch; only a shorter final batch is
    // prepared in tail.
    QSqlQuery &ins = last && m_queued != m_perBatch ? tail : m_batch;
    // m_batch is prepared again only when the row count it was prepared for differs; later full
    // batches reuse it.
    if (&ins != &m_batch || m_preparedRows != m_queued) {
        const QString sql = m_head + QStringList(m_queued, m_tuple).join(QLatin1Char(','));
        if (!ins.prepare(sql))
            throw EDatabaseError(ins.lastError().text() + QStringLiteral("\r\n") + m_head, ins.lastError().text(), m_head);
        if (&ins == &m_batch)
            m_preparedRows = m_queued;
    }
    // Bound as every statement of the session binds them (dates in the one stored shape).
    for (const QVariant &v : std::as_const(m_values))
        ins.addBindValue(m_db.Bindable(v));
    // A failed insert raises with only m_head as the SQL, not the whole tuple list.
    if (!ins.exec())
        throw EDatabaseError(ins.lastError().databaseText() + QStringLiteral("\r\n") + m_head, ins.lastError().databaseText(), m_head);
    m_values.clear();
    m_queued = 0;
}

void TRowLoader::sendCopyData(bool last)
{
    // With last set, an empty buffer still reaches this point, but nothing is sent.
    if (m_buffer.isEmpty() && !last)
        return;
    PGconn *conn = static_cast<PGconn *>(m_conn);
    if (!m_buffer.isEmpty() && PQputCopyData(conn, m_buffer.constData(), int(m_buffer.size())) != 1)
        raiseServerError(QStringLiteral("COPY"));
    m_buffer.clear();
}

void TRowLoader::endCopy(const char *error)
{
    m_copying = false;
    PGconn *conn = static_cast<PGconn *>(m_conn);
    // A non-null error text makes the server abort the COPY; in either case all results are then
    // drained.
    const int ended = PQputCopyEnd(conn, error);
    // Every result of the COPY is read, so that the connection is free for the next statement.
    QString why;
    bool ok = ended == 1;
    while (PGresult *r = PQgetResult(conn)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            ok = false;
            if (why.isEmpty())
                why = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        }
        PQclear(r);
    }
    // Only a normal end (error null) raises; an abort already ends in failure and stays silent.
    if (!ok && !error) {
        if (why.isEmpty())
            why = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        const QString sql = QStringLiteral("copy %1 from stdin").arg(m_table);
        throw EDatabaseError(why + QStringLiteral("\r\n") + sql, why, sql);
    }
}

void TRowLoader::raiseServerError(const QString &fallback)
{
    PGconn *conn = static_cast<PGconn *>(m_conn);
    QString why = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (why.isEmpty())
        why = fallback;
    // The copy is aborted before raising, so the connection is free for the next statement.
    endCopy("failed");
    const QString sql = QStringLiteral("copy %1 from stdin").arg(m_table);
    throw EDatabaseError(why + QStringLiteral("\r\n") + sql, why, sql);
}
