/*
 * Lays out the job dialog's nine fields over TZpjobSet's columns. It refuses a save unless both
 * the job name and its requirement are filled.
 */
#include "modules/forms/ZpjobEditFrm.h"

namespace {

TEditLayout windowLayout()
{
    TEditLayout s;
    s.Caption = QStringLiteral("招聘项目");
    s.Name = QStringLiteral("ZpjobEditFrm");
    // The channel drop-down lists TZpjobSet::InviteWays, the same list the job list's search
    // offers.
    s.Controls = {
        {QStringLiteral("岗位名称"), QStringLiteral("JobName")},
        {QStringLiteral("招聘渠道"), QStringLiteral("InviteWay"), TCtl::Combo, &TZpjobSet::InviteWays},
        {QStringLiteral("需求部门"), QStringLiteral("ForDept")},
        {QStringLiteral("需求数量"), QStringLiteral("Amount")},
        {QStringLiteral("确立日期"), QStringLiteral("Confirmday"), TCtl::Date},
        {QStringLiteral("开始日期"), QStringLiteral("Beginday"), TCtl::Date},
        {QStringLiteral("结束日期"), QStringLiteral("Enday"), TCtl::Date},
        {QStringLiteral("岗位要求"), QStringLiteral("Requirement"), TCtl::Memo},
        {QStringLiteral("备注"), QStringLiteral("Notes"), TCtl::Memo},
    };
    return s;
}

} // namespace

TZpjobEditFrm::TZpjobEditFrm(const RZpjob &r, TSaveFn save, QWidget *parent)
    : TRecordDlg(windowLayout(), TZpjobSet::Def().Columns, r, std::move(save), parent)
{
    setMinimumWidth(460);
}

bool TZpjobEditFrm::CheckBuffer()
{
    // Two fields are required, the name and the requirement memo; the dates and amount are not
    // checked here.
    return RequireFilled({{QStringLiteral("JobName"), QStringLiteral("岗位名称必须填写")},
                          {QStringLiteral("Requirement"), QStringLiteral("岗位要求必须填写")}});
}
