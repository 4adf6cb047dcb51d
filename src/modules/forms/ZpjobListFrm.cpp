/*
 * Builds the job list "招聘项目", edited through its dialog, and the interview list "面试记录", a
 * TModuleEditList; both search as soon as they open. Each layout names its set's layout key and
 * list report group, and both set DeleteLastInPopup. They register as "recruit.jobs" and
 * "recruit.interviews", and only the interview list adds a profile section, built from
 * TEmpApplyFra.
 */
#include "modules/forms/ZpjobListFrm.h"

#include "ui/windows/ModuleRegistry.h"

namespace {

TListLayout jobLayout()
{
    TListLayout s;
    s.Caption = QStringLiteral("招聘项目");
    s.Name = QStringLiteral("ZpjobListFrm");
    s.LayoutKey = TZpjobSet::LayoutKey;
    s.ReportGroup = TZpjobSet::ListGroup;
    // Creating a job needs the job set's save right.
    s.NewRight = TZpjobSet::SaveRight;
    s.DeleteLastInPopup = true;
    s.Criteria = {
        {QStringLiteral("岗位名称"), QStringLiteral("JobName")},
        {QStringLiteral("岗位要求"), QStringLiteral("Requirement")},
        {QStringLiteral("招聘渠道"), QStringLiteral("InviteWay"), TCtl::Combo, &TZpjobSet::InviteWays},
        {QStringLiteral("需求部门"), QStringLiteral("ForDept")},
        {QStringLiteral("需求数量"), QStringLiteral("Amount1")},
        {QStringLiteral("至"), QStringLiteral("Amount2")},
        {QStringLiteral("备    注"), QStringLiteral("Notes")},
        {QStringLiteral("确立日期"), QStringLiteral("Confirmday1"), TCtl::DateRange, nullptr, QStringLiteral("Confirmday2"),
         QStringLiteral("至")},
        {QStringLiteral("开始日期"), QStringLiteral("Beginday1"), TCtl::DateRange, nullptr, QStringLiteral("Beginday2"),
         QStringLiteral("至")},
        {QStringLiteral("结束日期"), QStringLiteral("Enday1"), TCtl::DateRange, nullptr, QStringLiteral("Enday2"),
         QStringLiteral("至")},
    };
    return s;
}

TListLayout applyLayout()
{
    TListLayout s;
    s.Caption = QStringLiteral("面试记录");
    s.Name = QStringLiteral("ApplyListFrm");
    s.LayoutKey = TZpapplySet::LayoutKey;
    s.ReportGroup = TZpapplySet::ListGroup;
    s.DeleteLastInPopup = true;
    s.DeleteQuestion = QStringLiteral("\r\n确定要删除%1的面试记录吗?");
    s.Criteria = {
        {QStringLiteral("岗位名称"), QStringLiteral("JobName")},
        {QStringLiteral("应聘人"), QStringLiteral("EmpName")},
        {QStringLiteral("面试人"), QStringLiteral("Faceman"), TCtl::Combo, PickListItems(TZpapplySet::ApproverList)},
        {QStringLiteral("面试结果"), QStringLiteral("FaceResult")},
        {QStringLiteral("面试内容"), QStringLiteral("FaceContent")},
        {QStringLiteral("备    注"), QStringLiteral("Notes")},
        {QStringLiteral("面试日期"), QStringLiteral("Faceday1"), TCtl::DateRange, nullptr, QStringLiteral("Faceday2"),
         QStringLiteral("至")},
        {QStringLiteral("审核日期"), QStringLiteral("Checkday1"), TCtl::DateRange, nullptr, QStringLiteral("Checkday2"),
         QStringLiteral("至")},
        {QStringLiteral("审核人"), QStringLiteral("Checkman"), TCtl::Combo, PickListItems(TZpapplySet::ApproverList)},
        {QStringLiteral("审核意见"), QStringLiteral("CheckWords")},
    };
    return s;
}

} // namespace

TZpjobListFrm::TZpjobListFrm(QWidget *parent) : TModuleDlgList(jobLayout(), parent)
{
    SearchClick();
}

TApplyListFrm::TApplyListFrm(QWidget *parent) : TModuleEditList(applyLayout(), parent)
{
    SearchClick();
}

ORG_REGISTER_MODULE(recruitJobs, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("recruit.jobs");
    e.Caption = QStringLiteral("招聘项目");
    e.Open = &OpenModuleList<TZpjobListFrm>;
    return e;
}());

ORG_REGISTER_MODULE(recruitInterviews, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("recruit.interviews");
    e.Caption = QStringLiteral("面试记录");
    // The profile section title differs from the list caption: "面试信息" rather than "面试记录".
    e.ProfileSections = {QStringLiteral("面试信息")};
    e.Open = &OpenModuleList<TApplyListFrm>;
    e.ProfileFrame = [](QWidget *parent) -> TEmpRecordFra * { return new TEmpApplyFra(parent); };
    return e;
}());
