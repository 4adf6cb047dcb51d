// Backup, restore, the automatic backup and data clearing, on both engines.
#include "data/engine/Schema.h"
#include "payroll/GzTestData.h"
#include "support/TestEngine.h"
#include "system/Backup.h"
#include "system/DataClearing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// An empty where adds nothing to the query. Otherwise " where " and the condition follow the table
// name: count("department", "Code='01'") runs select count(*) from department where Code='01'.
int count(const QString &table, const QString &where = QString())
{
    return VarToInt(Session.SelectValue(QStringLiteral("select count(*) from %1%2").arg(table, where.isEmpty() ? QString() : u" where " + where)));
}

// The name is a fixed prefix plus the code. The db argument lets a test insert through a second
// connection instead of Session.
void addDept(const QString &code, TDatabase &db = Session)
{
    db.Execute(QStringLiteral("insert into department (Code, Name) values (:c, :n)"),
               {MakeParam(QStringLiteral("c"), code), MakeParam(QStringLiteral("n"), QString(QStringLiteral("部门") + code))});
}

QByteArray readAll(const QString &f)
{
    QFile file(f);
    // A file that cannot be opened yields an empty array, so comparisons against expected contents
    // fail instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &f, const QByteArray &bytes)
{
    QFile file(f);
    // In a void helper, ASSERT_TRUE returns only from the helper; the calling test carries on
    // after a failed open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class BackupTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // PostgreSQL backups need pg_dump, so a PostgreSQL case is skipped when the tool cannot be
        // found.
        if (isPg() && TBackup::FindPgTool(QStringLiteral("pg_dump")).isEmpty())
            GTEST_SKIP() << "pg_dump not installed";
        // The skip flag lives in TBackup across tests. Clearing tests set it, so it is reset here
        // to keep one test from suppressing another's automatic backup.
        TBackup::SkipNextAutoBackup(false);
    }
    // Every file a test writes goes into the fixture's temporary folder, which is deleted along
    // with the fixture.
    QString path(const QString &name) const { return QDir(tmp.path()).filePath(name); }
};

TEST_P(BackupTest, BackupHoldsOnlyCommittedRowsWhileAnotherConnectionWrites)
{
    addDept(QStringLiteral("01"));
    TDatabase other;
    TRecordingMessages quiet;
    TMessageScope scope(&quiet);
    ASSERT_TRUE(other.Connect(Session.ConnectionString()));
    // The second connection holds an open transaction with an uncommitted insert while the backup
    // is taken.
    other.BeginTrans();
    addDept(QStringLiteral("02"), other);   // not committed while the backup runs

    const QString file = path(QStringLiteral("during-write.bak"));
    // The other connection commits department 02 right after the backup. After the restore, 02
    // must still be absent, so the backup can only have captured committed rows.
    TBackup::BackupDatabase(Session, file);
    other.CommitTrans();
    other.SetConnected(false);

    TBackup::CheckRestoreFile(Session, file);   // integrity check, tables, version
    TBackup::RestoreDatabase(Session, file);
    EXPECT_EQ(count(QStringLiteral("department"), QStringLiteral("Code='01'")), 1);
    EXPECT_EQ(count(QStringLiteral("department"), QStringLiteral("Code='02'")), 0);
}

TEST_P(BackupTest, FailedBackupKeepsThePreviousFile)
{
    const QString file = path(QStringLiteral("keep.bak"));
    writeFile(file, "yesterday's backup");
    // Stands in for a folder the program may not write to (root ignores permissions): the
    // temporary file beside the target cannot be created.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral(".partial/x")));
    // The .partial path is occupied by a directory. The backup must throw, and the old file must
    // keep its exact bytes.
    EXPECT_THROW(TBackup::BackupDatabase(Session, file), EBackupError);
    EXPECT_EQ(readAll(file), QByteArray("yesterday's backup"));

    // When the target's folder does not exist, the backup fails with EBackupError rather than
    // creating the folders.
    EXPECT_THROW(TBackup::BackupDatabase(Session, path(QStringLiteral("no/such/folder/x.bak"))), EBackupError);
}

TEST_P(BackupTest, RestoreRefusesWhatIsNotABackupOfThisEngine)
{
    addDept(QStringLiteral("01"));
    const QString text = path(QStringLiteral("notes.bak"));
    writeFile(text, "just some text\n");

    // A database file of another program.
    const QString foreign = path(QStringLiteral("foreign.bak"));
    {
        // A separately named connection writes the foreign file. Its name is removed only after db
        // has left the scope.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(foreign);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("create table customers (id integer, name text)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    // The core table names of this system, each with a single column, and a version row.
    const QString hollow = path(QStringLiteral("hollow.bak"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("hollow"));
        db.setDatabaseName(hollow);
        ASSERT_TRUE(db.open());
        // Seven of the core tables, each with one dummy column, plus a sysversion row. On SQLite,
        // the restore check still rejects this file for a table it lacks.
        for (const char *t : {"operator", "keyvalue", "options", "backup", "department", "employee", "empjoin"})
            QSqlQuery(db).exec(QStringLiteral("create table %1 (x integer)").arg(QLatin1String(t)));
        QSqlQuery(db).exec(QStringLiteral("create table sysversion (Version integer)"));
        QSqlQuery(db).exec(QStringLiteral("insert into sysversion values (2)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("hollow"));

    // A backup of this system, but for the other engine.
    QString otherEngine;
    // Each engine gets a file meant for the other one: a fresh SQLite database when running on
    // PostgreSQL, and on SQLite a 12-byte header padded with 200 zero bytes.
    if (isPg()) {
        otherEngine = FreshSqliteFile(tmp.path());
    } else {
        otherEngine = path(QStringLiteral("server.bak"));
        writeFile(otherEngine, QByteArray("PGDMP\x01\x0e\x00\x04\x08\x01\x01", 12) + QByteArray(200, '\0'));
    }

    for (const QString &f : {text, foreign, otherEngine, hollow}) {
        SCOPED_TRACE(f.toStdString());
        try {
            TBackup::RestoreDatabase(Session, f);
            ADD_FAILURE() << "restored";
        } catch (const EBackupError &e) {
            // The first thing missing is named.
            if (f == hollow && !isPg())
                EXPECT_TRUE(e.message().contains(QStringLiteral("缺少表 agecount"))) << e.message().toStdString();
        }
        // Every file must be refused and the current data left as it was: the one department added
        // above and the single operator row of the fresh database. The message check for the
        // hollow file runs only on SQLite.
        EXPECT_EQ(count(QStringLiteral("department")), 1);
        EXPECT_EQ(count(QStringLiteral("operator")), 1);
    }
    // Nothing was restored, so no safety copy either.
    EXPECT_TRUE(QDir(tmp.path()).entryList({QStringLiteral("*before-restore*")}).isEmpty());
}

TEST_P(BackupTest, RestoreBringsBackTheDataAndLeavesASafetyCopy)
{
    addDept(QStringLiteral("01"));
    const QString file = path(QStringLiteral("good.bak"));
    TBackup::BackupDatabase(Session, file);
    addDept(QStringLiteral("02"));

    // RestoreDatabase returns the path of the copy it makes of the current data, which here still
    // includes department 02.
    const QString safety = TBackup::RestoreDatabase(Session, file);
    EXPECT_EQ(count(QStringLiteral("department")), 1);
    EXPECT_EQ(count(QStringLiteral("department"), QStringLiteral("Code='02'")), 0);
    ASSERT_TRUE(QFileInfo::exists(safety));
    EXPECT_TRUE(QFileInfo(safety).fileName().contains(QLatin1String("before-restore")));
    // The safety copy is itself a good backup holding the data of before.
    TBackup::RestoreDatabase(Session, safety);
    // Restoring that safety copy brings department 02 back.
    EXPECT_EQ(count(QStringLiteral("department"), QStringLiteral("Code='02'")), 1);
}

TEST_P(BackupTest, RestoredDatabaseIsExactlyTheBackup)
{
    // The first account set gets salary table gz_accoutable1. The backup is taken before any
    // second set exists.
    const RgzAccount first = NewTestAccount(QStringLiteral("工资"));
    NewTestItem(first, QStringLiteral("基本工资"));
    const QString file = path(QStringLiteral("before-second-set.bak"));
    TBackup::BackupDatabase(Session, file);
    const RgzAccount second = NewTestAccount(QStringLiteral("奖金"));
    // A row goes into the second set's table, so the restore has to drop a salary table that holds
    // data.
    ASSERT_EQ(second.Acountable, QStringLiteral("gz_accoutable2"));
    Session.Execute(QStringLiteral("insert into gz_accoutable2 (Id, MonthempId) values (1, 1)"));

    TBackup::RestoreDatabase(Session, file);
    // After the restore only the first set's salary table remains, and gz_account holds one row.
    const QStringList tables = TSchema::TableNames(Session);
    EXPECT_TRUE(tables.contains(QStringLiteral("gz_accoutable1")));
    EXPECT_FALSE(tables.contains(QStringLiteral("gz_accoutable2")));
    EXPECT_EQ(count(QStringLiteral("gz_account")), 1);
    // The next account set is created as usual.
    EXPECT_EQ(NewTestAccount(QStringLiteral("奖金")).Acountable, QStringLiteral("gz_accoutable2"));
    // A salary table without its set (made by hand) is not taken over.
    Session.Execute(QStringLiteral("create table gz_accoutable3 (Id integer primary key, Note varchar(10))"));
    // With gz_accoutable3 taken by a hand-made table, the next set gets number 4 instead of
    // reusing 3.
    EXPECT_EQ(NewTestAccount(QStringLiteral("补贴")).Acountable, QStringLiteral("gz_accoutable4"));
}

TEST_P(BackupTest, RestoreRefusesABackupThatLacksPartOfTheSchema)
{
    addDept(QStringLiteral("01"));
    const RgzAccount set = NewTestAccount(QStringLiteral("工资"));
    const RgzAccountfield item = NewTestItem(set, QStringLiteral("基本工资"));
    const QString good = path(QStringLiteral("good.bak"));
    TBackup::BackupDatabase(Session, good);

    // Backups of this database with one piece taken away each (put back afterwards).
    struct Case {
        const char *name;
        QStringList breaks, repairs;
        QString named;
    };
    // Both names come from the ids: a set with Id 1 and an item with Id 1 give gz_accoutable1 and
    // f1.
    const QString salary = QStringLiteral("gz_accoutable%1").arg(set.Id), column = QStringLiteral("f%1").arg(item.Id);
    // For each case the live schema is broken, backed up, then repaired. The broken backup lacks
    // exactly one piece while Session is whole again. The message must name the missing piece.
    const Case cases[] = {
        {"a table", {QStringLiteral("alter table vacation rename to vac_old")},
         {QStringLiteral("alter table vac_old rename to vacation")}, QStringLiteral("缺少表 vacation")},
        {"a column", {QStringLiteral("alter table employee drop column Tel")},
         {QStringLiteral("alter table employee add Tel varchar(50)")}, QStringLiteral("表 employee 缺少列 tel")},
        {"an item's column", {QStringLiteral("alter table %1 drop column %2").arg(salary, column)},
         {QStringLiteral("alter table %1 add %2 float").arg(salary, column)}, QStringLiteral("缺少列 %1").arg(column)},
        {"a salary table", {QStringLiteral("alter table %1 rename to gz_old").arg(salary)},
         {QStringLiteral("alter table gz_old rename to %1").arg(salary)}, QStringLiteral("工资表 %1").arg(salary)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &sql : c.breaks)
            Session.Execute(sql);
        const QString broken = path(QStringLiteral("broken.bak"));
        // broken.bak is reused by every case, so the previous one is removed before the next
        // backup.
        QFile::remove(broken);
        TBackup::BackupDatabase(Session, broken);
        for (const QString &sql : c.repairs)
            Session.Execute(sql);
        // Department 02 is added after the broken backup so that a refused restore is visible: the
        // count must stay 2. 02 is then deleted so the next case starts from one department.
        addDept(QStringLiteral("02"));
        try {
            TBackup::RestoreDatabase(Session, broken);
            ADD_FAILURE() << "restored";
        } catch (const EBackupError &e) {
            EXPECT_TRUE(e.message().contains(c.named)) << e.message().toStdString();
        }
        EXPECT_EQ(count(QStringLiteral("department")), 2);
        Session.Execute(QStringLiteral("delete from department where Code = '02'"));
    }
    // The good backup, taken before any case, still restores and leaves one department.
    TBackup::RestoreDatabase(Session, good);
    EXPECT_EQ(count(QStringLiteral("department")), 1);
}

TEST_P(BackupTest, RestoreStopsWhenTheSafetyCopyCannotBeWritten)
{
    addDept(QStringLiteral("01"));
    const QString file = path(QStringLiteral("good.bak"));
    TBackup::BackupDatabase(Session, file);
    addDept(QStringLiteral("02"));
    try {
        // The third argument sets where the safety copy goes. Its folder does not exist, so the
        // restore must stop before replacing anything, and both departments remain.
        TBackup::RestoreDatabase(Session, file, path(QStringLiteral("gone/safety.bak")));
        FAIL() << "restored without a safety copy";
    } catch (const EBackupError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("安全备份"))) << e.message().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("department")), 2);
}

TEST_P(BackupTest, AutomaticBackupFollowsThePlanAndRefusesForeignFolders)
{
    // A Monday, the Tuesday after it, and a first of the month that is not a Monday. This way the
    // Monday plan and the first-of-month plan never match the same day.
    const QDate monday(2026, 12, 7), tuesday(2026, 12, 8), first(2026, 12, 1);   // 1st is a Tuesday
    struct Case { int plan; QDate day; bool due; };
    const Case cases[] = {
        {bpNone, monday, false},        {bpNone, first, false},
        {bpAtExit, tuesday, true},      {bpAtExit, monday, true},
        {bpMonday, monday, true},       {bpMonday, tuesday, false},   {bpMonday, first, false},
        {bpFirstOfMonth, first, true},  {bpFirstOfMonth, monday, false},
        {7, monday, false},
    };
    // The at-exit plan is due on any day, the no-plan setting never, and plan value 7 matches no
    // plan.
    for (const Case &c : cases)
        EXPECT_EQ(TBackup::Due(c.plan, c.day), c.due) << c.plan << " " << c.day.toString().toStdString();

    TBackup::SaveSettings({bpMonday, tmp.path()});
    // A stored folder comes back in native separators with a trailing separator added.
    EXPECT_EQ(TBackup::LoadSettings().BackDir, QDir::toNativeSeparators(tmp.path()) + QDir::separator());
    EXPECT_TRUE(TBackup::AutoBackup(tuesday).isEmpty());
    const QString written = TBackup::AutoBackup(monday);
    EXPECT_EQ(QFileInfo(written).fileName(), QStringLiteral("bak20261207.bak"));
    TBackup::CheckRestoreFile(Session, written);

    // After clearing, the next exit leaves today's backup alone.
    TBackup::SkipNextAutoBackup();
    // With the skip flag set, the due Monday backup is not written, and the call consumes the
    // flag.
    EXPECT_TRUE(TBackup::AutoBackup(monday).isEmpty());
    EXPECT_FALSE(TBackup::AutoBackupSkipped());

    // A folder kept from another machine is refused when stored and at exit.
    EXPECT_THROW(TBackup::SaveSettings({bpAtExit, QStringLiteral("D:\\bak\\")}), EBackupError);
    // Writing the folder straight into the settings row bypasses the check in SaveSettings, so
    // AutoBackup has to refuse the folder on its own.
    Session.Execute(QStringLiteral("update [backup] set TypeId=1, BackDir=:d"), {MakeParam(QStringLiteral("d"), QStringLiteral("D:\\bak\\"))});
    msgs.clear();
    EXPECT_TRUE(TBackup::AutoBackup(monday).isEmpty());
    // Exactly one message is raised, and it names the refused folder.
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.entries.first().text.contains(QLatin1String("D:\\bak\\")));
}

TEST_P(BackupTest, SettingsAreStoredWhenTheRowIsMissing)
{
    // With the settings row deleted, SaveSettings has to insert a row, since an update would
    // change nothing.
    Session.Execute(QStringLiteral("delete from [backup]"));
    TBackup::SaveSettings({bpFirstOfMonth, tmp.path()});
    EXPECT_EQ(count(QStringLiteral("backup")), 1);
    EXPECT_EQ(TBackup::LoadSettings().TypeId, bpFirstOfMonth);
}

TEST_P(BackupTest, ClearingAllLeavesNothingForTheNextEmployeeToInherit)
{
    TBackup::SaveSettings({bpAtExit, tmp.path()});
    Session.Execute(QStringLiteral("insert into employee (Id, Name) values (1, '张三')"));
    Session.Execute(QStringLiteral("insert into relationship (Id, EmpId, Name) values (1, 1, '张父')"));
    Session.Execute(QStringLiteral("insert into workstory (Id, EmpId, Company) values (1, 1, '旧公司')"));
    Session.Execute(QStringLiteral("insert into education (Id, EmpId, School) values (1, 1, '某大学')"));
    Session.Execute(QStringLiteral("insert into empdeduction (Id, EmpId, Kind, Amount) values (1, 1, '子女教育', 2000)"));
    Session.Execute(QStringLiteral("insert into contracts (ContractId, EmpId) values (1, 1)"));
    addDept(QStringLiteral("01"));
    // A payroll month with its frozen employee and a salary row of an account set.
    Session.Execute(QStringLiteral("insert into gz_month (Id, YearX, MonthX) values (1, 2026, 12)"));
    Session.Execute(QStringLiteral("insert into gz_monthemp (Id, MonthId, EmpId) values (1, 1, 1)"));
    // The hand-written DDL goes through the session's dialect before running, since the same
    // statement must work on both engines.
    Session.Execute(Session.Dialect().MapDdlTypes(QStringLiteral("create table gz_accoutable1 (Id integer primary key, MonthEmpId integer, F1 float)")));
    Session.Execute(QStringLiteral("insert into gz_accoutable1 (Id, MonthEmpId, F1) values (1, 1, 3001.5)"));

    // The returned path is the backup made before clearing details. Payroll and contract tables
    // are emptied, while employee and department rows stay.
    const QString details = TDataClearing::Clear(csDetails);
    EXPECT_TRUE(details.endsWith(QLatin1String("-before-clear.bak")));
    EXPECT_TRUE(QFileInfo::exists(details));
    for (const QString &t : {QStringLiteral("contracts"), QStringLiteral("gz_month"), QStringLiteral("gz_monthemp"), QStringLiteral("gz_accoutable1")})
        EXPECT_EQ(count(t), 0) << t.toStdString();
    EXPECT_EQ(count(QStringLiteral("employee")), 1);
    EXPECT_EQ(count(QStringLiteral("department")), 1);
    EXPECT_TRUE(TBackup::AutoBackupSkipped());

    // Clearing everything removes employees, their detail rows and departments, but keeps the
    // operator and backup settings rows.
    TDataClearing::Clear(csAll);
    // The next new employee gets key max+1 = 1 again.
    const int next = VarToInt(Session.SelectValue(QStringLiteral("select max(Id) from employee"))) + 1;
    // On an empty employee table max(Id) gives no value, and the test expects it to read as 0, so
    // the next key is 1.
    EXPECT_EQ(next, 1);
    for (const QString &t : {QStringLiteral("relationship"), QStringLiteral("workstory"), QStringLiteral("education"),
                             QStringLiteral("empdeduction"), QStringLiteral("employee"), QStringLiteral("department")})
        EXPECT_EQ(count(t), 0) << t.toStdString();
    EXPECT_EQ(count(QStringLiteral("operator")), 1);
    EXPECT_EQ(count(QStringLiteral("backup")), 1);
    // The history stays, with a row for each clearing.
    EXPECT_EQ(count(QStringLiteral("changelog"), QStringLiteral("Action='清除'")), 2);
    // Both clearings set the skip flag, so it is reset here to leave later tests with automatic
    // backup enabled.
    TBackup::SkipNextAutoBackup(false);
}

TEST_P(BackupTest, LeaverClearingTakesPersonalDataAndKeepsTheRecordsThatMustStay)
{
    TBackup::SaveSettings({bpAtExit, tmp.path()});
    addDept(QStringLiteral("01"));
    // 1 left three years ago, 2 left a year and a half ago, 3 is in service.
    const QDate today = QDate::currentDate();
    const QDate left[] = {today.addYears(-3), today.addMonths(-18)};
    // Employees 1 to 3 each get one row in every personal and record table. Key is the id as text,
    // for the code and record-id columns.
    for (int id = 1; id <= 3; ++id) {
        const TDBParameters p{MakeParam(QStringLiteral("Id"), id)};
        const TDBParameters pk{MakeParam(QStringLiteral("Id"), id), MakeParam(QStringLiteral("Key"), QString::number(id))};
        Session.Execute(QStringLiteral("insert into employee (Id, Name, IdCode, Tel, Address, Religion) "
                                       "values (:Id, 'E', '440301199001011234', '13812345678', '北京路', '佛教')"), p);
        Session.Execute(QStringLiteral("insert into empjoin (EmpId, Code, DutyDeptId, BankId) values (:Id, :Key, '01', '6222')"), pk);
        Session.Execute(QStringLiteral("insert into photo (EmpId, Ext) values (:Id, '.jpg')"), p);
        Session.Execute(QStringLiteral("insert into empimages (Id, EmpId, Subject) values (:Id, :Id, '毕业证')"), p);
        Session.Execute(QStringLiteral("insert into relationship (Id, EmpId, Name) values (:Id, :Id, '父亲')"), p);
        Session.Execute(QStringLiteral("insert into contracts (ContractId, EmpId) values (:Id, :Id)"), p);
        Session.Execute(QStringLiteral("insert into postmove (Id, EmpId, DeptId2) values (:Id, :Id, '01')"), p);
        Session.Execute(QStringLiteral("insert into gz_monthemp (Id, MonthId, EmpId) values (:Id, 1, :Id)"), p);
        Session.Execute(QStringLiteral("insert into changelog (Id, TableName, RecordId, EmpId, Field, OldValue, NewValue, Action) "
                                       "values (:Id, 'employee', :Key, :Id, 'IdCode', null, '440301199001011234', '修改')"), pk);
        // Only employees 1 and 2 get a leave record linked through JoutId; employee 3 is never a
        // leaver.
        if (id < 3) {
            Session.Execute(QStringLiteral("insert into empjout (Id, EmpId, Disdate) values (:Id, :Id, :D)"),
                            {MakeParam(QStringLiteral("Id"), id), MakeParam(QStringLiteral("D"), left[id - 1])});
            Session.Execute(QStringLiteral("update employee set JoutId=:Id where Id=:Id"), p);
        }
    }
    // Never fewer than two years: one year counts as two.
    EXPECT_EQ(TDataClearing::LeaversCount(1), 1);
    // With the two-year minimum, asking for 1 or 2 years matches only employee 1, who left three
    // years ago. Asking for 4 years matches nobody.
    EXPECT_EQ(TDataClearing::LeaversCount(2), 1);
    EXPECT_EQ(TDataClearing::LeaversCount(4), 0);
    int cleared = 0;
    // A backup file is written first, and the number of employees cleared comes back through
    // cleared.
    const QString file = TDataClearing::ClearLeavers(1, &cleared);
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(QFileInfo::exists(file));
    const QString one = QStringLiteral("EmpId=1"), others = QStringLiteral("EmpId>1");
    // Employee 1 keeps its row and name but loses the identity number, phone, address and
    // religion.
    EXPECT_EQ(count(QStringLiteral("employee"), QStringLiteral("Id=1 and IdCode is null and Tel is null and Address is null "
                                                               "and Religion is null and Name='E'")), 1);
    EXPECT_EQ(count(QStringLiteral("empjoin"), QStringLiteral("EmpId=1 and BankId is null and Code='1'")), 1);
    // The photo, image and relation rows of employee 1 are deleted; employees 2 and 3 keep theirs,
    // two rows per table.
    for (const char *t : {"photo", "empimages", "relationship"}) {
        EXPECT_EQ(count(QString::fromLatin1(t), one), 0) << t;
        EXPECT_EQ(count(QString::fromLatin1(t), others), 2) << t;
    }
    // Employee 1 keeps its contracts, post moves, payroll rows and leave record.
    for (const char *t : {"contracts", "postmove", "gz_monthemp", "empjout"})
        EXPECT_EQ(count(QString::fromLatin1(t), one), 1) << t;
    EXPECT_EQ(count(QStringLiteral("employee"), QStringLiteral("IdCode='440301199001011234'")), 2);
    // The history keeps its rows but not the number, and names the clearing.
    EXPECT_EQ(count(QStringLiteral("changelog"), QStringLiteral("NewValue='440301199001011234'")), 2);
    // Employee 1's history row keeps its place, but its value is replaced by a marker. One
    // clearing entry is logged for that employee and one with no employee.
    EXPECT_EQ(count(QStringLiteral("changelog"), QStringLiteral("EmpId=1 and Field='IdCode' and NewValue='(已清除)'")), 1);
    EXPECT_EQ(count(QStringLiteral("changelog"), QStringLiteral("EmpId=1 and Action='清除'")), 1);
    EXPECT_EQ(count(QStringLiteral("changelog"), QStringLiteral("EmpId is null and Action='清除'")), 1);
}

TEST_P(BackupTest, ClearingDeletesNothingWhenItsBackupFails)
{
    Session.Execute(QStringLiteral("insert into employee (Id, Name) values (1, '张三')"));
    // The backup's folder is missing, so clearing stops before deleting anything. The employee
    // remains and the skip flag stays unset.
    EXPECT_THROW(TDataClearing::Clear(csAll, path(QStringLiteral("gone/x-before-clear.bak"))), EBackupError);
    EXPECT_EQ(count(QStringLiteral("employee")), 1);
    EXPECT_FALSE(TBackup::AutoBackupSkipped());
}

// Each test runs once per engine, with the engine name appended to the test name.
INSTANTIATE_ENGINES(BackupTest);

} // namespace
