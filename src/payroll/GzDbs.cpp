#include "payroll/GzDbs.h"

#include "data/hxLib.h"
#include "data/engine/RowLoader.h"
#include "data/engine/SqlDialect.h"
#include "session/Operator.h"

#include <algorithm>

namespace {
struct TRollBack {};
}

bool AllOrNothing(const std::function<bool()> &fn)
{
    try {
        InTransaction([&] {
            if (!fn())
                throw TRollBack{};
        });
        return true;
    } catch (const TRollBack &) {
        return false;
    }
}

bool ExecuteOne(const QString &sql, const TDBParameters &params)
{
    return Session.Execute(sql, params) == 1;
}

namespace {

// The server: the rows go by COPY into a temporary table, and one update joins it by key (one
// statement for the whole set instead of one per chunk, each parsed and planned anew).
int updateFromLoadedRows(const QString &table, const QString &key, const QStringList &columns, const QStringList &types,
                         const std::vector<QVariantList> &rows)
{
    const TSqlDialect &d = Session.Dialect();
    // In the session's own schema of temporary tables, never one of the database's.
    const QString loaded = QStringLiteral("pg_temp.setwise_rows");
    QStringList defs{QStringLiteral("%1 %2").arg(key, d.MapDdlTypes(types.value(0)))};
    QList<QMetaType::Type> metaTypes{QMetaType::Int};
    QString assign;
    for (int c = 0; c < columns.size(); ++c) {
        const QString type = types.value(c + 1).toLower();
        defs << QStringLiteral("%1 %2").arg(columns.at(c), d.MapDdlTypes(type));
        metaTypes << (type == u"integer" ? QMetaType::Int : type == u"float" ? QMetaType::Double : QMetaType::QString);
        assign += QStringLiteral("%1%2=src.%2").arg(c == 0 ? QString() : QStringLiteral(", "), columns.at(c));
    }
    Session.Execute(QStringLiteral("drop table if exists %1").arg(loaded));
    Session.Execute(QStringLiteral("create temporary table %1 (%2)").arg(loaded, defs.join(QStringLiteral(", "))));
    TRowLoader load(Session, loaded, QStringList{key} + columns, metaTypes);
    for (const QVariantList &row : rows)
        load.Add(row);
    load.Finish();
    const int changed = Session.Execute(QStringLiteral("update %1 set %2 from %3 src where %1.%4=src.%4").arg(table, assign, loaded, key));
    Session.Execute(QStringLiteral("drop table %1").arg(loaded));
    return changed;
}

} // namespace

int UpdateRowsSetwise(const QString &table, const QString &key, const QStringList &columns, const QStringList &types,
                      const std::vector<QVariantList> &rows)
{
    if (!Session.Dialect().FileDatabase())
        return updateFromLoadedRows(table, key, columns, types, rows);
    // Ten rows a statement: a tenth of the round trips, and the server still finds each row by
    // its key (larger chunks measured no faster on either engine).
    constexpr size_t Chunk = 10;
    const TSqlDialect &d = Session.Dialect();
    // The values list names its columns column1, column2 ... on both engines. The first row's
    // values are cast to the columns' types, which gives the whole list its types (a column
    // of nulls included).
    QString select = QStringLiteral("column1 as ") + key;
    QString assign;
    for (int c = 0; c < columns.size(); ++c) {
        select += QStringLiteral(", column%1 as %2").arg(c + 2).arg(columns.at(c));
        assign += QStringLiteral("%1%2=src.%2").arg(c == 0 ? QString() : QStringLiteral(", "), columns.at(c));
    }
    QStringList mapped;
    for (const QString &t : types)
        mapped << d.MapDdlTypes(t);
    // The placeholder names and the statement of a full chunk are made once: only the last,
    // shorter chunk has a text of its own.
    const size_t width = size_t(columns.size()) + 1;
    std::vector<QString> names;
    names.reserve(Chunk * width);
    for (size_t r = 0; r < Chunk; ++r)
        for (size_t c = 0; c < width; ++c)
            names.push_back(QStringLiteral("v%1_%2").arg(r).arg(c));
    auto statement = [&](size_t n) {
        QString values;
        for (size_t r = 0; r < n; ++r) {
            values += r == 0 ? QStringLiteral("(") : QStringLiteral(", (");
            for (size_t c = 0; c < width; ++c) {
                const QString &name = names[r * width + c];
                if (c > 0)
                    values += QStringLiteral(", ");
                values += r == 0 ? QStringLiteral("cast(:%1 as %2)").arg(name, mapped.value(int(c))) : QLatin1Char(':') + name;
            }
            values += QLatin1Char(')');
        }
        return QStringLiteral("update %1 set %2 from (select %3 from (values %4) v) src where %1.%5=src.%5")
            .arg(table, assign, select, values, key);
    };
    const QString full = statement(Chunk);
    int changed = 0;
    for (size_t first = 0; first < rows.size(); first += Chunk) {
        const size_t n = std::min(Chunk, rows.size() - first);
        TDBParameters params;
        params.reserve(int(n * width));
        for (size_t r = 0; r < n; ++r) {
            const QVariantList &row = rows[first + r];
            for (size_t c = 0; c < width && c < size_t(row.size()); ++c)
                params.append(MakeParam(names[r * width + c], row.at(int(c))));
        }
        changed += Session.Execute(n == Chunk ? full : statement(n), params);
    }
    return changed;
}

void LockTable(const QString &table) { Session.LockTable(table); }

bool MonthLockedNow(int year, int month)
{
    LockTable(QStringLiteral("gz_month"));
    return VarToBool(Session.SelectValue(
        QStringLiteral("select Locked from gz_month where YearX=:YearX and MonthX=:MonthX"),
        {MakeParam(QStringLiteral("YearX"), year), MakeParam(QStringLiteral("MonthX"), month)}));
}

void ShowMonthLocked(int year, int month)
{
    // The message box adds the leading line break and a tab; the text keeps its second tab.
    InfoMessage(QStringLiteral("对不起, %1年%2月工资数据已锁定.\t").arg(year).arg(month));
}

QString PayrollRightsCondition(const QString &deptColumn, TDBParameters &params)
{
    const QString login = CurrentOperator.LoginId;
    if (login == QLatin1String("sa"))
        return {};
    params.append(MakeParam(QStringLiteral("RightsLoginA"), login));
    params.append(MakeParam(QStringLiteral("RightsLoginB"), login));
    return QStringLiteral(" and (exists (select 1 from gz_operatorights r where r.LoginId=:RightsLoginA and r.AllDepts=%1)"
                          " or %2 in (select DeptId from gz_operatordepts where LoginId=:RightsLoginB))")
        .arg(Session.Dialect().BoolLiteral(true), deptColumn);
}
