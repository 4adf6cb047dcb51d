/*
 * Defines the training-course module: search boxes on the tc alias, a list query that adds the
 * provider's name by a left join, and a set whose Store fills empty numbers before writing. The
 * References entry in Def ties courses to Trains.TrnCourseId and supplies the refusal text used
 * while training records still name a course. CourseTypes gathers the course kinds already in use.
 */
#include "modules/TrainCourseSet.h"

TTrainCourseWhere::TTrainCourseWhere(QObject *parent) : TModuleWhere(parent)
{
    CourseNameFld = Contains(QStringLiteral("CourseName"), 50, QStringLiteral("tc.CourseName"));
    CourseTypeFld = Contains(QStringLiteral("CourseType"), 50, QStringLiteral("tc.CourseType"));
    ForDeptFld = Contains(QStringLiteral("ForDept"), 50, QStringLiteral("tc.ForDept"));
    ForObjectFld = Contains(QStringLiteral("ForObject"), 50, QStringLiteral("tc.ForObject"));
    BeginDate1Fld = DateFrom(QStringLiteral("BeginDate1"), QStringLiteral("tc.BeginDate"));
    BeginDate2Fld = DateTo(QStringLiteral("BeginDate2"), QStringLiteral("tc.BeginDate"));
    EndDate1Fld = DateFrom(QStringLiteral("EndDate1"), QStringLiteral("tc.EndDate"));
    EndDate2Fld = DateTo(QStringLiteral("EndDate2"), QStringLiteral("tc.EndDate"));
    // Hours and cost get numeric from/to bounds, unlike the text boxes above, which match on
    // contains.
    CourseHours1Fld = NumberFrom(ftInteger, QStringLiteral("CourseHours1"), QStringLiteral("tc.CourseHours"));
    CourseHours2Fld = NumberTo(ftInteger, QStringLiteral("CourseHours2"), QStringLiteral("tc.CourseHours"));
    CourseFund1Fld = NumberFrom(ftFloat, QStringLiteral("CourseFund1"), QStringLiteral("tc.CourseFund"));
    CourseFund2Fld = NumberTo(ftFloat, QStringLiteral("CourseFund2"), QStringLiteral("tc.CourseFund"));
    CourseNotesFld = Contains(QStringLiteral("CourseNotes"), 50, QStringLiteral("tc.CourseNotes"));
    CreateDataSet();
}

TModuleDef<RTrainCourse> TTrainCourseSet::Def()
{
    TModuleDef<RTrainCourse> d;
    d.Table = QStringLiteral("TrainCourses");
    d.KeyField = QStringLiteral("CourseId");
    d.Key = &RTrainCourse::CourseId;
    d.KeyColumn = QStringLiteral("tc.CourseId");
    // Cleared, so this module has no department column for the list to be limited by.
    d.DeptColumn.clear();
    using R = RTrainCourse;
    d.Columns.Stored(ftInteger, QStringLiteral("CourseId"), 0, QStringLiteral("CourseId"), &R::CourseId)
        .Stored(ftWideString, QStringLiteral("CourseName"), 50, QStringLiteral("课程名称"), &R::CourseName)
        .Stored(ftWideString, QStringLiteral("CourseType"), 50, QStringLiteral("课程类别"), &R::CourseType)
        .Stored(ftInteger, QStringLiteral("OrganId"), 0, QStringLiteral("OrganId"), &R::OrganId, false)
        .Joined(ftWideString, QStringLiteral("OrganName"), 50, QStringLiteral("培训机构"), &R::OrganName)
        .Stored(ftWideString, QStringLiteral("ForDept"), 50, QStringLiteral("主办部门"), &R::ForDept)
        .Stored(ftWideString, QStringLiteral("ForObject"), 50, QStringLiteral("培训对象"), &R::ForObject)
        .Stored(ftDateTime, QStringLiteral("BeginDate"), 0, QStringLiteral("开课时间"), &R::BeginDate)
        .Stored(ftDateTime, QStringLiteral("EndDate"), 0, QStringLiteral("结束时间"), &R::EndDate)
        .Stored(ftInteger, QStringLiteral("CourseHours"), 0, QStringLiteral("课时"), &R::CourseHours)
        .Stored(ftFloat, QStringLiteral("CourseFund"), 0, QStringLiteral("费用"), &R::CourseFund)
        .Stored(ftMemo, QStringLiteral("CourseNotes"), 0, QStringLiteral("课程备注"), &R::CourseNotes);
    // The left join keeps a course whose OrganId matches no provider; its OrganName is then null.
    d.ListSql = QStringLiteral("select tc.*, to1.Organization as OrganName from TrainCourses tc left join TrainOrgans "
                               "to1 on tc.OrganId=to1.OrganId");
    // Deleting is refused while any Trains row holds this course's id in TrnCourseId.
    d.References = {{QStringLiteral("Trains"), QStringLiteral("TrnCourseId"),
                     QStringLiteral("该课程还有 %1 条培训记录, 不能删除.\n请先删除这些培训记录.")}};
    return d;
}

TTrainCourseSet::TTrainCourseSet(QObject *parent) : TModuleSet(Def(), parent)
{
    SetName(QStringLiteral("TTrainCourseSet"));
    // The cost field is shown as money.
    FieldByName(QStringLiteral("CourseFund"))->SetMoney();
}

bool TTrainCourseSet::Store()
{
    FlushEdits();
    // Both numeric fields get 0 when empty; FlushEdits has already copied the typed values in.
    for (const char *name : {"CourseHours", "CourseFund"}) {
        TField *f = FieldByName(QString::fromLatin1(name));
        if (f->IsNull())
            f->SetValue(0);
    }
    return TModuleSet::Store();
}

QString TTrainCourseSet::CourseTypes()
{
    // Grouping gives one row per distinct type, and a null type forms its own group.
    return DistinctList(QStringLiteral("select CourseType from TrainCourses group by CourseType"));
}
