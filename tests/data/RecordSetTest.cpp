// The record-set framework on both engines: opening, the module set's standard operations,
// key allocation, criteria, refresh and sums.
#include "RecordSetExample.h"
#include "support/TestEngine.h"

#include "data/ActionGuard.h"
#include "data/ChangeLog.h"
#include "data/records/InsertBatch.h"
#include "data/records/RecordSet.h"
#include "data/records/RecordSetModel.h"
#include "data/records/SqlSet.h"

namespace {

// The helpers write straight through Session with named parameters. addEmployee fills both
// employee and empjoin under the same Id, and addContract points at an employee by EmpId.
// contractCount counts the table itself, independent of any open set, so tests can compare stored
// rows with a set's RecordCount.
class RecordSetTest : public EngineTest {
protected:
    void addEmployee(int id, const QString &name, const QString &code)
    {
        Session.Execute(QStringLiteral("insert into employee(Id, Name) values(:Id, :Name)"),
                        {MakeParam("Id", id), MakeParam("Name", name)});
        Session.Execute(QStringLiteral("insert into empjoin(EmpId, Code) values(:Id, :Code)"),
                        {MakeParam("Id", id), MakeParam("Code", code)});
    }
    void addContract(int id, int empId, const QString &type)
    {
        Session.Execute(QStringLiteral("insert into contracts(ContractId, EmpId, ContractType) values(:Id, :EmpId, :T)"),
                        {MakeParam("Id", id), MakeParam("EmpId", empId), MakeParam("T", type)});
    }
    int contractCount() { return VarToInt(Session.SelectValue(QStringLiteral("select count(*) from contracts"))); }
};

TEST_P(RecordSetTest, OpenReadsDeclaredFieldsAndCalculatesRows)
{
    addEmployee(1, QStringLiteral("张三"), QStringLiteral("A01"));
    addContract(5, 1, QStringLiteral("固定期限"));
    TTestContractSet set;
    // Open returns the number of rows read, here the one contract.
    EXPECT_EQ(set.Open(TTestContractSet::ListSql), 1);
    EXPECT_EQ(set.ContractIdFld->AsInteger(), 5);
    // Name and code come from the employee tables joined by EmpId, not from contracts.
    EXPECT_EQ(set.EmpNameFld->AsString(), QStringLiteral("张三"));
    EXPECT_EQ(set.EmpCodeFld->AsString(), QStringLiteral("A01"));
    // addContract gives no Invalidate, so the field reads as null.
    EXPECT_TRUE(set.InvalidateFld->IsNull());
    // TypeLen follows the character count of ContractType. It is 4 here, and later 2 and 5 for the
    // two- and five-character types in SaveInsertsUnderMaxPlusOneThenUpdates.
    EXPECT_EQ(set.TypeLenFld->AsInteger(), 4);
    EXPECT_EQ(set.ContractIdFld->DisplayWidth(), 75);

    // A valid statement without rows leaves the set open and empty.
    EXPECT_EQ(set.Open(TTestContractSet::ListSql + QStringLiteral(" and c.ContractId=-1")), 0);
    EXPECT_TRUE(set.Active());
    EXPECT_TRUE(set.IsEmpty());
    // An empty result is not an error: no message is posted.
    EXPECT_TRUE(msgs.entries.isEmpty());
}

// Every row, the first included, reaches the fields as their types: numbers, texts, dates
// with and without a time, nulls; a text that is no date reads as empty. (The embedded
// engine's cells are read straight from its statement; these must agree with the driver's.)
TEST_P(RecordSetTest, CellsReachTheFieldsAsTheirTypes)
{
    // Row 1 has a leap-day time stamp, and its S1 '12' parses as a number but not as a date.
    Session.Execute(QStringLiteral("insert into employee(Id, Name, Stature, Birthday, F1, S1) values(1, '张三', 170, :B, 2.5, '12')"),
                    {MakeParam("B", QDateTime(QDate(2020, 2, 29), QTime(8, 30, 5)))});
    // Row 2 has an empty but non-null Name, a null Stature, a date-only Birthday and a null S1.
    Session.Execute(QStringLiteral("insert into employee(Id, Name, Stature, Birthday, F1, S1) values(2, '', null, :B, 3, null)"),
                    {MakeParam("B", QDate(1999, 12, 31))});
    // Row 3 leaves Birthday null and gives S1 a text that parses as a date.
    Session.Execute(QStringLiteral("insert into employee(Id, Name, S1) values(3, null, '2024-01-02')"));
    TSqlSet set;
    TField *id = set.AddDataField(ftInteger, QStringLiteral("Id"));
    TField *name = set.AddDataField(ftWideString, QStringLiteral("Name"), 50);
    TField *stature = set.AddDataField(ftInteger, QStringLiteral("Stature"));
    TField *birthday = set.AddDataField(ftDateTime, QStringLiteral("Birthday"));
    TField *f1 = set.AddDataField(ftFloat, QStringLiteral("F1"));
    TField *asNumber = set.AddDataField(ftFloat, QStringLiteral("S1"));
    // The same S1 column is read twice, once as a float and once as a date, to show how one text
    // converts to each type.
    TField *asDate = set.AddDataField(ftDateTime, QStringLiteral("S1Date"));
    ASSERT_EQ(set.Open(QStringLiteral("select Id, Name, Stature, Birthday, F1, S1, S1 as S1Date from employee order by Id")), 3);
    EXPECT_EQ(id->AsInteger(), 1);
    EXPECT_EQ(name->AsString(), QStringLiteral("张三"));
    EXPECT_EQ(stature->AsInteger(), 170);
    EXPECT_EQ(birthday->AsDateTime(), QDateTime(QDate(2020, 2, 29), QTime(8, 30, 5)));
    EXPECT_DOUBLE_EQ(f1->AsFloat(), 2.5);
    EXPECT_DOUBLE_EQ(asNumber->AsFloat(), 12);
    // The text '12' is no date, so the date field reads as null instead of failing.
    EXPECT_TRUE(asDate->IsNull());
    set.Next();
    EXPECT_EQ(id->AsInteger(), 2);
    EXPECT_FALSE(name->IsNull());
    EXPECT_EQ(name->AsString(), QString());
    EXPECT_TRUE(stature->IsNull());
    // A date stored without a time displays as the date alone.
    EXPECT_EQ(birthday->DisplayText(), QStringLiteral("1999-12-31"));
    EXPECT_DOUBLE_EQ(f1->AsFloat(), 3);
    EXPECT_TRUE(asNumber->IsNull());
    set.Next();
    EXPECT_EQ(id->AsInteger(), 3);
    EXPECT_TRUE(name->IsNull());
    EXPECT_TRUE(birthday->IsNull());
    EXPECT_EQ(asDate->AsDate(), QDate(2024, 1, 2));
    // On failure, the posted messages are joined into the report.
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.texts().join(u'|').toStdString();
}

TEST_P(RecordSetTest, RejectedOpenShowsSqlAndStopsTheAction)
{
    struct Case { const char *name; QString sql; bool declared; };
    const Case cases[] = {
        {"misspelt column", QStringLiteral("select Nmae from employee"), false},
        {"declared field missing", QStringLiteral("select ContractId from contracts"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        msgs.clear();
        // The declared case uses a set whose declared fields are not all in the select, so the set
        // itself refuses. The other case uses a plain set, which the database refuses.
        std::unique_ptr<TSqlSet> set = c.declared ? std::unique_ptr<TSqlSet>(new TTestContractSet) : std::unique_ptr<TSqlSet>(new TRecordSet);
        bool after = false;
        // Open throws out of the guarded block, so the line after it never runs and RunGuarded
        // reports false.
        EXPECT_FALSE(RunGuarded([&] {
            set->Open(c.sql);
            after = true;
        }));
        EXPECT_FALSE(after);
        EXPECT_FALSE(set->Active());
        // Exactly one message is posted; stopping the action adds none.
        ASSERT_EQ(msgs.entries.size(), 1);   // the SQL message only; the stop is silent
        const QString text = msgs.entries.first().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("\r\nSQL语句错误,原文如下:\r\n") + c.sql + QStringLiteral("\r\n\r\n错误提示:\r\n")))
            << text.toStdString();
        // The header plus the SQL is followed by more than 30 further characters, the database's
        // own error text.
        EXPECT_GT(text.size(), c.sql.size() + 30);   // the database's message follows
    }
}

TEST_P(RecordSetTest, CriteriaFollowTheSearchConvention)
{
    TTestContractWhere w;
    const QString list = QStringLiteral("select * from contracts c");
    // Nothing set: nothing appended.
    TCriteria none;
    // A criterion adds " and ..." only when its field has a value. With none set, the text is
    // empty and AppendTo returns the list unchanged.
    none.KeyEquals("c.ContractId", w.IdFld).TextEquals("c.ContractType", w.ContractTypeFld);
    EXPECT_EQ(TCriteria::AppendTo(list, none.Text()), list);

    // Only the second criterion: one " where ", no stray " and ".
    w.ContractTypeFld->SetValue(QStringLiteral("固定"));
    TCriteria second;
    second.KeyEquals("c.ContractId", w.IdFld).TextEquals("c.ContractType", w.ContractTypeFld);
    EXPECT_EQ(TCriteria::AppendTo(list, second.Text()), list + QStringLiteral(" where c.ContractType='固定'"));

    // Both: only the first " and " becomes " where "; SQL with its own WHERE keeps " and ".
    w.IdFld->SetValue(7);
    TCriteria both;
    both.KeyEquals("c.ContractId", w.IdFld).TextEquals("c.ContractType", w.ContractTypeFld);
    EXPECT_EQ(TCriteria::AppendTo(list, both.Text()), list + QStringLiteral(" where c.ContractId=7 and c.ContractType='固定'"));
    const QString withWhere = QStringLiteral("select * from contracts c where c.EmpId>0");
    // A statement that already has its own WHERE keeps every " and " and gets no second " where ".
    EXPECT_EQ(TCriteria::AppendTo(withWhere, both.Text()), withWhere + QStringLiteral(" and c.ContractId=7 and c.ContractType='固定'"));
    // A WHERE inside a sub-select is not the list's own.
    EXPECT_FALSE(TCriteria::HasWhere(QStringLiteral("select * from t where1 x, (select a from b where c=1) s")));

    // Dates go through the dialect's literal; a key of 0 does not count.
    w.IdFld->SetValue(0);
    w.ContractTypeFld->Clear();
    w.Invalidate1Fld->SetValue(QDate(2024, 1, 2));
    TCriteria dates;
    dates.KeyEquals("c.ContractId", w.IdFld).DateFrom("c.Invalidate", w.Invalidate1Fld);
    // A key of 0 and a cleared text add nothing. The date bound is rendered by the session's
    // dialect, so the expected text differs per engine.
    EXPECT_EQ(dates.Text(), QStringLiteral(" and c.Invalidate>=") + Session.DateLiteral(QDate(2024, 1, 2)));
}

TEST_P(RecordSetTest, TypedQuotesAreSearchedForNotExecuted)
{
    addEmployee(1, QStringLiteral("O'Brien"), QStringLiteral("A01"));
    addEmployee(2, QStringLiteral("Smith"), QStringLiteral("A02"));
    addContract(1, 1, QStringLiteral("it's fixed"));
    addContract(2, 2, QStringLiteral("open"));
    TTestContractSet set;
    TTestContractWhere w;
    // Contains is case-insensitive on both engines.
    const struct { QString name, type; int expected; } cases[] = {
        {QStringLiteral("o'b"), QString(), 1},
        {QStringLiteral("O'Brien"), QStringLiteral("it's fixed"), 1},
        {QStringLiteral("x' or '1'='1"), QString(), 0},
        {QString(), QString(), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Reset clears the previous case's values so they do not narrow the next search.
        w.Reset();
        w.EmpNameFld->SetValue(c.name);
        w.ContractTypeFld->SetValue(c.type);
        // The cases are: "o'b" matches O'Brien case-insensitively (1); the name and type both
        // containing quotes match (1); the quoted "or" phrase matches literally and finds nothing
        // (0); with nothing set, both rows are listed (2).
        set.Search(w);
        EXPECT_EQ(set.RecordCount(), c.expected);
    }
    // No message means no statement was broken by the quotes.
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_P(RecordSetTest, CalculationFailureLeavesViewsCurrentAndTheSetClosed)
{
    addEmployee(1, QStringLiteral("张三"), QStringLiteral("A01"));
    addEmployee(2, QStringLiteral("李四"), QStringLiteral("A02"));
    addContract(1, 1, QStringLiteral("固定"));
    addContract(2, 2, QStringLiteral("临时"));
    TSqlSet set;
    bool fail = false;
    set.AddDataField(ftInteger, QStringLiteral("ContractId"), 0, true, QString());
    TField *calc = set.AddCalcField(ftInteger, QStringLiteral("Calc"), -1, true, QString());
    // The calculation and the lookup both throw while fail is set, so either one can abort the
    // set.
    set.SetOnCalcFields([&](TDataSet &) {
        if (fail)
            throw std::runtime_error("calculation failed");
        calc->SetValue(1);
    });
    TField *shown = set.AddLookupField(ftWideString, QStringLiteral("Shown"), QStringLiteral("ContractId"),
                                       [&](const QVariant &v) -> QVariant {
                                           if (fail)
                                               throw std::runtime_error("lookup failed");
                                           return v;
                                       });
    Q_UNUSED(shown);
    // The model is created before the first Open and must keep following the set across failed
    // opens.
    TRecordSetModel model(&set);
    const QString all = QStringLiteral("select ContractId from contracts");
    set.Open(all);
    EXPECT_EQ(model.rowCount(), 2);

    fail = true;
    // The throw from the calculation leaves Open. The set closes rather than keeping
    // half-calculated rows, and the model empties to 0 rows.
    EXPECT_THROW(set.Open(all), std::runtime_error);
    EXPECT_FALSE(set.Active());   // no half-calculated rows
    EXPECT_EQ(model.rowCount(), 0);
    fail = false;
    // A later successful open with one matching row shows 1 row, so the model stayed connected
    // through the failure.
    set.Open(all + QStringLiteral(" where ContractId=1"));
    EXPECT_EQ(model.rowCount(), 1);   // views follow later opens

    set.Open(all);
    fail = true;
    // Sorting by the lookup field calls the lookup for every row, so the sort throws while fail is
    // set.
    EXPECT_THROW(set.SetSort(QStringLiteral("Shown")), std::runtime_error);
    fail = false;
    // The empty sort is set before reopening so that the failed sort is not applied again.
    set.SetSort(QString());
    set.Open(all + QStringLiteral(" where ContractId=2"));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("2"));
}

TEST_P(RecordSetTest, SaveInsertsUnderMaxPlusOneThenUpdates)
{
    addEmployee(1, QStringLiteral("张三"), QStringLiteral("A01"));
    TTestContractSet set;
    set.Open(TTestContractSet::ListSql);
    RTestContract r;
    r.EmpId = 1;
    r.EmpName = QStringLiteral("张三");
    r.ContractType = QStringLiteral("固定");
    r.Invalidate = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
    // A record without a key is inserted under max + 1, which is 1 for an empty table, and the key
    // is written back into the record.
    ASSERT_TRUE(set.Save(r));
    EXPECT_EQ(r.ContractId, 1);   // empty table gives key 1
    EXPECT_EQ(set.RecordCount(), 1);
    // After saving, the set holds the new row and stands on it, with its calculated field filled
    // in.
    EXPECT_EQ(set.ContractIdFld->AsInteger(), 1);
    EXPECT_EQ(set.TypeLenFld->AsInteger(), 2);

    r.ContractType = QStringLiteral("无固定期限");
    r.Invalidate = QVariant();
    // With ContractId 1 the second Save updates instead of inserting: the table and the set both
    // keep one row, and the null Invalidate clears the date.
    ASSERT_TRUE(set.Save(r));
    EXPECT_EQ(r.ContractId, 1);
    EXPECT_EQ(contractCount(), 1);
    EXPECT_EQ(set.RecordCount(), 1);
    EXPECT_EQ(set.ContractTypeFld->AsString(), QStringLiteral("无固定期限"));
    EXPECT_EQ(set.TypeLenFld->AsInteger(), 5);

    RTestContract again;
    again.EmpId = 1;
    again.ContractType = QStringLiteral("x");
    ASSERT_TRUE(set.Save(again));
    // The next new record gets max 1 + 1 = 2.
    EXPECT_EQ(again.ContractId, 2);

    RTestContract fetched;
    // Fetch reads by key with a step given as its second argument. (1, 0) reads row 1, (1, 1)
    // gives 2, and (2, -1) gives 1; stepping past the last row from 2 finds nothing.
    ASSERT_TRUE(TTestContractSet::Fetch(1, 0, fetched));
    EXPECT_EQ(fetched.ContractType, QStringLiteral("无固定期限"));
    EXPECT_EQ(fetched.EmpCode, QStringLiteral("A01"));
    EXPECT_TRUE(fetched.Invalidate.isNull());
    ASSERT_TRUE(TTestContractSet::Fetch(1, 1, fetched));
    EXPECT_EQ(fetched.ContractId, 2);
    ASSERT_TRUE(TTestContractSet::Fetch(2, -1, fetched));
    EXPECT_EQ(fetched.ContractId, 1);
    EXPECT_FALSE(TTestContractSet::Fetch(2, 1, fetched));
}

TEST_P(RecordSetTest, SaveOfAMissingKeyWritesNothing)
{
    TTestContractSet set;
    set.Open(TTestContractSet::ListSql);
    RTestContract r;
    r.ContractId = 42;
    r.ContractType = QStringLiteral("x");
    // A nonzero key that the set does not hold makes Save return false with one message naming the
    // key, and nothing is written.
    EXPECT_FALSE(set.Save(r));
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n没有定位到42\t")});
    EXPECT_EQ(contractCount(), 0);
}

TEST_P(RecordSetTest, FailedStatementsLeaveTheRowAsItWas)
{
    addEmployee(1, QStringLiteral("张三"), QStringLiteral("A01"));
    addContract(1, 1, QStringLiteral("old"));
    // The copied table definition has a bad column in both the update and the insert statement, so
    // each fails in the database itself.
    TTableDef broken = TTestContractSet::Table();
    broken.UpdateSql.replace(QStringLiteral("ContractType=:ContractType"), QStringLiteral("NoSuchColumn=:ContractType"));
    broken.InsertSql.replace(QStringLiteral("Contractmarks, ContractId"), QStringLiteral("NoSuchColumn, ContractId"));
    TTestContractSet set(broken);
    set.Open(TTestContractSet::ListSql);

    RTestContract r;
    set.ReadRecord(r);
    r.ContractType = QStringLiteral("new");
    // The failing update throws EDatabaseError. The set returns to Browse and its field shows the
    // old value again.
    EXPECT_THROW(set.Save(r), EDatabaseError);
    EXPECT_EQ(set.State(), TDataSetState::Browse);
    EXPECT_EQ(set.ContractTypeFld->AsString(), QStringLiteral("old"));

    RTestContract fresh;
    fresh.EmpId = 1;
    fresh.ContractType = QStringLiteral("new");
    // The failing insert adds no row, neither to the set nor to the table.
    EXPECT_THROW(set.Save(fresh), EDatabaseError);
    EXPECT_EQ(set.RecordCount(), 1);
    EXPECT_EQ(contractCount(), 1);

    // No row affected (deleted by someone else): false, row unchanged, still listed.
    TTestContractSet good;
    good.Open(TTestContractSet::ListSql);
    // The rows are deleted behind the open set's back, so the next update and delete match no row.
    Session.Execute(QStringLiteral("delete from contracts"));
    good.ReadRecord(r);
    r.ContractType = QStringLiteral("new");
    EXPECT_FALSE(good.Save(r));
    EXPECT_EQ(good.ContractTypeFld->AsString(), QStringLiteral("old"));
    EXPECT_FALSE(good.Delete());
    EXPECT_EQ(good.RecordCount(), 1);
}

TEST_P(RecordSetTest, DeleteAndNavigation)
{
    addEmployee(1, QStringLiteral("张三"), QStringLiteral("A01"));
    for (int k = 1; k <= 3; ++k)
        addContract(k, 1, QStringLiteral("t%1").arg(k));
    TTestContractSet set;
    set.Open(TTestContractSet::ListSql);
    // Sorting by ContractId fixes the row order at 1, 2, 3.
    set.SetSort(QStringLiteral("ContractId"));
    RTestContract r;
    // On the first row, Prior still returns true and keeps the record at row 1.
    EXPECT_TRUE(set.Prior(r));   // stays on the first row
    EXPECT_EQ(r.ContractId, 1);
    EXPECT_TRUE(set.Next(r));
    EXPECT_TRUE(set.Next(r));
    // Three Next calls from row 1 reach 2 and then 3; the third stays on 3 and still returns true.
    EXPECT_TRUE(set.Next(r));    // stays on the last row
    EXPECT_EQ(r.ContractId, 3);

    RTestContract two;
    two.ContractId = 2;
    // DeleteById removes the row from both the set and the table. A second call finds no row and
    // returns false.
    EXPECT_TRUE(set.DeleteById(two));
    EXPECT_EQ(set.RecordCount(), 2);
    EXPECT_EQ(contractCount(), 2);
    EXPECT_FALSE(set.DeleteById(two));

    TTestContractSet closed;
    // A set that was never opened answers false to both navigation and delete.
    EXPECT_FALSE(closed.Next(r));
    EXPECT_FALSE(closed.Delete());
}

TEST_P(RecordSetTest, KeyAllocationRetriesAUniqueViolationOnce)
{
    int calls = 0;
    // The first attempt collides with a row that appears meanwhile (as from another
    // workstation): the retry gets a fresh transaction and key.
    const int key = TQuerySet::InsertWithNewKey(QStringLiteral("contracts"), QStringLiteral("ContractId"), [&](int k) {
        ++calls;
        if (calls == 1)
            addContract(k, 1, QStringLiteral("other"));
        return Session.Execute(QStringLiteral("insert into contracts(ContractId, ContractType) values(:Id, 'mine')"),
                               {MakeParam("Id", k)});
    });
    EXPECT_EQ(calls, 2);
    // The colliding row was written in the same transaction and rolled back with it, so the retry
    // again sees an empty table and gets key 1.
    EXPECT_EQ(key, 1);   // the first attempt was rolled back as a whole
    EXPECT_EQ(contractCount(), 1);

    // Colliding every time: reported after one retry.
    calls = 0;
    EXPECT_THROW(TQuerySet::InsertWithNewKey(QStringLiteral("contracts"), QStringLiteral("ContractId"), [&](int) {
        ++calls;
        // The fixed key 1 now exists, so both attempts collide and the error is thrown after the
        // single retry.
        return Session.Execute(QStringLiteral("insert into contracts(ContractId, ContractType) values(1, 'dup')"));
    }), EDatabaseError);
    EXPECT_EQ(calls, 2);
}

// New rows kept back by a batch: keys at once and in order, written in full (across several
// statements), an update or a key allocated meanwhile first writes what is kept back, each
// row recorded in the history; a failure leaves nothing behind; outside a transaction it refuses.
TEST_P(RecordSetTest, BatchedInsertsKeepKeysValuesAndHistory)
{
    addEmployee(1, QStringLiteral("张三"), QStringLiteral("A01"));
    addContract(5, 1, QStringLiteral("旧"));
    TTestContractSet set;
    // The added " and 1=0" opens the set empty but still tied to the contracts table. The existing
    // contract 5 makes the first new key 6.
    set.Open(TTestContractSet::ListSql + QStringLiteral(" and 1=0"));
    auto contract = [](const QString &type) {
        RTestContract r;
        r.EmpId = 1;
        r.ContractType = type;
        r.Invalidate = QDateTime(QDate(2026, 1, 31), QTime(0, 0));
        return r;
    };
    QList<int> keys;
    int raw = 0;
    TChangeLog::Batched([&] {
        InTransaction([&] {
            TInsertBatch batch({QStringLiteral("contracts")});
            for (int i = 0; i < 230; ++i) {
                RTestContract r = contract(QStringLiteral("T%1").arg(i));
                ASSERT_TRUE(set.Save(r));
                keys << r.ContractId;
                // By i == 150, keys 6..156 have been handed out (151 rows). NewKey can only see
                // them if the kept-back rows are written first, which makes it return 157 = 6 +
                // 151 and the next batch key 158.
                if (i == 150) {
                    // A key taken around the batch: the rows kept back are written first.
                    raw = TQuerySet::NewKey(QStringLiteral("contracts"), QStringLiteral("ContractId"));
                    addContract(raw, 1, QStringLiteral("另"));
                }
            }
            RTestContract first = contract(QStringLiteral("改"));
            first.ContractId = keys.first();
            ASSERT_TRUE(set.Save(first));   // an update writes the kept rows first
        });
    });
    ASSERT_EQ(keys.size(), 230);
    EXPECT_EQ(keys.first(), 6);
    EXPECT_EQ(raw, 6 + 151);
    EXPECT_EQ(keys.at(151), raw + 1);
    // The stored rows are the old contract 5, the 230 batch rows and the one raw row: 232 in all.
    EXPECT_EQ(contractCount(), 1 + 230 + 1);
    EXPECT_EQ(VarToStr(Session.SelectValue(QStringLiteral("select ContractType from contracts where ContractId=:K"),
                                           {MakeParam("K", keys.first())})),
              QStringLiteral("改"));
    EXPECT_EQ(VarToStr(Session.SelectValue(QStringLiteral("select ContractType from contracts where ContractId=:K"),
                                           {MakeParam("K", keys.last())})),
              QStringLiteral("T229"));
    EXPECT_EQ(VarToDate(Session.SelectValue(QStringLiteral("select Invalidate from contracts where ContractId=:K"),
                                            {MakeParam("K", keys.last())})),
              QDate(2026, 1, 31));
    // Only the two rows written around the batch lack the date.
    EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(*) from contracts where Invalidate is null"))), 2);
    // Each batch row records its ContractType insert in the change log. The update to key 6 has a
    // type that is not like 'T%', so exactly 230 such entries match.
    EXPECT_EQ(VarToInt(Session.SelectValue(
                  QStringLiteral("select count(*) from changelog where TableName='contracts' and Field='ContractType' "
                                 "and Action=:A and NewValue like 'T%'"),
                  {MakeParam("A", ChangeAction::Insert)})),
              230);

    // The throw rolls the transaction back together with the row the batch kept back, so the count
    // stays 232.
    EXPECT_THROW(InTransaction([&] {
                     TInsertBatch batch({QStringLiteral("contracts")});
                     RTestContract r = contract(QStringLiteral("回滚"));
                     set.Save(r);
                     throw EDatabaseError(QStringLiteral("中断"));
                 }),
                 EDatabaseError);
    EXPECT_EQ(contractCount(), 232);
    {
        TInsertBatch batch({QStringLiteral("contracts")});
        RTestContract r = contract(QStringLiteral("无事务"));
        // A batch opened with no transaction around it makes Save throw, and nothing is stored.
        EXPECT_THROW(set.Save(r), EDatabaseError);
    }
    EXPECT_EQ(contractCount(), 232);
}

TEST_P(RecordSetTest, RefreshReturnsToTheSameKeyOrTheFirstRow)
{
    addEmployee(1, QStringLiteral("张三"), QStringLiteral("A01"));
    for (int k = 1; k <= 3; ++k)
        addContract(k, 1, QStringLiteral("t%1").arg(k));
    TTestContractSet set;
    // The descending sort is set before Open and must survive each Refresh, so the rows read 3, 2,
    // 1.
    set.SetSort(QStringLiteral("ContractId DESC"));
    set.Open(TTestContractSet::ListSql);
    ASSERT_TRUE(set.Locate(QStringLiteral("ContractId"), 2));
    addContract(4, 1, QStringLiteral("t4"));
    set.Refresh();
    EXPECT_EQ(set.RecordCount(), 4);
    // The new row raises the count to 4, and Refresh returns to the row with key 2.
    EXPECT_EQ(set.ContractIdFld->AsInteger(), 2);

    Session.Execute(QStringLiteral("delete from contracts where ContractId=2"));
    set.Refresh();
    // With key 2 gone, Refresh falls back to row 0, which under the descending sort holds key 4.
    EXPECT_EQ(set.CurrentRow(), 0);
    EXPECT_EQ(set.ContractIdFld->AsInteger(), 4);   // the sort survives reopening
}

TEST_P(RecordSetTest, SumOfCountsNullAsZeroAndLeavesTheCursor)
{
    TRecordSet set;
    set.AddField(ftFloat, QStringLiteral("GangchiBZ"));
    set.Open(QStringLiteral("select GangchiBZ from empjoin"));
    // The sum over no rows is 0.0.
    EXPECT_EQ(set.SumOf(QStringLiteral("GangchiBZ")), 0.0);
    EXPECT_TRUE(set.IsEmpty());

    addEmployee(1, "a", "1");
    addEmployee(2, "b", "2");
    addEmployee(3, "c", "3");
    // Two of the three rows get 1.25 and the third stays null, so the sum is 1.25 + 1.25 + 0 =
    // 2.5.
    Session.Execute(QStringLiteral("update empjoin set GangchiBZ=1.25 where EmpId<3"));
    set.Open(QStringLiteral("select GangchiBZ from empjoin order by EmpId"));
    set.MoveTo(2);
    EXPECT_DOUBLE_EQ(set.SumOf(QStringLiteral("GangchiBZ")), 2.5);
    // Summing walks the rows but puts the cursor back on row 2.
    EXPECT_EQ(set.CurrentRow(), 2);
}

TEST_P(RecordSetTest, ScratchSetsAreIndependent)
{
    addEmployee(1, "a", "1");
    addEmployee(2, "b", "2");
    auto outer = ScratchSet();
    outer->Open(QStringLiteral("select Id, Name from employee order by Id"));
    outer->First();
    // A caller reading its rows is not disturbed by another use in between.
    EXPECT_EQ(ScratchValue(QStringLiteral("select max(Id) from employee")).toInt(), 2);
    EXPECT_EQ(ScratchList(QStringLiteral("select Name from employee order by Id")), (QStringList{"a", "b"}));
    EXPECT_EQ(outer->RecordCount(), 2);
    // The lower-case "name" finds the Name field.
    EXPECT_EQ(outer->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("a"));
    EXPECT_EQ(outer->ColumnText(QStringLiteral("Name"), QStringLiteral(",")), QStringLiteral("a,b"));
    // NewKey gives the table's max Id 2 plus 1.
    EXPECT_EQ(TQuerySet::NewKey(QStringLiteral("employee"), QStringLiteral("Id")), 3);
    outer->DeleteCurrent();
    EXPECT_EQ(outer->RecordCount(), 1);
    outer->DeleteAll();
    EXPECT_TRUE(outer->IsEmpty());
    // DeleteCurrent and DeleteAll empty only the scratch set; the table keeps its 2 rows.
    EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(*) from employee"))), 2);
}

// Runs every TEST_P case of the fixture once per engine parameter.
INSTANTIATE_ENGINES(RecordSetTest);

} // namespace
