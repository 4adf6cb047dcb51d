/*
 * Defines the transfer edit window. The department and duty before the transfer are read-only. The
 * target department is chosen through a custom pick that writes both its code and its full path
 * into the row. New records come from TPostmoveSet::NewTransfer, and a save needs a reason, a
 * target department and a target duty.
 */
#include "modules/forms/PostmoveEditFrm.h"

#include "system/EmpLabels.h"
#include "ui/windows/DeptPicker.h"
#include "ui/windows/ModuleListFrm.h"

namespace {

// The duty caption comes from EmpLabels, so every label about duty follows the configured text.
QString duty() { return EmpLabels.Caption(QStringLiteral("DutyName")); }

TEditLayout windowLayout()
{
    TEditLayout s;
    s.Caption = QStringLiteral("调职");
    s.Name = QStringLiteral("PostmoveEditFrm");
    // Both creating and saving a transfer need the set's save right.
    s.NewRight = s.SaveRight = TPostmoveSet::SaveRight;
    s.DeleteRight = TPostmoveSet::DeleteRight;
    s.DeleteQuestion = QStringLiteral("\r确定要删除记录吗?\t");
    TControlDecl target{QStringLiteral("调后部门"), QStringLiteral("DeptName2"), TCtl::Pick};
    // Opens the department picker on the current DeptId2. On cancel the row is left unchanged and
    // false is returned.
    target.Pick = [](TDataSet &row, QWidget *panel) {
        TPickedDept d;
        if (!DepartmentPicker()(panel, row.FieldByName(QStringLiteral("DeptId2"))->AsString(), d))
            return false;
        // The code goes into DeptId2 and the full path into DeptName2, so the stored id and the
        // shown name are set together.
        row.FieldByName(QStringLiteral("DeptId2"))->SetValue(d.Code);
        row.FieldByName(QStringLiteral("DeptName2"))->SetValue(d.Path);
        return true;
    };
    s.Controls = {
        {QStringLiteral("职员"), QStringLiteral("EmpName"), TCtl::ReadOnly},
        {EmpLabels.Caption(QStringLiteral("Code")), QStringLiteral("EmpCode"), TCtl::ReadOnly},
        {QStringLiteral("调前部门"), QStringLiteral("DeptName1"), TCtl::ReadOnly},
        {QStringLiteral("调前") + duty(), QStringLiteral("Duty1"), TCtl::ReadOnly},
        {QStringLiteral("调动日期"), QStringLiteral("MoveDate"), TCtl::Date},
        {QStringLiteral("调动原因"), QStringLiteral("MoveReason"), TCtl::Combo, PickListItems(TPostmoveSet::ReasonList)},
        target,
        {QStringLiteral("调后") + duty(), QStringLiteral("Duty2"), TCtl::Combo, PickListItems(TPostmoveSet::DutyList)},
        {QStringLiteral("批准人"), QStringLiteral("Sanctionman"), TCtl::Combo, PickListItems(TPostmoveSet::ApproverList)},
        {QStringLiteral("调动说明"), QStringLiteral("MoveNote"), TCtl::Memo},
    };
    return s;
}

} // namespace

TPostmoveEditFrm::TPostmoveEditFrm(QWidget *parent) : TModuleEditFrm(windowLayout(), TPostmoveSet::Def(), parent)
{
    OnReread = &TPostmoveSet::ReadComplete<TPostmoveSet>;
    OnPrint = [](const RPostmove &r) { PrintModuleRecord<TPostmoveSet>(r.Id, TPostmoveSet::RecordGroup); };
}

RPostmove TPostmoveEditFrm::NewRecord(const TPickedEmployee &e)
{
    // The set builds the new record from the employee's id, code and name.
    return TPostmoveSet::NewTransfer(e.Id, e.Code, e.Name);
}

bool TPostmoveEditFrm::CheckRecord(const RPostmove &)
{
    // The target department is checked through DeptId2, the field the pick fills, with DeptName2
    // given as the entry's third item.
    return RequireFilled({{QStringLiteral("MoveReason"), QStringLiteral("调动原因必须填写")},
                          {QStringLiteral("DeptId2"), QStringLiteral("调后部门必须填写"), QStringLiteral("DeptName2")},
                          {QStringLiteral("Duty2"), QStringLiteral("调后") + duty() + QStringLiteral("必须填写")}});
}
