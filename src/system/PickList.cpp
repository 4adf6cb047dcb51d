/*
 * Caches table options in key order and serves each list text by position or by label. Each public
 * accessor reads the table on first use. A change by position can stay in memory or be written at
 * once, and SaveAllLists writes every row in one transaction. A new row is inserted at its key's
 * place, so positions always follow key order.
 */
#include "PickList.h"

#include "data/engine/Database.h"
#include "data/records/QuerySet.h"
#include "data/engine/SqlDialect.h"
#include "data/hxLib.h"

#include <QSqlQuery>
#include <algorithm>

void TPickListSet::Open()
{
    // The set is marked closed before reading, so a failed select leaves an empty closed cache
    // that the next access reads again.
    m_open = false;
    m_rows.clear();
    QSqlQuery q = Session.Select(QStringLiteral("select [Key], [Label], List from options order by [Key]"));
    while (q.next())
        m_rows.append(Row{VarToInt(q.value(0)), VarToStr(q.value(1)), VarToStr(q.value(2))});
    m_open = true;
}

void TPickListSet::Close()
{
    m_open = false;
    m_rows.clear();
}

void TPickListSet::ensureOpen()
{
    if (!m_open)
        Open();
}

const QVector<TPickListSet::Row> &TPickListSet::Rows()
{
    ensureOpen();
    return m_rows;
}

QString TPickListSet::ListByIndex(int index)
{
    ensureOpen();
    // A position out of range, negative included, gives an empty list.
    return index >= 0 && index < m_rows.size() ? m_rows[index].List : QString();
}

QString TPickListSet::ListByLabel(const QString &label)
{
    ensureOpen();
    // The first row with the label wins.
    for (const Row &r : m_rows)
        if (r.Label == label)
            return r.List;
    return QString();
}

bool TPickListSet::SetListByIndex(int index, const QString &text, bool store)
{
    ensureOpen();
    if (index < 0 || index >= m_rows.size())
        return false;
    Row &r = m_rows[index];
    // The database is written first and memory only after one row was updated. A list deleted by
    // another user therefore keeps its old text here, and the call returns false.
    if (store) {
        const bool stored = OneRowWrites([&] {
            ExecuteOneRow(QStringLiteral("update options set List=:List where [Key]=:Key"),
                          {MakeParam(QStringLiteral("List"), text), MakeParam(QStringLiteral("Key"), r.Key)},
                          QStringLiteral("下拉选项已被其他用户删除,没有保存."));
        });
        if (!stored)
            return false;
    }
    r.List = text;
    return true;
}

void TPickListSet::SetListByLabel(const QString &label, const QString &text)
{
    ensureOpen();
    // A list that already exists changes only in memory; it reaches the database through
    // SaveAllLists.
    for (Row &r : m_rows) {
        if (r.Label == label) {
            r.List = text;
            return;
        }
    }
    const int key = TQuerySet::InsertWithNewKey(QStringLiteral("options"), QStringLiteral("[Key]"), [&](int k) {
        return Session.Execute(QStringLiteral("insert into options([Key], [Label], List) values (:Key, :Label, :List)"),
                               {MakeParam(QStringLiteral("Key"), k), MakeParam(QStringLiteral("Label"), label),
                                MakeParam(QStringLiteral("List"), text)});
    });
    // A failed insert throws before memory is touched.
    if (key == 0)
        throw EDatabaseError(QStringLiteral("新的下拉选项 %1 没有保存.").arg(label));
    const Row added{key, label, text};
    // Kept in memory too, so that the next change of the same label edits this list instead of
    // inserting yet another one.
    auto at = std::upper_bound(m_rows.begin(), m_rows.end(), added.Key, [](int k, const Row &r) { return k < r.Key; });
    m_rows.insert(at, added);
}

bool TPickListSet::SaveAllLists()
{
    ensureOpen();
    // Part of a larger save (the options dialog), a missing row fails that save as a whole.
    return OneRowWrites([&] {
        for (const Row &r : std::as_const(m_rows))
            ExecuteOneRow(QStringLiteral("update options set List=:List where [Key]=:Key"),
                          {MakeParam(QStringLiteral("List"), r.List), MakeParam(QStringLiteral("Key"), r.Key)},
                          QStringLiteral("下拉选项已被其他用户删除,没有保存."));
    });
}

int TPickListSet::Count()
{
    ensureOpen();
    return m_rows.size();
}

void TPickListSet::SetCount(int n)
{
    ensureOpen();
    // Asking for fewer lists than exist does nothing: with 5 rows, SetCount(3) keeps all 5.
    if (n <= m_rows.size())
        return;
    // New rows join memory only after the transaction returned them, so a failed insert leaves the
    // count as it was.
    const QVector<Row> added = InTransaction([&] {
        // Consecutive keys from max+1; the table stays locked until they are all in.
        Session.LockTable(QStringLiteral("options"));
        QVector<Row> rows;
        int key = TQuerySet::NewKey(QStringLiteral("options"), QStringLiteral("[Key]"));
        // With 5 rows, a largest key of 9 and n = 7, NewKey gives 10, and rows 10 and 11 are
        // inserted with no label and an empty list.
        for (int i = m_rows.size(); i < n; ++i, ++key) {
            Session.Execute(QStringLiteral("insert into options([Key], List) values (:Key, :List)"),
                            {MakeParam(QStringLiteral("Key"), key), MakeParam(QStringLiteral("List"), QString(""))});
            rows.append(Row{key, QString(), QString()});
        }
        return rows;
    });
    m_rows += added;
}

QStringList TPickListSet::Entries(const QString &listText)
{
    QString t = listText;
    // Windows line ends become \n first, so "a\r\nb\r\n" gives "a" and "b". Only trailing empty
    // lines are dropped; empty lines inside the text stay as entries.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
