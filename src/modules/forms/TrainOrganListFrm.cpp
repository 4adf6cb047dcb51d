/*
 * Builds the provider list "培训机构" and the course list "培训课程", both dialog-edited lists that search
 * as soon as they open. Each layout gates the new action on its set's SaveRight and prints through
 * its set's list report group. They register as "train.organs" and "train.courses", the keys that
 * the training list's settings drop-down opens.
 */
#include "modules/forms/TrainOrganListFrm.h"

#include "ui/windows/ModuleRegistry.h"

namespace {

TListLayout organLayout()
{
    TListLayout s;
    s.Caption = QStringLiteral("培训机构");
    s.Name = QStringLiteral("TrainOrganListFrm");
    s.LayoutKey = TTrainOrganSet::LayoutKey;
    s.ReportGroup = TTrainOrganSet::ListGroup;
    // Creating a provider takes the same right as saving one.
    s.NewRight = TTrainOrganSet::SaveRight;
    s.Criteria = {
        {QStringLiteral("机构名称"), QStringLiteral("Organization")},
        {QStringLiteral("电话号码"), QStringLiteral("Tel")},
        {QStringLiteral("机构类型"), QStringLiteral("Organtype"), TCtl::Combo, &TTrainOrganSet::OrganTypes},
        {QStringLiteral("传真号码"), QStringLiteral("Fax")},
        {QStringLiteral("机构网站"), QStringLiteral("Website")},
        {QStringLiteral("机构地址"), QStringLiteral("Addr")},
        {QStringLiteral("联系人"), QStringLiteral("Linkman")},
        {QStringLiteral("联系人电话"), QStringLiteral("LinkmanTel")},
        {QStringLiteral("联系人电邮"), QStringLiteral("LinkmanEmail")},
        {QStringLiteral("备    注"), QStringLiteral("Notes")},
    };
    return s;
}

TListLayout courseLayout()
{
    TListLayout s;
    s.Caption = QStringLiteral("培训课程");
    s.Name = QStringLiteral("TrainCourseListFrm");
    s.LayoutKey = TTrainCourseSet::LayoutKey;
    s.ReportGroup = TTrainCourseSet::ListGroup;
    s.NewRight = TTrainCourseSet::SaveRight;
    s.Criteria = {
        {QStringLiteral("课程名称"), QStringLiteral("CourseName")},
        {QStringLiteral("主办部门"), QStringLiteral("ForDept")},
        {QStringLiteral("课程类别"), QStringLiteral("CourseType"), TCtl::Combo, &TTrainCourseSet::CourseTypes},
        {QStringLiteral("培训对象"), QStringLiteral("ForObject")},
        {QStringLiteral("开课时间"), QStringLiteral("BeginDate1"), TCtl::DateRange, nullptr, QStringLiteral("BeginDate2"),
         QStringLiteral("至")},
        {QStringLiteral("结束时间"), QStringLiteral("EndDate1"), TCtl::DateRange, nullptr, QStringLiteral("EndDate2"),
         QStringLiteral("至")},
        {QStringLiteral("课时"), QStringLiteral("CourseHours1")},
        {QStringLiteral("至"), QStringLiteral("CourseHours2")},
        {QStringLiteral("费用"), QStringLiteral("CourseFund1")},
        {QStringLiteral("至"), QStringLiteral("CourseFund2")},
        {QStringLiteral("备    注"), QStringLiteral("CourseNotes")},
    };
    return s;
}

} // namespace

TTrainOrganListFrm::TTrainOrganListFrm(QWidget *parent) : TModuleDlgList(organLayout(), parent)
{
    SearchClick();
}

TTrainCourseListFrm::TTrainCourseListFrm(QWidget *parent) : TModuleDlgList(courseLayout(), parent)
{
    SearchClick();
}

ORG_REGISTER_MODULE(trainOrgans, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("train.organs");
    e.Caption = QStringLiteral("培训机构");
    e.Open = &OpenModuleList<TTrainOrganListFrm>;
    return e;
}());

ORG_REGISTER_MODULE(trainCourses, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("train.courses");
    e.Caption = QStringLiteral("培训课程");
    e.Open = &OpenModuleList<TTrainCourseListFrm>;
    return e;
}());
