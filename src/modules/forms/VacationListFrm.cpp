/*
 * Builds the "休假记录" list, which searches as soon as it opens. It registers "vacation.list" for the
 * list and the profile's "休假记录" section, and "vacation.edit" for the single-leave editor.
 */
#include "modules/forms/VacationListFrm.h"

#include "system/EmpLabels.h"

namespace {

TListLayout windowLayout()
{
    TListLayout s;
    s.Caption = QStringLiteral("休假记录");
    s.Name = QStringLiteral("VacationListFrm");
    s.LayoutKey = TVacationSet::LayoutKey;
    s.ReportGroup = TVacationSet::ListGroup;
    s.Criteria = {
        {EmpLabels.Caption(QStringLiteral("Code")), QStringLiteral("EmpCode")},
        {QStringLiteral("职员姓名"), QStringLiteral("EmpName")},
        {QStringLiteral("休假类型"), QStringLiteral("Typ"), TCtl::Combo, PickListItems(TVacationSet::TypeList)},
        {QStringLiteral("批准人"), QStringLiteral("Sanctionman"), TCtl::Combo, PickListItems(TVacationSet::ApproverList)},
        {QStringLiteral("开始日期"), QStringLiteral("Bgndate1"), TCtl::DateRange, nullptr, QStringLiteral("Bgndate2")},
        {QStringLiteral("截止日期"), QStringLiteral("Endate1"), TCtl::DateRange, nullptr, QStringLiteral("Endate2")},
        {QStringLiteral("备    注"), QStringLiteral("Remarks")},
    };
    return s;
}

} // namespace

TVacationListFrm::TVacationListFrm(QWidget *parent) : TModuleEditList(windowLayout(), parent)
{
    SearchClick();
}

ORG_REGISTER_MODULE(vacationList, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("vacation.list");
    e.Caption = QStringLiteral("休假记录");
    e.ProfileSections = {QStringLiteral("休假记录")};
    // The profile section gets a TEmpVacationFra, whose own key points back at "vacation.list".
    e.Open = &OpenModuleList<TVacationListFrm>;
    e.ProfileFrame = [](QWidget *parent) -> TEmpRecordFra * { return new TEmpVacationFra(parent); };
    return e;
}());

ORG_REGISTER_MODULE(vacationEdit, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("vacation.edit");
    e.Caption = QStringLiteral("休假");
    e.Open = (&OpenModuleEdit<TVacationEditFrm, TVacationSet>);
    return e;
}());
