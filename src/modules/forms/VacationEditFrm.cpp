/*
 * Builds the "休假" editor: its layout and rights, a reread hook, and a print hook that prints the
 * stored record by id through the record report group. New leaves start from the picked employee
 * with today's dates. A save needs a leave type and dates that TVacationSet::DatesProblem accepts.
 */
#include "modules/forms/VacationEditFrm.h"

#include "system/EmpLabels.h"
#include "ui/windows/ModuleListFrm.h"

namespace {

TEditLayout windowLayout()
{
    TEditLayout s;
    s.Caption = QStringLiteral("休假");
    s.Name = QStringLiteral("VacationEditFrm");
    s.SaveRight = TVacationSet::SaveRight;
    s.DeleteRight = TVacationSet::DeleteRight;
    s.DeleteQuestion = QStringLiteral("\r确定要撤消该休假记录吗?\t");
    s.Controls = {
        {QStringLiteral("姓名"), QStringLiteral("EmpName"), TCtl::ReadOnly},
        {EmpLabels.Caption(QStringLiteral("Code")), QStringLiteral("EmpCode"), TCtl::ReadOnly},
        {QStringLiteral("申请日期"), QStringLiteral("Appdate"), TCtl::Date},
        {QStringLiteral("休假类型"), QStringLiteral("Typ"), TCtl::Combo, PickListItems(TVacationSet::TypeList)},
        {QStringLiteral("开始日期"), QStringLiteral("Bgndate"), TCtl::Date},
        {QStringLiteral("截止日期"), QStringLiteral("Endate"), TCtl::Date},
        {QStringLiteral("批准人"), QStringLiteral("Sanctionman"), TCtl::Combo, PickListItems(TVacationSet::ApproverList)},
        {QStringLiteral("销假日期"), QStringLiteral("Termdate"), TCtl::OptionalDate},
        {QStringLiteral("休假描述"), QStringLiteral("Remarks"), TCtl::Memo},
    };
    return s;
}

} // namespace

TVacationEditFrm::TVacationEditFrm(QWidget *parent) : TModuleEditFrm(windowLayout(), TVacationSet::Def(), parent)
{
    OnReread = &TVacationSet::ReadComplete<TVacationSet>;
    OnPrint = [](const RVacation &r) { PrintModuleRecord<TVacationSet>(r.Id, TVacationSet::RecordGroup); };
}

RVacation TVacationEditFrm::NewRecord(const TPickedEmployee &e)
{
    auto r = RecordOfEmployee<RVacation>(e);
    // Application, start and end all begin as today at midnight, so begin and end are equal until
    // edited.
    r.Appdate = r.Bgndate = r.Endate = QDateTime(QDate::currentDate(), QTime(0, 0));
    return r;
}

bool TVacationEditFrm::CheckRecord(const RVacation &r)
{
    // The type check comes first, so with no type the date check never runs.
    if (!RequireFilled({{QStringLiteral("Typ"), QStringLiteral("休假类别必须填写")}}))
        return false;
    const QString problem = TVacationSet::DatesProblem(r.Bgndate, r.Endate);
    // An empty problem string means the dates pass. Otherwise Refuse gets the Endate field and the
    // message, and its result is returned.
    return problem.isEmpty() || Refuse(QStringLiteral("Endate"), problem);
}
