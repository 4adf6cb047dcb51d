#include "data/records/InsertBatch.h"

#include "data/ChangeLog.h"
#include "data/engine/SqlDialect.h"
#include "data/hxLib.h"

#include <QRegularExpression>
#include <algorithm>
#include <exception>

namespace {
QList<TInsertBatch *> running;
} // namespace

QString MultiRowInsertSql(const QString &single, int rows)
{
    const int open = int(single.indexOf(QLatin1String("values("), 0, Qt::CaseInsensitive)) + 6;
    const QString tuple = single.mid(open);
    static const QRegularExpression placeholder(QStringLiteral(":(\\w+)"));
    QStringList tuples;
    tuples.reserve(rows);
    for (int i = 0; i < rows; ++i)
        tuples << QString(tuple).replace(placeholder, QStringLiteral(":\\1_%1").arg(i));
    return single.left(open) + tuples.join(QLatin1Char(','));
}

TInsertBatch::TInsertBatch(const QStringList &tables)
    : m_rowsPerInsert(std::max(1, Session.Dialect().RowsPerInsert()))
{
    for (const QString &t : tables)
        m_tables.insert(t.toLower(), TTable{t});
    running.append(this);
}

TInsertBatch::~TInsertBatch() noexcept(false)
{
    running.removeOne(this);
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
            const int dot = int(ref.indexOf(QLatin1Char('.')));
            top = std::max(top, VarToInt(Session.SelectValue(
                                    QStringLiteral("select max(%1) from %2").arg(ref.mid(dot + 1), ref.left(dot)))));
        }
        t.next = top + 1;
    }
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
    if (t.rows.size() >= m_rowsPerInsert)
        write(t);
}

void TInsertBatch::Forget(const QString &name)
{
    const auto it = m_tables.find(name.toLower());
    if (it == m_tables.end())
        return;
    write(*it);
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
    const QVector<int> keys = std::exchange(t.keys, {});
    const QVector<TRowParams> rows = std::exchange(t.rows, {});
    const int n = int(rows.size());
    int written;
    if (n == 1) {
        written = Session.Execute(t.insertSql, rows.first().params, rows.first().blobs);
    } else {
        TDBParameters params;
        TxDBParameters blobs;
        for (int i = 0; i < n; ++i) {
            const QString suffix = QStringLiteral("_%1").arg(i);
            for (const TDBParameter &p : rows.at(i).params)
                params.append(MakeParam(p.Name + suffix, p.Value));
            for (const TxDBParameter &b : rows.at(i).blobs)
                blobs.append(MakeBlobParam(b.Name + suffix, b.Bytes));
        }
        written = Session.Execute(MultiRowInsertSql(t.insertSql, n), params, blobs);
    }
    if (written != n)
        throw EDatabaseError(QStringLiteral("%1 的新记录只写入了 %2 条 (应为 %3 条)").arg(t.name).arg(written).arg(n));
    for (int i = 0; i < n; ++i)
        TRowWatch::Inserted(t.name, t.keyField, keys.at(i), rows.at(i).params);
}
