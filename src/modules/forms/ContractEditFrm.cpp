/*
 * Defines the contract edit window: its controls, how a new contract is seeded from a picked
 * employee, and the check run before a save. The constructor hooks rereading to the set's
 * ReadComplete and prints through the set's record group, keyed by ContractId.
 */
#include "modules/forms/ContractEditFrm.h"

#include "system/EmpLabels.h"
#include "ui/windows/ModuleListFrm.h"

namespace {

TEditLayout windowLayout()
{
    TEditLayout s;
    s.Caption = QStringLiteral("合同");
    s.Name = QStringLiteral("ContractEditFrm");
    s.SaveRight = TContractSet::SaveRight;
    s.DeleteRight = TContractSet::DeleteRight;
    // Name and code are read-only. The end date may be left empty, unlike the signing and start
    // dates.
    s.Controls = {
        {QStringLiteral("姓名"), QStringLiteral("EmpName"), TCtl::ReadOnly},
        {EmpLabels.Caption(QStringLiteral("Code")), QStringLiteral("EmpCode"), TCtl::ReadOnly},
        {QStringLiteral("签订日期"), QStringLiteral("Signdate"), TCtl::Date},
        {QStringLiteral("合同编号"), QStringLiteral("ContractNo"), TCtl::Edit},
        {QStringLiteral("合同名称"), QStringLiteral("ContractName"), TCtl::Combo, &TContractSet::ContractNames},
        {QStringLiteral("合同类型"), QStringLiteral("ContractType"), TCtl::Combo, &TContractSet::ContractTypes},
        {QStringLiteral("生效日期"), QStringLiteral("Validate"), TCtl::Date},
        {QStringLiteral("失效日期"), QStringLiteral("Invalidate"), TCtl::OptionalDate},
        {QStringLiteral("合同描述"), QStringLiteral("Contractmarks"), TCtl::Memo},
    };
    return s;
}

} // namespace

TContractEditFrm::TContractEditFrm(QWidget *parent) : TModuleEditFrm(windowLayout(), TContractSet::Def(), parent)
{
    OnReread = &TContractSet::ReadComplete<TContractSet>;
    OnPrint = [](const RContract &r) { PrintModuleRecord<TContractSet>(r.ContractId, TContractSet::RecordGroup); };
}

RContract TContractEditFrm::NewRecord(const TPickedEmployee &e)
{
    auto r = RecordOfEmployee<RContract>(e);
    // The signing and start dates begin at 00:00 today; the end date stays as RecordOfEmployee
    // leaves it.
    r.Signdate = r.Validate = QDateTime(QDate::currentDate(), QTime(0, 0));
    return r;
}

bool TContractEditFrm::CheckRecord(const RContract &r)
{
    // Passes when the type has non-blank text. Otherwise the result of Refuse is returned, with
    // the message tied to ContractType; for example, a type of "  " fails.
    return !r.ContractType.trimmed().isEmpty() || Refuse(QStringLiteral("ContractType"), QStringLiteral("类别必须填写"));
}
