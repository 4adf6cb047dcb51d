/*
 * Builds the transfer query window and registers two modules. "transfer.list" opens the list and
 * serves the profile section "调职记录". "transfer.edit" opens the transfer edit window directly and
 * carries the save right.
 */
#include "modules/forms/PostmoveListFrm.h"

#include "system/EmpLabels.h"

namespace {

TListLayout windowLayout()
{
    // The caption is read once, so both duty criteria share the configured text.
    const QString duty = EmpLabels.Caption(QStringLiteral("DutyName"));
    TListLayout s;
    s.Caption = QStringLiteral("调职查询");
    s.Name = QStringLiteral("PostmoveListFrm");
    s.LayoutKey = TPostmoveSet::LayoutKey;
    s.ReportGroup = TPostmoveSet::ListGroup;
    // Adding a record from the list needs the save right.
    s.NewRight = TPostmoveSet::SaveRight;
    // The departments before and after the transfer are searched as the text fields Dept1 and
    // Dept2.
    s.Criteria = {
        {QStringLiteral("调职日期"), QStringLiteral("MoveDate1"), TCtl::DateRange, nullptr, QStringLiteral("MoveDate2"),
         QStringLiteral("截止日期")},
        {EmpLabels.Caption(QStringLiteral("Code")), QStringLiteral("EmpCode")},
        {QStringLiteral("职员姓名"), QStringLiteral("EmpName")},
        {QStringLiteral("调前") + duty, QStringLiteral("Duty1"), TCtl::Combo, PickListItems(TPostmoveSet::DutyList)},
        {QStringLiteral("调前部门"), QStringLiteral("Dept1")},
        {QStringLiteral("调后") + duty, QStringLiteral("Duty2"), TCtl::Combo, PickListItems(TPostmoveSet::DutyList)},
        {QStringLiteral("调后部门"), QStringLiteral("Dept2")},
        {QStringLiteral("调动原因"), QStringLiteral("MoveReason"), TCtl::Combo, PickListItems(TPostmoveSet::ReasonList)},
        {QStringLiteral("批准人"), QStringLiteral("Sanctionman"), TCtl::Combo, PickListItems(TPostmoveSet::ApproverList)},
        {QStringLiteral("备    注"), QStringLiteral("MoveNote")},
    };
    return s;
}

} // namespace

TPostmoveListFrm::TPostmoveListFrm(QWidget *parent) : TModuleEditList(windowLayout(), parent)
{
    // Searches as soon as the window is built.
    SearchClick();
}

ORG_REGISTER_MODULE(transferList, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("transfer.list");
    e.Caption = QStringLiteral("调职查询");
    e.ProfileSections = {QStringLiteral("调职记录")};
    e.Open = &OpenModuleList<TPostmoveListFrm>;
    e.ProfileFrame = [](QWidget *parent) -> TEmpRecordFra * { return new TEmpPostmoveFra(parent); };
    return e;
}());

ORG_REGISTER_MODULE(transferEdit, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("transfer.edit");
    e.Caption = QStringLiteral("调职");
    e.Right = TPostmoveSet::SaveRight;
    // Unlike the list entry, this entry sets TPostmoveSet::SaveRight as its Right.
    e.Open = (&OpenModuleEdit<TPostmoveEditFrm, TPostmoveSet>);
    return e;
}());
