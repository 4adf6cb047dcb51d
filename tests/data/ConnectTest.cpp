// Connecting: failures, databases that are not ours, versions, and the default database file.
#include "support/TestEngine.h"

#include "data/engine/Schema.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A SQLite file of some other program, made by the statement.
void writeForeignSqlite(const QString &file, const QString &statement)
{
    // A separately named connection, so the session's own connection is not disturbed.
    const QString name = QStringLiteral("foreign_side");
    {
        // The inner block drops the QSqlDatabase handle before removeDatabase, which Qt requires
        // before a connection can be removed cleanly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // An ASSERT here returns only from this helper. The calling test carries on.
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

class ConnectTest : public EngineTest {};

TEST_P(ConnectTest, FailureIsReportedOnceAndTheSessionStaysClosed)
{
    // Kept so the same session can reconnect at the end.
    const QString good = Session.ConnectionString();
    QString bad;
    const QString missingFile = tmp.filePath(QStringLiteral("missing.mdb"));
    if (isPg()) {
        // The wrong password prefixes "wrong" to the real one. The replacement is keyed on
        // "Password=" plus the value, so nothing else in the string changes.
        const QString pw = TDatabase::ConnStrValue(good, QStringLiteral("Password"));
        bad = QString(good).replace(QStringLiteral("Password=") + pw, QStringLiteral("Password=wrong") + pw);
    } else {
        // On SQLite the failure is a path that does not exist.
        bad = DefaultConnectionString(missingFile);
    }
    EXPECT_FALSE(Session.Connect(bad));
    EXPECT_FALSE(Session.Connected());
    // Exactly one message: the failure is reported once.
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_EQ(msgs.entries[0].caption, QStringLiteral("信息"));
    const QString prefix = QStringLiteral("\r\n连接时失败,提示如下:\r\n");
    EXPECT_TRUE(msgs.entries[0].text.startsWith(prefix)) << msgs.entries[0].text.toStdString();
    // Some text follows the prefix, beyond a line break or two.
    EXPECT_GT(msgs.entries[0].text.size(), prefix.size() + 2);
    // The server's English is explained first; the program's own Chinese needs no explaining.
    EXPECT_EQ(msgs.entries[0].text.contains(QStringLiteral("最可能的原因: 登陆名或密码不正确.")), isPg());
    EXPECT_EQ(msgs.entries[0].text.contains(QStringLiteral("常见的原因")), isPg());
    EXPECT_FALSE(QFile::exists(missingFile));   // a mistyped path never creates a file
    // A statement on the closed session fails rather than running somewhere else.
    EXPECT_THROW(Session.Execute(QStringLiteral("update operator set Name = 'x'")), EDatabaseError);

    // Cleared so the check after reconnecting sees only messages from the good connect.
    msgs.clear();
    EXPECT_TRUE(Session.Connect(good));
    EXPECT_TRUE(Session.Connected());
    EXPECT_TRUE(msgs.entries.isEmpty());
    // The same Session object works again after the failure.
    EXPECT_EQ(VarToStr(Session.SelectValue(QStringLiteral("select LoginId from operator"))), QStringLiteral("sa"));
}

TEST_P(ConnectTest, ForeignDatabaseIsRefusedAndLeftAlone)
{
    const QString ours = Session.ConnectionString();
    // The session is disconnected first, so its database can be rebuilt as a foreign one below.
    Session.SetConnected(false);
    // Another program's table, or only a view (no table, yet not empty).
    // (The server lists a view among its tables: one either way.)
    const struct { const char *object, *file; } cases[] = {
        {"create table ledger (Id integer primary key)", "ledger.db"}, {"create view totals as select 1 as n", "views.db"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.object);
        msgs.clear();
        QString connStr = ours;
        QString file;
        QByteArray before;
        // On the server the test database's public schema is dropped and recreated holding only
        // the foreign object.
        if (isPg()) {
            QString why;
            ASSERT_TRUE(RunOnPostgresSide(connStr, {QStringLiteral("drop schema public cascade"), QStringLiteral("create schema public"),
                                                    QString::fromUtf8(c.object)},
                                          &why))
                << why.toStdString();
        } else {
            file = tmp.filePath(QString::fromUtf8(c.file));
            writeForeignSqlite(file, QString::fromUtf8(c.object));
            before = readAll(file);
            connStr = DefaultConnectionString(file);
        }
        EXPECT_FALSE(Session.Connect(connStr));
        ASSERT_EQ(msgs.entries.size(), 1);
        EXPECT_TRUE(msgs.entries[0].text.contains(QStringLiteral("不是本系统的数据库"))) << msgs.entries[0].text.toStdString();
        if (isPg()) {
            QString why;
            // Passes only if exactly one object is still listed in the public schema, so the
            // refused connect created nothing.
            EXPECT_TRUE(RunOnPostgresSide(connStr, {QStringLiteral(
                            "do $$ begin if (select count(*) from information_schema.tables where table_schema = 'public') <> 1 "
                            "then raise exception 'tables were added'; end if; end $$")},
                                          &why))
                << why.toStdString();
        } else {
            // The SQLite file is byte-for-byte unchanged.
            EXPECT_EQ(readAll(file), before);
        }
    }
}

TEST_P(ConnectTest, NewerVersionIsRefused)
{
    const QString connStr = Session.ConnectionString();
    // Execute returns the number of rows changed, and sysversion holds one row.
    ASSERT_EQ(Session.Execute(QStringLiteral("update sysversion set Version = :v"),
                              {MakeParam(QStringLiteral("v"), TSchema::CurrentVersion() + 1)}),
              1);
    EXPECT_FALSE(Session.Connect(connStr));
    EXPECT_FALSE(Session.Connected());
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.entries[0].text.contains(QStringLiteral("比本程序新"))) << msgs.entries[0].text.toStdString();
}

TEST_P(ConnectTest, OlderVersionIsUpgradedInOneTransaction)
{
    // Steps are numbered relative to the current version, so the test holds as versions are added.
    const int base = TSchema::CurrentVersion();
    ASSERT_EQ(TSchema::StoredVersion(Session), base);
    // Builds a script per version: base+1 creates and fills a table, base+2 alters it or fails on
    // purpose, and any other version gets an empty script.
    auto steps = [base](bool lastFails) {
        return [=](int v) -> QString {
            if (v == base + 1)
                return QStringLiteral("create table upg_notes (Id integer primary key, Written datetime);\n"
                                      "insert into upg_notes (Id, Written) values (1, '2011-12-22 00:00:00');\n");
            if (v == base + 2)
                return lastFails ? QStringLiteral("alter table no_such_table add X integer;")
                                 : QStringLiteral("alter table upg_notes add Note varchar(20);");
            return QString();
        };
    };
    // A failing step leaves the database exactly as it was.
    EXPECT_THROW(TSchema::Prepare(Session, base + 2, steps(true)), EDatabaseError);
    EXPECT_EQ(TSchema::StoredVersion(Session), base);
    EXPECT_FALSE(TSchema::TableNames(Session).contains(QStringLiteral("upg_notes")));

    TSchema::Prepare(Session, base + 2, steps(false));
    EXPECT_EQ(TSchema::StoredVersion(Session), base + 2);
    // The row matches by its date alone, and Note is NULL in the column the second step added.
    EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(*) from upg_notes where Note is null and Written = :d"),
                                           {MakeParam(QStringLiteral("d"), QDate(2011, 12, 22))})),
              1);
    // Up to date: nothing runs again (creating the table twice would fail).
    TSchema::Prepare(Session, base + 2, steps(false));
    // A program one version behind refuses the database.
    EXPECT_THROW(TSchema::Prepare(Session, base + 1, steps(false)), EDatabaseError);
}

// The lookups by employee and by payroll month are index searches on a new database and on one
// upgraded from the version before the indexes.
TEST_P(ConnectTest, LookupIndexesComeWithNewAndUpgradedDatabases)
{
    auto indexes = [this] {
        QSqlQuery q = Session.Select(isPg() ? QStringLiteral("select indexname from pg_indexes where schemaname = current_schema()")
                                            : QStringLiteral("select name from sqlite_master where type = 'index'"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString().toLower();
        return names;
    };
    const QStringList wanted = {QStringLiteral("contracts_empid"), QStringLiteral("empjout_empid"),
                                QStringLiteral("trains_trnempid"), QStringLiteral("empdeduction_empid"),
                                QStringLiteral("gz_monthemp_monthid"), QStringLiteral("gz_monthemp_empid")};
    for (const QString &name : wanted)
        EXPECT_TRUE(indexes().contains(name)) << "new database lacks " << name.toStdString();

    // Dropping the indexes and setting version 7 make this look like a database from before the
    // indexes. Prepare with no target upgrades to the current version.
    for (const QString &name : wanted)
        Session.Execute(QStringLiteral("drop index %1").arg(name));
    Session.Execute(QStringLiteral("update sysversion set Version = 7"));
    TSchema::Prepare(Session);
    EXPECT_EQ(TSchema::StoredVersion(Session), TSchema::CurrentVersion());
    for (const QString &name : wanted)
        EXPECT_TRUE(indexes().contains(name)) << "upgrade did not add " << name.toStdString();
    if (!isPg()) {
        // Column 3 of SQLite's query-plan output is the detail text, which names any index used.
        QSqlQuery plan = Session.Select(QStringLiteral("explain query plan select ContractId from contracts where EmpId = 7"));
        QString text;
        while (plan.next())
            text += plan.value(3).toString();
        EXPECT_TRUE(text.contains(QStringLiteral("contracts_EmpId"))) << text.toStdString();
    }
}

INSTANTIATE_ENGINES(ConnectTest);

TEST(DatabaseFile, NonDatabaseFileIsNeverTouched)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("orgbook.mdb"));
    // Text followed by 4096 bytes of i*7 mod 256, so the file is not a SQLite database.
    QByteArray junk = QStringLiteral("这不是数据库\n").toUtf8();
    for (int i = 0; i < 4096; ++i)
        junk.append(char(i * 7 % 256));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    // Messages go to the recorder while the scope lives, instead of to the user.
    TRecordingMessages rec;
    TMessageScope scope(&rec);
    TDatabase db;
    EXPECT_FALSE(db.Connect(DefaultConnectionString(file)));
    EXPECT_FALSE(db.Connected());
    ASSERT_EQ(rec.entries.size(), 1);
    EXPECT_TRUE(rec.entries[0].text.contains(QStringLiteral("不是本系统的数据库"))) << rec.entries[0].text.toStdString();

    QString err;
    // Creation refuses any existing file.
    EXPECT_FALSE(CreateDatabaseFile(file, &err));
    EXPECT_TRUE(err.contains(QStringLiteral("已经存在"))) << err.toStdString();
    // Ensure accepts an existing file without touching it.
    EXPECT_TRUE(EnsureDatabaseFile(file, &err));   // exists: left as it is
    EXPECT_EQ(readAll(file), junk);
    // No journal or other side file is left next to it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("orgbook.mdb")});
}

TEST(DatabaseFile, LockedByAnotherProgramIsReportedAsInUse)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shared.mdb"));
    QString err;
    ASSERT_TRUE(CreateDatabaseFile(file, &err)) << err.toStdString();
    const QString name = QStringLiteral("locking_side");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(file);
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        // An exclusive transaction keeps the file locked while the test connects.
        ASSERT_TRUE(lock.exec(QStringLiteral("begin exclusive")));
        // Held for longer than the busy time-out: refused as in use, not as a foreign file.
        TRecordingMessages rec;
        TMessageScope scope(&rec);
        TDatabase db;
        EXPECT_FALSE(db.Connect(DefaultConnectionString(file)));
        ASSERT_EQ(rec.entries.size(), 1);
        EXPECT_TRUE(rec.entries[0].text.contains(QStringLiteral("正被其他程序使用"))) << rec.entries[0].text.toStdString();
        EXPECT_FALSE(rec.entries[0].text.contains(QStringLiteral("不是本系统的数据库")));
        // Releasing the lock and the connection lets the connect below succeed.
        lock.exec(QStringLiteral("rollback"));
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    TRecordingMessages rec;
    TMessageScope scope(&rec);
    TDatabase db;
    EXPECT_TRUE(db.Connect(DefaultConnectionString(file))) << rec.texts().join(u'|').toStdString();
}

TEST(DatabaseFile, CreatedReadyToUseAndNeverOverwritten)
{
    QTemporaryDir dir;
    // The "data" folder does not exist yet, so creation must make it.
    const QString file = dir.filePath(QStringLiteral("data/人事.mdb"));
    QString err;
    ASSERT_TRUE(CreateDatabaseFile(file, &err)) << err.toStdString();
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("data"))).entryList(QDir::Files), QStringList{QStringLiteral("人事.mdb")});
    {
        TRecordingMessages rec;
        TMessageScope scope(&rec);
        TDatabase db;
        // The new file opens with the current schema and an "sa" operator: the update changes
        // exactly one row.
        ASSERT_TRUE(db.Connect(DefaultConnectionString(file))) << rec.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(TSchema::StoredVersion(db), TSchema::CurrentVersion());
        EXPECT_EQ(db.Execute(QStringLiteral("update operator set Name = :n where LoginId = 'sa'"),
                             {MakeParam(QStringLiteral("n"), QStringLiteral("管理员"))}),
                  1);
    }
    // Taken after the change, so a second create must leave even that change in place.
    const QByteArray before = readAll(file);
    EXPECT_FALSE(CreateDatabaseFile(file, &err));
    EXPECT_TRUE(err.contains(QStringLiteral("已经存在"))) << err.toStdString();
    EXPECT_EQ(readAll(file), before);
}

TEST(DatabaseFile, DefaultPathFollowsTheProgramName)
{
    QTemporaryDir dir;
    // An ".exe" suffix is replaced with ".mdb", and a name without a suffix gets ".mdb" appended.
    EXPECT_EQ(DefaultDatabasePath(dir.filePath(QStringLiteral("orgbook25.exe"))), dir.filePath(QStringLiteral("orgbook25.mdb")));
    EXPECT_EQ(DefaultDatabasePath(dir.filePath(QStringLiteral("orgbook"))), dir.filePath(QStringLiteral("orgbook.mdb")));
    // A folder we cannot write to: the user's data folder instead.
    const QString elsewhere = DefaultDatabasePath(QStringLiteral("/nonexistent/app/orgbook"));
    EXPECT_TRUE(elsewhere.endsWith(QStringLiteral("/orgbook.mdb"))) << elsewhere.toStdString();
    EXPECT_FALSE(elsewhere.startsWith(QStringLiteral("/nonexistent"))) << elsewhere.toStdString();
    EXPECT_EQ(DefaultConnectionString(QStringLiteral("/opt/hr/orgbook.mdb")),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/hr/orgbook.mdb;"
                             "Jet OLEDB:Database Password=pinecone;Persist Security Info=True"));
}

} // namespace
