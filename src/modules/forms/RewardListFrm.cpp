/*
 * Builds the reward and penalty list window and registers two modules. "reward.list" also serves
 * the profile section "奖惩记录". "reward.edit" opens the edit window directly and sets no Right.
 */
#include "modules/forms/RewardListFrm.h"

#include "system/EmpLabels.h"

namespace {

TListLayout windowLayout()
{
    TListLayout s;
    s.Caption = QStringLiteral("奖惩记录");
    s.Name = QStringLiteral("RewardListFrm");
    s.LayoutKey = TRewardSet::LayoutKey;
    s.ReportGroup = TRewardSet::ListGroup;
    s.DeleteLastInPopup = true;
    // The %1 is filled with an argument when the question is shown.
    s.DeleteQuestion = QStringLiteral("\r确定要删除%1的奖惩信息吗?");
    // One separator caption is shared by the grant date range and the revocation date range.
    const QString to = QStringLiteral("截止日期");
    // The approving department is searched as text, matching the full path the edit window stores.
    s.Criteria = {
        {EmpLabels.Caption(QStringLiteral("Code")), QStringLiteral("EmpCode")},
        {QStringLiteral("职员姓名"), QStringLiteral("EmpName")},
        {QStringLiteral("奖惩日期"), QStringLiteral("GrantDate1"), TCtl::DateRange, nullptr, QStringLiteral("GrantDate2"), to},
        {QStringLiteral("奖惩类别"), QStringLiteral("Title"), TCtl::Combo, PickListItems(TRewardSet::KindList)},
        {QStringLiteral("奖惩原因"), QStringLiteral("Reasons")},
        {QStringLiteral("奖惩内容"), QStringLiteral("Contents")},
        {QStringLiteral("备    注"), QStringLiteral("Notes")},
        {QStringLiteral("批 准 人"), QStringLiteral("Sanctionman"), TCtl::Combo, PickListItems(TRewardSet::ApproverList)},
        {QStringLiteral("批准部门"), QStringLiteral("SanctionDept")},
        {QStringLiteral("撤消日期"), QStringLiteral("CancelDate1"), TCtl::DateRange, nullptr, QStringLiteral("CancelDate2"), to},
        {QStringLiteral("撤消原因"), QStringLiteral("CancelReason")},
    };
    return s;
}

} // namespace

TRewardListFrm::TRewardListFrm(QWidget *parent) : TModuleEditList(windowLayout(), parent)
{
    // Searches as soon as the window is built.
    SearchClick();
}

// The list entry and the profile section "奖惩记录" share the key "reward.list".
ORG_REGISTER_MODULE(rewardList, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("reward.list");
    e.Caption = QStringLiteral("奖惩记录");
    e.ProfileSections = {QStringLiteral("奖惩记录")};
    e.Open = &OpenModuleList<TRewardListFrm>;
    e.ProfileFrame = [](QWidget *parent) -> TEmpRecordFra * { return new TEmpRewardFra(parent); };
    return e;
}());

// Opens the edit window directly; no Right is set on this entry.
ORG_REGISTER_MODULE(rewardEdit, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("reward.edit");
    e.Caption = QStringLiteral("奖惩");
    e.Open = (&OpenModuleEdit<TRewardEditFrm, TRewardSet>);
    return e;
}());
