/*
 * Holds back new rows of the listed tables while a TInsertBatch lives and writes them in groups. A
 * shared list of running batches lets Of find the batch for a table. NextKey reads the table's
 * highest key once under its lock, then counts up. Add queues each row with its key and writes the
 * queue when it is full or the statement changes. write runs the statement once per row, or sends
 * two or more rows of a plain parameter insert through TRowLoader, and then reports every row to
 * TRowWatch::Inserted.
 */
#include "data/records/InsertBatch.h"

#include "data/ChangeLog.h"
#include "data/engine/RowLoader.h"
#include "data/engine/SqlDialect.h"
#include "data/hxLib.h"

#include <QRegularExpression>
#include <algorithm>
#include <exception>

namespace {

// Batches in order of creation; Of returns the first that lists a table, so with nested batches
// the outer one takes the rows.
QList<TInsertBatch *> running;

// The columns of "insert into t(a, b)values(:a, :b)" with the parameter that fills each; empty
// when a value is anything but a plain parameter.
QList<QPair<QString, QString>> insertColumns(const QString &sql)
{
    // For "insert into t(a, b)values(:a, :b)" the captures are "a, b" and ":a, :b"; a value
    // holding a parenthesis, such as a function call, fails the match.
    static const QRegularExpression shape(
        QStringLiteral("^\\s*insert\\s+into\\s+\\w+\\s*\\(([^)]*)\\)\\s*values\\s*\\(([^)]*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(sql);
    if (!m.hasMatch())
        return {};
    const QStringList cols = m.captured(1).split(QLatin1Char(',')), values = m.captured(2).split(QLatin1Char(','));
    if (cols.size() != values.size())
        return {};
    QList<QPair<QString, QString>> out;
    static const QRegularExpression param(QStringLiteral("^:(\\w+)$"));
    for (int i = 0; i < cols.size(); ++i) {
        const QRegularExpressionMatch p = param.match(values.at(i).trimmed());
        // Any literal or expression among the values rules out the bulk loader, and write falls
        // back to one Execute per row.
        if (!p.hasMatch())
            return {};
        out.append({cols.at(i).trimmed(), p.captured(1)});
    }
    return out;
}

} // namespace

// An engine that takes many rows per insert gets 1000 rows per write; otherwise 1, so Add writes
// each row at once.
TInsertBatch::TInsertBatch(const QStringList &tables)
    : m_rowsPerWrite(Session.Dialect().RowsPerInsert() > 1 ? 1000 : 1)
{
    for (const QString &t : tables)
        m_tables.insert(t.toLower(), TTable{t});
    running.append(this);
}

TInsertBatch::~TInsertBatch() noexcept(false)
{
    running.removeOne(this);
    // A Flush that throws while another exception is unwinding would end the program, so the kept
    // rows are dropped instead.
    if (std::uncaught_exceptions() == 0)
        Flush();
}

TInsertBatch *TInsertBatch::Of(const QString &table)
{
    const QString key = table.toLower();
    for (TInsertBatch *b : std::as_const(running))
        if (b->m_tables.contains(key))
            return b;
    return nullptr;
}

TInsertBatch::TTable &TInsertBatch::table(const QString &name)
{
    // operator[] creates an empty entry for a table the constructor did not list, so Add still
    // queues its rows.
    return m_tables[name.toLower()];
}

int TInsertBatch::NextKey(const TTableDef &def)
{
    if (!Session.InTransaction())
        throw EDatabaseError(QStringLiteral("成批写入 %1 需要在事务中进行").arg(def.Table));
    TTable &t = table(def.Table);
    if (t.next == 0) {
        // Written first: the rows kept back count for the keys read.
        write(t);
        Session.LockTable(def.Table);
        int top = VarToInt(Session.SelectValue(QStringLiteral("select max(%1) from %2").arg(def.KeyField, def.Table)));
        for (const QString &ref : def.KeyReferences) {
            // Each reference is "table.column": "courses.ProviderId" reads max(ProviderId) from
            // courses.
            const int dot = int(ref.indexOf(QLatin1Char('.')));
            top = std::max(top, VarToInt(Session.SelectValue(
                                    QStringLiteral("select max(%1) from %2").arg(ref.mid(dot + 1), ref.left(dot)))));
        }
        // Example: highest key 40 and a referring column holding 57 gives next 58.
        t.next = top + 1;
    }
    // Returns 58 and leaves 59 for the next call.
    return t.next++;
}

void TInsertBatch::Add(const TTableDef &def, int key, const TRowParams &row)
{
    TTable &t = table(def.Table);
    if (!t.rows.isEmpty() && (t.insertSql != def.InsertSql || t.keyField != def.KeyField))
        write(t);   // another statement for the same table: one shape per statement
    t.name = def.Table;
    t.keyField = def.KeyField;
    t.insertSql = def.InsertSql;
    t.keys.append(key);
    t.rows.append(row);
    if (t.rows.size() >= m_rowsPerWrite)
        write(t);
}

void TInsertBatch::Forget(const QString &name)
{
    const auto it = m_tables.find(name.toLower());
    if (it == m_tables.end())
        return;
    write(*it);
    // With next back at 0, the next NextKey writes and reads the maximum again under the lock.
    it->next = 0;
}

void TInsertBatch::Flush()
{
    for (TTable &t : m_tables)
        write(t);
}

void TInsertBatch::Flush(const QString &name)
{
    const auto it = m_tables.find(name.toLower());
    if (it != m_tables.end())
        write(*it);
}

void TInsertBatch::write(TTable &t)
{
    if (t.rows.isEmpty())
        return;
    // The queue is emptied before anything runs, so rows from a failed write are not written a
    // second time.
    const QVector<int> keys = std::exchange(t.keys, {});
    const QVector<TRowParams> rows = std::exchange(t.rows, {});
    // A single row always goes through Execute; the loader is used only for two or more.
    const QList<QPair<QString, QString>> columns = rows.size() > 1 ? insertColumns(t.insertSql) : QList<QPair<QString, QString>>();
    if (columns.isEmpty()) {
        for (const TRowParams &row : rows)
            if (Session.Execute(t.insertSql, row.params, row.blobs) != 1)
                throw EDatabaseError(QStringLiteral("%1 的新记录没有写入").arg(t.name));
    } else {
        // Each row's values in the order of the columns, as the session's bulk loader takes them.
        QStringList names;
        QList<QMetaType::Type> types;
        for (const auto &c : columns) {
            names << c.first;
            types << QMetaType::UnknownType;
        }
        QList<QVariantList> values;
        values.reserve(rows.size());
        for (const TRowParams &row : rows) {
            QVariantList v;
            v.reserve(columns.size());
            for (qsizetype i = 0; i < columns.size(); ++i) {
                QVariant x;
                for (const TDBParameter &p : row.params)
                    if (p.Name.compare(columns.at(i).second, Qt::CaseInsensitive) == 0) {
                        x = p.Value;
                        break;
                    }
                // A blob of the same name replaces a plain parameter, and a null byte array is
                // sent as an empty one.
                for (const TxDBParameter &b : row.blobs)
                    if (b.Name.compare(columns.at(i).second, Qt::CaseInsensitive) == 0) {
                        x = b.Bytes.isNull() ? QByteArray("") : b.Bytes;
                        break;
                    }
                // The first non-null value in a column sets that column's type for the loader.
                if (types[i] == QMetaType::UnknownType && !x.isNull())
                    types[i] = QMetaType::Type(x.typeId());
                v << x;
            }
            values << v;
        }
        TRowLoader loader(Session, t.name, names, types);
        for (const QVariantList &v : std::as_const(values))
            loader.Add(v);
        loader.Finish();
    }
    // Keys and plain parameters reach the change history in queue order once the write has
    // succeeded; blobs are not passed.
    for (qsizetype i = 0; i < rows.size(); ++i)
        TRowWatch::Inserted(t.name, t.keyField, keys.at(i), rows.at(i).params);
}
