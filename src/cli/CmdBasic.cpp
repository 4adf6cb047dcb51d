// init and query: creating a database and reading it.
#include "CliCommand.h"

#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/engine/SqlTranslate.h"
#include "data/engine/SqliteFunctions.h"
#include "data/hxLib.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>

namespace {

int runInit(TCliContext &ctx)
{
    if (ctx.dbFile.isEmpty()) {
        // A server database: connecting creates the schema in an empty database.
        if (!Session.Connect(ctx.connectionString))
            return 1;
        CliOut(QStringLiteral("数据库已就绪 (版本 %1)\n").arg(TSchema::StoredVersion(Session)));
        return 0;
    }
    QString err;
    if (!CreateDatabaseFile(ctx.dbFile, &err)) {
        CliErr(err + QLatin1Char('\n'));
        return 1;
    }
    CliOut(QStringLiteral("已创建数据库 %1\n").arg(ctx.dbFile));
    return 0;
}

QString cell(const QVariant &v)
{
    QString s = VarToStr(v);
    s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

// The engine, not a scan of the text, decides what runs: the text must prepare as exactly one
// statement that returns rows and only reads, and it runs on a connection switched to
// read-only, bounded by the program's statement time-out.
int runQuery(TCliContext &ctx)
{
    const QString sql = ctx.args.first();
    const TSqlDialect &dialect = Session.Dialect();
    const QString why = dialect.CheckReadOnlyQuery(Session.Connection(), Session.Translate(sql));
    if (!why.isEmpty()) {
        CliErr(QStringLiteral("只允许一条 SELECT 查询语句. (%1)\n").arg(why));
        return 2;
    }
    dialect.BeginReadOnly(Session.Connection());
    auto end = qScopeGuard([&] {
        if (Session.Connected())
            dialect.EndReadOnly(Session.Connection());
    });
    // Rows of the embedded engine are computed while they are read.
    TStatementDeadline deadline(Session.CommandTimeout());
    QSqlQuery q = Session.Select(sql);
    const QSqlRecord rec = q.record();
    QStringList header;
    for (int i = 0; i < rec.count(); ++i)
        header << SqlWrittenName(sql, rec.fieldName(i));   // the server gives them in lower case
    CliOut(header.join(QLatin1Char('\t')) + QLatin1Char('\n'));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < rec.count(); ++i)
            row << cell(q.value(i));
        CliOut(row.join(QLatin1Char('\t')) + QLatin1Char('\n'));
    }
    if (q.lastError().isValid()) {
        const QString msg = deadline.Expired() ? QStringLiteral("查询超过 %1 秒,已被中止.").arg(Session.CommandTimeout())
                                               : DriverErrorText(q.lastError(), QStringLiteral("查询失败."));
        CliErr(msg + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}

TCliRegistrar regInit({QStringLiteral("init"), QStringLiteral("init                 create a database with the schema and shipped rows (never overwrites)"),
                       false, false, runInit, [](const QStringList &args) { return args.isEmpty(); }});
TCliRegistrar regQuery({QStringLiteral("query"), QStringLiteral("query \"SELECT ...\"   run one read-only query; prints a header and tab-separated rows"),
                        true, false, runQuery, [](const QStringList &args) { return args.size() == 1; }});

} // namespace
