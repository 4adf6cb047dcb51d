/*
 * Lays out the provider dialog's ten fields over TTrainOrganSet's columns. It titles the dialog by
 * whether the record is new and refuses a save without a provider name.
 */
#include "modules/forms/TrainOrganEditFrm.h"

namespace {

TEditLayout windowLayout(bool isNew)
{
    TEditLayout s;
    // isNew comes from OrganId == 0 in the constructor: an id of 0 gives "新建机构", and any other id
    // gives "修改".
    s.Caption = isNew ? QStringLiteral("新建机构") : QStringLiteral("修改");
    s.Name = QStringLiteral("TrainOrganEditFrm");
    s.Controls = {
        {QStringLiteral("机构名称"), QStringLiteral("Organization")},
        {QStringLiteral("机构类型"), QStringLiteral("Organtype"), TCtl::Combo, &TTrainOrganSet::OrganTypes},
        {QStringLiteral("电话号码"), QStringLiteral("Tel")},
        {QStringLiteral("传真号码"), QStringLiteral("Fax")},
        {QStringLiteral("机构网站"), QStringLiteral("Website")},
        {QStringLiteral("机构地址"), QStringLiteral("Addr")},
        {QStringLiteral("联系人"), QStringLiteral("Linkman")},
        {QStringLiteral("联系人电话"), QStringLiteral("LinkmanTel")},
        {QStringLiteral("联系人电邮"), QStringLiteral("LinkmanEmail")},
        {QStringLiteral("备注"), QStringLiteral("Notes"), TCtl::Memo},
    };
    return s;
}

} // namespace

TTrainOrganEditFrm::TTrainOrganEditFrm(const RTrainOrgan &r, TSaveFn save, QWidget *parent)
    : TRecordDlg(windowLayout(r.OrganId == 0), TTrainOrganSet::Def().Columns, r, std::move(save), parent)
{
    setMinimumWidth(460);
}

bool TTrainOrganEditFrm::CheckBuffer()
{
    // Only Organization is checked, so this check lets the other nine fields stay empty.
    return RequireFilled({{QStringLiteral("Organization"), QStringLiteral("机构名称必须填写")}});
}
