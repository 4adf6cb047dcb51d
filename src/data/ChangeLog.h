#pragma once
// The change history (table changelog): who changed which field of which record, from what to
// what and when; and logins, exports, prints, restores and clearings, one row each. The data
// layer writes it inside the transaction of the change it records, so a change that is rolled
// back leaves no history behind, and no window can forget to write it. The program never
// updates or deletes history rows (the data clearing keeps them too).
#include "data/engine/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

// The actions a history row records.
namespace ChangeAction {
inline const QString Insert = QStringLiteral("新增");
inline const QString Update = QStringLiteral("修改");
inline const QString Delete = QStringLiteral("删除");
inline const QString Login = QStringLiteral("登录");
inline const QString LoginFailed = QStringLiteral("登录失败");
inline const QString Export = QStringLiteral("导出");
inline const QString Print = QStringLiteral("打印");
inline const QString Restore = QStringLiteral("恢复");
inline const QString Clear = QStringLiteral("清除");
// Every action, in the order the history window offers them.
QStringList All();
}

// One history row before it is written (the time and the operator are added then).
struct RChange {
    QString Table;
    QString RecordId;
    QVariant EmpId;       // null: not about one employee
    QString Field;
    QVariant OldValue;    // text, or null
    QVariant NewValue;
    QString Action;
};

class TChangeLog {
public:
    // Writes the rows under the current operator (or loginId) and the time now, in the running
    // transaction (or one of its own). Keys are max+1 under the table's lock; the rows go in a
    // few statements of many rows each.
    static void Write(const QVector<RChange> &rows, const QString &loginId = QString());
    // Runs write with the history rows it causes kept back and written together when it
    // ends (a few statements for thousands of rows instead of some per row); call it inside
    // the transaction of the write. Rows written under another login go at once; a write that
    // throws leaves its rows unwritten (its transaction is rolled back).
    static void Batched(const std::function<void()> &write);
    // One row for an event that changes no field: a login, an export, a print, a restore, a
    // clearing. what says what it was about (the grid, the report, the file).
    static void Event(const QString &action, const QString &table, const QString &what, const QVariant &empId = {},
                      const QString &loginId = QString());
    // An export of a grid or a report to a file, and a print of a report: one row each, naming
    // the window or report, the file and the rows.
    static void Exported(const QString &what, const QString &file, int rows = -1);
    static void Printed(const QString &what);
    // The text a value is kept as (null stays null): dates as "yyyy-MM-dd hh:mm:ss", numbers
    // without trailing zeros, flags as 1 and 0, binary content as its size.
    static QVariant ValueText(const QVariant &v);
    // A column's name as the schema spells it ("IdCode"), whatever case the engine gave it.
    static QString ColumnName(const QString &table, const QString &column);
    // The columns whose values an inserted or deleted row is recorded with, besides its key.
    static const QStringList &IdentifyingColumns();
};

// One stored row: columns by lower-case name, values as read.
using TRowImage = QHash<QString, QVariant>;

// Watches the rows of one table across a write: reads them before it, again after it (in the
// same transaction), and writes the history: one row per changed field, the identifying fields
// of a row that appeared or went.
class TRowWatch {
public:
    // The row with this key: none before is an insert, none after a delete.
    TRowWatch(const QString &table, const QString &keyColumn, const QVariant &key);
    // The rows matching where (with its parameters) before the write, found again by key.
    TRowWatch(const QString &table, const QString &keyColumn, const QString &where, const TDBParameters &params);
    // A row that the write inserted under a key known only then.
    void AddKey(const QVariant &key);
    // The history of a row just inserted under key (nothing to read before).
    static void Inserted(const QString &table, const QString &keyColumn, const QVariant &key);
    // The same from the values the insert wrote (parameters named after their columns, which
    // must include every identifying column it sets), without reading the row back.
    static void Inserted(const QString &table, const QString &keyColumn, const QVariant &key,
                         const TDBParameters &values);
    // Reads the rows again and writes their history.
    void Record();
    // The history rows between two images of one row (either may be empty).
    static QVector<RChange> Differences(const QString &table, const QString &keyColumn, const TRowImage &before,
                                        const TRowImage &after);

private:
    TRowWatch(const QString &table, const QString &keyColumn) : m_table(table), m_key(keyColumn) {}
    QHash<QString, TRowImage> read(const QString &where, const TDBParameters &params) const;
    QString m_table, m_key;
    QList<QVariant> m_keys;               // as given or read
    QHash<QString, TRowImage> m_before;   // by key text
};

// Runs write (which returns what it returns) in one transaction with the history of the row
// keyed key of table.
template <typename Fn>
auto WatchedWrite(const QString &table, const QString &keyColumn, const QVariant &key, Fn &&write) -> decltype(write())
{
    return InTransaction([&] {
        TRowWatch watch(table, keyColumn, key);
        if constexpr (std::is_void_v<decltype(write())>) {
            write();
            watch.Record();
        } else {
            auto result = write();
            watch.Record();
            return result;
        }
    });
}
