// The change history on both engines: edits of employees, module records and salary cells give
// exactly their rows with old and new values, written in the transaction of the change (a
// failed save leaves none); new and deleted rows name their identifying fields; logins are
// kept with the name tried.
#include "data/ChangeLog.h"
#include "data/hxLib.h"
#include "modules/ContractSet.h"
#include "payroll/GzAccountableSet.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzTestData.h"
#include "personnel/Department.h"
#include "personnel/Employee.h"
#include "session/Operator.h"
#include "session/OperatorSet.h"
#include "support/TestEngine.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace {

// One history row as the tests compare it.
struct Row {
    QString table, record, field, oldValue, newValue, action;
    int emp = 0;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of rows, field by field and in
    // order.
    bool operator==(const Row &) const = default;
};

// gtest prints a mismatching Row with this, as action, table#record, emp and field followed by
// 'old' -> 'new', so a failing vector comparison shows which edit differs.
std::ostream &operator<<(std::ostream &os, const Row &r)
{
    return os << r.action.toStdString() << " " << r.table.toStdString() << "#" << r.record.toStdString() << " emp "
              << r.emp << " " << r.field.toStdString() << ": '" << r.oldValue.toStdString() << "' -> '"
              << r.newValue.toStdString() << "'";
}

// Returns the changelog rows matching a SQL condition, ordered by Id so the list follows the order
// of writing. The default "1=1" takes every row.
QVector<Row> history(const QString &where = QStringLiteral("1=1"))
{
    QVector<Row> out;
    // The condition is pasted in as text, not bound. Callers therefore pass whole conditions such
    // as "Id>5" or "TableName='contracts'".
    QSqlQuery q = Session.Select(QStringLiteral("select TableName, RecordId, Field, OldValue, NewValue, Action, EmpId "
                                                "from changelog where %1 order by Id").arg(where));
    while (q.next())
        out << Row{VarToStr(q.value(0)), VarToStr(q.value(1)), VarToStr(q.value(2)), VarToStr(q.value(3)),
                   VarToStr(q.value(4)), VarToStr(q.value(5)), VarToInt(q.value(6))};
    return out;
}

// Counts every history row of any table or action. The failed-save test uses it to show a refused
// save adds none.
int historyCount() { return VarToInt(Session.SelectValue(QStringLiteral("select count(*) from changelog"))); }

} // namespace

class ChangeLogTest : public EngineTest {
protected:
    // Every test acts as "sa", so the rows it writes carry that LoginId, which the random-edit
    // test checks at its end. The department set is reloaded so department lookups see this test's
    // fresh database.
    void SetUp() override
    {
        EngineTest::SetUp();
        CurrentOperator.LoginId = QStringLiteral("sa");
        DeptSet.Reload();
    }
    // Saves a person with an employment record in department "01", so the test must insert that
    // department first. Returns the Id the save assigned. A refused save fails the expectation and
    // prints the recorded messages.
    int newEmployee(const QString &name, const QString &code)
    {
        REmployee e;
        e.Name = name;
        REmpjoin j;
        j.Code = code;
        j.DutyDeptId = QStringLiteral("01");
        EXPECT_TRUE(TEmployeeSet::SaveEmployee(e, j)) << msgs.texts().join(' ').toStdString();
        return e.Id;
    }
    // A set with one typed item for every employee, and the month 2026-03; returns the item.
    RgzAccountfield payroll()
    {
        // The account is kept in the member so callers can open its sheet and derive the expected
        // history table name from it.
        account = NewTestAccount(QStringLiteral("职员工资"));
        const RgzAccountfield base = NewTestItem(account, QStringLiteral("基本工资"));
        // Enrolls each employee that has an empjoin row in the account, so the month created next
        // has one sheet row per employee.
        Session.Execute("insert into gz_accountemp(EmpId, AccountId) select EmpId, :A from empjoin", {MakeParam("A", account.Id)});
        EXPECT_TRUE(TgzMonthSet::CreateMonth({2026, 3}));
        return base;
    }
    RgzAccount account;
};

TEST_P(ChangeLogTest, RandomEditsGiveExactlyTheirRowsWithOldAndNewValues)
{
    // newEmployee puts everyone in department "01", so it must exist first.
    Session.Execute("insert into department(Code, Name) values('01', '总部')");
    constexpr int Employees = 6;
    QVector<int> emps;
    for (int i = 0; i < Employees; ++i)
        emps << newEmployee(QStringLiteral("职员%1").arg(i), QStringLiteral("E%1").arg(i));
    // A contract per employee, and a salary month with one typed item.
    QVector<int> contracts;
    {
        // The set is searched with an empty condition before Save is used on it. Each Save fills
        // in r.ContractId, which the edits below fetch by.
        TContractSet s;
        TContractWhere none;
        s.Search(none);
        for (int e : emps) {
            RContract r;
            r.EmpId = e;
            r.ContractNo = QStringLiteral("HT-%1").arg(e);
            ASSERT_TRUE(s.Save(r));
            contracts << r.ContractId;
        }
    }
    const RgzAccountfield base = payroll();
    TgzAccountableSet sheet(account);
    sheet.OpenSheet(2026, 3, QString(), false);
    // One sheet row per employee, because payroll() enrolled every empjoin row.
    ASSERT_EQ(sheet.RecordCount(), Employees);
    // The first save's history, if any, lands before `start` is read, so `expected` begins empty.
    ASSERT_TRUE(sheet.SaveSheet());   // totals as calculated, before the edits

    // A thousand saves, each its own transaction: the file need not reach the disk each time.
    if (!isPg())
        Session.Execute("pragma synchronous=off");
    // Only rows with Id above this are compared, which leaves out everything written while setting
    // up.
    const int start = VarToInt(Session.SelectValue("select max(Id) from changelog"));
    // Each expected row takes its old value from here. A field never set, such as IdCode or Tel,
    // has no entry, so its first edit expects an empty old value.
    QHash<QString, QString> stored;   // "table#record#field" -> the value now
    QVector<Row> expected;
    // Appends an Update row whose old value is the stored current value, then records v as the new
    // current value for the next edit of the same cell.
    auto expect = [&](const QString &table, const QString &record, int emp, const QString &field, const QString &v) {
        const QString key = table + '#' + record + '#' + field;
        expected << Row{table, record, field, stored.value(key), v, ChangeAction::Update, emp};
        stored[key] = v;
    };
    // Seeds the values written at creation. Everything else starts empty.
    for (int i = 0; i < Employees; ++i) {
        stored[QStringLiteral("employee#%1#Name").arg(emps[i])] = QStringLiteral("职员%1").arg(i);
        stored[QStringLiteral("contracts#%1#ContractNo").arg(contracts[i])] = QStringLiteral("HT-%1").arg(emps[i]);
    }

    // The fixed seed makes the same thousand edits on every run and on both engines, so a failure
    // can be reproduced.
    QRandomGenerator rng(30);
    for (int n = 0; n < 1000; ++n) {
        // `at` indexes both emps and contracts, so a contract edit is attributed to that
        // contract's employee.
        const int at = int(rng.bounded(Employees));
        const int emp = emps[at];
        // v is different for each n ("v0" to "v999"), so every save really changes its field and
        // must yield exactly one Update row.
        const QString v = QStringLiteral("v%1").arg(n);
        // 0 edits the profile, 1 and 2 edit a contract, and 3 edits a salary cell, so contracts
        // get about half the edits.
        switch (rng.bounded(4)) {
        case 0: {   // the profile: a personal field or an account number
            REmployees r;
            ASSERT_TRUE(TEmployeeSet::FetchEmployee(emp, 0, r));
            const int which = int(rng.bounded(4));
            if (which == 0)
                r.Employee.IdCode = v;
            else if (which == 1)
                r.Employee.Tel = v;
            else if (which == 2)
                r.Employee.Name = v;
            else
                r.Empjoin.BankId = v;
            ASSERT_TRUE(TEmployeeSet::SaveEmployee(r.Employee, r.Empjoin));
            // The order of the names matches `which`. BankId alone lives on empjoin, hence the
            // table choice below.
            static const char *const fields[] = {"IdCode", "Tel", "Name", "BankId"};
            expect(which == 3 ? "empjoin" : "employee", QString::number(emp), emp, fields[which], v);
            break;
        }
        case 1:
        case 2: {   // a contract
            RContract r;
            ASSERT_TRUE(TContractSet::Fetch(contracts[at], 0, r));
            // The field is picked by the parity of n rather than by the generator.
            const bool number = n % 2 == 0;
            (number ? r.ContractNo : r.ContractType) = v;
            ASSERT_TRUE((TContractSet::StoreRecord<TContractSet>(r)));
            expect("contracts", QString::number(contracts[at]), emp, number ? "ContractNo" : "ContractType", v);
            break;
        }
        default: {   // a salary cell
            // Moves the open sheet to that employee's row before editing it.
            ASSERT_TRUE(sheet.Locate("EmpId", emp));
            // 1000 + n differs on every pass, so no salary save repeats the cell's current value.
            const int amount = 1000 + n;
            sheet.Edit();
            sheet.FieldByName(base.FieldName)->SetValue(amount);
            sheet.Post();
            ASSERT_TRUE(sheet.SaveSheet()) << RecordedMessages();
            // The expected table is the account's sheet table in lower case, and the record is the
            // sheet row's Id. The field is named by the item's label, not its column name.
            expect(account.Acountable.toLower(), VarToStr(sheet.IdFld->Value()), emp, base.FieldLabel, QString::number(amount));
        }
        }
    }
    // Exact equality: no missing rows, no extra rows, and the same order of writing.
    EXPECT_EQ(history(QStringLiteral("Id>%1").arg(start)), expected);
    // The history is the current operator's.
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from changelog where LoginId<>'sa'")), 0);
}

TEST_P(ChangeLogTest, FailedSaveWritesNoHistory)
{
    Session.Execute("insert into department(Code, Name) values('01', '总部')");
    newEmployee(QStringLiteral("张三"), QStringLiteral("E1"));
    const int li = newEmployee(QStringLiteral("李四"), QStringLiteral("E2"));
    // Taken after both employees exist, so only the refused save is measured.
    const int before = historyCount();
    // The person's row is written (with its history) before the file number is refused: the
    // whole save goes, history included.
    REmployees r;
    ASSERT_TRUE(TEmployeeSet::FetchEmployee(li, 0, r));
    r.Employee.IdCode = QStringLiteral("440301199001011234");
    // "E1" already belongs to the first employee, so this save is refused even though the IdCode
    // change alone would be accepted.
    r.Empjoin.Code = QStringLiteral("E1");
    EXPECT_FALSE(TEmployeeSet::SaveEmployee(r.Employee, r.Empjoin));
    // Both the history rows and the IdCode written in the same save are gone.
    EXPECT_EQ(historyCount(), before);
    EXPECT_TRUE(VarToStr(Session.SelectValue("select IdCode from employee where Id=:Id", {MakeParam("Id", li)})).isEmpty());

    // A salary sheet refused for a month locked meanwhile writes nothing either.
    const RgzAccountfield base = payroll();
    TgzAccountableSet sheet(account);
    sheet.OpenSheet(2026, 3, QString(), false);
    sheet.Edit();
    sheet.FieldByName(base.FieldName)->SetValue(5000);
    sheet.Post();
    // The month is locked after the sheet was opened and edited, so the refusal comes only at
    // SaveSheet.
    Session.Execute("update gz_month set Locked=:L", {MakeParam("L", true)});
    // Counted after the direct update, so the check covers only what SaveSheet writes.
    const int beforeSheet = historyCount();
    EXPECT_FALSE(sheet.SaveSheet());
    EXPECT_EQ(historyCount(), beforeSheet);
}

TEST_P(ChangeLogTest, NewAndDeletedRowsNameTheirIdentifyingFields)
{
    Session.Execute("insert into department(Code, Name) values('01', '总部')");
    const int emp = newEmployee(QStringLiteral("张三"), QStringLiteral("E1"));
    const QString e = QString::number(emp);
    // A new person gives Insert rows with empty old values for the key and each filled field.
    // Empty fields give no rows.
    EXPECT_EQ(history(),
              (QVector<Row>{{"employee", e, "Id", "", e, ChangeAction::Insert, emp},
                            {"employee", e, "Name", "", "张三", ChangeAction::Insert, emp},
                            {"empjoin", e, "EmpId", "", e, ChangeAction::Insert, emp},
                            {"empjoin", e, "Code", "", "E1", ChangeAction::Insert, emp}}));
    TContractSet s;
    TContractWhere none;
    s.Search(none);
    RContract r;
    r.EmpId = emp;
    r.ContractNo = QStringLiteral("HT-9");
    r.ContractType = QStringLiteral("固定期限");
    ASSERT_TRUE(s.Save(r));
    // The delete rows mirror the insert rows with old and new swapped, in the same field order.
    ASSERT_TRUE(s.DeleteById(r));
    const QString c = QString::number(r.ContractId);
    EXPECT_EQ(history("TableName='contracts'"),
              (QVector<Row>{{"contracts", c, "ContractId", "", c, ChangeAction::Insert, emp},
                            {"contracts", c, "ContractType", "", "固定期限", ChangeAction::Insert, emp},
                            {"contracts", c, "ContractNo", "", "HT-9", ChangeAction::Insert, emp},
                            {"contracts", c, "ContractId", c, "", ChangeAction::Delete, emp},
                            {"contracts", c, "ContractType", "固定期限", "", ChangeAction::Delete, emp},
                            {"contracts", c, "ContractNo", "HT-9", "", ChangeAction::Delete, emp}}));
    // A department (a text key) and its sub-department go together, each named.
    RDepartment d;
    d.FatherCode = QStringLiteral("01");
    d.Name = QStringLiteral("财务部");
    ASSERT_TRUE(DeptSet.AppendDept(d));
    // DeleteDept reports how many departments it removed, here the one just appended.
    ASSERT_EQ(DeptSet.DeleteDept(d.Code), 1);
    EXPECT_EQ(history("TableName='department'"),
              (QVector<Row>{{"department", d.Code, "Code", "", d.Code, ChangeAction::Insert, 0},
                            {"department", d.Code, "Name", "", "财务部", ChangeAction::Insert, 0},
                            {"department", d.Code, "Code", d.Code, "", ChangeAction::Delete, 0},
                            {"department", d.Code, "Name", "财务部", "", ChangeAction::Delete, 0}}));
    // A salary month: made, locked, unlocked and deleted, one row each step, none per salary row.
    payroll();
    ASSERT_TRUE(TgzMonthSet::SetMonthLocked({2026, 3}, true));
    ASSERT_TRUE(TgzMonthSet::SetMonthLocked({2026, 3}, false));
    ASSERT_TRUE(TgzMonthSet::DeleteOpenMonth({2026, 3}));
    // The test holds no handle to the month, so its Id is read from its first history row.
    const QString m = history("TableName='gz_month'").value(0).record;
    EXPECT_EQ(history("TableName='gz_month'"),
              (QVector<Row>{{"gz_month", m, "Id", "", m, ChangeAction::Insert, 0},
                            {"gz_month", m, "YearX", "", "2026", ChangeAction::Insert, 0},
                            {"gz_month", m, "MonthX", "", "3", ChangeAction::Insert, 0},
                            {"gz_month", m, "Locked", "0", "1", ChangeAction::Update, 0},
                            {"gz_month", m, "Locked", "1", "0", ChangeAction::Update, 0},
                            {"gz_month", m, "Id", m, "", ChangeAction::Delete, 0},
                            {"gz_month", m, "YearX", "2026", "", ChangeAction::Delete, 0},
                            {"gz_month", m, "MonthX", "3", "", ChangeAction::Delete, 0}}));
    // Creating and deleting the month also writes and removes per-employee month rows and sheet
    // rows. The like patterns cover numbered sheet tables such as gz_accoutable1, and none of them
    // may appear.
    EXPECT_EQ(history("TableName like 'gz_monthemp%' or TableName like 'gz_accoutable%'").size(), 0);
}

TEST_P(ChangeLogTest, LoginsAndPasswordsAreKeptWithoutTheSecret)
{
    TOperator op;
    // An unknown name is refused and still recorded.
    EXPECT_FALSE(op.Authenticate(QStringLiteral("mallory"), QStringLiteral("guess")));
    // On the fresh database "sa" logs in with an empty password.
    EXPECT_TRUE(op.Authenticate(QStringLiteral("sa"), QString()));
    op.SetPassword(QStringLiteral("s3cret"));
    const QVector<Row> rows = history();
    // Exactly three rows: the failure, the success and the password change.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].action, ChangeAction::LoginFailed);
    EXPECT_EQ(rows[1].action, ChangeAction::Login);
    // The refused attempt is stored under the name that was tried.
    EXPECT_EQ(VarToStr(Session.SelectValue("select LoginId from changelog where Action=:A",
                                           {MakeParam("A", ChangeAction::LoginFailed)})),
              "mallory");
    // The change is recorded against the operator's LoginId, with the value masked on both sides.
    EXPECT_EQ(rows[2], (Row{"operator", "sa", "Password", "******", "******", ChangeAction::Update, 0}));
    // No stored value contains the new password in plain text, nor any '$'.
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from changelog where OldValue like '%s3cret%' or "
                                           "NewValue like '%s3cret%' or NewValue like '%$%'")),
              0);
}

// A whole sheet's history goes in at once (on the server as one bulk load): every row as
// given, the keys following those already there, awkward texts and long names included.
TEST_P(ChangeLogTest, ManyRowsWrittenAtOnceAreKeptExactly)
{
    // One row is written first, so the bulk rows' Ids must continue after it. That makes 151 rows
    // in all, as checked below.
    TChangeLog::Event(ChangeAction::Login, QString(), QStringLiteral("登录"));
    QVector<RChange> rows;
    QVector<Row> expected;
    // A 60-character field name, which the history keeps only as its first 50 characters (see the
    // expected row).
    const QString longField(60, QLatin1Char('f'));
    for (int i = 0; i < 150; ++i) {
        // Every third old value is NULL. The rest mix a tab, a newline, a backslash and "N", which
        // must come back unchanged.
        const QString old = i % 3 == 0 ? QString() : QStringLiteral("旧\t%1\n\\N").arg(i);
        const QVariant emp = i % 5 == 0 ? QVariant() : QVariant(i);
        // New values such as i = 3 giving "4.5" exercise decimal text.
        rows << RChange{QStringLiteral("gz_accoutable1"), QString::number(i), emp, i == 7 ? longField : QStringLiteral("基本工资"),
                        old.isNull() ? QVariant() : QVariant(old), QString::number(i * 1.5), ChangeAction::Update};
        expected << Row{QStringLiteral("gz_accoutable1"), QString::number(i), i == 7 ? longField.left(50) : QStringLiteral("基本工资"),
                        old, QString::number(i * 1.5), ChangeAction::Update, emp.isNull() ? 0 : i};
    }
    // Write is called inside a transaction.
    InTransaction([&] { TChangeLog::Write(rows); });
    EXPECT_EQ(history(QStringLiteral("TableName='gz_accoutable1'")), expected);
    EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(*) from changelog where EmpId is null and TableName='gz_accoutable1'"))), 30);
    // 150 bulk rows plus the login row give 151 distinct Ids, so no key repeats.
    EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(distinct Id) from changelog"))), 151);
    // Every row, bulk or single, is stamped with "sa" and a time.
    EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(*) from changelog where LoginId='sa' and At is not null"))), 151);
}

// Without an operator (the command-line tool) the history names none: NULL, whether the rows
// go one statement at a time or as one bulk load.
TEST_P(ChangeLogTest, NoOperatorIsStoredAsNullHoweverManyRows)
{
    // An empty LoginId stands for running without an operator.
    CurrentOperator.LoginId = QString();
    // A small batch and a large one, which the comment above says take the two writing paths.
    for (const int n : {2, 150}) {
        QVector<RChange> rows(n, RChange{QStringLiteral("employee"), QStringLiteral("1"), QVariant(), QStringLiteral("Name"),
                                         QStringLiteral("甲"), QStringLiteral("乙"), ChangeAction::Update});
        InTransaction([&] { TChangeLog::Write(rows); });
        // The count is cumulative: 2 after the first batch, then 2 + 150 = 152.
        EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(*) from changelog where LoginId is null"))),
                  n == 2 ? 2 : 152) << n;
    }
}

// Runs every test above once per database engine.
INSTANTIATE_ENGINES(ChangeLogTest);
