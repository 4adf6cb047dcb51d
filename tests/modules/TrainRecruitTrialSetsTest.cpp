// Training, recruitment and probation sets: what each adds to the module pattern (references
// that stop a delete, records keyed by the employee, the course details of a training record,
// rounding and bounds), on both engines.
#include "modules/ModuleTestData.h"
#include "modules/TrainCourseSet.h"
#include "modules/TrainOrganSet.h"
#include "modules/TrainSet.h"
#include "modules/TrialSet.h"
#include "modules/ZpapplySet.h"
#include "modules/ZpjobSet.h"
#include "support/TestEngine.h"

#include <functional>

// Fixture helpers that store through each set's own store call, so the keys and rounded values the
// store writes back into the record can be checked. Employees 1 (code 1, department 01) and 2
// (code 10, department 02) come from TwoEmployeesTest.
class TrainRecruitTrialSetsTest : public TwoEmployeesTest {
protected:
    static int rows(const QString &sql) { return VarToInt(Session.SelectValue(sql)); }
    // Returns the key the store wrote into OrganId. A failed store is only recorded by
    // EXPECT_TRUE, so the test goes on with whatever key the record holds.
    static int organ(const QString &name)
    {
        RTrainOrgan o;
        o.Organization = name;
        EXPECT_TRUE(TTrainOrganSet::StoreOrgan(o));
        return o.OrganId;
    }
    static int course(const QString &name, int organId)
    {
        RTrainCourse c;
        c.CourseName = name;
        c.OrganId = organId;
        EXPECT_TRUE(TTrainCourseSet::StoreCourse(c));
        return c.CourseId;
    }
    // The log date is today at midnight. The record is returned as stored, so TrnId and the
    // rounded TrnPoint can be read from it.
    static RTrain train(int emp, int courseId, double point = 0)
    {
        RTrain t;
        t.TrnEmpid = emp;
        t.TrnCourseId = courseId;
        t.TrnPoint = point;
        t.TrnLogdate = DayFromToday(0);
        EXPECT_TRUE(TTrainSet::StoreTrain(t));
        return t;
    }
    // Starts from NewJob() so the set's defaults stay in place, and only the name, requirement and
    // amount are overridden.
    static int job(const QString &name, int amount = 1)
    {
        RZpjob j = TZpjobSet::NewJob();
        j.JobName = name;
        j.Requirement = QStringLiteral("本科");
        j.Amount = amount;
        EXPECT_TRUE(TZpjobSet::StoreJob(j));
        return j.Id;
    }
    // Builds the interview without storing it, so each caller can store it and check the result
    // and the key given back.
    static RZpapply interview(int emp, int jobId, const QString &faceman)
    {
        RZpapply a;
        a.EmpId = emp;
        a.JobId = jobId;
        a.Faceday = DayFromToday(0);
        a.Faceman = faceman;
        return a;
    }
    // Deletes the row with the key through a list of the set; true when it went.
    template <class TSet, class TWhere>
    static bool deleteRow(int key)
    {
        // The empty criterion loads every row into the list, because LocateKey can only find a row
        // the set holds. When the key is not found, && skips Delete and the result is false.
        TSet s;
        TWhere all;
        s.Search(all);
        return s.LocateKey(s.Table().KeyField, key) && s.Delete();
    }
};

TEST_P(TrainRecruitTrialSetsTest, ReferencedRowsAreNotDeletedAndNewKeysAdoptNothing)
{
    // One organ, one course under it, one training record of that course, and one job with one
    // interview. Each of the three parent rows is therefore referenced exactly once, which is the
    // "1" in each expected message.
    const int org = organ(QStringLiteral("职培中心")), crs = course(QStringLiteral("安全生产"), org);
    const RTrain t = train(1, crs);
    const int jb = job(QStringLiteral("会计"));
    RZpapply a = interview(1, jb, QStringLiteral("王经理"));
    ASSERT_TRUE(TZpapplySet::StoreApplication(a));

    const struct {
        const char *table;
        std::function<bool()> remove;
        QString message;
    } cases[] = {
        {"TrainOrgans", [&] { return deleteRow<TTrainOrganSet, TTrainOrganWhere>(org); },
         "该培训机构还有 1 门培训课程, 不能删除.\n请先删除这些课程, 或在课程中改选其他机构."},
        {"TrainCourses", [&] { return deleteRow<TTrainCourseSet, TTrainCourseWhere>(crs); },
         "该课程还有 1 条培训记录, 不能删除.\n请先删除这些培训记录."},
        {"Zpjobs", [&] { return deleteRow<TZpjobSet, TZpjobWhere>(jb); },
         "该招聘项目还有 1 条面试记录, 不能删除.\n请先删除这些面试记录, 或为它们改选应聘岗位."},
    };
    for (const auto &c : cases) {
        // Clearing msgs before each delete means the size check below counts only the messages of
        // this case.
        msgs.clear();
        EXPECT_FALSE(c.remove()) << c.table;
        // The refused delete must leave the parent row in its table.
        EXPECT_EQ(rows(QStringLiteral("select count(*) from %1").arg(c.table)), 1) << c.table;
        ASSERT_EQ(msgs.texts().size(), 1) << c.table;
        EXPECT_TRUE(msgs.texts().first().contains(c.message)) << msgs.texts().first().toStdString();
    }

    // Without the rows that refer to them they go.
    ASSERT_TRUE(TTrainSet::DeleteTrain(t));
    // Children go first, and the course goes before the organ, because the course refers to the
    // organ.
    ASSERT_TRUE(TZpapplySet::DeleteApplication(a));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_TRUE((deleteRow<TTrainCourseSet, TTrainCourseWhere>(crs)));
    EXPECT_TRUE((deleteRow<TTrainOrganSet, TTrainOrganWhere>(org)));
    EXPECT_TRUE((deleteRow<TZpjobSet, TZpjobWhere>(jb)));

    // Rows an older program left behind point at keys that no longer exist: new rows get keys
    // above them instead of adopting them.
    Session.Execute("insert into TrainCourses(CourseId, CourseName, OrganId) values(7, '旧课程', 5)");
    // These rows reference course 9, organ 5 (through course 7) and job 4, and none of those
    // exist.
    Session.Execute("insert into Trains(TrnId, TrnEmpid, TrnCourseId) values(3, 1, 9)");
    Session.Execute("insert into Zpapply(EmpId, JobId) values(2, 4)");
    // Each new key is one above the highest key seen in any table, including references: organ 5
    // gives 6, course 9 in Trains gives 10 (above the stored course 7), and job 4 in Zpapply gives
    // 5.
    EXPECT_EQ(organ(QStringLiteral("新机构")), 6);
    EXPECT_EQ(course(QStringLiteral("新课程"), 0), 10);
    EXPECT_EQ(job(QStringLiteral("出纳")), 5);

    // A row another workstation deleted meanwhile: the delete fails, nothing is raised.
    TTrainOrganSet organs;
    TTrainOrganWhere all;
    organs.Search(all);
    ASSERT_EQ(organs.RecordCount(), 1);
    // The delete bypasses the list, so the set still holds the row it read before.
    Session.Execute("delete from TrainOrgans");
    EXPECT_FALSE(organs.Delete());
    EXPECT_EQ(organs.RecordCount(), 1);
}

TEST_P(TrainRecruitTrialSetsTest, TrainingRecordsCarryTheirCourseAndRoundTheScore)
{
    RTrainCourse c;
    c.CourseName = QStringLiteral("无机构课程");
    c.BeginDate = DayFromToday(-3);
    // Hours and cost are written as 0, not NULL, and the record's CourseHours reads back 0 after
    // the store.
    ASSERT_TRUE(TTrainCourseSet::StoreCourse(c));   // hours and cost left empty
    EXPECT_EQ(rows(QStringLiteral("select count(*) from TrainCourses where CourseHours=0 and CourseFund=0")), 1);
    EXPECT_EQ(c.CourseHours.toInt(), 0);

    // 85.555 is rounded to two places as 85.56, and values with at most two decimals are kept as
    // typed.
    const struct { double typed, stored; } points[] = {{85.555, 85.56}, {0, 0}, {60, 60}, {80, 80}, {80.5, 80.5}, {59.99, 59.99}};
    QList<int> keys;
    for (const auto &p : points) {
        RTrain t = train(1, c.CourseId, p.typed);
        EXPECT_DOUBLE_EQ(t.TrnPoint, p.stored);
        keys << t.TrnId;
    }
    // The course without provider still lists its records, with an empty provider.
    RTrain back;
    // Direction 0 reads the record with that key itself; the suites use 1 and -1 to step to the
    // next and previous record.
    ASSERT_TRUE(TTrainSet::Fetch(keys.first(), 0, back));
    EXPECT_DOUBLE_EQ(back.TrnPoint, 85.56);
    EXPECT_EQ(back.TrnCourseName, QStringLiteral("无机构课程"));
    EXPECT_TRUE(back.TrnOrgan.isEmpty());
    EXPECT_EQ(back.TrnEmpname, QStringLiteral("张三"));
    // The course's begin date is carried on the training record through the course join.
    EXPECT_EQ(VarToDateTime(back.CrsBeginDate), DayFromToday(-3));

    // Score bounds are inclusive whole numbers.
    TTrainWhere w;
    // From the stored points 85.56, 0, 60, 80, 80.5 and 59.99, only 60 and 80 fall within 60..80.
    // 80.5 lies above the upper bound and 59.99 below the lower one.
    w.SetCriterion(w.TrnPoint1Fld, 60);
    w.SetCriterion(w.TrnPoint2Fld, 80);
    TTrainSet s;
    s.Search(w);
    QList<double> listed;
    for (s.First(); !s.Eof(); s.Next())
        listed << s.FieldByName("TrnPoint")->AsFloat();
    // The set's order is not part of the check, so the list is sorted before comparing.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (QList<double>{60, 80}));

    // A print of one record hands the report that record only.
    s.SearchRecord(back);
    ASSERT_EQ(s.RecordCount(), 1);
    EXPECT_EQ(s.CurrentRecord().TrnId, keys.first());
}

TEST_P(TrainRecruitTrialSetsTest, ListsDoubleQuotesAndKeepToTheOperatorsDepartments)
{
    // The apostrophe in the course name must be doubled in the generated criteria, or the search
    // would fail.
    const int crs = course(QStringLiteral("O'Reilly 课程"), 0);
    train(1, crs);
    train(2, crs);
    RZpapply a1 = interview(1, job(QStringLiteral("会计")), "甲"), a2 = interview(2, job(QStringLiteral("出纳")), "乙");
    ASSERT_TRUE(TZpapplySet::StoreApplication(a1));
    ASSERT_TRUE(TZpapplySet::StoreApplication(a2));
    // A trial made with an empty code and name still stores for each employee.
    for (int emp : {1, 2}) {
        REmpTrial r = TTrialSet::NewTrial(emp, QString(), QString());
        ASSERT_TRUE(TTrialSet::StoreTrial(r));
    }

    TTrainWhere tw;
    // "O'Reilly" matches a course name that only begins with it, so both training records are
    // listed.
    tw.SetCriterion(tw.TrnCourseFld, "O'Reilly");
    TTrainSet trains;
    trains.Search(tw);
    EXPECT_EQ(trains.RecordCount(), 2);

    // The limit lasts until the end of the test, when the destructor restores the previous right.
    // Only employee 2 in department 02 remains visible.
    TDeptLimitScope only02({QStringLiteral("02")});
    // With the course criterion cleared, the department limit alone does the restricting.
    tw.Reset();
    trains.Search(tw);
    ASSERT_EQ(trains.RecordCount(), 1);
    EXPECT_EQ(trains.CurrentRecord().TrnEmpname, QStringLiteral("O'Brien"));
    TZpapplyWhere aw;
    TZpapplySet applies;
    applies.Search(aw);
    ASSERT_EQ(applies.RecordCount(), 1);
    EXPECT_EQ(applies.CurrentRecord().EmpId, 2);
    TTrialWhere pw;
    pw.SetCriterion(pw.EmpNameFld, "O'Brien");
    TTrialSet trials;
    trials.Search(pw);
    ASSERT_EQ(trials.RecordCount(), 1);
    // Code "10" is employee 2's code.
    EXPECT_EQ(trials.CurrentRecord().Code, QStringLiteral("10"));
}

TEST_P(TrainRecruitTrialSetsTest, JobAmountBoundsAreInclusive)
{
    // The amounts stored are 1, 2, 3, 5 and 6. Bounds of 2..5 must list 2, 3 and 5, and leave out
    // 1 and 6 at the edges.
    for (int n : {1, 2, 3, 5, 6})
        job(QStringLiteral("岗位%1").arg(n), n);
    TZpjobWhere w;
    w.SetCriterion(w.Amount1Fld, 2);
    w.SetCriterion(w.Amount2Fld, 5);
    // Only the tail is pinned; whatever the criteria start with is left to the set.
    EXPECT_TRUE(w.Criteria().endsWith(" and Amount>=2 and Amount<=5"));
    TZpjobSet s;
    s.Search(w);
    QList<int> amounts;
    for (s.First(); !s.Eof(); s.Next())
        amounts << s.CurrentRecord().Amount;
    std::sort(amounts.begin(), amounts.end());
    EXPECT_EQ(amounts, (QList<int>{2, 3, 5}));
}

TEST_P(TrainRecruitTrialSetsTest, RecordsKeyedByTheEmployeeKeepOneRowWithTheLastValues)
{
    // The employee's name is captured to show that saving a trial never rewrites the employee row.
    const QString employeeBefore = VarToStr(Session.SelectValue("select Name from employee where Id=1"));
    // The list is searched first so that Save works on a loaded set.
    TTrialSet list;
    TTrialWhere all;
    list.Search(all);
    REmpTrial first = TTrialSet::NewTrial(1, QStringLiteral("1"), QStringLiteral("张三"));
    first.TryJob = QStringLiteral("文员");
    first.TryWage = 1500;
    ASSERT_TRUE(list.Save(first));
    EXPECT_EQ(first.TryId, 1);
    REmpTrial second = TTrialSet::NewTrial(1, QStringLiteral("1"), QStringLiteral("张三"));
    second.TryJob = QStringLiteral("主管");
    second.TryWage = 3000;
    second.TestDate = DayFromToday(10);
    // A second new trial for the same employee, stored class-level and then through the list,
    // lands in the same row. That row keeps key 1 and takes the last values.
    ASSERT_TRUE(TTrialSet::StoreTrial(second));   // a second "新建", without the list
    ASSERT_TRUE(list.Save(second));
    EXPECT_EQ(list.RecordCount(), 1);
    EXPECT_EQ(rows("select count(*) from emptrials"), 1);
    REmpTrial back;
    ASSERT_TRUE(TTrialSet::FetchForEmployee(1, back));
    EXPECT_EQ(back.TryJob, QStringLiteral("主管"));
    EXPECT_DOUBLE_EQ(back.TryWage, 3000);
    EXPECT_EQ(back.TryId, 1);
    EXPECT_EQ(VarToStr(Session.SelectValue("select Name from employee where Id=1")), employeeBefore);

    // Wage bounds include both ends; no assessment date stays NULL and escapes date criteria.
    REmpTrial other = TTrialSet::NewTrial(2, QString(), QString());
    // 1499.99 lies just under the lower wage bound of 1500, so only employee 1's 3000 is listed.
    // With no test date set, TestDate stays NULL.
    other.TryWage = 1499.99;
    ASSERT_TRUE(TTrialSet::StoreTrial(other));
    EXPECT_EQ(rows("select count(*) from emptrials where TestDate is null"), 1);
    TTrialWhere w;
    w.SetCriterion(w.TryWage1Fld, 1500);
    w.SetCriterion(w.TryWage2Fld, 3000);
    list.Search(w);
    EXPECT_EQ(list.RecordCount(), 1);
    w.Reset();
    // Employee 1's date is 10 days ahead, so it passes a lower bound 1000 days back. Employee 2's
    // NULL date passes no date criterion.
    w.SetCriterion(w.TestDate1Fld, DayFromToday(-1000));
    list.Search(w);
    EXPECT_EQ(list.RecordCount(), 1);

    // Interviews alike.
    const int jb = job(QStringLiteral("会计"));
    // Two interviews of one employee for one job end up in a single row, key 1, holding the second
    // interviewer.
    RZpapply a = interview(1, jb, QStringLiteral("甲")), b = interview(1, jb, QStringLiteral("乙"));
    ASSERT_TRUE(TZpapplySet::StoreApplication(a));
    ASSERT_TRUE(TZpapplySet::StoreApplication(b));
    EXPECT_EQ(b.Id, 1);
    EXPECT_EQ(rows("select count(*) from Zpapply"), 1);
    RZpapply stored;
    ASSERT_TRUE(TZpapplySet::FetchForEmployee(1, stored));
    EXPECT_EQ(stored.Faceman, QStringLiteral("乙"));
    EXPECT_EQ(stored.JobName, QStringLiteral("会计"));
    // Employee 2 has no interview in this test.
    EXPECT_FALSE(TZpapplySet::FetchForEmployee(2, stored));

    // Deleting goes by the employee; a second delete finds nothing.
    EXPECT_TRUE(TTrialSet::DeleteTrial(back));
    // The remaining row counted below is employee 2's trial.
    EXPECT_FALSE(TTrialSet::DeleteTrial(back));
    EXPECT_EQ(rows("select count(*) from emptrials"), 1);
}

INSTANTIATE_ENGINES(TrainRecruitTrialSetsTest);
