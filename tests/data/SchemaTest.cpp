// A new database carries every table of the system and the shipped rows, on both engines. (The
// fixture empties the PostgreSQL database before each case, so connecting created all of it.)
#include "support/TestEngine.h"

#include "data/engine/Schema.h"

namespace {

class SchemaTest : public EngineTest {};

TEST_P(SchemaTest, EveryTableOfTheSystemExists)
{
    const QStringList expected = {
        "operator", "keyvalue", "options", "Company", "backup", "report", "link", "department", "employee",
        "empjoin", "empjout", "emptrials", "photo", "empimages", "relationship", "workstory", "education",
        "empback", "agecount", "contracts", "certificates", "postmove", "vacation", "rewards", "tests",
        "TrainOrgans", "TrainCourses", "Trains", "Zpjobs", "Zpapply", "gz_account", "gz_accountfields",
        "gz_month", "gz_monthemp", "gz_accountemp", "gz_operatorights", "gz_operatordepts", "gz_taxrate", "empdeduction", "gz_bankformat", "syscols", "sysversion"};
    // Each expected name is lowered before the lookup, so mixed-case entries such as Company or
    // TrainOrgans must appear in lower case in the returned list.
    const QStringList tables = TSchema::TableNames(Session);
    for (const QString &t : expected)
        EXPECT_TRUE(tables.contains(t.toLower())) << t.toStdString();
    // The version stored in the new database must equal the one the code reports as current.
    EXPECT_EQ(TSchema::StoredVersion(Session), TSchema::CurrentVersion());
}

TEST_P(SchemaTest, ShippedRows)
{
    struct Check {
        const char *what;
        QString sql;
        int expected;
        // With atLeast set the count is a lower bound; otherwise it must match exactly.
        bool atLeast = false;
    };
    // The key check counts, for each row, the keys smaller than its own; that count equals the key
    // only when keys run 0..n-1 without gaps. For keys 0, 1, 3, the row with key 3 has 2 smaller
    // keys and is counted. Boolean values go through the dialect's literal because the engines
    // write them differently. The caption ranges give 18 + 4 = 22 rows, and the flags 2 + 8 = 10.
    const Check checks[] = {
        {"operator sa with an empty password", QStringLiteral("select count(*) from operator where LoginId = 'sa' and [Password] = ''"), 1},
        {"no other operator", QStringLiteral("select count(*) from operator"), 1},
        {"sa has no department limits", QStringLiteral("select count(*) from operator where XRights is null"), 1},
        {"at least 29 pick lists", QStringLiteral("select count(*) from options"), 29, true},
        {"pick list keys are positions 0..n-1",
         QStringLiteral("select count(*) from options o where o.[Key] <> (select count(*) from options p where p.[Key] < o.[Key])"), 0},
        {"the assessment lists by name",
         QStringLiteral("select count(*) from options where [Label] in ('考核类别', '考核等级', '考核期间') and List <> ''"), 3},
        {"the two transfer file layouts", QStringLiteral("select count(*) from gz_bankformat where Name in ('通用文本', '通用Excel')"), 2},
        {"wage-tax brackets from 2019, seven of each kind",
         QStringLiteral("select count(*) from gz_taxrate where FromYear = 2019 and Kind in ('综合所得', '年终奖')"), 14},
        {"the first list is the ethnic groups", QStringLiteral("select count(*) from options where [Key] = 0 and List like '汉族%'"), 1},
        {"contract reminder days", QStringLiteral("select Vint from keyvalue where KeyId = 122"), 30},
        {"certificate reminder days", QStringLiteral("select Vint from keyvalue where KeyId = 123"), 30},
        {"employee list groups 17..24 shown",
         QStringLiteral("select count(*) from keyvalue where KeyId between 17 and 24 and Vbool = %1").arg(Session.Dialect().BoolLiteral(true)), 8},
        {"tip of the day on", QStringLiteral("select count(*) from keyvalue where KeyId = 1 and Vbool = %1").arg(Session.Dialect().BoolLiteral(true)), 1},
        {"feedback form off", QStringLiteral("select count(*) from keyvalue where KeyId = 0 and Vbool = %1").arg(Session.Dialect().BoolLiteral(false)), 1},
        {"field captions 101..118 and 125..128",
         QStringLiteral("select count(*) from keyvalue where KeyId between 101 and 118 or KeyId between 125 and 128"), 22},
        {"caption of the employee code", QStringLiteral("select count(*) from keyvalue where KeyId = 125 and Vstr = '档案号'"), 1},
        // The store writes all four value columns; shipped rows have the same shape per kind.
        {"no value column left null",
         QStringLiteral("select count(*) from keyvalue where Vint is null or Vstr is null or Vfloat is null or Vbool is null"), 0},
        {"integer options: empty text, 0.0, true",
         QStringLiteral("select count(*) from keyvalue where KeyId in (122, 123) and Vstr = '' and Vfloat = 0 and Vbool = %1")
             .arg(Session.Dialect().BoolLiteral(true)), 2},
        {"text options: 0, 0.0, true",
         QStringLiteral("select count(*) from keyvalue where (KeyId between 101 and 118 or KeyId between 125 and 128) "
                        "and Vint = 0 and Vfloat = 0 and Vbool = %1").arg(Session.Dialect().BoolLiteral(true)), 22},
        {"flags: empty text, 0, 0.0",
         QStringLiteral("select count(*) from keyvalue where (KeyId in (0, 1) or KeyId between 17 and 24) "
                        "and Vstr = '' and Vint = 0 and Vfloat = 0"), 10},
        {"one backup row, plan 0", QStringLiteral("select count(*) from backup where TypeId = 0"), 1},
        {"no other backup row", QStringLiteral("select count(*) from backup"), 1},
        {"age bands", QStringLiteral("select count(*) from agecount"), 1, true},
        {"age bands do not overlap",
         QStringLiteral("select count(*) from agecount a, agecount b where a.Id < b.Id and a.Agemin < b.Agemax and b.Agemin < a.Agemax"), 0},
        {"no company row yet", QStringLiteral("select count(*) from Company"), 0},
        {"no employees", QStringLiteral("select count(*) from employee"), 0},
    };
    for (const auto &c : checks) {
        // The result is read as an integer whether the statement counts rows or selects a stored
        // value, such as the reminder days.
        const int got = VarToInt(Session.SelectValue(c.sql));
        if (c.atLeast)
            EXPECT_GE(got, c.expected) << c.what;
        else
            EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_P(SchemaTest, KeyColumnsRefuseDuplicatesAndNulls)
{
    // The first row with F02 = 1 is accepted, so the repeat of that key below is refused by the
    // key itself.
    EXPECT_EQ(Session.Execute(QStringLiteral("insert into syscols (F02, F06) values (1, 'a')")), 1);
    const char *refused[] = {
        "insert into syscols (F02, F06) values (1, 'b')",
        "insert into department (Code, Name) values ('01', 'x'), ('01', 'y')",
        // a text key left empty would be a row nobody can address
        "insert into department (Code, Name) values (null, 'x')",
        "insert into operator (LoginId, Name) values (null, 'x')",
        "insert into gz_operatorights (LoginId, AllDepts) values (null, null)",
    };
    // Each statement must throw EDatabaseError. One that returns is reported by its text, and the
    // loop goes on to the next.
    for (const char *sql : refused) {
        try {
            Session.Execute(QString::fromUtf8(sql));
            ADD_FAILURE() << "stored: " << sql;
        } catch (const EDatabaseError &) {
        }
    }
    // The two-row department insert stores neither row, since its second row repeats the code, so
    // no refused statement left anything behind.
    EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(*) from department"))), 0);
}

TEST_P(SchemaTest, RepeatedFileNumbersOfAnOlderDatabaseAreNamedUntilPutRight)
{
    // A database from before the unique file numbers, with two numbers used twice.
    Session.Execute(QStringLiteral("drop index empjoin_code"));
    for (const char *sql : {"insert into empjoin (EmpId, Code) values (1, 'A1')", "insert into empjoin (EmpId, Code) values (2, 'A1')",
                            "insert into empjoin (EmpId, Code) values (3, 'B7')", "insert into empjoin (EmpId, Code) values (4, 'B7')",
                            "insert into empjoin (EmpId, Code) values (5, 'B7')", "insert into empjoin (EmpId, Code) values (6, '')",
                            "insert into empjoin (EmpId, Code) values (7, '')"})
        Session.Execute(QString::fromLatin1(sql));
    const QString connStr = Session.ConnectionString();
    // Reconnecting finds the repeats and posts one message listing each repeated code with its
    // count. The empty codes are not listed.
    ASSERT_TRUE(Session.Connect(connStr));
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.entries[0].text.contains(QStringLiteral("A1(2人), B7(3人)"))) << msgs.entries[0].text.toStdString();
    // The index is still missing, so a further repeat of A1 is stored without error.
    Session.Execute(QStringLiteral("insert into empjoin (EmpId, Code) values (8, 'A1')"));   // still works

    // Once they are put right, the next connect makes the index, quietly.
    Session.Execute(QStringLiteral("update empjoin set Code = 'X' || EmpId where Code <> ''"));
    msgs.clear();
    ASSERT_TRUE(Session.Connect(connStr));
    EXPECT_TRUE(msgs.entries.isEmpty());
    // The index now exists, and X1 is already taken by EmpId 1, so the insert is refused.
    EXPECT_THROW(Session.Execute(QStringLiteral("insert into empjoin (EmpId, Code) values (9, 'X1')")), EDatabaseError);
}

INSTANTIATE_ENGINES(SchemaTest);

} // namespace
