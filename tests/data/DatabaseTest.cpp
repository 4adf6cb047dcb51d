// The session on both engines: parameters, rows affected, errors, transactions, the engine
// functions and dialect texts running against real data.
#include "support/TestEngine.h"

#include "data/engine/SqlDialect.h"
#include "data/records/CustomWhere.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QSqlRecord>

namespace {

// Helpers over the fixture's Session. The suite is instantiated for each engine below, so every
// test here runs once per engine.
class SessionTest : public EngineTest {
protected:
    // ASSERT_EQ inside a void helper ends only the helper, not the calling test, on failure. A
    // birthday left as the default null QVariant is bound as NULL. The insert must report exactly
    // one row.
    void addEmployee(int id, const QString &name, const QVariant &birthday = QVariant())
    {
        ASSERT_EQ(Session.Execute(QStringLiteral("insert into employee (Id, Name, Birthday) values (:Id, :Name, :Birthday)"),
                                  {MakeParam(QStringLiteral("Id"), id), MakeParam(QStringLiteral("Name"), name),
                                   MakeParam(QStringLiteral("Birthday"), birthday)}),
                  1);
    }
    // Reads the single value of the query as an int; the tests use it for count(*) and max.
    int count(const QString &sql, const TDBParameters &params = {})
    {
        return VarToInt(Session.SelectValue(sql, params));
    }
};

TEST_P(SessionTest, ParametersRoundTrip)
{
    const QDate birthday(1985, 7, 21);
    const QDateTime graduated(QDate(2008, 6, 30), QTime(8, 30, 15));
    // The quote, semicolon and comment marker only round-trip unchanged if the value is bound as a
    // parameter, not pasted into the SQL text.
    const QString name = QStringLiteral("张三 O'Brien; --");
    ASSERT_EQ(Session.Execute(QStringLiteral("insert into employee (Id, Name, Birthday, GraduateDate, F1, F2, S1, Stature, D1, D2) "
                                             "values (:Id, :Name, :Birthday, :GraduateDate, :F1, :F2, :S1, :Stature, :D1, :D2)"),
                              {MakeParam(QStringLiteral("Id"), 7), MakeParam(QStringLiteral("Name"), name),
                               MakeParam(QStringLiteral("Birthday"), birthday),
                               MakeParam(QStringLiteral("GraduateDate"), graduated),
                               MakeParam(QStringLiteral("F1"), 3100.5), MakeParam(QStringLiteral("F2"), QVariant()),
                               MakeParam(QStringLiteral("S1"), QVariant()), MakeParam(QStringLiteral("Stature"), 172),
                               // cleared date fields
                               MakeParam(QStringLiteral("D1"), QDate()), MakeParam(QStringLiteral("D2"), QDateTime())}),
              1);
    // Text that looks like a number stays text.
    ASSERT_EQ(Session.Execute(QStringLiteral("insert into empjoin (EmpId, Code) values (:EmpId, :Code)"),
                              {MakeParam(QStringLiteral("EmpId"), 7), MakeParam(QStringLiteral("Code"), QStringLiteral("0012"))}),
              1);

    QSqlQuery q = Session.Select(QStringLiteral("select e.Name, e.Birthday, e.GraduateDate, e.F1, e.F2, e.S1, e.Stature, j.Code "
                                                "from employee e join empjoin j on j.EmpId = e.Id where e.Id = :Id"),
                                 {MakeParam(QStringLiteral("Id"), 7)});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(VarToStr(q.value(0)), name);
    // A date-only value reads back as a date-time at midnight.
    EXPECT_EQ(VarToDateTime(q.value(1)), QDateTime(birthday, QTime(0, 0)));
    EXPECT_EQ(VarToDateTime(q.value(2)), graduated);
    EXPECT_EQ(VarToFloat(q.value(3)), 3100.5);
    EXPECT_TRUE(q.value(4).isNull());
    EXPECT_TRUE(q.value(5).isNull());
    EXPECT_EQ(VarToInt(q.value(6)), 172);
    EXPECT_EQ(VarToStr(q.value(7)), QStringLiteral("0012"));
    EXPECT_FALSE(q.next());
    // One row has both D1 and D2 null, so invalid date values were stored as NULL and not as some
    // placeholder date.
    EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(*) from employee where D1 is null and D2 is null"))), 1);

    // A date bound as a parameter compares with the stored date; one name may occur twice.
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee where Birthday = :d and Id = :Id and Id >= :Id"),
                    {MakeParam(QStringLiteral("d"), birthday), MakeParam(QStringLiteral("Id"), 7)}),
              1);
    // Null never equals anything: "is null" is how to find it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee where F2 = :v"), {MakeParam(QStringLiteral("v"), QVariant())}), 0);
}

TEST_P(SessionTest, BooleansAndBlobs)
{
    // Account 1 is active and account 2 is not, so each boolean comparison below must match
    // exactly one row.
    for (int id : {1, 2})
        ASSERT_EQ(Session.Execute(QStringLiteral("insert into gz_account (Id, AcountName, Active) values (:Id, :AcountName, :Active)"),
                                  {MakeParam(QStringLiteral("Id"), id), MakeParam(QStringLiteral("AcountName"), QStringLiteral("工资")),
                                   MakeParam(QStringLiteral("Active"), id == 1)}),
                  1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from gz_account where Active = :a"), {MakeParam(QStringLiteral("a"), true)}), 1);
    EXPECT_TRUE(VarToBool(Session.SelectValue(QStringLiteral("select Active from gz_account where Id = 1"))));
    EXPECT_FALSE(VarToBool(Session.SelectValue(QStringLiteral("select Active from gz_account where Id = 2"))));
    // The dialect's literal for true, written straight into the text, must match the same row as
    // the bound parameter did.
    EXPECT_EQ(count(QStringLiteral("select count(*) from gz_account where Active = %1").arg(Session.Dialect().BoolLiteral(true))), 1);

    // Every byte value, from bytes and from a stream (whose position is left where it was).
    QByteArray bytes;
    // 768 bytes: every value from 0 to 255, three times over.
    for (int i = 0; i < 3 * 256; ++i)
        bytes.append(char(i % 256));
    QBuffer stream;
    stream.setData(bytes + QByteArray("tail"));
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    stream.seek(5);
    // A blob parameter can take a stream instead of bytes; it is passed in the third argument, the
    // blob parameter list.
    TxDBParameter fromStream;
    fromStream.Name = QStringLiteral("Photo");
    fromStream.Stream = &stream;
    const QString insert = QStringLiteral("insert into photo (EmpId, Ext, Photo) values (:EmpId, :Ext, :Photo)");
    ASSERT_EQ(Session.Execute(insert, {MakeParam(QStringLiteral("EmpId"), 1), MakeParam(QStringLiteral("Ext"), QStringLiteral("jpg"))},
                              {MakeBlobParam(QStringLiteral("Photo"), bytes)}),
              1);
    ASSERT_EQ(Session.Execute(insert, {MakeParam(QStringLiteral("EmpId"), 2), MakeParam(QStringLiteral("Ext"), QStringLiteral("jpg"))},
                              {fromStream}),
              1);
    EXPECT_EQ(stream.pos(), 5);
    // ExecuteCommand runs the same insert with zero-length bytes; it returns no row count to
    // check.
    Session.ExecuteCommand(insert, {MakeParam(QStringLiteral("EmpId"), 3), MakeParam(QStringLiteral("Ext"), QStringLiteral("png"))},
                           {MakeBlobParam(QStringLiteral("Photo"), QByteArray())});
    EXPECT_EQ(Session.SelectValue(QStringLiteral("select Photo from photo where EmpId = 1")).toByteArray(), bytes);
    EXPECT_EQ(Session.SelectValue(QStringLiteral("select Photo from photo where EmpId = 2")).toByteArray(), bytes + QByteArray("tail"));
    // Empty content is content, not NULL.
    const QVariant empty = Session.SelectValue(QStringLiteral("select Photo from photo where EmpId = 3"));
    // The empty blob comes back as a non-null, zero-length value.
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.toByteArray().isEmpty());
}

TEST_P(SessionTest, RowsAffected)
{
    addEmployee(1, QStringLiteral("甲"));
    addEmployee(2, QStringLiteral("乙"));
    const QString update = QStringLiteral("update employee set Name = :Name where Id = :Id");
    // Rows affected is what the engine reports: 0 when the key matches nothing, 1 for one key, and
    // 2 for an update with no filter.
    EXPECT_EQ(Session.Execute(update, {MakeParam(QStringLiteral("Name"), QStringLiteral("丙")), MakeParam(QStringLiteral("Id"), 99)}), 0);
    EXPECT_EQ(Session.Execute(update, {MakeParam(QStringLiteral("Name"), QStringLiteral("丙")), MakeParam(QStringLiteral("Id"), 1)}), 1);
    EXPECT_EQ(Session.Execute(QStringLiteral("update employee set Tel = '1'")), 2);
    // A command made once can be run again with new parameters; it starts with a timeout of 300.
    auto cmd = Session.CreateCommand(QStringLiteral("delete from employee where Id > :Id"));
    EXPECT_EQ(cmd->CommandTimeout, 300);
    // The first run deletes both rows and the second finds none, so the count is not carried over
    // between runs.
    EXPECT_EQ(cmd->Execute({MakeParam(QStringLiteral("Id"), 0)}), 2);
    EXPECT_EQ(cmd->Execute({MakeParam(QStringLiteral("Id"), 0)}), 0);
}

TEST_P(SessionTest, FailuresCarryTheMessageAndTheSql)
{
    // Each case pairs a failing statement with one entry point, so Execute, ExecuteCommand and
    // Select with and without parameters are all checked for the same error shape.
    struct Failing {
        QString sql;
        std::function<void(const QString &)> run;
    };
    const QString syntax = QStringLiteral("update employee set Name = 'x' wher Id = 1");
    const QString missing = QStringLiteral("select Name from no_such_table");
    const Failing cases[] = {
        {syntax, [](const QString &s) { Session.Execute(s); }},
        {syntax, [](const QString &s) { Session.ExecuteCommand(s); }},
        {missing, [](const QString &s) { Session.Select(s); }},
        {missing + QStringLiteral(" where Id = :Id"),
         [](const QString &s) { Session.Select(s, {MakeParam(QStringLiteral("Id"), 1)}); }},
    };
    for (const auto &c : cases) {
        try {
            c.run(c.sql);
            ADD_FAILURE() << "no error for " << c.sql.toStdString();
        } catch (const EDatabaseError &e) {
            EXPECT_FALSE(e.dbMessage().isEmpty());
            // The message is the engine's text, a CRLF, then the SQL exactly as the caller passed
            // it; for the parameter case that is the untranslated text with :Id.
            EXPECT_EQ(e.message(), e.dbMessage() + QStringLiteral("\r\n") + c.sql);
            EXPECT_EQ(e.sql(), c.sql);
            // Neither a syntax error nor a missing table may be taken for a duplicate key.
            EXPECT_FALSE(e.isUniqueViolation());
        }
    }
    // The session stays usable.
    EXPECT_EQ(count(QStringLiteral("select count(*) from operator")), 1);
}

TEST_P(SessionTest, ParameterNameMissingFromTheStatementRunsNothing)
{
    addEmployee(1, QStringLiteral("甲"));
    EXPECT_THROW(Session.Execute(QStringLiteral("update employee set Name = :Name where Id = 1"),
                                 {MakeParam(QStringLiteral("Name"), QStringLiteral("乙")), MakeParam(QStringLiteral("Nam"), 1)}),
                 EDatabaseError);
    // ":Id" is not ":IdX"
    EXPECT_THROW(Session.Execute(QStringLiteral("update employee set Name = 'x' where Id = :IdX"), {MakeParam(QStringLiteral("Id"), 1)}),
                 EDatabaseError);
    // The same check covers blob parameters: Picture does not match :Photo.
    EXPECT_THROW(Session.Execute(QStringLiteral("update photo set Photo = :Photo where EmpId = 1"), {},
                                 {MakeBlobParam(QStringLiteral("Picture"), "x")}),
                 EDatabaseError);
    EXPECT_EQ(VarToStr(Session.SelectValue(QStringLiteral("select Name from employee where Id = 1"))), QStringLiteral("甲"));
    // A statement that ran before (its text kept translated) still checks the names of every
    // call, reads as well as writes.
    const QString update = QStringLiteral("update employee set Name = :Name where Id = :Id");
    const QString read = QStringLiteral("select Name from employee where Id = :Id");
    // This call succeeds and leaves the statement translated. The calls after it reuse that text,
    // yet a wrong name (Ids for Id), an extra name beside all the right ones (Nam), or a name that
    // is only a prefix (I) is still refused.
    Session.Execute(update, {MakeParam(QStringLiteral("Name"), QStringLiteral("丙")), MakeParam(QStringLiteral("Id"), 1)});
    EXPECT_EQ(VarToStr(Session.SelectValue(read, {MakeParam(QStringLiteral("Id"), 1)})), QStringLiteral("丙"));
    EXPECT_THROW(Session.Execute(update, {MakeParam(QStringLiteral("Name"), QStringLiteral("丁")), MakeParam(QStringLiteral("Ids"), 1)}),
                 EDatabaseError);
    EXPECT_THROW(Session.Execute(update, {MakeParam(QStringLiteral("Id"), 1), MakeParam(QStringLiteral("Name"), QStringLiteral("丁")),
                                          MakeParam(QStringLiteral("Nam"), 1)}),
                 EDatabaseError);
    EXPECT_THROW(Session.SelectValue(read, {MakeParam(QStringLiteral("I"), 1)}), EDatabaseError);
    // After the refused read, the same read with the correct name still works.
    EXPECT_EQ(VarToStr(Session.SelectValue(read, {MakeParam(QStringLiteral("Id"), 1)})), QStringLiteral("丙"));
}

TEST_P(SessionTest, UniqueViolationsAreRecognised)
{
    addEmployee(1, QStringLiteral("甲"));
    struct Case { QString sql; bool unique; };
    // Two duplicates (the employee key, and LoginId 'sa' already in operator) are unique
    // violations. Too many values and a missing table are errors of another kind.
    const Case cases[] = {
        {QStringLiteral("insert into employee (Id, Name) values (1, 'again')"), true},
        {QStringLiteral("insert into operator (LoginId, Name) values ('sa', 'again')"), true},
        {QStringLiteral("insert into employee (Id, Name) values ('x', 'y', 'z')"), false},
        {QStringLiteral("insert into nothing_here (Id) values (1)"), false},
    };
    for (const auto &c : cases) {
        try {
            Session.Execute(c.sql);
            ADD_FAILURE() << "no error for " << c.sql.toStdString();
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.isUniqueViolation(), c.unique) << c.sql.toStdString() << ": " << e.dbMessage().toStdString();
        }
    }
    // Inside a transaction too; rolled back, the session goes on.
    EXPECT_THROW(InTransaction([&] {
                     addEmployee(2, QStringLiteral("乙"));
                     Session.Execute(QStringLiteral("insert into employee (Id) values (1)"));
                 }),
                 EDatabaseError);
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee")), 1);
}

TEST_P(SessionTest, TransactionsCommitOrRollBackAsOne)
{
    // Both inserts commit together when the lambda returns normally.
    InTransaction([&] {
        addEmployee(1, QStringLiteral("甲"));
        addEmployee(2, QStringLiteral("乙"));
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee")), 2);

    // A failure rolls back what went before it.
    EXPECT_THROW(InTransaction([&] {
                     // Employee 3 is inserted and then the update fails; the count stays 2, so
                     // employee 3 was rolled back as well.
                     addEmployee(3, QStringLiteral("丙"));
                     Session.Execute(QStringLiteral("update no_such_table set x = 1"));
                 }),
                 EDatabaseError);
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee")), 2);
    // After a failed InTransaction no transaction is left open.
    EXPECT_FALSE(Session.InTransaction());

    // Nested uses join the outer transaction: an inner failure dooms it even when the outer
    // code catches the error and carries on.
    EXPECT_THROW(InTransaction([&] {
                     // The inner InTransaction throws runtime_error, which the outer code catches.
                     // The outer call still ends with EDatabaseError, and neither employee 4 nor 5
                     // is kept.
                     addEmployee(4, QStringLiteral("丁"));
                     try {
                         InTransaction([&] {
                             addEmployee(5, QStringLiteral("戊"));
                             throw std::runtime_error("inner");
                         });
                     } catch (const std::runtime_error &) {
                     }
                 }),
                 EDatabaseError);
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee")), 2);
    EXPECT_FALSE(Session.InTransaction());

    // Explicit calls, and a value returned through InTransaction.
    EXPECT_EQ(Session.BeginTrans(), 1);
    // BeginTrans returns the nesting depth: 1 for the outer call, 2 for the inner.
    EXPECT_EQ(Session.BeginTrans(), 2);
    addEmployee(6, QStringLiteral("己"));
    Session.CommitTrans();   // inner: nothing yet
    // Rolling back the outer level discards employee 6 even though the inner level called
    // CommitTrans.
    Session.RollbackTrans();
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee")), 2);
    // InTransaction returns the lambda's value. The count inside already sees the uncommitted
    // employee 7, so it is 3.
    const int n = InTransaction([&] {
        addEmployee(7, QStringLiteral("庚"));
        return count(QStringLiteral("select count(*) from employee"));
    });
    EXPECT_EQ(n, 3);
}

TEST_P(SessionTest, OneRowStatementsRollBackOtherCounts)
{
    // Two employees share one name, so renaming by that name touches 2 rows.
    addEmployee(1, QStringLiteral("甲"));
    addEmployee(2, QStringLiteral("甲"));
    const QString rename = QStringLiteral("update employee set Name=:New where Name=:Old");
    auto renameParams = [](const QString &from, const QString &to) {
        return TDBParameters{MakeParam(QStringLiteral("New"), to), MakeParam(QStringLiteral("Old"), from)};
    };
    // Two rows touched: rolled back, reported with the caller's text.
    try {
        ExecuteOneRow(rename, renameParams(QStringLiteral("甲"), QStringLiteral("乙")), QStringLiteral("没有保存."));
        ADD_FAILURE() << "two rows were accepted";
    } catch (const ENotOneRow &e) {
        EXPECT_EQ(e.message(), QStringLiteral("没有保存."));
        EXPECT_EQ(e.rows(), 2);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee where Name='甲'")), 2);
    EXPECT_FALSE(Session.InTransaction());
    // No row: the same; exactly one: done.
    EXPECT_THROW(ExecuteOneRow(rename, renameParams(QStringLiteral("无"), QStringLiteral("乙")), QString()), ENotOneRow);
    // An empty message is allowed; exactly one changed row passes without error.
    ExecuteOneRow(QStringLiteral("update employee set Name='丙' where Id=2"), {}, QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee where Name='丙'")), 1);

    // Saves that answer with a result: false and nothing kept; inside a caller's transaction
    // the failure goes on so that the caller's whole save is undone.
    EXPECT_FALSE(OneRowWrites([&] {
        ExecuteOneRow(QStringLiteral("update employee set Name='丁' where Id=1"), {}, QString());
        ExecuteOneRow(QStringLiteral("update employee set Name='丁' where Id=99"), {}, QString());
    }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee where Name='丁'")), 0);
    // Inside an outer transaction, OneRowWrites lets ENotOneRow through instead of returning
    // false. The outer rollback then removes employee 3 too, leaving 2 rows.
    EXPECT_THROW(InTransaction([&] {
                     addEmployee(3, QStringLiteral("戊"));
                     OneRowWrites([&] { ExecuteOneRow(QStringLiteral("delete from employee where Id=99"), {}, QString()); });
                 }),
                 ENotOneRow);
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee")), 2);
    // When every write changed exactly one row, OneRowWrites returns true and the delete is kept.
    EXPECT_TRUE(OneRowWrites([&] { ExecuteOneRow(QStringLiteral("delete from employee where Id=2"), {}, QString()); }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee")), 1);
}

TEST_P(SessionTest, TypedQueriesAreJudgedByTheEngine)
{
    const TSqlDialect &d = Session.Dialect();
    // The text is translated for the engine first, then checked. An empty result means accepted;
    // any other text is the reason for refusing.
    auto check = [&](const QString &sql) { return d.CheckReadOnlyQuery(Session.Connection(), Session.Translate(sql)); };
    // The accepted forms are a plain select, top and bracket syntax that translation rewrites, a
    // CTE, a trailing comment holding a semicolon, and a single trailing semicolon.
    for (const char *ok : {"select LoginId from operator", "select top 1 [Label] from options order by [Key]",
                           "with x as (select 1 as n) select n from x", "select 1 -- done;", "select 1;"})
        EXPECT_EQ(check(QString::fromUtf8(ok)), QString()) << ok;
    // Several statements hidden behind every quoting form, writes, and statements that return
    // no rows are refused.
    for (const char *bad : {"select 1; delete from operator", "select 1; commit; delete from operator; select 1",
                            "select \"a;\" from (select 1 as \"a;\") t; delete from operator",
                            "select 1 /* ' */; delete from operator", "select 'a\\'; delete from operator; --'",
                            "select $x$;$x$; delete from operator", "delete from operator",
                            "pragma query_only = 0",
                            "set default_transaction_read_only = off", "begin", "commit",
                            // functions that write although the statement reads
                            "select lo_from_bytea(0, 'abc')", "select pg_catalog.pg_advisory_lock(1)",
                            "select \"nextval\" ('s')"})
        EXPECT_NE(check(QString::fromUtf8(bad)), QString()) << bad;
    // A write that returns rows parses as one query on the server engine: the read-only
    // connection refuses it when it runs.
    d.BeginReadOnly(Session.Connection());
    // These statements get past the text check but change data, so the read-only connection must
    // refuse them when they run.
    for (const char *write : {"with d as (delete from operator returning *) select * from d",
                              "update operator set Name = 'x' returning Name"})
        EXPECT_THROW(Session.Select(QString::fromUtf8(write)), EDatabaseError) << write;
    // Row locking is refused on the read-only connection too.
    EXPECT_THROW(Session.Select(QStringLiteral("select * from operator for update")), EDatabaseError);
    d.EndReadOnly(Session.Connection());
    EXPECT_EQ(count(QStringLiteral("select count(*) from operator")), 1);
    Session.Execute(QStringLiteral("update operator set Name = 'x'"));   // writable again
}

TEST_P(SessionTest, TypedTextIsMatchedLiterally)
{
    // These names hold a backslash and the LIKE characters % and _, so the typed text is tested
    // against each.
    addEmployee(1, QStringLiteral("temp\\x"));
    addEmployee(2, QStringLiteral("tempx"));
    addEmployee(3, QStringLiteral("50%_off"));
    const struct { const char *typed; int expected; } cases[] = {
        {"temp\\x", 1}, {"TEMP\\", 1}, {"\\", 1}, {"tempx", 1}, {"50%", 1}, {"%", 3},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        // The typed text, quoted, sits between two % signs. For tempx the condition reads: Name,
        // the dialect's LIKE operator, '%tempx%', then the dialect's escape clause.
        const QString sql = QStringLiteral("select count(*) from employee where Name %1 '%%2%'%3")
                                .arg(Session.Dialect().LikeOperator(), QuotedSqlText(typed), Session.Dialect().LikeEscape());
        EXPECT_EQ(count(sql), c.expected) << c.typed;
    }
}

TEST_P(SessionTest, RepeatedStatementsStartClean)
{
    // Statements written again and again are kept prepared; nothing of an earlier call may
    // leak into a later one, and tables changed or recreated in between are used as they are.
    const QString update = QStringLiteral("update employee set Name = :Name, Tel = :Tel where Id = :Id");
    addEmployee(1, QStringLiteral("甲"));
    addEmployee(2, QStringLiteral("乙"));
    EXPECT_EQ(Session.Execute(update, {MakeParam(QStringLiteral("Name"), QStringLiteral("a")), MakeParam(QStringLiteral("Tel"), QStringLiteral("1")),
                                       MakeParam(QStringLiteral("Id"), 1)}),
              1);
    EXPECT_EQ(Session.Execute(update, {MakeParam(QStringLiteral("Name"), QStringLiteral("b")), MakeParam(QStringLiteral("Id"), 2)}), 1);
    EXPECT_TRUE(Session.SelectValue(QStringLiteral("select Tel from employee where Id = 2")).isNull());

    // The duplicate insert fails; the same prepared insert then succeeds for employee 3.
    EXPECT_THROW(addEmployee(1, QStringLiteral("again")), EDatabaseError);
    addEmployee(3, QStringLiteral("丙"));   // the same insert after its failure

    const QString insert = QStringLiteral("insert into gz_accoutable1 (Id, EmpId) values (:Id, :EmpId)");
    // Two rounds of create, insert, add a column, insert, and drop. The kept insert must work
    // after the column is added and again on the table created in the second round.
    for (int round = 0; round < 2; ++round) {
        Session.Execute(QStringLiteral("create table gz_accoutable1 (Id integer primary key not null, EmpId integer)"));
        EXPECT_EQ(Session.Execute(insert, {MakeParam(QStringLiteral("Id"), 1), MakeParam(QStringLiteral("EmpId"), 7)}), 1);
        Session.Execute(QStringLiteral("alter table gz_accoutable1 add f1 float"));
        EXPECT_EQ(Session.Execute(insert, {MakeParam(QStringLiteral("Id"), 2), MakeParam(QStringLiteral("EmpId"), 8)}), 1);
        // Both rows have a null f1: row 1 was inserted before the column existed, and row 2
        // without a value for it.
        EXPECT_EQ(count(QStringLiteral("select count(*) from gz_accoutable1 where f1 is null")), 2);
        Session.Execute(QStringLiteral("drop table gz_accoutable1"));
    }
}

TEST_P(SessionTest, StatementsRunWhileRowsAreRead)
{
    // Walking a result and writing per row is common; the open result must survive it.
    for (int id = 1; id <= 3; ++id)
        addEmployee(id, QStringLiteral("员工%1").arg(id));
    // The result stays open while statements run inside the loop.
    QSqlQuery q = Session.Select(QStringLiteral("select Id from employee order by Id"));
    QList<int> seen;
    while (q.next()) {
        const int id = VarToInt(q.value(0));
        seen << id;
        EXPECT_EQ(Session.Execute(QStringLiteral("update employee set Tel = :Tel where Id = :Id"),
                                  {MakeParam(QStringLiteral("Tel"), QString::number(id)), MakeParam(QStringLiteral("Id"), id)}),
                  1);
        // Each pass fills one more Tel, so the count equals the current id.
        EXPECT_EQ(count(QStringLiteral("select count(*) from employee where Tel is not null")), id);
    }
    // All three ids are read despite the writes between fetches.
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
}

TEST_P(SessionTest, ClosedConnectionReopensForTheNextStatement)
{
    // The connection string is kept to check that reconnecting does not change it.
    const QString connStr = Session.ConnectionString();
    Session.SetConnected(false);
    ASSERT_FALSE(Session.Connected());
    addEmployee(1, QStringLiteral("甲"));
    EXPECT_TRUE(Session.Connected());
    Session.SetConnected(false);
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee")), 1);
    Session.SetConnected(false);
    Session.ExecuteCommand(QStringLiteral("delete from employee"));
    Session.SetConnected(false);
    Session.SetConnected(true);
    EXPECT_EQ(Session.ConnectionString(), connStr);
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee")), 0);
    // Reconnecting left no entries in msgs.
    EXPECT_TRUE(msgs.entries.isEmpty());
}

TEST_P(SessionTest, TimedOutStatementsStop)
{
    // Runs forever unless stopped.
    const QString endless = QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c");
    QElapsedTimer t;
    // A one-second timeout must stop the endless query; the test allows up to ten seconds for it.
    Session.SetCommandTimeout(1);
    t.start();
    EXPECT_THROW(Session.Select(endless), EDatabaseError);
    EXPECT_LT(t.elapsed(), 10000);
    // The session timeout is put back to 300 before the command case.
    Session.SetCommandTimeout(300);

    // The command's own timeout of 1 applies only to this command.
    auto cmd = Session.CreateCommand(QStringLiteral(
        "insert into agecount (Id, Qty) with recursive c(x) as (select 1 union all select x + 1 from c) select 100, count(*) from c"));
    cmd->CommandTimeout = 1;
    t.restart();
    EXPECT_THROW(cmd->Execute(), EDatabaseError);
    EXPECT_LT(t.elapsed(), 10000);
    // The session's own time-out is back for the next statement.
    EXPECT_EQ(count(QStringLiteral("select count(*) from agecount where Id = 100")), 0);
    // The command's timeout did not change the session's, which is still 300.
    EXPECT_EQ(Session.CommandTimeout(), 300);
}

// What the stored SQL calls, and what the helpers write, gives the same on both engines.
TEST_P(SessionTest, EngineFunctionsAgree)
{
    const QString insertContract = QStringLiteral(
        "insert into contracts (ContractId, EmpId, ContractNo, Signdate, Validate, Invalidate) "
        "values (:ContractId, 1, :ContractNo, :Signdate, :Validate, :Invalidate)");
    // Contract 1 runs from 2011-12-31 23:00 to 2012-01-01 01:00. That is two hours across a year
    // boundary, so datediff is 1 for year, quarter, month and day, and 2 for hours. Its number has
    // two trailing spaces.
    ASSERT_EQ(Session.Execute(insertContract, {MakeParam(QStringLiteral("ContractId"), 1),
                                               MakeParam(QStringLiteral("ContractNo"), QStringLiteral("HT-2011-001  ")),
                                               MakeParam(QStringLiteral("Signdate"), QDateTime(QDate(2011, 12, 22), QTime(0, 0))),
                                               MakeParam(QStringLiteral("Validate"), QDateTime(QDate(2011, 12, 31), QTime(23, 0))),
                                               MakeParam(QStringLiteral("Invalidate"), QDateTime(QDate(2012, 1, 1), QTime(1, 0)))}),
              1);
    // Contract 2 expires ten days from today, so it alone is in the future and within the 30-day
    // window. It was signed at 10:00, not midnight.
    ASSERT_EQ(Session.Execute(insertContract, {MakeParam(QStringLiteral("ContractId"), 2),
                                               MakeParam(QStringLiteral("ContractNo"), QStringLiteral("合同二")),
                                               MakeParam(QStringLiteral("Signdate"), QDateTime(QDate(2011, 12, 22), QTime(10, 0))),
                                               MakeParam(QStringLiteral("Validate"), QDate(2011, 3, 5)),
                                               MakeParam(QStringLiteral("Invalidate"), QDate::currentDate().addDays(10))}),
              1);
    // Code 0102 minus its last two characters gives the parent code 01 in the text cases.
    ASSERT_EQ(Session.Execute(QStringLiteral("insert into department (Code, Name) values ('0102', '财务部')")), 1);
    // Born on the last day of the year, 30 year boundaries ago: "age" counts boundaries.
    addEmployee(1, QStringLiteral("甲"), QDate(QDate::currentDate().year() - 30, 12, 31));

    // Builds select <expr> from <from> and returns the single value.
    auto value = [&](const QString &expr, const QString &from) {
        return Session.SelectValue(QStringLiteral("select ") + expr + QStringLiteral(" from ") + from);
    };
    const QString c1 = QStringLiteral("contracts where ContractId = 1");
    struct IntCase { QString expr; QString from; qint64 expected; };
    // The number is 11 characters because the trailing spaces are not counted. Contract 2's number
    // counts 3 characters, not bytes. A birthday on December 31 thirty years ago gives age 30.
    // Against the day literal, contract 1 at midnight is <= 2011-12-22 and contract 2 at 10:00 is
    // not. Only contract 2 falls 0–30 days ahead or after now. 'ht-2011' matching HT-2011 shows
    // LIKE ignores case.
    const IntCase ints[] = {
        {QStringLiteral("datediff(%1, Validate, Invalidate)").arg(Session.DatePartArg(QStringLiteral("yyyy"))), c1, 1},
        {QStringLiteral("datediff(%1, Validate, Invalidate)").arg(Session.DatePartArg(QStringLiteral("q"))), c1, 1},
        {QStringLiteral("datediff(%1, Validate, Invalidate)").arg(Session.DatePartArg(QStringLiteral("m"))), c1, 1},
        {QStringLiteral("datediff(%1, Validate, Invalidate)").arg(Session.DatePartArg(QStringLiteral("d"))), c1, 1},
        {QStringLiteral("datediff(%1, Validate, Invalidate)").arg(Session.DatePartArg(QStringLiteral("h"))), c1, 2},
        {QStringLiteral("datediff(%1, Invalidate, Validate)").arg(Session.DatePartArg(QStringLiteral("yyyy"))), c1, -1},
        {QStringLiteral("year(Validate)"), c1, 2011},
        {QStringLiteral("month(Validate)"), c1, 12},
        {QStringLiteral("day(Validate)"), c1, 31},
        {QStringLiteral("month(Invalidate)"), c1, 1},
        {QStringLiteral("len(ContractNo)"), c1, 11},
        {QStringLiteral("len(ContractNo)"), QStringLiteral("contracts where ContractId = 2"), 3},
        {Session.AgeExpr(QStringLiteral("Birthday")), QStringLiteral("employee where Id = 1"), 30},
        {QStringLiteral("count(*)"), QStringLiteral("employee where month(Birthday) = 12 and day(Birthday) = 31"), 1},
        // a day bound written with the date literal: the stored midnight counts, 10:00 does not
        {QStringLiteral("count(*)"), QStringLiteral("contracts where Signdate <= %1").arg(Session.DateLiteral(QDate(2011, 12, 22))), 1},
        {QStringLiteral("count(*)"), QStringLiteral("contracts where Signdate >= %1").arg(Session.DateLiteral(QDate(2011, 12, 22))), 2},
        {QStringLiteral("count(*)"), QStringLiteral("contracts where Signdate < %1").arg(Session.DateLiteral(QDate(2011, 12, 23))), 2},
        // "expires within 30 days" as the reminders write it
        {QStringLiteral("count(*)"),
         QStringLiteral("contracts c where %1 between 0 and 30").arg(Session.DaysBetweenExpr(QStringLiteral("c.Invalidate"), Session.NowExpr())), 1},
        {QStringLiteral("count(*)"), QStringLiteral("contracts where Invalidate > %1").arg(Session.NowExpr()), 1},
        {QStringLiteral("count(*)"), QStringLiteral("contracts where ContractNo %1 '%ht-2011%'").arg(Session.Dialect().LikeOperator()), 1},
    };
    for (const auto &c : ints)
        EXPECT_EQ(VarToInt64(value(c.expr, c.from)), c.expected) << c.expr.toStdString() << " from " << c.from.toStdString();

    struct TextCase { QString expr; QString from; QString expected; };
    const TextCase texts[] = {
        {QStringLiteral("left(ContractNo, 3)"), c1, QStringLiteral("HT-")},
        {QStringLiteral("left(ContractNo, 2)"), QStringLiteral("contracts where ContractId = 2"), QStringLiteral("合同")},
        {QStringLiteral("left(Code, len(Code) - 2)"), QStringLiteral("department"), QStringLiteral("01")},
        {QStringLiteral("substr(Code, 1, length(Code) - 2)"), QStringLiteral("department"), QStringLiteral("01")},
    };
    for (const auto &c : texts)
        EXPECT_EQ(VarToStr(value(c.expr, c.from)), c.expected) << c.expr.toStdString();

    // Invalidate minus Validate is two hours, which is 2/24 of a day, so DaysBetweenExpr(a, b)
    // gives a minus b in fractional days.
    EXPECT_NEAR(VarToFloat(value(Session.DaysBetweenExpr(QStringLiteral("Invalidate"), QStringLiteral("Validate")), c1)), 2.0 / 24, 1e-9);
    // A null argument gives null rather than an error.
    EXPECT_TRUE(value(QStringLiteral("datediff('d', Validate, null)"), c1).isNull());
    // An unknown part name is an engine error.
    EXPECT_THROW(value(QStringLiteral("datediff('fortnight', Validate, Invalidate)"), c1), EDatabaseError);
}

TEST_P(SessionTest, NowIsTheWorkstationsClock)
{
    // A date-time written by this program and "now" on the engine are the same wall clock,
    // whatever time zone the server runs in.
    ASSERT_EQ(Session.Execute(QStringLiteral("insert into vacation (Id, EmpId, Appdate) values (1, 1, :d)"),
                              {MakeParam(QStringLiteral("d"), QDateTime::currentDateTime())}),
              1);
    // Engine now minus the stored workstation time must stay under a minute, expressed in days.
    const double days = VarToFloat(Session.SelectValue(
        QStringLiteral("select %1 from vacation").arg(Session.DaysBetweenExpr(Session.NowExpr(), QStringLiteral("Appdate")))));
    EXPECT_LT(qAbs(days), 60.0 / 86400) << days * 24 << " hours apart";
    // The engine's now, read back as a QDateTime, must also be within 60 seconds of the local
    // clock.
    const QDateTime now = VarToDateTime(Session.SelectValue(QStringLiteral("select ") + Session.NowExpr()));
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 60);
}

TEST_P(SessionTest, TranslatedStatementsRun)
{
    for (int id = 1; id <= 3; ++id)
        addEmployee(id, QStringLiteral("员工%1").arg(id));
    // top 1 with descending order must return the highest id on both engines.
    EXPECT_EQ(VarToStr(Session.SelectValue(QStringLiteral("select top 1 Name from employee order by Id desc"))), QStringLiteral("员工3"));
    EXPECT_EQ(VarToStr(Session.SelectValue(
                  QStringLiteral("select Name from employee where Id = (select top 1 Id from employee order by Id)"))),
              QStringLiteral("员工1"));
    // The options row's List holds lines separated by \n; the first line is compared.
    EXPECT_EQ(VarToStr(Session.SelectValue(QStringLiteral("select [List] from options where [Label] = :l"),
                                           {MakeParam(QStringLiteral("l"), QStringLiteral("考核等级"))}))
                  .section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("优秀"));
    EXPECT_EQ(Session.Execute(QStringLiteral("update [operator] set [Note] = :Note where LoginId = 'sa'"),
                              {MakeParam(QStringLiteral("Note"), QStringLiteral("[备注] top 1"))}),
              1);
    EXPECT_EQ(VarToStr(Session.SelectValue(QStringLiteral("select [Note] from [operator]"))), QStringLiteral("[备注] top 1"));
    // Column names come back in either case: read them case-insensitively.
    QSqlQuery q = Session.Select(QStringLiteral("select LoginId as [LoginName] from operator"));
    EXPECT_EQ(q.record().fieldName(0).toLower(), QStringLiteral("loginname"));
    // Locking a table for key allocation works inside a transaction.
    InTransaction([&] {
        // An empty lock statement means this engine needs none, and it is skipped.
        const QString lock = Session.Dialect().LockTableSql(QStringLiteral("employee"));
        if (!lock.isEmpty())
            Session.Execute(lock);
        // The max Id is 3, so the new employee gets 4.
        addEmployee(VarToInt(Session.SelectValue(QStringLiteral("select max(Id) from employee"))) + 1, QStringLiteral("新"));
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from employee")), 4);
}

// Runs every SessionTest case once per engine.
INSTANTIATE_ENGINES(SessionTest);

// Only the server connection can drop between statements.
class ServerSessionTest : public EngineTest {};

TEST_P(ServerSessionTest, LostConnectionIsReopenedByTheNextStatement)
{
    // Records this session's server process id so it can be ended from outside.
    const int pid = VarToInt(Session.SelectValue(QStringLiteral("select pg_backend_pid()")));
    QString why;
    ASSERT_TRUE(RunOnPostgresSide(Session.ConnectionString(), {QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(pid)}, &why))
        << why.toStdString();
    // The first statement after the backend is ended fails. The next one reconnects, runs, and
    // gets a new process id.
    EXPECT_THROW(Session.Execute(QStringLiteral("update operator set Name = 'x'")), EDatabaseError);
    EXPECT_EQ(Session.Execute(QStringLiteral("update operator set Name = 'y'")), 1);
    EXPECT_NE(VarToInt(Session.SelectValue(QStringLiteral("select pg_backend_pid()"))), pid);
}

// Only the server engine is listed, since only its connection can be ended this way.
INSTANTIATE_TEST_SUITE_P(Engines, ServerSessionTest, ::testing::Values(Engine::Postgres), EngineName);

} // namespace
