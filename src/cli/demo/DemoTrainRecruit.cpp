// Sample training (providers, courses, who attended), recruitment (job openings, interviews)
// and probations, written through the modules' own sets.
#include "cli/Demo.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "data/records/InsertBatch.h"
#include "modules/TrainCourseSet.h"
#include "modules/TrainOrganSet.h"
#include "modules/TrainSet.h"
#include "modules/TrialSet.h"
#include "modules/ZpapplySet.h"
#include "modules/ZpjobSet.h"
#include "system/PickList.h"
#include "system/hxProj.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Midnight of a date, as the date fields of these records are stored.
QDateTime day(const QDate &d) { return QDateTime(d, QTime(0, 0)); }


void addTrainRecruit(TDemoContext &c)
{
    const QList<TDemoEmployee> emps = DemoEmployeesInService();
    if (emps.isEmpty())
        return;
    if (!PickLists.Active())
        PickLists.Open();
    // Approvers come from the interview approver pick list, with two fallback names when that list
    // is empty. This keeps pick() from ever being handed an empty list.
    QStringList approvers = TPickListSet::Entries(PickLists.ListByIndex(TZpapplySet::ApproverList));
    if (approvers.isEmpty())
        approvers = {QStringLiteral("李秀英"), QStringLiteral("王建国")};
    // Draws uniformly from a non-empty list through the demo's random generator.
    const auto pick = [&c](const QStringList &from) { return from.at(int(c.Rng.bounded(from.size()))); };
    const QDate today = QDate::currentDate();

    // Providers and their courses.
    const struct { const char *name, *type, *tel, *addr, *linkman; } organs[] = {
        {"东方职业培训学校", "职业学校", "021-64350011", "上海市徐汇区漕溪北路88号", "陈红"},
        {"华信管理咨询公司", "咨询公司", "010-82661200", "北京市海淀区中关村大街27号", "赵明"},
        {"市安全生产培训中心", "政府机构", "025-84420765", "南京市鼓楼区中山北路105号", "孙立"},
        {"蓝桥软件学院", "培训机构", "0571-88230456", "杭州市西湖区文三路199号", "周婷"},
    };
    // SearchKey(-1) leaves each set with no loaded rows for new records to be saved into.
    TTrainOrganSet organSet;
    organSet.SearchKey(-1);
    QList<int> organIds;
    // Only providers that were saved contribute their id, read from r after Save. Courses then
    // point at providers through positions in organIds.
    for (const auto &o : organs) {
        RTrainOrgan r;
        r.Organization = QString::fromUtf8(o.name);
        r.Organtype = QString::fromUtf8(o.type);
        r.Tel = QString::fromUtf8(o.tel);
        r.Addr = QString::fromUtf8(o.addr);
        r.Linkman = QString::fromUtf8(o.linkman);
        r.LinkmanTel = r.Tel;
        if (organSet.Save(r))
            organIds << r.OrganId;
    }
    // "organ" is a position in organIds, where -1 means no outside provider. "monthsAgo" places
    // the start date before today.
    const struct { const char *name, *type, *dept, *object; int organ, monthsAgo, days, hours; double fund; } courses[] = {
        {"新员工入职培训", "入职培训", "人事部", "新入职员工", 0, 10, 3, 24, 1200},
        {"安全生产规范", "安全培训", "生产部", "全体员工", 2, 8, 2, 16, 800},
        {"中层管理者领导力", "管理培训", "总经理办公室", "部门经理", 1, 6, 4, 32, 6800},
        {"财务报表分析", "专业培训", "财务部", "财务人员", 1, 5, 2, 12, 2400},
        {"客户沟通技巧", "技能培训", "销售部", "销售人员", 0, 4, 2, 16, 1500},
        {"Java 开发进阶", "专业培训", "技术部", "开发人员", 3, 3, 10, 60, 5200},
        {"消防演练", "安全培训", "行政部", "全体员工", 2, 1, 1, 4, 0},
        {"内部讲师课程", "内训", "人事部", "骨干员工", -1, 2, 2, 8, 0},
    };
    TTrainCourseSet courseSet;
    courseSet.SearchKey(-1);
    QList<RTrainCourse> stored;
    for (const auto &k : courses) {
        RTrainCourse r;
        r.CourseName = QString::fromUtf8(k.name);
        r.CourseType = QString::fromUtf8(k.type);
        // A position outside the saved provider ids, such as -1 for the in-house course, stores
        // provider id 0.
        r.OrganId = k.organ >= 0 && k.organ < organIds.size() ? organIds.at(k.organ) : 0;
        r.ForDept = QString::fromUtf8(k.dept);
        r.ForObject = QString::fromUtf8(k.object);
        const QDate begin = today.addMonths(-k.monthsAgo);
        r.BeginDate = day(begin);
        // A course of k.days days ends k.days - 1 days after it begins. A 3-day course starting on
        // day D ends on D+2, and a 1-day course ends the day it starts.
        r.EndDate = day(begin.addDays(k.days - 1));
        r.CourseHours = k.hours;
        r.CourseFund = k.fund;
        r.CourseNotes = QStringLiteral("课程资料由主办部门发放");
        // Saved courses are kept with their CourseId, which the attendance records reference.
        if (courseSet.Save(r))
            stored << r;
    }

    // About one employee in three attended a course or two after joining.
    const QStringList grades = {QStringLiteral("优秀"), QStringLiteral("良好"), QStringLiteral("合格"), QStringLiteral("不合格")};
    TTrainSet trains;
    trains.SearchKey(-1);
    // The attendances go many to a statement.
    TInsertBatch batch({trains.Table().Table});
    int nTrains = 0;
    for (const TDemoEmployee &e : emps) {
        // Without any stored course nobody attends. Otherwise about one employee in three is
        // chosen.
        if (stored.isEmpty() || c.Rng.bounded(3) != 0)
            continue;
        // One or two attendances per chosen employee. The same course can be drawn twice.
        for (int k = 0, n = 1 + int(c.Rng.bounded(2)); k < n; ++k) {
            const RTrainCourse &course = stored.at(int(c.Rng.bounded(stored.size())));
            RTrain r;
            r.TrnEmpid = e.Id;
            r.TrnEmpdept = TTrainSet::EmployeeDeptName(e.Id);
            r.TrnCourseId = course.CourseId;
            // The grade uses the same thresholds as the assessments. For example, 81.5 gives index
            // 1 and 64.0 gives index 3.
            r.TrnPoint = 60 + int(c.Rng.bounded(400)) / 10.0;
            r.TrnGrade = grades.at(r.TrnPoint >= 90 ? 0 : r.TrnPoint >= 80 ? 1 : r.TrnPoint >= 65 ? 2 : 3);
            r.TrnComment = r.TrnPoint >= 80 ? QStringLiteral("学习认真, 成绩优良") : QStringLiteral("按时完成课程");
            // Attendance is logged the day after the course ends.
            r.TrnLogdate = day(VarToDate(course.EndDate).addDays(1));
            nTrains += trains.Save(r) ? 1 : 0;
        }
    }

    // Job openings; the latest joiners were interviewed for them and are on probation; the
    // first employees' interviews and probations of their joining are kept as well.
    const struct { const char *name, *req, *way, *dept; int amount, monthsAgo; } jobs[] = {
        {"销售代表", "大专以上学历, 一年以上销售经验, 善于沟通", "招聘网站", "销售部", 5, 9},
        {"Java 工程师", "本科以上学历, 熟悉 Java 与数据库开发", "校园招聘", "技术部", 3, 7},
        {"会计", "本科财会专业, 持会计从业资格证", "人才市场", "财务部", 1, 5},
        {"行政助理", "大专以上学历, 熟练使用办公软件", "内部推荐", "行政部", 2, 3},
        {"生产主管", "五年以上制造业管理经验", "猎头", "生产部", 1, 1},
    };
    TZpjobSet jobSet;
    jobSet.SearchKey(-1);
    QList<int> jobIds;
    for (const auto &j : jobs) {
        // Each opening starts from NewJob's defaults. Confirmation lies monthsAgo months back,
        // recruiting begins a week later and ends two months after confirmation.
        RZpjob r = TZpjobSet::NewJob();
        r.JobName = QString::fromUtf8(j.name);
        r.Requirement = QString::fromUtf8(j.req);
        r.InviteWay = QString::fromUtf8(j.way);
        r.ForDept = QString::fromUtf8(j.dept);
        r.Amount = j.amount;
        const QDate confirmed = today.addMonths(-j.monthsAgo);
        r.Confirmday = day(confirmed);
        r.Beginday = day(confirmed.addDays(7));
        r.Enday = day(confirmed.addMonths(2));
        r.Notes = QStringLiteral("人事部负责组织面试");
        if (jobSet.Save(r))
            jobIds << r.Id;
    }
    // The 16 most recent joiners come first. Then come those of the first 24 employees in service
    // who are not already among them, so the list holds at most 40 people and newcomers marks
    // where the second group begins.
    QList<TDemoEmployee> latest = emps;
    std::sort(latest.begin(), latest.end(), [](const TDemoEmployee &a, const TDemoEmployee &b) { return a.Joined > b.Joined; });
    latest = latest.mid(0, 16);
    const int newcomers = latest.size();
    for (const TDemoEmployee &e : emps.mid(0, 24))
        if (std::none_of(latest.begin(), latest.end(), [&](const TDemoEmployee &l) { return l.Id == e.Id; }))
            latest.append(e);
    TZpapplySet applies;
    applies.SearchKey(-1);
    TTrialSet trials;
    trials.SearchKey(-1);
    const QStringList posts = {QStringLiteral("销售代表"), QStringLiteral("开发工程师"), QStringLiteral("会计"),
                               QStringLiteral("行政助理"), QStringLiteral("生产主管")};
    int nApplies = 0, nTrials = 0, i = 0;
    for (const TDemoEmployee &e : latest) {
        // One random index picks the job opening and, modulo the five post names, the probation
        // post. It stays 0 when no opening was saved, and in that case no interview is written.
        const int job = jobIds.isEmpty() ? 0 : int(c.Rng.bounded(jobIds.size()));
        if (!jobIds.isEmpty()) {
            RZpapply a;
            a.EmpId = e.Id;
            a.JobId = jobIds.at(job);
            // The interview falls 14 to 23 days before the joining date.
            a.Faceday = day(e.Joined.addDays(-14 - int(c.Rng.bounded(10))));
            a.Faceman = pick(approvers);
            a.FaceContent = QStringLiteral("专业知识问答, 工作经历介绍, 情景模拟");
            a.FaceResult = QStringLiteral("表达清楚, 专业基础扎实, 建议录用");
            // Every third interviewed person (positions 2, 5, 8 and so on) is left without a
            // hiring check.
            if (i % 3 != 2) {
                a.Checkman = pick(approvers);
                a.Checkday = day(VarToDate(a.Faceday).addDays(3));
                a.CheckWords = QStringLiteral("同意录用");
            }
            nApplies += applies.Save(a) ? 1 : 0;
        }
        // Probation records go to the first ten newcomers and to every early employee appended
        // after them. With 16 newcomers, positions 10 to 15 get none.
        if (i < 10 || i >= newcomers) {
            REmpTrial t = TTrialSet::NewTrial(e.Id, QString(), QString());
            t.TryJob = posts.at(job % posts.size());
            t.TryDate1 = day(e.Joined);
            t.TryDate2 = day(e.Joined.addMonths(3));
            // Probation wage is 3000 to 5500 in steps of 500.
            t.TryWage = 3000 + 500 * int(c.Rng.bounded(6));
            t.TryPlan = QStringLiteral("第一个月熟悉业务流程, 第二个月独立承担工作, 第三个月考核");
            // Probation lasts three months and is concluded only when that end has passed.
            if (e.Joined.addMonths(3) < today) {
                t.TestDate = day(e.Joined.addMonths(3));
                t.Testman = pick(approvers);
                t.TryResult = QStringLiteral("试用期表现良好, 同意转正");
            }
            nTrials += trials.Save(t) ? 1 : 0;
        }
        ++i;
    }
    // Providers, courses and openings are counted by saved ids. Attendances, interviews and
    // probations are counted by successful saves.
    c.Progress(QStringLiteral("培训机构 %1 个, 课程 %2 门, 培训记录 %3 条, 招聘项目 %4 个, 面试 %5 条, 试用 %6 条")
                   .arg(organIds.size())
                   .arg(stored.size())
                   .arg(nTrains)
                   .arg(jobIds.size())
                   .arg(nApplies)
                   .arg(nTrials));
}

// Registered as demo step 27, together with the trains table.
TDemoRegistrar reg({27, QStringLiteral("培训、招聘与试用"), addTrainRecruit, QStringList{QStringLiteral("trains")}});

} // namespace
