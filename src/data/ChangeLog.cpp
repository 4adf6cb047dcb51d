#include "data/ChangeLog.h"

#include "data/engine/RowLoader.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "session/Operator.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlRecord>
#include <algorithm>

QStringList ChangeAction::All()
{
    return {Insert, Update, Delete, Login, LoginFailed, Export, Print, Restore, Clear};
}

namespace {

// Columns of the schema by lower-case table and column name, as the schema spells them.
const QHash<QString, QHash<QString, QString>> &schemaColumns()
{
    static const QHash<QString, QHash<QString, QString>> map = [] {
        QHash<QString, QHash<QString, QString>> out;
        static const QRegularExpression table(QStringLiteral("create\\s+table\\s+(\\w+)\\s*\\(([^;]*)\\)\\s*;"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression column(QStringLiteral("^\\s*(\\w+)\\s+\\w"));
        auto it = table.globalMatch(TSchema::TablesScript());
        while (it.hasNext()) {
            const auto m = it.next();
            QHash<QString, QString> &cols = out[m.captured(1).toLower()];
            for (const QString &line : m.captured(2).split(QLatin1Char('\n'))) {
                const auto c = column.match(line);
                if (c.hasMatch())
                    cols.insert(c.captured(1).toLower(), c.captured(1));
            }
        }
        return out;
    }();
    return map;
}

// Passwords are never copied into the history, not even as hashes.
bool secretColumn(const QString &lowerName) { return lowerName == QLatin1String("password"); }

QVariant shownValue(const QString &lowerName, const QVariant &v)
{
    if (secretColumn(lowerName))
        return v.isNull() ? QVariant() : QVariant(QStringLiteral("******"));
    return TChangeLog::ValueText(v);
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return TChangeLog::ValueText(a) == TChangeLog::ValueText(b);
}

QString keyText(const QVariant &key)
{
    const QVariant t = TChangeLog::ValueText(key);
    return t.toString();
}

// Which employee a row is about: its EmpId, or its own key in the employee table.
QVariant empOf(const QString &table, const QString &keyColumn, const TRowImage &row)
{
    QVariant v = row.value(QStringLiteral("empid"));
    if (v.isNull() && table.compare(QLatin1String("employee"), Qt::CaseInsensitive) == 0)
        v = row.value(keyColumn.toLower());
    if (v.isNull())
        v = row.value(QStringLiteral("trnempid"));   // training records name their employee so
    return v.isNull() ? QVariant() : QVariant(VarToInt(v));
}

// Rows per insert statement, each with placeholders of its own: a name repeated in one
// statement makes the file engine's driver look every placeholder up by name along the
// statement's list, so the time and the operator are bound again for every row.
constexpr int PerRow = 10;
constexpr int Chunk = 25;
// From this many rows on the server takes them as one bulk load.
constexpr int ManyRows = 100;

QString insertText(int rows)
{
    QString values;
    for (int r = 0; r < rows; ++r)
        values += QStringLiteral("%1(:i%2, :w%2, :l%2, :t%2, :r%2, :e%2, :f%2, :o%2, :n%2, :a%2)")
                      .arg(r == 0 ? QString() : QStringLiteral(", "))
                      .arg(r);
    return QStringLiteral("insert into changelog(Id, At, LoginId, TableName, RecordId, EmpId, Field, OldValue, NewValue, "
                          "Action) values ") + values;
}

// The placeholder names of the rows of a statement, made once: names[r * PerRow + k].
const QStringList &placeholderNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (int r = 0; r < Chunk; ++r)
            for (const char c : {'i', 'w', 'l', 't', 'r', 'e', 'f', 'o', 'n', 'a'})
                out << QLatin1Char(c) + QString::number(r);
        return out;
    }();
    return names;
}

QString clipped(const QString &s, int n) { return s.size() > n ? s.left(n) : s; }

// The identifying columns in lower case, as row images name them.
const QStringList &identifyingLower()
{
    static const QStringList cols = [] {
        QStringList out;
        for (const QString &c : TChangeLog::IdentifyingColumns())
            out << c.toLower();
        return out;
    }();
    return cols;
}

// Whether the value of a column (named as a statement's parameter, any letter case) goes into
// the history of a new row: an identifying column or one that names the employee. Writers
// name their parameters the same way row after row, so each name is judged once.
bool recordedOnInsert(const QString &name)
{
    thread_local QHash<QString, bool> known;
    const auto it = known.constFind(name);
    if (it != known.constEnd())
        return *it;
    const QString lower = name.toLower();
    const bool recorded = lower == QLatin1String("empid") || lower == QLatin1String("trnempid")
                          || identifyingLower().contains(lower);
    known.insert(name, recorded);
    return recorded;
}

} // namespace

QString TChangeLog::ColumnName(const QString &table, const QString &column)
{
    const auto t = schemaColumns().constFind(table.toLower());
    if (t == schemaColumns().cend())
        return column;
    return t->value(column.toLower(), column);
}

const QStringList &TChangeLog::IdentifyingColumns()
{
    static const QStringList cols = {
        QStringLiteral("Code"),        QStringLiteral("Name"),      QStringLiteral("LoginId"),
        QStringLiteral("Subject"),     QStringLiteral("Title"),     QStringLiteral("AcountName"),
        QStringLiteral("FieldLabel"),  QStringLiteral("ItemName"),  QStringLiteral("ContractType"),
        QStringLiteral("ContractNo"),  QStringLiteral("YearX"),     QStringLiteral("MonthX"),
        QStringLiteral("DeptId"),      QStringLiteral("AccountId"), QStringLiteral("AcountId"),
    };
    return cols;
}

QVariant TChangeLog::ValueText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeText(v.toDateTime());
    case QMetaType::QDate:
        return DateTimeText(WallClock(v.toDate()));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QStringLiteral("(%1 字节)").arg(v.toByteArray().size());
    default:
        return v.toString();
    }
}

namespace {
QVector<RChange> *batch = nullptr;   // rows kept back by Batched
}

void TChangeLog::Batched(const std::function<void()> &write)
{
    if (batch) {   // within another: that one writes them
        write();
        return;
    }
    QVector<RChange> rows;
    batch = &rows;
    try {
        write();
    } catch (...) {
        batch = nullptr;
        throw;
    }
    batch = nullptr;
    Write(rows);
}

void TChangeLog::Write(const QVector<RChange> &rows, const QString &loginId)
{
    if (rows.isEmpty())
        return;
    if (batch && loginId.isEmpty()) {
        *batch += rows;
        return;
    }
    const QString who = loginId.isEmpty() ? CurrentOperator.LoginId : loginId;
    const QDateTime at = QDateTime::currentDateTime();
    InTransaction([&] {
        Session.LockTable(QStringLiteral("changelog"));
        qint64 next = VarToInt64(Session.SelectValue(QStringLiteral("select max(Id) from changelog"))) + 1;
        if (rows.size() >= ManyRows && !Session.Dialect().FileDatabase()) {
            // Many rows (a whole sheet saved) in one stream to the server.
            TRowLoader load(Session, QStringLiteral("changelog"),
                            {QStringLiteral("Id"), QStringLiteral("At"), QStringLiteral("LoginId"), QStringLiteral("TableName"),
                             QStringLiteral("RecordId"), QStringLiteral("EmpId"), QStringLiteral("Field"),
                             QStringLiteral("OldValue"), QStringLiteral("NewValue"), QStringLiteral("Action")},
                            {QMetaType::LongLong, QMetaType::QDateTime, QMetaType::QString, QMetaType::QString,
                             QMetaType::QString, QMetaType::Int, QMetaType::QString, QMetaType::QString,
                             QMetaType::QString, QMetaType::QString});
            QList<QVariant> row(PerRow);
            row[1] = at;
            row[2] = who;
            for (const RChange &c : rows) {
                row[0] = next++;
                row[3] = c.Table;
                row[4] = clipped(c.RecordId, 50);
                row[5] = c.EmpId.isNull() ? QVariant() : QVariant(VarToInt(c.EmpId));
                row[6] = clipped(c.Field, 50);
                row[7] = c.OldValue.isNull() ? QVariant() : QVariant(c.OldValue.toString());
                row[8] = c.NewValue.isNull() ? QVariant() : QVariant(c.NewValue.toString());
                row[9] = c.Action;
                load.Add(row);
            }
            load.Finish();
            return;
        }
        const QStringList &names = placeholderNames();
        // The time as the statement would bind it, made once for all rows.
        const QVariant when(DateTimeText(at)), login(who);
        QString texts[Chunk + 1];
        for (qsizetype first = 0; first < rows.size(); first += Chunk) {
            const int n = int(std::min<qsizetype>(Chunk, rows.size() - first));
            QString &text = texts[n];
            if (text.isEmpty())
                text = insertText(n);
            TDBParameters p;
            p.reserve(n * PerRow);
            for (int r = 0; r < n; ++r) {
                const RChange &c = rows[first + r];
                const QString *name = names.constData() + r * PerRow;
                p << MakeParam(name[0], next++) << MakeParam(name[1], when) << MakeParam(name[2], login)
                  << MakeParam(name[3], c.Table)
                  << MakeParam(name[4], clipped(c.RecordId, 50))
                  << MakeParam(name[5], c.EmpId.isNull() ? QVariant() : QVariant(VarToInt(c.EmpId)))
                  << MakeParam(name[6], clipped(c.Field, 50))
                  << MakeParam(name[7], c.OldValue.isNull() ? QVariant() : QVariant(c.OldValue.toString()))
                  << MakeParam(name[8], c.NewValue.isNull() ? QVariant() : QVariant(c.NewValue.toString()))
                  << MakeParam(name[9], c.Action);
            }
            Session.Execute(text, p);
        }
    });
}

void TChangeLog::Event(const QString &action, const QString &table, const QString &what, const QVariant &empId,
                       const QString &loginId)
{
    Write({RChange{table, QString(), empId, QString(), QVariant(), what.isEmpty() ? QVariant() : QVariant(what), action}},
          loginId);
}

void TChangeLog::Exported(const QString &what, const QString &file, int rows)
{
    // Grids and previews of data not read from the database (nothing connected) leave no row.
    if (!Session.Connected())
        return;
    QString text = what.isEmpty() ? file : what + QStringLiteral(": ") + file;
    if (rows >= 0)
        text += QStringLiteral(" (%1 行)").arg(rows);
    Event(ChangeAction::Export, QString(), text);
}

void TChangeLog::Printed(const QString &what)
{
    if (Session.Connected())
        Event(ChangeAction::Print, QString(), what);
}

// ---- TRowWatch -----------------------------------------------------------------------------------

TRowWatch::TRowWatch(const QString &table, const QString &keyColumn, const QVariant &key)
    : m_table(table), m_key(keyColumn)
{
    m_keys << key;
    m_before = read(QStringLiteral("%1=:WatchKey").arg(keyColumn), {MakeParam(QStringLiteral("WatchKey"), key)});
}

TRowWatch::TRowWatch(const QString &table, const QString &keyColumn, const QString &where, const TDBParameters &params)
    : m_table(table), m_key(keyColumn)
{
    m_before = read(where, params);
    const QString k = keyColumn.toLower();
    for (const TRowImage &row : std::as_const(m_before))
        m_keys << row.value(k);
    std::sort(m_keys.begin(), m_keys.end(), [](const QVariant &a, const QVariant &b) {
        return QVariant::compare(a, b) == QPartialOrdering::Less;
    });
}

void TRowWatch::Inserted(const QString &table, const QString &keyColumn, const QVariant &key)
{
    TRowWatch watch(table, keyColumn);
    watch.m_keys << key;
    watch.Record();
}

void TRowWatch::Inserted(const QString &table, const QString &keyColumn, const QVariant &key,
                         const TDBParameters &values)
{
    // The row as it reads back: a null text and an invalid date are stored as NULL. Of a new
    // row only the key and the identifying fields (and whose employee it is) are recorded, so
    // only those values are taken.
    TRowImage row;
    for (const TDBParameter &p : values) {
        if (!recordedOnInsert(p.Name))
            continue;
        QVariant v = p.Value;
        if ((v.typeId() == QMetaType::QString && v.toString().isNull())
            || (v.typeId() == QMetaType::QDate && !v.toDate().isValid())
            || (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid()))
            v = QVariant();
        row.insert(p.Name.toLower(), v);
    }
    row.insert(keyColumn.toLower(), key);
    TChangeLog::Write(Differences(table, keyColumn, {}, row));
}

void TRowWatch::AddKey(const QVariant &key)
{
    for (const QVariant &k : std::as_const(m_keys))
        if (keyText(k) == keyText(key))
            return;
    m_keys << key;
}

QHash<QString, TRowImage> TRowWatch::read(const QString &where, const TDBParameters &params) const
{
    QHash<QString, TRowImage> out;
    QSqlQuery q = Session.Select(QStringLiteral("select * from %1 where %2").arg(m_table, where), params);
    const QString key = m_key.toLower();
    while (q.next()) {
        const QSqlRecord rec = q.record();
        TRowImage row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i).toLower(), rec.value(i));
        out.insert(keyText(row.value(key)), row);
    }
    return out;
}

void TRowWatch::Record()
{
    QHash<QString, TRowImage> after;
    // Keys travel as parameters of the type they were read or given with, a chunk at a time.
    for (qsizetype first = 0; first < m_keys.size(); first += 200) {
        QStringList names;
        TDBParameters p;
        for (qsizetype i = first; i < std::min<qsizetype>(first + 200, m_keys.size()); ++i) {
            const QString name = QStringLiteral("k%1").arg(i - first);
            names << QLatin1Char(':') + name;
            p << MakeParam(name, m_keys[i]);
        }
        const auto part = read(QStringLiteral("%1 in (%2)").arg(m_key, names.join(QLatin1Char(','))), p);
        for (auto it = part.cbegin(); it != part.cend(); ++it)
            after.insert(it.key(), it.value());
    }
    QVector<RChange> rows;
    for (const QVariant &k : std::as_const(m_keys))
        rows += Differences(m_table, m_key, m_before.value(keyText(k)), after.value(keyText(k)));
    TChangeLog::Write(rows);
}

QVector<RChange> TRowWatch::Differences(const QString &table, const QString &keyColumn, const TRowImage &before,
                                        const TRowImage &after)
{
    QVector<RChange> out;
    if (before.isEmpty() && after.isEmpty())
        return out;
    const TRowImage &row = after.isEmpty() ? before : after;
    const QString key = keyColumn.toLower();
    const QString recordId = keyText(row.value(key));
    const QVariant emp = empOf(table, keyColumn, row);
    const QString tableName = table.toLower();
    auto add = [&](const QString &col, const QVariant &oldV, const QVariant &newV, const QString &action) {
        out << RChange{tableName, recordId, emp, TChangeLog::ColumnName(table, col), shownValue(col, oldV),
                       shownValue(col, newV), action};
    };
    if (before.isEmpty() || after.isEmpty()) {
        // A new or deleted row: its key and the fields that tell it apart.
        const bool inserted = before.isEmpty();
        const QString action = inserted ? ChangeAction::Insert : ChangeAction::Delete;
        QStringList cols{key};
        for (const QString &c : identifyingLower())
            if (c != key && !row.value(c).isNull())
                cols << c;
        for (const QString &c : cols)
            add(c, inserted ? QVariant() : row.value(c), inserted ? row.value(c) : QVariant(), action);
        return out;
    }
    // Columns in a fixed (alphabetical) order, the same on both engines.
    QStringList cols = after.keys();
    std::sort(cols.begin(), cols.end());
    for (const QString &c : cols)
        if (!sameValue(before.value(c), after.value(c)))
            add(c, before.value(c), after.value(c), ChangeAction::Update);
    return out;
}
