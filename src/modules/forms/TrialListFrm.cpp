/*
 * Builds the "试用记录" list, which searches as soon as it opens. It registers "probation.list", whose
 * open call chooses between this list and the editor for one employee's probation, and whose
 * profile frame is TEmpTrialFra.
 */
#include "modules/forms/TrialListFrm.h"

#include "system/EmpLabels.h"
#include "ui/windows/ModuleRegistry.h"

namespace {

TListLayout windowLayout()
{
    TListLayout s;
    s.Caption = QStringLiteral("试用记录");
    s.Name = QStringLiteral("TrialListFrm");
    s.LayoutKey = TTrialSet::LayoutKey;
    s.ReportGroup = TTrialSet::ListGroup;
    // Creating a probation from the list needs the set's save right.
    s.NewRight = TTrialSet::SaveRight;
    s.DeleteQuestion = QStringLiteral("\r确定要删除%1的试用信息吗? ");
    s.DeleteFailed = QStringLiteral("\r操作失败, 数据不完整或其它未知原因.\t");
    s.Criteria = {
        {EmpLabels.Caption(QStringLiteral("Code")), QStringLiteral("EmpCode")},
        {QStringLiteral("姓名"), QStringLiteral("EmpName")},
        {QStringLiteral("试用职位"), QStringLiteral("TryJob"), TCtl::Combo},
        {QStringLiteral("考核人"), QStringLiteral("Testman"), TCtl::Combo},
        {QStringLiteral("试用日期"), QStringLiteral("TryDate1A"), TCtl::DateRange, nullptr, QStringLiteral("TryDate1B"),
         QStringLiteral("至")},
        {QStringLiteral("转正日期"), QStringLiteral("TryDate2A"), TCtl::DateRange, nullptr, QStringLiteral("TryDate2B"),
         QStringLiteral("至")},
        {QStringLiteral("试用工资"), QStringLiteral("TryWage1")},
        {QStringLiteral("至"), QStringLiteral("TryWage2")},
        {QStringLiteral("考核日期"), QStringLiteral("TestDate1"), TCtl::DateRange, nullptr, QStringLiteral("TestDate2"),
         QStringLiteral("至")},
    };
    return s;
}

} // namespace

TTrialListFrm::TTrialListFrm(QWidget *parent) : TModuleEditList(windowLayout(), parent)
{
    SearchClick();
}

// Without an employee (desk, menu, a frame's "查询") the list; with one (the profile's "建立" /
// "修改") that employee's probation in the editor.
ORG_REGISTER_MODULE(probationList, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("probation.list");
    e.Caption = QStringLiteral("试用记录");
    e.ProfileSections = {QStringLiteral("试用记录")};
    e.Open = [](const TOpenArgs &a) {
        // For example, an EmpId of 12 goes to OpenOwnRecordEdit, while an id of 0 goes to the
        // list.
        if (a.EmpId > 0)
            (OpenOwnRecordEdit<TTrialEditFrm, TTrialSet>)(a);
        else
            OpenModuleList<TTrialListFrm>(a);
    };
    e.ProfileFrame = [](QWidget *parent) -> TEmpRecordFra * { return new TEmpTrialFra(parent); };
    return e;
}());
