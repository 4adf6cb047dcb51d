// The translation step and the per-engine texts, without a database.
#include "data/engine/Database.h"
#include "data/engine/SqlDialect.h"
#include "data/engine/SqlTranslate.h"

#include <QSqlError>
#include <gtest/gtest.h>

namespace {

struct TranslateCase {
    const char *sql;
    const char *expected;
};

// Checks that a "top N" after select, or after select distinct, is removed and comes back as
// "limit N" at the end of the same select, whether at the top level or inside a parenthesized
// subquery, and that square brackets are removed or turned into double quotes.
TEST(Translate, TopAndBrackets)
{
    // The cases also show that a trailing ";" and newline are dropped, that words which only
    // contain "top" stay as they are, and that a name which cannot stand bare keeps its quotes. An
    // inner double quote is doubled, so [x"y] becomes "x""y".
    const TranslateCase cases[] = {
        {"select top 1 Name from employee order by Id desc", "select Name from employee order by Id desc limit 1"},
        {"SELECT TOP 10 * FROM employee", "SELECT * FROM employee limit 10"},
        {"select distinct top 3 Name from employee", "select distinct Name from employee limit 3"},
        {"select top 1 Name from employee order by Id;\n", "select Name from employee order by Id limit 1"},
        // the limit belongs to the select it follows, also inside parentheses
        {"select Name from employee where Id = (select top 1 Id from employee order by Id desc)",
         "select Name from employee where Id = (select Id from employee order by Id desc limit 1)"},
        {"select top 2 a from (select top 1 b from c order by b) x order by a",
         "select a from (select b from c order by b limit 1) x order by a limit 2"},
        {"update t set a = 1 where b in (select top 5 b from u where f(b) > 0)",
         "update t set a = 1 where b in (select b from u where f(b) > 0 limit 5)"},
        // words that only look like it
        {"select top from topics", "select top from topics"},
        {"select topx from t", "select topx from t"},
        {"select Id from desktop where Id = 1", "select Id from desktop where Id = 1"},
        // brackets: plain names, reserved words (quoted, lower case as created), other names
        {"select [Key], [Label], [List] from options order by [Key]", "select Key, Label, List from options order by Key"},
        {"select XRights from [operator] where [Note] = :Note", "select XRights from operator where Note = :Note"},
        {"select [Order], [USER] from t", "select \"order\", \"user\" from t"},
        {"select Name as [员工姓名] from employee", "select Name as 员工姓名 from employee"},
        {"select a as [Emp Name], b as [x\"y] from t", "select a as \"Emp Name\", b as \"x\"\"y\" from t"},
        // quoted text is left alone
        {"select 'select top 1 [x]' from t where a = 'it''s [y]'", "select 'select top 1 [x]' from t where a = 'it''s [y]'"},
        {"select top 1 a from t where b like '%(%' and c = ')'", "select a from t where b like '%(%' and c = ')' limit 1"},
        {"", ""},
    };
    // The input SQL is streamed after the assertion, so a failing case names its own statement.
    for (const auto &c : cases)
        EXPECT_EQ(TranslateTopAndBrackets(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

// Checks where the limit lands relative to trailing comments, and that comment text hides
// apostrophes and brackets from the translation. It also checks that each union branch with a top
// is wrapped as a derived table with its own limit.
TEST(Translate, CommentsAndUnions)
{
    // Wrapper aliases are numbered per wrapped branch, not per branch position. When only the
    // second branch has a top, its alias is top_1. Dollar-quoted, E-quoted and double-quoted text
    // keeps its apostrophes and brackets untouched.
    const TranslateCase cases[] = {
        // the limit goes before a trailing comment, which would otherwise swallow it
        {"select top 1 Name from employee -- newest first", "select Name from employee limit 1 -- newest first"},
        {"select top 1 Name from employee /* x */;", "select Name from employee limit 1 /* x */"},
        // an apostrophe inside a comment does not stop the translation of the rest
        {"select top 2 a -- it's\nfrom [t]", "select a -- it's\nfrom t limit 2"},
        {"select /* don't */ [Key] from t", "select /* don't */ Key from t"},
        {"select top 1 a /* nested /* ' */ still */ from t", "select a /* nested /* ' */ still */ from t limit 1"},
        // each branch of a union keeps its own limit
        {"select top 1 a from x union select top 2 b from y",
         "select * from (select a from x limit 1) as top_1 union select * from (select b from y limit 2) as top_2"},
        {"select a from x union all select top 3 b from y order by b",
         "select a from x union all select * from (select b from y order by b limit 3) as top_1"},
        {"select a from x union select b from y", "select a from x union select b from y"},
        // quoting forms of the server engine are opaque too
        {"select top 1 E'it\\'s [x]' from t", "select E'it\\'s [x]' from t limit 1"},
        {"select top 1 $q$ it's [x] $q$ from t", "select $q$ it's [x] $q$ from t limit 1"},
        {"select \"a'b\", [c] from t", "select \"a'b\", c from t"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranslateTopAndBrackets(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

// SplitSqlStatements cuts a script at semicolons that stand outside quotes and comments.
TEST(Translate, ScriptsSplitOutsideQuotesAndComments)
{
    // The ";" inside 'x;y', inside the line comment, inside the $$ block and inside the block
    // comment do not split. The comment text is dropped, and each piece comes back without its
    // surrounding spaces, giving three statements.
    EXPECT_EQ(SplitSqlStatements(QStringLiteral("a 'x;y'; -- c;d\nb $$ p; q $$;/* e; */ c")),
              (QStringList{QStringLiteral("a 'x;y'"), QStringLiteral("b $$ p; q $$"), QStringLiteral("c")}));
}

// The cases show that DriverErrorText prefers the database text. When that text is the phrase "not
// an error", in any case and with trailing spaces, it falls back to the driver text, and then to
// the given fallback text.
TEST(Dialect, ErrorTextNeverSaysNotAnError)
{
    // QSqlError takes the driver text first and the database text second. Here the database text
    // is the phrase, so the driver text is returned.
    EXPECT_EQ(DriverErrorText(QSqlError(QStringLiteral("Unable to fetch row"), QStringLiteral("not an error")), QStringLiteral("x")),
              QStringLiteral("Unable to fetch row"));
    // The driver text is empty and the database text differs from the phrase only in case and a
    // trailing space, so the fallback is returned.
    EXPECT_EQ(DriverErrorText(QSqlError(QString(), QStringLiteral("Not an error ")), QStringLiteral("语句执行失败.")),
              QStringLiteral("语句执行失败."));
    // When both texts are usable, the database text wins and the empty fallback is never used.
    EXPECT_EQ(DriverErrorText(QSqlError(QStringLiteral("d"), QStringLiteral("no such table: t")), QString()),
              QStringLiteral("no such table: t"));
}

// Only the SQLite dialect renames left( calls to leftstr. This holds in any case and with a space
// before the parenthesis, while "left join" and the quoted 'left(x)' are left as they are.
TEST(Translate, LeftCallsOnTheEmbeddedEngine)
{
    // Its parser reads "left" as the join word only; the function goes by another name there.
    const QString sql = QStringLiteral("select left(d.Code, len(d.Code) - 2), 'left(x)' from department d "
                                       "left join department p on LEFT (p.Code, 2) = [Code]");
    EXPECT_EQ(SqliteDialect().Translate(sql),
              QStringLiteral("select leftstr(d.Code, len(d.Code) - 2), 'left(x)' from department d "
                             "left join department p on leftstr (p.Code, 2) = Code"));
    // The PostgreSQL dialect adds nothing on top of the shared top-and-bracket translation for
    // this text.
    EXPECT_EQ(PostgresDialect().Translate(sql), TranslateTopAndBrackets(sql));
}

// The dialect is chosen by the provider of the connection string alone.
struct EngineCase {
    const char *connStr;
    bool server;
};

// The embedded engine is chosen only by the exact key "Provider" with the exact embedded provider
// value, in either position of the string. A value or key that differs in case, another provider,
// no provider or an empty string all give the server engine.
TEST(Dialect, ProviderDecidesTheEngine)
{
    const EngineCase cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/tmp/a.mdb", false},
        {"Data Source=/tmp/a.mdb;Provider=Microsoft.Jet.OLEDB.4.0", false},
        {"Provider=microsoft.jet.oledb.4.0;Data Source=/tmp/a.mdb", true},   // case matters
        {"provider=Microsoft.Jet.OLEDB.4.0;Data Source=/tmp/a.mdb", true},   // so does the key's
        {"Provider=SQLOLEDB.1;Data Source=db1", true},
        {"Data Source=/tmp/a.mdb", true},                                     // no provider
        {"", true},
    };
    for (const auto &c : cases) {
        TDatabase db;
        db.SetConnectionString(QString::fromUtf8(c.connStr));
        EXPECT_EQ(db.IsSqlServer(), c.server) << c.connStr;
        // Setting the connection string only picks the dialect; it never opens a connection.
        EXPECT_FALSE(db.Connected());
    }
}

// ConnStrValue returns the text after "key=" up to the next ";" or the end of the string. Values
// may hold spaces, slashes and non-ASCII characters.
TEST(Dialect, ConnectionStringValues)
{
    const QString jet = QStringLiteral(
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/srv/hr data/人事.mdb;Jet OLEDB:Database Password=pinecone;"
        "Persist Security Info=True");
    EXPECT_EQ(TDatabase::ConnStrValue(jet, QStringLiteral("Provider")), QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    EXPECT_EQ(TDatabase::ConnStrValue(jet, QStringLiteral("Data Source")), QStringLiteral("/srv/hr data/人事.mdb"));
    // the last item has no closing ";"
    EXPECT_EQ(TDatabase::ConnStrValue(jet, QStringLiteral("Persist Security Info")), QStringLiteral("True"));
    // first occurrence, matched case-sensitively
    EXPECT_EQ(TDatabase::ConnStrValue(jet, QStringLiteral("Password")), QStringLiteral("pinecone"));
    // A key that differs only in case is not found and gives a null string.
    EXPECT_EQ(TDatabase::ConnStrValue(jet, QStringLiteral("data source")), QString());
    EXPECT_EQ(TDatabase::ConnStrValue(QStringLiteral("Provider=SQLOLEDB.1;User ID=hr"), QStringLiteral("Data Source")),
              QString());
    // A key followed by nothing also gives a null string, so a caller cannot tell it apart from an
    // absent key.
    EXPECT_EQ(TDatabase::ConnStrValue(QStringLiteral("Provider=SQLOLEDB.1;Data Source="), QStringLiteral("Data Source")),
              QString());

    TDatabase db;
    // The data source holds a host and port joined by a comma. The comma stays in the value
    // because only ";" ends an item.
    db.SetConnectionString(QStringLiteral("Provider=SQLOLEDB.1;User ID=hr;Initial Catalog=hrdb;Data Source=10.0.0.5,5433"));
    EXPECT_EQ(db.Provider(), QStringLiteral("SQLOLEDB.1"));
    EXPECT_EQ(db.DataSourceValue(), QStringLiteral("10.0.0.5,5433"));
}

// The same helper calls on one object per engine return that engine's SQL fragments: date
// literals, the current time, age in years, day differences, the like operator, boolean literals,
// the lock statement and the Qt driver name.
TEST(Dialect, HelperTextsPerEngine)
{
    TDatabase jet, server;
    jet.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb"));
    server.SetConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Data Source=h"));
    const QDate day(2011, 12, 22);
    const QDateTime lateThatDay(day, QTime(23, 59));

    // Embedded: dates are text, so a date literal has the stored shape.
    EXPECT_EQ(jet.DateLiteral(day), QStringLiteral("'2011-12-22 00:00:00'"));
    // The time of day is dropped, so 23:59 on the same day gives the same midnight literal.
    EXPECT_EQ(jet.DateLiteral(lateThatDay), jet.DateLiteral(day));
    EXPECT_EQ(jet.NowExpr(), QStringLiteral("datetime('now','localtime')"));
    // Age is only the difference of the year numbers. Someone born in December 2000 counts as 25
    // in January 2025, before the birthday is reached.
    EXPECT_EQ(jet.AgeExpr(QStringLiteral("Birthday")),
              QStringLiteral(" (cast(strftime('%Y','now','localtime') as integer) - cast(strftime('%Y',Birthday) as integer)) "));
    EXPECT_EQ(jet.DatePartArg(QStringLiteral("d")), QStringLiteral("'d'"));
    // julianday values are subtracted, first argument minus second, so the result is in fractional
    // days.
    EXPECT_EQ(jet.DaysBetweenExpr(QStringLiteral("c.Invalidate"), jet.NowExpr()),
              QStringLiteral("(julianday(c.Invalidate) - julianday(datetime('now','localtime')))"));
    EXPECT_EQ(jet.Dialect().LikeOperator(), QStringLiteral("like"));
    EXPECT_EQ(jet.Dialect().BoolLiteral(true), QStringLiteral("1"));
    // The embedded engine has no lock statement, so the text is empty.
    EXPECT_EQ(jet.Dialect().LockTableSql(QStringLiteral("employee")), QString());
    EXPECT_EQ(jet.Dialect().DriverName(), QStringLiteral("QSQLITE"));

    // The server date literal carries no time part at all.
    EXPECT_EQ(server.DateLiteral(day), QStringLiteral("'2011-12-22'"));
    EXPECT_EQ(server.DateLiteral(lateThatDay), server.DateLiteral(day));
    EXPECT_EQ(server.NowExpr(), QStringLiteral("localtimestamp(0)"));
    EXPECT_EQ(server.AgeExpr(QStringLiteral("Birthday")),
              QStringLiteral(" cast(extract(year from current_date) - extract(year from Birthday) as integer) "));
    EXPECT_EQ(server.DatePartArg(QStringLiteral("d")), QStringLiteral("'d'"));
    // The epoch seconds of the interval are divided by 86400.0, so a 36-hour gap gives 1.5 days.
    EXPECT_EQ(server.DaysBetweenExpr(QStringLiteral("a"), QStringLiteral("b")),
              QStringLiteral("(extract(epoch from (cast(a as timestamp) - cast(b as timestamp)))/86400.0)"));
    // ilike makes pattern matching ignore case on the server.
    EXPECT_EQ(server.Dialect().LikeOperator(), QStringLiteral("ilike"));
    EXPECT_EQ(server.Dialect().BoolLiteral(false), QStringLiteral("false"));
    EXPECT_EQ(server.Dialect().LockTableSql(QStringLiteral("employee")),
              QStringLiteral("lock table employee in exclusive mode"));
    EXPECT_EQ(server.Dialect().DriverName(), QStringLiteral("QPSQL"));

    // Both age forms paste between other words.
    for (const TDatabase *db : {&jet, &server}) {
        const QString age = db->AgeExpr(QStringLiteral("x"));
        // Each age expression begins and ends with a space, so callers can concatenate it between
        // words without adding spaces of their own.
        EXPECT_TRUE(age.startsWith(QLatin1Char(' ')) && age.endsWith(QLatin1Char(' '))) << age.toStdString();
    }
}

// Only whole type words are mapped, so the column names Vfloat and Dtime survive. The embedded
// engine maps only datetime, while the server maps float, datetime and blob.
TEST(Dialect, DdlTypeWords)
{
    const QString ddl = QStringLiteral("create table t (A float, B datetime, C blob, Vfloat integer, Dtime varchar(5))");
    EXPECT_EQ(SqliteDialect().MapDdlTypes(ddl),
              QStringLiteral("create table t (A float, B datetext, C blob, Vfloat integer, Dtime varchar(5))"));
    EXPECT_EQ(PostgresDialect().MapDdlTypes(ddl),
              QStringLiteral("create table t (A double precision, B timestamp(0), C bytea, Vfloat integer, Dtime varchar(5))"));
}

} // namespace
