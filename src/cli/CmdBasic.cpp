// init and query: creating a database and reading it.
#include "CliCommand.h"

#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"

#include <QRegularExpression>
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

// Only a single select runs; the connection is also switched to read-only for it.
bool isSingleSelect(const QString &sql)
{
    static const QRegularExpression head(QStringLiteral("^\\s*(select|with)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!head.match(sql).hasMatch())
        return false;
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return TSchema::SplitStatements(s).size() == 1;
}

QString cell(const QVariant &v)
{
    QString s = VarToStr(v);
    s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

int runQuery(TCliContext &ctx)
{
    if (ctx.args.size() != 1) {
        CliErr(QStringLiteral("用法: orgbook-cli query \"SELECT ...\"\n"));
        return 2;
    }
    const QString sql = ctx.args.first();
    if (!isSingleSelect(sql)) {
        CliErr(QStringLiteral("只允许一条 SELECT 查询语句.\n"));
        return 2;
    }
    Session.BeginTrans();
    try {
        Session.Execute(Session.IsSqlServer() ? QStringLiteral("set transaction read only")
                                              : QStringLiteral("pragma query_only = 1"));
        QSqlQuery q = Session.Select(sql);
        const QSqlRecord rec = q.record();
        QStringList header;
        for (int i = 0; i < rec.count(); ++i)
            header << rec.fieldName(i);
        CliOut(header.join(QLatin1Char('\t')) + QLatin1Char('\n'));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < rec.count(); ++i)
                row << cell(q.value(i));
            CliOut(row.join(QLatin1Char('\t')) + QLatin1Char('\n'));
        }
    } catch (...) {
        if (!Session.IsSqlServer())
            Session.Execute(QStringLiteral("pragma query_only = 0"));
        Session.RollbackTrans();
        throw;
    }
    if (!Session.IsSqlServer())
        Session.Execute(QStringLiteral("pragma query_only = 0"));
    Session.RollbackTrans();
    return 0;
}

TCliRegistrar regInit({QStringLiteral("init"), QStringLiteral("init                 create a database with the schema and shipped rows (never overwrites)"),
                       false, false, runInit});
TCliRegistrar regQuery({QStringLiteral("query"), QStringLiteral("query \"SELECT ...\"   run one read-only query; prints a header and tab-separated rows"),
                        true, false, runQuery});

} // namespace
