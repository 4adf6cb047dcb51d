/*
 * Builds the "试用" editor and its rules: the layout with new, save and delete rights, the hooks
 * that reread a record and fetch an employee's existing probation, and the check on save. New
 * records come from TTrialSet::NewTrial, and a save needs an employee.
 */
#include "modules/forms/TrialEditFrm.h"

#include "system/EmpLabels.h"

namespace {

TEditLayout windowLayout()
{
    TEditLayout s;
    s.Caption = QStringLiteral("试用");
    s.Name = QStringLiteral("TrialEditFrm");
    // Creating and saving share one right, TTrialSet::SaveRight.
    s.NewRight = s.SaveRight = TTrialSet::SaveRight;
    s.DeleteRight = TTrialSet::DeleteRight;
    s.DeleteQuestion = QStringLiteral("\r确定要删除该职员的试用信息吗?\t");
    s.ExistingMessage = QStringLiteral("%1 已有试用记录, 每人只有一条.\n现在打开这条记录供您修改.");
    s.Controls = {
        {QStringLiteral("姓名"), QStringLiteral("EmpName"), TCtl::ReadOnly},
        {EmpLabels.Caption(QStringLiteral("Code")), QStringLiteral("EmpCode"), TCtl::ReadOnly},
        {QStringLiteral("试用职位"), QStringLiteral("TryJob"), TCtl::Combo},
        {QStringLiteral("试用工资"), QStringLiteral("TryWage")},
        {QStringLiteral("试用日期"), QStringLiteral("TryDate1"), TCtl::Date},
        {QStringLiteral("至"), QStringLiteral("TryDate2"), TCtl::Date},
        {QStringLiteral("考核日期"), QStringLiteral("TestDate"), TCtl::OptionalDate},
        {QStringLiteral("考核人"), QStringLiteral("Testman"), TCtl::Combo, PickListItems(TTrialSet::ApproverList)},
        {QStringLiteral("试用计划"), QStringLiteral("TryPlan"), TCtl::Memo},
        {QStringLiteral("试用结果"), QStringLiteral("TryResult"), TCtl::Memo},
    };
    return s;
}

} // namespace

TTrialEditFrm::TTrialEditFrm(QWidget *parent) : TModuleEditFrm(windowLayout(), TTrialSet::Def(), parent)
{
    OnReread = &TTrialSet::ReadComplete<TTrialSet>;
    OnFindExisting = &TTrialSet::FetchForEmployee;
    UpdateActions();
}

REmpTrial TTrialEditFrm::NewRecord(const TPickedEmployee &e)
{
    return TTrialSet::NewTrial(e.Id, e.Code, e.Name);
}

bool TTrialEditFrm::CheckRecord(const REmpTrial &r)
{
    // For example, a record with EmpId 0 is refused with "试用职工必须选择", while any positive id passes.
    if (r.EmpId > 0)
        return true;
    Say(false, QStringLiteral("试用职工必须选择"));
    return false;
}
