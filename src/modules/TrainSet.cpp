/*
 * Defines the training-record module; each row links one employee to one course. The list query
 * brings in the course's dates, hours, cost and provider, plus the employee's code and name, as
 * joined columns. The Where class maps search boxes onto that query. Store rounds the score before
 * the base write. The static helpers read the distinct grades and an employee's department name.
 */
#include "modules/TrainSet.h"

#include "payroll/GzFormula.h"
#include "system/EmpLabels.h"

TTrainWhere::TTrainWhere(QObject *parent) : TModuleWhere(parent)
{
    // The table is used under its own name, not an alias, both in the key and in the conditions.
    TrnIdFld = Key(QStringLiteral("TrnId"), QStringLiteral("Trains.TrnId"));
    TrnEmpidFld = Key(QStringLiteral("TrnEmpid"), QStringLiteral("Trains.TrnEmpid"));
    TrnEmpnameFld = Contains(QStringLiteral("TrnEmpname"), 50, QStringLiteral("e.Name"));
    TrnEmpdeptFld = Contains(QStringLiteral("TrnEmpdept"), 50, QStringLiteral("Trains.TrnEmpdept"));
    // Course and provider are searched by name through the joined tables.
    TrnCourseFld = Contains(QStringLiteral("TrnCourse"), 50, QStringLiteral("tc.CourseName"));
    TrnOrganFld = Contains(QStringLiteral("TrnOrgan"), 50, QStringLiteral("to1.Organization"));
    // Whole-number bounds against the stored score, which may carry decimals.
    TrnPoint1Fld = NumberFrom(ftInteger, QStringLiteral("TrnPoint1"), QStringLiteral("Trains.TrnPoint"));
    TrnPoint2Fld = NumberTo(ftInteger, QStringLiteral("TrnPoint2"), QStringLiteral("Trains.TrnPoint"));
    TrnGradeFld = Equals(QStringLiteral("TrnGrade"), 50, QStringLiteral("Trains.TrnGrade"));
    TrnCommentFld = Contains(QStringLiteral("TrnComment"), 50, QStringLiteral("Trains.TrnComment"));
    TrnNotesFld = Contains(QStringLiteral("TrnNotes"), 50, QStringLiteral("Trains.TrnNotes"));
    TrnLogdate1Fld = DateFrom(QStringLiteral("TrnLogdate1"), QStringLiteral("Trains.TrnLogdate"));
    TrnLogdate2Fld = DateTo(QStringLiteral("TrnLogdate2"), QStringLiteral("Trains.TrnLogdate"));
    CreateDataSet();
}

TModuleDef<RTrain> TTrainSet::Def()
{
    TModuleDef<RTrain> d;
    d.Table = QStringLiteral("Trains");
    d.KeyField = QStringLiteral("TrnId");
    d.Key = &RTrain::TrnId;
    d.KeyColumn = QStringLiteral("Trains.TrnId");
    using R = RTrain;
    // Only TrnCourseId is stored for the course; the course's name, provider, dates, hours and
    // cost come from the list query.
    d.Columns.Stored(ftInteger, QStringLiteral("TrnId"), 0, QStringLiteral("TrnId"), &R::TrnId)
        .Stored(ftInteger, QStringLiteral("TrnEmpid"), 0, QStringLiteral("TrnEmpid"), &R::TrnEmpid)
        .Joined(ftWideString, QStringLiteral("TrnEmpname"), 30, QStringLiteral("姓名"), &R::TrnEmpname)
        .Joined(ftWideString, QStringLiteral("TrnEmpcode"), 20, EmpLabels.Caption(QStringLiteral("Code")), &R::TrnEmpcode)
        .Stored(ftWideString, QStringLiteral("TrnEmpdept"), 50, QStringLiteral("培训部门"), &R::TrnEmpdept)
        .Stored(ftInteger, QStringLiteral("TrnCourseId"), 0, QStringLiteral("TrnCourseId"), &R::TrnCourseId, false)
        .Joined(ftWideString, QStringLiteral("TrnCourseName"), 50, QStringLiteral("课程名称"), &R::TrnCourseName)
        .Joined(ftWideString, QStringLiteral("TrnOrgan"), 50, QStringLiteral("培训机构"), &R::TrnOrgan)
        .Joined(ftWideString, QStringLiteral("CrsForDept"), 50, QStringLiteral("主办部门"), &R::CrsForDept)
        .Joined(ftDateTime, QStringLiteral("CrsBeginDate"), 0, QStringLiteral("开课时间"), &R::CrsBeginDate)
        .Joined(ftDateTime, QStringLiteral("CrsEndDate"), 0, QStringLiteral("结束时间"), &R::CrsEndDate)
        .Joined(ftInteger, QStringLiteral("CrsHours"), 0, QStringLiteral("课时"), &R::CrsHours)
        .Joined(ftFloat, QStringLiteral("CrsFund"), 0, QStringLiteral("费用"), &R::CrsFund)
        .Stored(ftFloat, QStringLiteral("TrnPoint"), 0, QStringLiteral("考核成绩"), &R::TrnPoint)
        .Stored(ftWideString, QStringLiteral("TrnGrade"), 50, QStringLiteral("考核等级"), &R::TrnGrade)
        .Stored(ftMemo, QStringLiteral("TrnComment"), 0, QStringLiteral("评论"), &R::TrnComment)
        .Stored(ftMemo, QStringLiteral("TrnNotes"), 0, QStringLiteral("备注"), &R::TrnNotes)
        .Stored(ftDateTime, QStringLiteral("TrnLogdate"), 0, QStringLiteral("记录日期"), &R::TrnLogdate);
    // Course to provider is a left join, so a course with no matching provider still lists. The
    // inner joins drop any training whose course, employee or empjoin row is missing.
    d.ListSql = QStringLiteral(
        "select Trains.*, tc.CourseName as TrnCourseName, tc.ForDept as CrsForDept, tc.BeginDate as CrsBeginDate, "
        "tc.EndDate as CrsEndDate, tc.CourseHours as CrsHours, tc.CourseFund as CrsFund, to1.Organization as TrnOrgan, "
        "ej.Code as TrnEmpcode, e.Name as TrnEmpname from ((((TrainCourses tc left join TrainOrgans to1 on "
        "to1.OrganId=tc.OrganId) inner join Trains on Trains.TrnCourseId=tc.CourseId) inner join employee e on "
        "Trains.TrnEmpid=e.Id) inner join empjoin ej on e.Id=ej.EmpId)");
    return d;
}

TTrainSet::TTrainSet(QObject *parent) : TModuleSet(Def(), parent)
{
    SetName(QStringLiteral("TTrainSet"));
    // The course cost is shown as money.
    FieldByName(QStringLiteral("CrsFund"))->SetMoney();
}

bool TTrainSet::Store()
{
    // Same steps as for assessments: edits are flushed, then TrnPoint is rounded to two decimals.
    FlushEdits();
    TField *point = FieldByName(QStringLiteral("TrnPoint"));
    point->SetValue(RoundShown(point->AsFloat(), 2));
    return TModuleSet::Store();
}

void TTrainSet::SearchRecord(const RTrain &r)
{
    // The set is narrowed to the single training with this TrnId.
    TTrainWhere w;
    w.SetCriterion(w.TrnIdFld, r.TrnId);
    Search(w);
}

QString TTrainSet::TrainGrades()
{
    // Grouping yields one row per distinct grade.
    return DistinctList(QStringLiteral("select TrnGrade from Trains group by TrnGrade"));
}

QString TTrainSet::EmployeeDeptName(int empId)
{
    // Matches empjoin.DutyDeptId to department.Code and returns the department's Name, not the
    // full path that NewTransfer uses.
    return VarToStr(Session.SelectValue(
        QStringLiteral("select d.Name from empjoin ej, department d where ej.DutyDeptId=d.Code and ej.EmpId=:EmpId"),
        {MakeParam(QStringLiteral("EmpId"), empId)}));
}
