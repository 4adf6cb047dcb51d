/*
 * Builds the two contract list windows from one layout and registers the module "contract.list",
 * whose profile section is served by TEmpContractFra. Unlike the certificate lists, these pass
 * TContractEditFrm to TModuleEditList for editing records instead of opening a modal dialog
 * themselves.
 */
#include "modules/forms/ContractListFrm.h"

#include "system/EmpLabels.h"
#include "system/forms/OptionEditorFrm.h"
#include "ui/windows/ModuleRegistry.h"

namespace {

// Shared by both list windows; only the caption and the window name vary.
TListLayout windowLayout(const QString &caption, const QString &name)
{
    TListLayout s;
    s.Caption = caption;
    s.Name = name;
    s.LayoutKey = TContractSet::LayoutKey;
    s.ReportGroup = TContractSet::ListGroup;
    s.OptionPages = opContract;
    // The expiry choices are joined one per line to fill the "到期" list; here NoEnd takes the place
    // the certificate list gives to Permanent.
    const QString expiry = QStringList{ExpiryWords::Expired, ExpiryWords::Valid, ExpiryWords::Due, ExpiryWords::NoEnd,
                                       ExpiryWords::Any}.join('\n');
    // The three date ranges pass no separator caption, unlike the certificate criteria, which pass
    // "至".
    s.Criteria = {
        {EmpLabels.Caption(QStringLiteral("Code")), QStringLiteral("EmpCode")},
        {QStringLiteral("职员姓名"), QStringLiteral("EmpName")},
        {QStringLiteral("合同类型"), QStringLiteral("ContractType"), TCtl::Combo, &TContractSet::ContractTypes},
        {QStringLiteral("合同名称"), QStringLiteral("ContractName"), TCtl::Combo, &TContractSet::ContractNames},
        {QStringLiteral("签订日期"), QStringLiteral("Signdate1"), TCtl::DateRange, nullptr, QStringLiteral("Signdate2")},
        {QStringLiteral("生效日期"), QStringLiteral("Validate1"), TCtl::DateRange, nullptr, QStringLiteral("Validate2")},
        {QStringLiteral("失效日期"), QStringLiteral("Invalidate1"), TCtl::DateRange, nullptr, QStringLiteral("Invalidate2")},
        {QStringLiteral("备    注"), QStringLiteral("Contractmarks")},
        {QStringLiteral("到期"), QStringLiteral("InvalidHint"), TCtl::List, [expiry] { return expiry; }},
    };
    return s;
}

} // namespace

TContractList_Frm::TContractList_Frm(const QString &caption, const QString &name, QWidget *parent)
    : TModuleEditList(windowLayout(caption, name), parent)
{
}

TContractListFrm::TContractListFrm(QWidget *parent)
    : TContractList_Frm(QStringLiteral("合同库"), QStringLiteral("ContractListFrm"), parent)
{
    // Only the library window searches when it is built; the reminder window's constructor does
    // not.
    SearchClick();
}

TContractHintFrm::TContractHintFrm(QWidget *parent)
    : TContractList_Frm(QStringLiteral("合同提醒"), QStringLiteral("ContractHintFrm"), parent)
{
}

// The menu entry opens TContractListFrm, and the profile section "合同管理" gets a TEmpContractFra
// under the same key.
ORG_REGISTER_MODULE(contractList, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("contract.list");
    e.Caption = QStringLiteral("合同库");
    e.ProfileSections = {QStringLiteral("合同管理")};
    e.Open = &OpenModuleList<TContractListFrm>;
    e.ProfileFrame = [](QWidget *parent) -> TEmpRecordFra * { return new TEmpContractFra(parent); };
    return e;
}());
