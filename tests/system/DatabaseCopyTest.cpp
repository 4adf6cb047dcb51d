// Copying a database of this system between the file engine and the server, both ways.
#include "data/engine/Schema.h"
#include "support/TestEngine.h"
#include "system/DatabaseCopy.h"


namespace {

// The server side is the session on the fresh PostgreSQL database of the engine fixture; the
// suite runs with the PostgreSQL cases only.
class DatabaseCopyTest : public EngineTest {
protected:
    void TearDown() override
    {
        file.SetConnected(false);
        back.SetConnected(false);
        EngineTest::TearDown();
    }
    TDatabase file, back;
    TDatabase &server = Session;
};

TEST_P(DatabaseCopyTest, FileToServerAndBackGivesIdenticalTables)
{
    ASSERT_TRUE(file.Connect(DefaultConnectionString(FreshSqliteFile(tmp.path()))));
    file.Execute(QStringLiteral("insert into department (Code, Name) values ('01', '总部'), ('0101', '财务部')"));
    file.Execute(QStringLiteral("insert into employee (Id, Name, Birthday, Tel) values (1, 'O''Brien 王', '1985-07-21 00:00:00', '')"));
    // An empty text in a date column, as older files keep it.
    file.Execute(QStringLiteral("insert into employee (Id, Name, Birthday) values (2, '李四', '')"));
    // Texts with the characters a bulk load has to escape, and one that reads like its NULL.
    const QString awkward = QStringLiteral("制表\t换行\n回车\r反斜杠\\N");
    file.Execute(QStringLiteral("insert into employee (Id, Name, Tel) values (3, :n, '\\N')"), {MakeParam(QStringLiteral("n"), awkward)});
    file.Execute(QStringLiteral("insert into photo (EmpId, Ext, Photo) values (1, '.jpg', :p)"), {},
                 {MakeBlobParam(QStringLiteral("p"), QByteArray("\xff\xd8\x00\x01jpeg", 8))});
    // An empty picture is not a missing one.
    file.Execute(QStringLiteral("insert into photo (EmpId, Ext, Photo) values (2, '.png', x'')"));
    file.Execute(QStringLiteral("insert into gz_month (Id, YearX, MonthX, Locked) values (1, 2026, 12, :l)"), {MakeParam(QStringLiteral("l"), true)});
    // A salary table the program created for an account set.
    file.Execute(QStringLiteral("create table gz_accoutable1 (Id integer primary key, MonthEmpId integer, F1 float, F2 nvarchar(50))"));
    file.Execute(QStringLiteral("insert into gz_accoutable1 values (1, 1, 3001.5, '0012')"));
    // A double that needs all its digits.
    file.Execute(QStringLiteral("insert into gz_accoutable1 values (2, 2, 0.1 + 0.2, '')"));

    const QString indexCount = QStringLiteral("select count(*) from pg_indexes where schemaname = current_schema()");
    const int indexesBefore = VarToInt(server.SelectValue(indexCount));
    TDatabaseCopy::Copy(file, server);
    EXPECT_EQ(TDatabaseCopy::Compare(TDatabaseCopy::Summarize(file), TDatabaseCopy::Summarize(server)), QString());
    // Every index is there again after the load (the new salary table's key and lookup too).
    EXPECT_EQ(VarToInt(server.SelectValue(indexCount)), indexesBefore + 2);
    EXPECT_EQ(VarToStr(server.SelectValue(QStringLiteral("select F2 from gz_accoutable1"))), QStringLiteral("0012"));
    EXPECT_TRUE(server.SelectValue(QStringLiteral("select Birthday from employee where Id=2")).isNull());
    EXPECT_EQ(VarToStr(server.SelectValue(QStringLiteral("select Name from employee where Id=3"))), awkward);
    EXPECT_EQ(VarToStr(server.SelectValue(QStringLiteral("select Tel from employee where Id=3"))), QStringLiteral("\\N"));
    EXPECT_EQ(VarToFloat(server.SelectValue(QStringLiteral("select F1 from gz_accoutable1 where Id=2"))), 0.1 + 0.2);
    EXPECT_EQ(VarToInt(server.SelectValue(QStringLiteral("select count(*) from photo where EmpId=2 and Photo is not null and length(Photo)=0"))), 1);
    // The copied salary table keeps the index its sheet is read by, and the server plans the
    // copied tables for their size at once (no waiting for its background statistics).
    EXPECT_EQ(VarToInt(server.SelectValue(QStringLiteral("select count(*) from pg_indexes where tablename='gz_accoutable1' "
                                                         "and indexname='gz_accoutable1_monthempid'"))),
              1);
    EXPECT_EQ(VarToInt(server.SelectValue(QStringLiteral("select count(*) from pg_stats where tablename='employee' and attname='name'"))), 1);

    ASSERT_TRUE(back.Connect(DefaultConnectionString(FreshSqliteFile(tmp.path()))));
    TDatabaseCopy::Copy(server, back);
    const QList<RTableSum> a = TDatabaseCopy::Summarize(file), b = TDatabaseCopy::Summarize(back);
    EXPECT_EQ(TDatabaseCopy::Compare(a, b), QString());
    EXPECT_EQ(VarToStr(back.SelectValue(QStringLiteral("select Name from employee where Id=1"))), QStringLiteral("O'Brien 王"));

    // A changed value shows in the comparison.
    back.Execute(QStringLiteral("update employee set Tel='1' where Id=1"));
    EXPECT_EQ(TDatabaseCopy::Compare(a, TDatabaseCopy::Summarize(back)), QStringLiteral("employee (校验和不同)"));
}

TEST_P(DatabaseCopyTest, ATargetWithDataIsRefusedUntouched)
{
    ASSERT_TRUE(file.Connect(DefaultConnectionString(FreshSqliteFile(tmp.path()))));
    file.Execute(QStringLiteral("insert into department (Code, Name) values ('01', '总部')"));
    server.Execute(QStringLiteral("insert into link (Id, GroupId, Title) values (1, 0, '已有')"));
    try {
        TDatabaseCopy::Copy(file, server);
        FAIL() << "copied into a database that holds data";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("link"))) << e.message().toStdString();
    }
    EXPECT_EQ(VarToInt(server.SelectValue(QStringLiteral("select count(*) from department"))), 0);
    EXPECT_EQ(VarToInt(server.SelectValue(QStringLiteral("select count(*) from link"))), 1);
}

TEST_P(DatabaseCopyTest, ACopyThatDoesNotCompareIsRolledBack)
{
    ASSERT_TRUE(file.Connect(DefaultConnectionString(FreshSqliteFile(tmp.path()))));
    file.Execute(QStringLiteral("insert into department (Code, Name) values ('01', '总部')"));
    // Half a second the server's dates cannot hold: the copy differs from its source.
    file.Execute(QStringLiteral("insert into employee (Id, Name, Birthday) values (1, '张三', '1985-07-21 10:00:00.5')"));
    try {
        TDatabaseCopy::Copy(file, server);
        FAIL() << "a differing copy was kept";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("employee (校验和不同)"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("复制已撤销"))) << e.message().toStdString();
    }
    EXPECT_EQ(VarToInt(server.SelectValue(QStringLiteral("select count(*) from department"))), 0);
    EXPECT_EQ(TDatabaseCopy::CheckEmptyTarget(server), QString());
    // Put right, the same target takes the copy.
    file.Execute(QStringLiteral("update employee set Birthday = '1985-07-21 10:00:00'"));
    TDatabaseCopy::Copy(file, server);
    EXPECT_EQ(VarToInt(server.SelectValue(QStringLiteral("select count(*) from department"))), 1);
}

TEST_P(DatabaseCopyTest, AValueTheServerRefusesLeavesTheTargetAsItWas)
{
    ASSERT_TRUE(file.Connect(DefaultConnectionString(FreshSqliteFile(tmp.path()))));
    file.Execute(QStringLiteral("insert into department (Code, Name) values ('01', '总部')"));
    // The file engine keeps a text longer than its column; the server does not.
    file.Execute(QStringLiteral("insert into employee (Id, Name, Tel) values (1, '张三', :t)"),
                 {MakeParam(QStringLiteral("t"), QString(60, QLatin1Char('1')))});
    EXPECT_THROW(TDatabaseCopy::Copy(file, server), EDatabaseError);
    // The connection goes on working, and nothing of the copy is there.
    EXPECT_EQ(VarToInt(server.SelectValue(QStringLiteral("select count(*) from department"))), 0);
    EXPECT_EQ(TDatabaseCopy::CheckEmptyTarget(server), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseCopyTest, ::testing::Values(Engine::Postgres), EngineName);

} // namespace
