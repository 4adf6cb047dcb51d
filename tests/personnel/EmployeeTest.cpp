// Employees: the WHERE text, searches, calculated ages, saving, fetching and deleting.
#include "data/records/RecordSet.h"
#include "personnel/EmpPicture.h"
#include "personnel/Employee.h"
#include "session/Operator.h"
#include "session/OperatorRightSet.h"
#include "support/TestEngine.h"

#include <QDate>

namespace {

// Runs a query that yields a single value and converts it to int; the tests use it for row counts.
int count(const QString &sql) { return VarToInt(Session.SelectValue(sql)); }

} // namespace

// Parameterized fixture: INSTANTIATE_ENGINES at the end runs every TEST_P once per database
// engine. Each test starts logged in as "sa" with a default-constructed rights record, which
// places no department restriction on searches.
class EmployeeTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Clear comes before LoginId is set, so nothing from an earlier test stays on the global
        // operator.
        CurrentOperator.Clear();
        CurrentOperator.LoginId = QStringLiteral("sa");
        CurrentOperatorRight = ROperatorRight{};
    }
    void TearDown() override
    {
        // The global operator and rights are reset before the base teardown, so the next engine's
        // run of a test starts from the same state.
        CurrentOperator.Clear();
        CurrentOperatorRight = ROperatorRight{};
        EngineTest::TearDown();
    }
    // Saves a new employee; returns its id.
    int add(const QString &name, const QString &dept = QStringLiteral("01"), const QVariant &join = QVariant(),
            const QVariant &birthday = QVariant())
    {
        REmployee e;
        e.Name = name;
        e.Birthday = birthday;
        REmpjoin j;
        // The file number is "A" plus the name. Two calls with the same name in one test would
        // therefore collide, because a file number may belong to only one employee (see
        // AFileNumberBelongsToOneEmployee).
        j.Code = QStringLiteral("A") + name;
        j.DutyDeptId = dept;
        j.JoinDate = join;
        // On failure the collected messages are joined into the assertion text. The return value
        // relies on SaveEmployee writing the new id back into e.
        EXPECT_TRUE(TEmployeeSet::SaveEmployee(e, j)) << msgs.texts().join(u'|').toStdString();
        return e.Id;
    }
    void leave(int empId, int joutId, const QString &reason)
    {
        // The leaving record is inserted before employee.JoutId is pointed at it. From then on the
        // employee fails the default "e.JoutId is null" condition and drops out of ordinary
        // searches.
        Session.Execute("insert into empjout(Id, EmpId, Disdate, Distype) values(:Id, :EmpId, :D, :T)",
                        {MakeParam("Id", joutId), MakeParam("EmpId", empId), MakeParam("D", QDate(2025, 3, 1)),
                         MakeParam("T", reason)});
        Session.Execute("update employee set JoutId=:J where Id=:Id", {MakeParam("J", joutId), MakeParam("Id", empId)});
    }
    QStringList names(TEmployeeWhere &w)
    {
        TEmployeeSet s;
        s.Search(w);
        QStringList out;
        // Names are read from the set's name column row by row and sorted, so the comparisons do
        // not depend on the order in which an engine returns rows.
        for (int r = 0; r < s.RecordCount(); ++r)
            out << s.CellText(r, s.NameFld->Index());
        out.sort();
        return out;
    }
};

TEST_P(EmployeeTest, WhereTextInDocumentedOrder)
{
    // The LIKE operator and the age expression come from the session's dialect, so one table of
    // expected texts serves every engine.
    const QString like = Session.Dialect().LikeOperator();
    const QString birthAge = Session.AgeExpr("Birthday");
    // Three rights records: `all` has no departments and adds no clause; `two` limits to prefixes
    // 01 and 0302; `allFlag` carries the same two departments but sets the all-departments flag,
    // which drops the restriction again (third case).
    ROperatorRight all;
    ROperatorRight two;
    two.EmpViewDepts = {{"01", ""}, {"0302", ""}};
    ROperatorRight allFlag = two;
    allFlag.EmpViewAllDept = true;

    struct Case {
        const char *what;
        std::function<void(TEmployeeWhere &)> fill;
        const ROperatorRight *rights;
        QString expected;
    };
    // A keyword is OR-ed across nine columns, each as a contains-match.
    const QString kw = QStringLiteral("    (Code %1 '%张%') or (Name %1 '%张%') or (NickName %1 '%张%') or (Sex %1 '%张%')"
                                      " or (Tel %1 '%张%') or (Folk %1 '%张%') or (Native %1 '%张%') or (School %1 '%张%')"
                                      " or (Idcode %1 '%张%')").arg(like);
    // Across the cases the department clause always comes first and the in-service condition last.
    // That condition is left out when Disyes is set, and when a leaving criterion is given it
    // gives way to conditions on the leaving record "d".
    const Case cases[] = {
        {"empty: in service", [](TEmployeeWhere &) {}, &all, " where e.JoutId is null"},
        {"two departments first", [](TEmployeeWhere &w) { w.SexFld->SetValue("女"); }, &two,
         " where (DutyDeptId like '01%' or DutyDeptId like '0302%') and Sex='女' and e.JoutId is null"},
        {"all departments flag", [](TEmployeeWhere &) {}, &allFlag, " where e.JoutId is null"},
        {"Disyes: everybody", [](TEmployeeWhere &w) { w.DisyesFld->SetValue(true); }, &all, ""},
        {"leaving criterion: only leavers",
         [](TEmployeeWhere &w) { w.DisTypeFld->SetValue("辞职"); w.DismarksFld->SetValue("x"); }, &all,
         QStringLiteral(" where d.DisType='辞职' and d.Dismarks %1 '%x%'").arg(like)},
        {"keyword anywhere, name included", [](TEmployeeWhere &w) { w.KeywordFld->SetValue("张"); }, &all,
         QStringLiteral(" where (%1) and e.JoutId is null").arg(kw)},
        {"quotes doubled", [](TEmployeeWhere &w) { w.NameFld->SetValue("O'Brien"); w.DutyFld->SetValue("a'b"); }, &all,
         QStringLiteral(" where (Name %1 '%O''Brien%' or NickName %1 '%O''Brien%') and DutyName='a''b' and e.JoutId is null").arg(like)},
        {"order of several",
         [](TEmployeeWhere &w) {
             // The fields are set in a different order from the one the expected text shows. The
             // text follows a fixed order: departments, age, birth month, department, id, stature,
             // bank.
             w.BankIdFld->SetValue("62");
             w.Age1Fld->SetValue(30);
             w.DeptIdFld->SetValue("03");
             w.EmpIdFld->SetValue(7);
             w.BirthMonthFld->SetValue(5);
             w.Stature1Fld->SetValue(170);
         },
         &two,
         QStringLiteral(" where (DutyDeptId like '01%' or DutyDeptId like '0302%') and %1>=30 and month(Birthday)=5"
                        " and DutyDeptId like '03%' and e.Id=7 and Stature>=170 and BankId %2 '%62%' and e.JoutId is null")
             .arg(birthAge, like)},
    };
    for (const Case &c : cases) {
        // A fresh where-object for each case, so no criterion carries over into the next one.
        TEmployeeWhere w;
        c.fill(w);
        // The dialect's escape clause is removed before comparing, so the expected strings hold
        // only the part that is the same on every engine.
        EXPECT_EQ(TEmployeeSet::WhereText(w, *c.rights).remove(Session.Dialect().LikeEscape()), c.expected) << c.what;
    }
    // Disyes alone would drop the status condition; after Reset the status condition is back,
    // which shows Reset clears Disyes as well as the text criteria.
    TEmployeeWhere w;
    w.DisyesFld->SetValue(true);
    w.KeywordFld->SetValue("x");
    w.Reset();
    EXPECT_EQ(TEmployeeSet::WhereText(w, all), " where e.JoutId is null");   // reset drops Disyes too
}

TEST_P(EmployeeTest, SearchesFindByKeywordLeaversAndDepartments)
{
    // Four employees, one of whom (王五, department 03) then leaves. The default search returns only
    // the other three.
    add("张三", "01");
    add("李张", "0101");
    const int wang = add("王五", "03");
    add("O'Brien", "02");
    leave(wang, 1, "辞职");

    TEmployeeWhere w;
    EXPECT_EQ(names(w), (QStringList{"O'Brien", "张三", "李张"}));
    w.KeywordFld->SetValue("张");                       // surname and last character both match
    EXPECT_EQ(names(w), (QStringList{"张三", "李张"}));
    w.Reset();
    // A name containing a quote still matches, because the quote is doubled in the SQL (see the
    // "quotes doubled" case).
    w.NameFld->SetValue("O'B");
    EXPECT_EQ(names(w), QStringList{"O'Brien"});
    // Typed text is matched literally on both engines, a backslash included.
    const int path = add("C:\\temp", "02");
    // Each pass resets first, so only one of the two fields carries the backslash text.
    for (TField *f : {w.NameFld, w.KeywordFld}) {
        w.Reset();
        f->SetValue("C:\\t");
        EXPECT_EQ(names(w), QStringList{"C:\\temp"}) << f->FieldName().toStdString();
    }
    // The backslash employee is deleted again so the counts below see the original four.
    REmployee gone;
    gone.Id = path;
    ASSERT_TRUE(TEmployeeSet::DeleteEmployee(gone));
    w.Reset();
    // Disyes removes the in-service condition, so the leaver is counted too: four.
    w.DisyesFld->SetValue(true);
    EXPECT_EQ(names(w).size(), 4);
    w.Reset();
    // With a leaving reason given, only leavers with that reason come back, even with Disyes
    // false.
    w.DisTypeFld->SetValue("辞职");
    w.DisyesFld->SetValue(false);
    EXPECT_EQ(names(w), QStringList{"王五"});

    // Search reads the global CurrentOperatorRight. Prefixes 01 and 03 keep 0101 through the
    // prefix match and drop O'Brien in 02.
    CurrentOperatorRight.EmpViewDepts = {{"01", ""}, {"03", ""}};
    w.Reset();
    w.DisyesFld->SetValue(true);
    EXPECT_EQ(names(w), (QStringList{"张三", "李张", "王五"}));
    CurrentOperatorRight.EmpViewDepts.clear();
    EXPECT_EQ(names(w).size(), 4);
}

TEST_P(EmployeeTest, AgesCountCalendarYears)
{
    // Ages count calendar years. 甲, born on 31 December thirty years ago, is 30 whatever today's
    // date. Working age is the current year minus the join year plus one: joined last year gives
    // 2, this year gives 1.
    const int y = QDate::currentDate().year();
    add("甲", "01", QDate(y - 1, 1, 1), QDate(y - 30, 12, 31));
    add("乙", "01", QDate(y - 1, 12, 31), QDate(y - 40, 1, 1));
    add("丙", "01", QDate(y, 1, 1), QDate(y - 41, 6, 1));
    add("丁");                                          // no dates

    TEmployeeSet s;
    TEmployeeWhere w;
    s.Search(w);
    // The rows are expected in insertion order, so rows 0 to 3 are 甲, 乙, 丙, 丁.
    ASSERT_EQ(s.RecordCount(), 4);
    const int age = s.AgeFld->Index(), work = s.AgeOfWorkFld->Index();
    EXPECT_EQ(s.CellValue(0, age).toInt(), 30);
    EXPECT_EQ(s.CellValue(0, work).toInt(), 2);
    EXPECT_EQ(s.CellValue(1, work).toInt(), 2);
    EXPECT_EQ(s.CellValue(2, work).toInt(), 1);
    // Missing dates give null ages rather than 0.
    EXPECT_TRUE(s.CellValue(3, age).isNull());
    EXPECT_TRUE(s.CellValue(3, work).isNull());

    // Both age bounds are inclusive: 30 and 40 are kept, 丙 at 41 is not.
    w.Age1Fld->SetValue(30);
    w.Age2Fld->SetValue(40);
    EXPECT_EQ(names(w), (QStringList{"乙", "甲"}));
    w.Reset();
    // The working-age filter is pinned below the shown column: a lower bound of 1 keeps only the
    // two who joined last year (shown as 2), and a bound of 2 keeps nobody.
    w.WorkAge1Fld->SetValue(1);
    EXPECT_EQ(names(w), (QStringList{"乙", "甲"}));
    w.WorkAge1Fld->SetValue(2);
    EXPECT_TRUE(names(w).isEmpty());
}

TEST_P(EmployeeTest, IdsAreMaxPlusOneAndNeverTakeOverADeletedEmployeesHistory)
{
    // In an empty database ids start at 1 and each new one is the current maximum plus one.
    EXPECT_EQ(add("一"), 1);
    EXPECT_EQ(add("二"), 2);
    REmployee e;
    e.Id = 2;
    // Deleting employee 2 leaves 1 as the maximum in employee, yet the next id is 3.
    ASSERT_TRUE(TEmployeeSet::DeleteEmployee(e));
    // The history still names employee 2: the next one is 3, not a second 2.
    EXPECT_EQ(add("三"), 3);
}

TEST_P(EmployeeTest, SaveInsertsAMissingEmploymentRowAndKeepsTheDutyDate)
{
    const int id = add("张三", "01", QDate(2020, 5, 1));
    // A new employee's Dutydate starts as its join date.
    EXPECT_EQ(VarToDate(Session.SelectValue("select Dutydate from empjoin where EmpId=1")), QDate(2020, 5, 1));
    // A transfer sets the date of the current post; an ordinary save keeps it.
    Session.Execute("update empjoin set Dutydate=:D where EmpId=1", {MakeParam("D", QDate(2023, 2, 1))});
    REmployees r;
    // Mode 0 fetches exactly the id given.
    ASSERT_TRUE(TEmployeeSet::FetchEmployee(id, 0, r));
    r.Employee.Tel = "123";
    ASSERT_TRUE(TEmployeeSet::SaveEmployee(r.Employee, r.Empjoin));
    EXPECT_EQ(VarToDate(Session.SelectValue("select Dutydate from empjoin where EmpId=1")), QDate(2023, 2, 1));
    // A changed join date starts the post again.
    r.Empjoin.JoinDate = QDate(2021, 1, 1);
    ASSERT_TRUE(TEmployeeSet::SaveEmployee(r.Employee, r.Empjoin));
    EXPECT_EQ(VarToDate(Session.SelectValue("select Dutydate from empjoin where EmpId=1")), QDate(2021, 1, 1));

    // With the employment row gone the fetch still succeeds, and the save inserts a fresh empjoin
    // row carrying the edited code. Because the employee count stays 1, the employee itself was
    // updated, not inserted again.
    Session.Execute("delete from empjoin where EmpId=1");
    ASSERT_TRUE(TEmployeeSet::FetchEmployee(id, 0, r));
    r.Empjoin.Code = "K9";
    ASSERT_TRUE(TEmployeeSet::SaveEmployee(r.Employee, r.Empjoin));
    EXPECT_EQ(VarToStr(Session.SelectValue("select Code from empjoin where EmpId=1")), "K9");
    EXPECT_EQ(count("select count(*) from employee"), 1);

    // An update of a vanished employee fails as a whole and says so.
    r.Employee.Id = 99;
    // msgs is cleared so the comparison sees only this save's message.
    msgs.clear();
    EXPECT_FALSE(TEmployeeSet::SaveEmployee(r.Employee, r.Empjoin));
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n保存失败, 没有返回有效标志\t"});
    // The failed save leaves empjoin with its one row: no row is inserted for id 99.
    EXPECT_EQ(count("select count(*) from empjoin"), 1);
}

TEST_P(EmployeeTest, ASaveOverAnotherWorkstationsSaveIsRefused)
{
    const int id = add("张三", "01", QDate(2020, 5, 1), QDate(1990, 2, 3));
    // Real, decimal and date columns are filled before either copy is read. The first save
    // succeeding shows that such values compare equal to what was read.
    Session.Execute("update employee set Stature=172, F1=2.5, D1=:D where Id=:Id",
                    {MakeParam("D", QDate(2024, 1, 31)), MakeParam("Id", id)});
    Session.Execute("update empjoin set GangchiBZ=1200.5 where EmpId=:Id", {MakeParam("Id", id)});
    // One workstation opens the profile, the other has it in its list.
    REmployees mine;
    ASSERT_TRUE(TEmployeeSet::FetchEmployee(id, 0, mine));
    TEmployeeSet list;
    TEmployeeWhere w;
    list.Search(w);
    // Locate makes the row for id current; GetEmployees then copies that row into records.
    ASSERT_TRUE(list.Locate("Id", id));
    REmployees theirs = list.GetEmployees();

    mine.Employee.Tel = "111";
    ASSERT_TRUE(TEmployeeSet::SaveEmployee(mine.Employee, mine.Empjoin)) << msgs.texts().join(u'|').toStdString();
    // The other save would put the old telephone back unseen: refused, nothing written.
    theirs.Employee.Address = "新地址";
    msgs.clear();
    EXPECT_FALSE(list.PostEmployeeRow(theirs.Employee, theirs.Empjoin));
    // Every message in msgs is wrapped in "\r\n" and "\t", as the other expected texts here show.
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n" + TEmployeeSet::ChangedMeanwhileText() + "\t"});
    EXPECT_EQ(VarToStr(Session.SelectValue("select Tel from employee where Id=:Id", {MakeParam("Id", id)})), "111");
    EXPECT_EQ(VarToStr(Session.SelectValue("select Address from employee where Id=:Id", {MakeParam("Id", id)})), "");
    // Read again, the change goes in; the list's row then saves again as often as it likes.
    ASSERT_TRUE(list.RefreshRow(id));
    theirs = list.GetEmployees();
    theirs.Employee.Address = "新地址";
    // Two posts in a row both succeed, so each successful post renews the row's stamp along with
    // its values.
    ASSERT_TRUE(list.PostEmployeeRow(theirs.Employee, theirs.Empjoin)) << msgs.texts().join(u'|').toStdString();
    theirs = list.GetEmployees();
    theirs.Empjoin.DutyName = "主管";
    ASSERT_TRUE(list.PostEmployeeRow(theirs.Employee, theirs.Empjoin)) << msgs.texts().join(u'|').toStdString();
    theirs.Employee.Tel = "222";   // the saved record carries what it stored
    ASSERT_TRUE(TEmployeeSet::SaveEmployee(theirs.Employee, theirs.Empjoin)) << msgs.texts().join(u'|').toStdString();
    // The first workstation's record is now out of date in turn.
    mine.Employee.Name = "张三丰";
    // mine still carries its stamp from before the other saves, so this save is refused and the
    // name stays unchanged.
    EXPECT_FALSE(TEmployeeSet::SaveEmployee(mine.Employee, mine.Empjoin));
    REmployees now;
    ASSERT_TRUE(TEmployeeSet::FetchEmployee(id, 0, now));
    EXPECT_EQ(now.Employee.Name, "张三");
    EXPECT_EQ(now.Employee.Tel, "222");
    EXPECT_EQ(now.Employee.Address, "新地址");
    EXPECT_EQ(now.Empjoin.DutyName, "主管");
    // Without what was read (import, sample data) a save writes as before.
    mine.Employee.ReadStamp.clear();
    EXPECT_TRUE(TEmployeeSet::SaveEmployee(mine.Employee, mine.Empjoin));
    EXPECT_EQ(VarToStr(Session.SelectValue("select Name from employee where Id=:Id", {MakeParam("Id", id)})), "张三丰");
}

TEST_P(EmployeeTest, AFileNumberBelongsToOneEmployee)
{
    add("张三");
    const int li = add("李四");
    // The editor's save of a number in use: the clear refusal, nothing written.
    REmployee e;
    e.Name = "王五";
    REmpjoin j;
    j.Code = "A张三";
    j.DutyDeptId = "01";
    msgs.clear();
    // A new employee whose file number is already in use is refused, and no employee row is
    // written.
    EXPECT_FALSE(TEmployeeSet::SaveEmployee(e, j));
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n档案号\"A张三\"已经有职员在用\t"});
    EXPECT_EQ(count("select count(*) from employee"), 2);
    REmployees r;
    ASSERT_TRUE(TEmployeeSet::FetchEmployee(li, 0, r));
    r.Empjoin.Code = "A张三";
    // An existing employee changed to another's number is refused too, and keeps its own number.
    EXPECT_FALSE(TEmployeeSet::SaveEmployee(r.Employee, r.Empjoin));
    EXPECT_EQ(VarToStr(Session.SelectValue("select Code from empjoin where EmpId=:Id", {MakeParam("Id", li)})), "A李四");
    // Any other path is refused by the database itself; empty numbers may repeat.
    EXPECT_THROW(Session.Execute("insert into empjoin(EmpId, Code) values (50, 'A张三')"), EDatabaseError);
    // Two empty codes insert without throwing.
    Session.Execute("insert into empjoin(EmpId, Code) values (51, '')");
    Session.Execute("insert into empjoin(EmpId, Code) values (52, '')");
}

TEST_P(EmployeeTest, DeleteRemovesEverythingThatRefersToTheEmployee)
{
    const int id = add("张三");
    const int other = add("李四");
    leave(id, 1, "辞职");
    // Leaving record 1 belongs to the deleted employee, record 2 to the other. Each has one
    // empback row.
    Session.Execute("insert into empback(JoutId, Backman) values(1, 'x')");
    Session.Execute("insert into empjout(Id, EmpId) values(2, :E)", {MakeParam("E", other)});
    Session.Execute("insert into empback(JoutId, Backman) values(2, 'y')");
    // One row in each of the employee's detail tables, all with id 1 and pointing at the employee.
    for (const char *t : {"relationship", "workstory", "education", "empimages", "empdeduction"})
        Session.Execute(QStringLiteral("insert into %1(Id, EmpId) values(1, :E)").arg(t), {MakeParam("E", id)});
    Session.Execute("insert into gz_accountemp(EmpId, AccountId) values(:E, 1)", {MakeParam("E", id)});
    // A photo row is added as well, so the cascade below is checked for photo too.
    ASSERT_TRUE(SavePhoto(id, QByteArray("jpeg")));

    REmployee e;
    e.Id = id;
    ASSERT_TRUE(TEmployeeSet::DeleteEmployee(e));
    for (const char *t : {"relationship", "workstory", "education", "empimages", "empdeduction", "gz_accountemp", "photo", "empjoin"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where EmpId=%2").arg(t).arg(id)), 0) << t;
    EXPECT_EQ(count("select count(*) from empback"), 1);        // only the other employee's re-entry
    EXPECT_EQ(count("select count(*) from empjout"), 1);
    EXPECT_EQ(count("select count(*) from employee"), 1);

    msgs.clear();
    // The second delete finds nothing to remove and reports it instead of succeeding.
    EXPECT_FALSE(TEmployeeSet::DeleteEmployee(e));               // gone meanwhile
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n没有返回成功删除的标志,记录可能已被其他用户删除.\t"});
}

TEST_P(EmployeeTest, EmployeeWithPayrollHistoryIsNotDeleted)
{
    const int id = add("张三");
    Session.Execute("insert into gz_monthemp(Id, MonthId, EmpId) values(1, 1, :E)", {MakeParam("E", id)});
    Session.Execute("insert into relationship(Id, EmpId) values(1, :E)", {MakeParam("E", id)});
    REmployee e;
    e.Id = id;
    // The payroll row blocks the delete. The relationship row survives as well, so the check runs
    // before anything is removed.
    EXPECT_FALSE(TEmployeeSet::DeleteEmployee(e));
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n该职员已有工资记录,不能删除. 请为其办理离职.\t"});
    EXPECT_EQ(count("select count(*) from employee"), 1);
    EXPECT_EQ(count("select count(*) from relationship"), 1);
    EXPECT_EQ(count("select count(*) from gz_monthemp"), 1);
}

TEST_P(EmployeeTest, DeleteNeedsRightTen)
{
    const int id = add("张三");
    // With no operator logged in, DeleteEmployee throws rather than returning false, and the
    // employee stays.
    CurrentOperator.Clear();
    REmployee e;
    e.Id = id;
    EXPECT_THROW(TEmployeeSet::DeleteEmployee(e), std::exception);
    EXPECT_EQ(count("select count(*) from employee"), 1);
}

TEST_P(EmployeeTest, FetchModesStopAtTheEnds)
{
    add("一");
    add("二");
    const int three = add("三");
    // Employee 3 has left, yet modes 1 and 2 still reach it.
    leave(three, 1, "辞职");                            // fetching ignores status and departments
    REmployees r;
    // Mode 1 fetches the next id after the one given, mode 2 the one before it, mode 0 exactly
    // that id.
    ASSERT_TRUE(TEmployeeSet::FetchEmployee(2, 1, r));
    EXPECT_EQ(r.Employee.Name, "三");
    // A fetch also fills Empback from the employee's leaving record.
    EXPECT_EQ(r.Empback.Id, 1);
    EXPECT_EQ(r.Empback.Distype, "辞职");
    EXPECT_FALSE(TEmployeeSet::FetchEmployee(3, 1, r));
    EXPECT_EQ(r.Employee.Name, "三");                   // unchanged on failure
    ASSERT_TRUE(TEmployeeSet::FetchEmployee(3, 2, r));
    EXPECT_EQ(r.Employee.Name, "二");
    // There is no employee before id 1, so mode 2 fails.
    EXPECT_FALSE(TEmployeeSet::FetchEmployee(1, 2, r));
    ASSERT_TRUE(TEmployeeSet::FetchEmployee(1, 0, r));
    EXPECT_EQ(r.Empjoin.Code, "A一");
}

TEST_P(EmployeeTest, RowHandlersChangeTheRowsAfterTheDatabase)
{
    add("一");
    add("二");
    TEmployeeSet s;
    TEmployeeWhere w;
    s.Search(w);
    REmployee e;
    e.Name = "新人";
    REmpjoin j;
    j.Code = "N1";
    // Posting a new employee saves it, writes its id back (3, after 1 and 2), appends it to the
    // set and makes it current; CodeFld reads the current row.
    ASSERT_TRUE(s.PostEmployeeRow(e, j));
    EXPECT_EQ(e.Id, 3);
    EXPECT_EQ(s.RecordCount(), 3);
    EXPECT_EQ(s.CodeFld->AsString(), "N1");

    REmployees r;
    r.Employee.Id = 1;
    // Prior from the first row succeeds and returns that same first row; Next then moves on to id
    // 2.
    ASSERT_TRUE(s.PriorEmployee(r));
    EXPECT_EQ(r.Employee.Id, 1);                        // at the first row the same comes back
    ASSERT_TRUE(s.NextEmployee(r));
    EXPECT_EQ(r.Employee.Id, 2);

    REmpback b;
    b.EmpId = 2;
    b.Id = 5;
    b.Disdate = QDate(2025, 1, 2);
    // The leaving date is applied to the row of EmpId 2 and cleared again, without touching the
    // database.
    s.ApplyLeavingRow(b);
    EXPECT_EQ(s.DisDateFld->AsDate(), QDate(2025, 1, 2));
    s.ClearLeavingRow(2);
    EXPECT_TRUE(s.DisDateFld->IsNull());

    // A change made outside the set shows only after RefreshRow rereads that row.
    Session.Execute("update employee set Tel='555' where Id=2");
    ASSERT_TRUE(s.RefreshRow(2));
    EXPECT_EQ(s.TelFld->AsString(), "555");

    REmployee gone;
    gone.Id = 3;
    // Removing deletes employee 3 and drops its row, so Locate can no longer find it.
    ASSERT_TRUE(s.RemoveEmployeeRow(gone));
    EXPECT_EQ(s.RecordCount(), 2);
    EXPECT_FALSE(s.Locate("Id", 3));
}

TEST_P(EmployeeTest, PhotoAndImages)
{
    const int id = add("张三");
    EXPECT_TRUE(LoadPhoto(id).isEmpty());
    ASSERT_TRUE(SavePhoto(id, QByteArray("one")));
    // A second save replaces the photo instead of adding one.
    ASSERT_TRUE(SavePhoto(id, QByteArray("two")));
    EXPECT_EQ(LoadPhoto(id), QByteArray("two"));
    // Saving empty bytes deletes the photo row.
    ASSERT_TRUE(SavePhoto(id, QByteArray()));
    EXPECT_EQ(count("select count(*) from photo"), 0);

    REmpimg img;
    img.EmpId = id;
    img.Ext = ".bmp";
    img.Subject = "证书";
    // The length is given explicitly because the data starts with a zero byte. Built from a plain
    // char pointer, the array would stop at that byte and be empty.
    img.Picture = QByteArray("\x00\x01", 2);
    ASSERT_TRUE(InsertImage(img));
    // InsertImage writes the new id back into img; it is 1 in an empty table.
    EXPECT_EQ(img.Id, 1);
    img.Subject = "毕业证";
    ASSERT_TRUE(UpdateImage(img));
    const REmpimgs all = LoadImages(id);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].Subject, "毕业证");
    EXPECT_EQ(all[0].Picture, img.Picture);
    EXPECT_EQ(all[0].Stored, -1);
    ASSERT_TRUE(DeleteImage(img));
    EXPECT_TRUE(LoadImages(id).isEmpty());
}

TEST(EmployeePictures, FormatsByExtension)
{
    // Matching ignores case (".JPEG"), both JPEG spellings give JPG, .emf shares WMF, and unknown
    // or empty extensions give an empty format.
    struct Case { const char *ext, *format; } cases[] = {
        {".jpg", "JPG"}, {".JPEG", "JPG"}, {".bmp", "BMP"}, {".ico", "ICO"}, {".wmf", "WMF"}, {".emf", "WMF"},
        {".png", ""}, {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PictureFormatOf(c.ext), QString(c.format)) << c.ext;
}

INSTANTIATE_ENGINES(EmployeeTest);
