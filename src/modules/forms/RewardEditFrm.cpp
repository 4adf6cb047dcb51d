/*
 * Defines the reward and penalty edit window. Its layout has a custom pick for the approving
 * department. New records get today's grant date, and a save requires a kind and a reason.
 * Printing goes through the set's record group, keyed by the record's Id.
 */
#include "modules/forms/RewardEditFrm.h"

#include "personnel/Department.h"
#include "ui/windows/DeptPicker.h"
#include "ui/windows/ModuleListFrm.h"

namespace {

TEditLayout windowLayout()
{
    TEditLayout s;
    s.Caption = QStringLiteral("奖惩");
    s.Name = QStringLiteral("RewardEditFrm");
    s.SaveRight = TRewardSet::SaveRight;
    s.DeleteRight = TRewardSet::DeleteRight;
    // The approving department is kept by its full name as it is when picked.
    TControlDecl dept{QStringLiteral("批准部门"), QStringLiteral("SanctionDept"), TCtl::Pick};
    dept.Pick = [](TDataSet &row, QWidget *panel) {
        TPickedDept d;
        // The picker opens with nothing preselected. Cancelling leaves the field unchanged and
        // returns false.
        if (!DepartmentPicker()(panel, QString(), d))
            return false;
        row.FieldByName(QStringLiteral("SanctionDept"))->SetValue(d.Path);
        return true;
    };
    // Only the revocation date is optional. The code caption is the fixed "工号" rather than the
    // EmpLabels caption used by transfers.
    s.Controls = {
        {QStringLiteral("职员"), QStringLiteral("EmpName"), TCtl::ReadOnly},
        {QStringLiteral("工号"), QStringLiteral("EmpCode"), TCtl::ReadOnly},
        {QStringLiteral("奖惩日期"), QStringLiteral("GrantDate"), TCtl::Date},
        {QStringLiteral("奖惩类别"), QStringLiteral("Title"), TCtl::Combo, PickListItems(TRewardSet::KindList)},
        {QStringLiteral("奖惩原因"), QStringLiteral("Reasons"), TCtl::Edit},
        {QStringLiteral("批准人"), QStringLiteral("Sanctionman"), TCtl::Combo, PickListItems(TRewardSet::ApproverList)},
        dept,
        {QStringLiteral("撤消日期"), QStringLiteral("CancelDate"), TCtl::OptionalDate},
        {QStringLiteral("撤消原因"), QStringLiteral("CancelReason"), TCtl::Edit},
        {QStringLiteral("备注"), QStringLiteral("Notes"), TCtl::Edit},
        {QStringLiteral("奖惩内容"), QStringLiteral("Contents"), TCtl::Memo},
    };
    return s;
}

} // namespace

TRewardEditFrm::TRewardEditFrm(QWidget *parent) : TModuleEditFrm(windowLayout(), TRewardSet::Def(), parent)
{
    OnReread = &TRewardSet::ReadComplete<TRewardSet>;
    OnPrint = [](const RReward &r) { PrintModuleRecord<TRewardSet>(r.Id, TRewardSet::RecordGroup); };
}

RReward TRewardEditFrm::NewRecord(const TPickedEmployee &e)
{
    auto r = RecordOfEmployee<RReward>(e);
    // The grant date starts at 00:00 today; the other fields stay as RecordOfEmployee leaves them.
    r.GrantDate = QDateTime(QDate::currentDate(), QTime(0, 0));
    return r;
}

bool TRewardEditFrm::CheckRecord(const RReward &)
{
    // Both the kind and the reason must be filled. The record argument is ignored, and the check
    // works on the named fields.
    return RequireFilled({{QStringLiteral("Title"), QStringLiteral("奖惩类别必须填写")},
                          {QStringLiteral("Reasons"), QStringLiteral("原因必须填写")}});
}
