#include "system/DatabaseCopy.h"

#include "data/engine/Database.h"
#include "data/engine/DirectRows.h"
#include "data/engine/RowLoader.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// Tables a new database already fills (seed rows); a target may hold these and still count
// as empty.
const QStringList &seededTables()
{
    static const QStringList t = {QStringLiteral("operator"), QStringLiteral("keyvalue"), QStringLiteral("options"),
                                  QStringLiteral("backup"), QStringLiteral("agecount"), QStringLiteral("gz_taxrate"),
                                  QStringLiteral("gz_bankformat")};
    return t;
}

QStringList userTables(TDatabase &db)
{
    QStringList t = TSchema::TableNames(db);
    t.removeAll(QStringLiteral("sysversion"));
    std::sort(t.begin(), t.end());
    return t;
}

// Column names sorted (lower case), so both engines list them alike.
QStringList columnsOf(TDatabase &db, const QString &table, QSqlRecord *rec = nullptr)
{
    const QSqlRecord r = db.Connection().record(table);
    QStringList cols;
    for (int i = 0; i < r.count(); ++i)
        cols << r.fieldName(i).toLower();
    std::sort(cols.begin(), cols.end());
    if (rec)
        *rec = r;
    return cols;
}

// A number as QByteArray::number(d, 'g', 15) writes it. Most stored amounts have few digits:
// their shortest exact text is already that text, and is found much faster.
void appendG15(QByteArray &out, double d)
{
    const double a = std::fabs(d);
    if (a >= 1e-4 && a < 1e15) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        if (r.ec == std::errc()) {
            int digits = 0;
            bool significant = false;
            for (const char *p = buf; p != r.ptr; ++p) {
                if (*p < '0' || *p > '9')
                    continue;
                significant = significant || *p != '0';
                digits += significant ? 1 : 0;
            }
            if (digits <= 15) {
                out.append(buf, r.ptr - buf);
                return;
            }
        }
    }
    out += QByteArray::number(d, 'g', 15);
}

// One cell as text that both engines give alike for the same stored value.
void appendCell(QByteArray &out, const QVariant &v, QMetaType::Type columnType)
{
    // An empty text counts as NULL: where a number or a date belongs the file engine keeps it
    // for "none" (its date columns read as text), and the server can only store NULL there.
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
        out += "\x01N";
    } else if (columnType == QMetaType::Bool) {
        out += VarToBool(v) ? "1" : "0";
    } else if (columnType == QMetaType::Double || v.typeId() == QMetaType::Double) {
        appendG15(out, v.toDouble());
    } else if (v.typeId() == QMetaType::QDateTime) {
        out += DateTimeText(v.toDateTime()).toUtf8();
    } else if (v.typeId() == QMetaType::QByteArray) {
        out += v.toByteArray();
    } else {
        out += v.toString().toUtf8();
    }
    out += '\x1f';
}

quint64 fnv1a(const QByteArray &b)
{
    quint64 h = 1469598103934665603ULL;
    for (char c : b) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return h;
}

RTableSum summarize(TDatabase &db, const QString &table)
{
    QSqlRecord rec;
    const QStringList cols = columnsOf(db, table, &rec);
    QList<QMetaType::Type> types;
    QStringList quoted;
    for (const QString &c : cols) {
        types << QMetaType::Type(rec.field(rec.indexOf(c)).metaType().id());
        quoted << QStringLiteral("[%1]").arg(c);
    }
    RTableSum s;
    s.Table = table;
    QSqlQuery q = db.Select(QStringLiteral("select %1 from %2").arg(quoted.join(QLatin1Char(',')), table));
    const std::unique_ptr<TDirectRows> direct = TDirectRows::For(q);
    QByteArray row;
    while (direct ? direct->Next() : q.next()) {
        row.clear();
        for (int i = 0; i < cols.size(); ++i)
            appendCell(row, direct ? direct->Value(i) : q.value(i), types.at(i));
        s.Checksum += fnv1a(row);
        ++s.Rows;
    }
    return s;
}

// A table the target lacks (the salary tables of the account sets): created with the
// source's columns in the neutral type words.
void createLike(TDatabase &from, TDatabase &to, const QString &table)
{
    QSqlRecord rec;
    columnsOf(from, table, &rec);
    const QSqlIndex pk = from.Connection().primaryIndex(table);
    QStringList defs;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        QString type;
        switch (f.metaType().id()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong: type = QStringLiteral("integer"); break;
        case QMetaType::Double: type = QStringLiteral("float"); break;
        case QMetaType::Bool: type = QStringLiteral("boolean"); break;
        case QMetaType::QByteArray: type = QStringLiteral("blob"); break;
        case QMetaType::QDateTime: case QMetaType::QDate: type = QStringLiteral("datetime"); break;
        default: type = f.length() > 0 ? QStringLiteral("varchar(%1)").arg(f.length()) : QStringLiteral("text");
        }
        QString def = QStringLiteral("%1 %2").arg(f.name().toLower(), type);
        if (pk.count() == 1 && pk.fieldName(0).compare(f.name(), Qt::CaseInsensitive) == 0)
            def += QStringLiteral(" primary key");
        defs << def;
    }
    to.Execute(to.Dialect().MapDdlTypes(QStringLiteral("create table %1 (%2)").arg(table, defs.join(QStringLiteral(", ")))));
    if (TSchema::IsSalaryTable(table))
        to.Execute(TSchema::SalaryTableIndexSql(table));
}

// A stored empty binary (a photo of no bytes) stays empty: the drivers read it as a null
// QByteArray, which they would bind as NULL.
QByteArray exactBytes(const QByteArray &b)
{
    return b.isNull() ? QByteArray("") : b;
}

// Copies the rows of one table and returns the source's sum, taken from the same rows as they
// were read (the source is read once).
RTableSum copyTable(TDatabase &from, TDatabase &to, const QString &table, const QString &step, const TDatabaseCopy::TProgress &progress)
{
    QSqlRecord source, target;
    const QStringList sourceCols = columnsOf(from, table, &source);
    const QStringList targetCols = columnsOf(to, table, &target);
    RTableSum sum;
    sum.Table = table;
    if (sourceCols.isEmpty())
        return sum;
    // Every column of the source is read for its sum; those the target has are copied.
    QStringList names, cols;
    QList<QMetaType::Type> sourceTypes, types;
    QList<int> copied;
    for (int i = 0; i < sourceCols.size(); ++i) {
        const QString &c = sourceCols.at(i);
        names << QStringLiteral("[%1]").arg(c);
        sourceTypes << QMetaType::Type(source.field(source.indexOf(c)).metaType().id());
        if (targetCols.contains(c)) {
            cols << c;
            copied << i;
            types << QMetaType::Type(target.field(target.indexOf(c)).metaType().id());
        }
    }
    const bool sqliteTarget = to.Dialect().FileDatabase();
    std::optional<TRowLoader> loader;
    if (!cols.isEmpty())
        loader.emplace(to, table, cols, types);
    QSqlQuery q = from.Select(QStringLiteral("select %1 from %2").arg(names.join(QLatin1Char(',')), table));
    // Read straight from the engine's result (the same values, without the driver's row cache).
    const std::unique_ptr<TDirectRows> direct = TDirectRows::For(q);
    QList<QVariant> read(sourceCols.size()), values(cols.size());
    QByteArray row;
    while (direct ? direct->Next() : q.next()) {
        row.clear();
        for (int i = 0; i < sourceCols.size(); ++i) {
            read[i] = direct ? direct->Value(i) : q.value(i);
            appendCell(row, read.at(i), sourceTypes.at(i));
        }
        sum.Checksum += fnv1a(row);
        ++sum.Rows;
        if (!loader)
            continue;
        for (int k = 0; k < cols.size(); ++k) {
            QVariant v = read.at(copied.at(k));
            const QMetaType::Type type = types.at(k);
            // The file engine lets an empty text stand in a number or date column; the
            // server takes only NULL there.
            if (v.isNull() || (type != QMetaType::QString && v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                v = QVariant(QMetaType(type));
            else if (type == QMetaType::Bool)
                v = sqliteTarget ? QVariant(VarToBool(v) ? 1 : 0) : QVariant(VarToBool(v));
            else if (type == QMetaType::QByteArray)
                v = exactBytes(v.toByteArray());
            values[k] = std::move(v);
        }
        loader->Add(values);
        if (sum.Rows % 5000 == 0 && progress)
            progress(QStringLiteral("%1 %2: %3 行").arg(step, table).arg(sum.Rows));
    }
    if (loader)
        loader->Finish();
    if (progress)
        progress(QStringLiteral("%1 %2: %3 行").arg(step, table).arg(sum.Rows));
    return sum;
}

} // namespace

QList<RTableSum> TDatabaseCopy::Summarize(TDatabase &db)
{
    QList<RTableSum> out;
    for (const QString &t : userTables(db))
        out << summarize(db, t);
    return out;
}

QString TDatabaseCopy::CheckEmptyTarget(TDatabase &to)
{
    for (const QString &t : userTables(to)) {
        if (t == u"operator") {
            if (VarToInt(to.SelectValue(QStringLiteral("select count(*) from operator where LoginId<>'sa'"))) > 0)
                return QStringLiteral("目标数据库不是空的(已有操作员),没有复制任何数据.");
            continue;
        }
        if (seededTables().contains(t))
            continue;
        const int rows = VarToInt(to.SelectValue(QStringLiteral("select count(*) from %1").arg(t)));
        if (rows > 0)
            return QStringLiteral("目标数据库不是空的(表 %1 有 %2 行),没有复制任何数据.").arg(t).arg(rows);
    }
    return QString();
}

QList<RTableSum> TDatabaseCopy::Copy(TDatabase &from, TDatabase &to, const TProgress &progress)
{
    const int vf = TSchema::StoredVersion(from), vt = TSchema::StoredVersion(to);
    if (vf != vt)
        throw EDatabaseError(QStringLiteral("两个数据库的版本不同(%1 / %2),没有复制任何数据.").arg(vf).arg(vt));
    const QString notEmpty = CheckEmptyTarget(to);
    if (!notEmpty.isEmpty())
        throw EDatabaseError(notEmpty);
    const QStringList tables = userTables(from);
    return InTransactionOn(to, [&] {
        const QStringList existing = userTables(to);
        for (const QString &t : existing)
            to.Execute(QStringLiteral("delete from %1").arg(t));
        QList<RTableSum> sums;
        int i = 0;
        for (const QString &t : tables) {
            ++i;
            if (!existing.contains(t))
                createLike(from, to, t);
            // The table's lookup indexes are built once its rows are in.
            const QStringList indexes = TRowLoader::DropIndexesForLoad(to, t);
            sums << copyTable(from, to, t, QStringLiteral("(%1/%2)").arg(i).arg(tables.size()), progress);
            for (const QString &index : indexes)
                to.Execute(index);
            // The comparison below, and the first work on the copy, are planned for its size.
            to.RefreshStatistics({t});
        }
        // Compared before the commit: a copy that differs is never left behind. The source's
        // sums are those of the rows as they were copied.
        if (progress)
            progress(QStringLiteral("核对"));
        const QString diff = Compare(sums, Summarize(to));
        if (!diff.isEmpty())
            throw EDatabaseError(QStringLiteral("复制后核对不一致: %1\r\n复制已撤销, 目标数据库没有改变.").arg(diff));
        return sums;
    });
}

QString TDatabaseCopy::Compare(const QList<RTableSum> &a, const QList<RTableSum> &b)
{
    QStringList bad;
    for (const RTableSum &x : a) {
        auto it = std::find_if(b.begin(), b.end(), [&](const RTableSum &y) { return y.Table == x.Table; });
        if (it == b.end())
            bad << QStringLiteral("%1 (缺少)").arg(x.Table);
        else if (it->Rows != x.Rows)
            bad << QStringLiteral("%1 (%2 / %3 行)").arg(x.Table).arg(x.Rows).arg(it->Rows);
        else if (it->Checksum != x.Checksum)
            bad << QStringLiteral("%1 (校验和不同)").arg(x.Table);
    }
    for (const RTableSum &y : b)
        if (std::none_of(a.begin(), a.end(), [&](const RTableSum &x) { return x.Table == y.Table; }))
            bad << QStringLiteral("%1 (多出)").arg(y.Table);
    return bad.join(QStringLiteral(", "));
}
