/*
 * Builds the "培训" editor. Its layout holds read-only employee and course fields plus editable
 * assessment fields, and the course is set only through the pick hook pickCourse. Picking a course
 * copies eight course columns into the row in one step, so the name, provider, dates, hours and
 * cost always come from one course. The constructor installs the reread and print hooks, NewRecord
 * seeds a record from the picked employee, and CheckRecord refuses a save without a course name.
 */
#include "modules/forms/TrainEditFrm.h"

#include "modules/forms/TrainCourseEditFrm.h"
#include "system/EmpLabels.h"
#include "ui/windows/ModuleListFrm.h"

namespace {

// The picked course's details into the record row.
bool pickCourse(TDataSet &row, QWidget *panel)
{
    // Stays false unless PickRow runs the callback, so true is returned only when a course was
    // written into the row.
    bool changed = false;
    // The lambda writes through references to row and changed, so it has to run before PickRow
    // returns for changed to count. The row's current TrnCourseId is handed on as the pick key.
    PickRow<TTrainCoursePickFrm, RTrainCourse>(
        panel, row.FieldByName(QStringLiteral("TrnCourseId"))->AsInteger(), [&](const RTrainCourse &c) {
            const std::pair<const char *, QVariant> values[] = {
                {"TrnCourseId", c.CourseId},     {"TrnCourseName", c.CourseName}, {"TrnOrgan", c.OrganName},
                {"CrsForDept", c.ForDept},       {"CrsBeginDate", c.BeginDate},   {"CrsEndDate", c.EndDate},
                {"CrsHours", c.CourseHours},     {"CrsFund", c.CourseFund},
            };
            for (const auto &[name, value] : values)
                row.FieldByName(QString::fromLatin1(name))->SetValue(value);
            changed = true;
            return true;
        });
    return changed;
}

TEditLayout windowLayout()
{
    TEditLayout s;
    s.Caption = QStringLiteral("培训");
    s.Name = QStringLiteral("TrainEditFrm");
    s.SaveRight = TTrainSet::SaveRight;
    s.DeleteRight = TTrainSet::DeleteRight;
    // The course name is the one pick control. The provider, dates, hours and cost below are
    // read-only, so they change only when pickCourse copies a course in.
    TControlDecl course{QStringLiteral("课程名称"), QStringLiteral("TrnCourseName"), TCtl::Pick};
    course.Pick = &pickCourse;
    s.Controls = {
        {QStringLiteral("姓名"), QStringLiteral("TrnEmpname"), TCtl::ReadOnly},
        {EmpLabels.Caption(QStringLiteral("Code")), QStringLiteral("TrnEmpcode"), TCtl::ReadOnly},
        {QStringLiteral("培训部门"), QStringLiteral("TrnEmpdept"), TCtl::ReadOnly},
        course,
        {QStringLiteral("培训机构"), QStringLiteral("TrnOrgan"), TCtl::ReadOnly},
        {QStringLiteral("主办部门"), QStringLiteral("CrsForDept"), TCtl::ReadOnly},
        {QStringLiteral("开课时间"), QStringLiteral("CrsBeginDate"), TCtl::ReadOnly},
        {QStringLiteral("结束时间"), QStringLiteral("CrsEndDate"), TCtl::ReadOnly},
        {QStringLiteral("课时"), QStringLiteral("CrsHours"), TCtl::ReadOnly},
        {QStringLiteral("费用"), QStringLiteral("CrsFund"), TCtl::ReadOnly},
        {QStringLiteral("考核成绩"), QStringLiteral("TrnPoint")},
        {QStringLiteral("考核等级"), QStringLiteral("TrnGrade"), TCtl::Combo, &TTrainSet::TrainGrades},
        {QStringLiteral("记录日期"), QStringLiteral("TrnLogdate"), TCtl::Date},
        {QStringLiteral("评论"), QStringLiteral("TrnComment"), TCtl::Memo},
        {QStringLiteral("备注"), QStringLiteral("TrnNotes"), TCtl::Memo},
    };
    return s;
}

} // namespace

TTrainEditFrm::TTrainEditFrm(QWidget *parent) : TModuleEditFrm(windowLayout(), TTrainSet::Def(), parent)
{
    OnReread = &TTrainSet::ReadComplete<TTrainSet>;
    // Printing reads the record back from the database by TrnId into a fresh set and filter, then
    // hands both to the record report group. The report therefore shows the stored record, not
    // unsaved edits in the panel.
    OnPrint = [](const RTrain &r) {
        TTrainSet one;
        TTrainWhere where;
        where.SetCriterion(where.TrnIdFld, r.TrnId);
        one.Search(where);
        PrintModuleReport({&one, &where}, TTrainSet::RecordGroup);
    };
    UpdateActions();
}

RTrain TTrainEditFrm::NewRecord(const TPickedEmployee &e)
{
    // Only employee identity, department and log date are filled here. The course fields stay
    // empty until a course is picked, which CheckRecord then demands.
    RTrain r;
    r.TrnEmpid = e.Id;
    r.TrnEmpcode = e.Code;
    r.TrnEmpname = e.Name;
    r.TrnEmpdept = TTrainSet::EmployeeDeptName(e.Id);
    r.TrnLogdate = QDateTime(QDate::currentDate(), QTime(0, 0));
    return r;
}

bool TTrainEditFrm::CheckRecord(const RTrain &)
{
    return RequireFilled({{QStringLiteral("TrnCourseName"), QStringLiteral("课程必须填写")}});
}
