#pragma once
// "试用记录": the probations, searched at once; the profile's "试用记录" shows the employee's
// through TEmpTrialFra, and its "建立" / "修改" open the editor for the employee.
#include "modules/forms/TrialEditFrm.h"
#include "ui/windows/EmpRecordFra.h"
#include "ui/windows/ModuleListFrm.h"

class TTrialListFrm : public TModuleEditList<TTrialSet, TTrialWhere, TTrialEditFrm> {
public:
    explicit TTrialListFrm(QWidget *parent = nullptr);
};

class TEmpTrialFra : public TEmpModuleEditFra<TTrialSet, TTrialWhere, TTrialEditFrm> {
public:
    explicit TEmpTrialFra(QWidget *parent = nullptr) : TEmpModuleEditFra(TTrialSet::LayoutKey, View(), parent) {}
    // The employee's probation, read-only.
    static TOneRecordView View()
    {
        return {QStringLiteral("没有 %1 的相关试用信息."), QStringLiteral("\r\n确定要删除试用信息吗?\t"),
                {{QStringLiteral("试用职位"), QStringLiteral("TryJob")},
                 {QStringLiteral("试用工资"), QStringLiteral("TryWage")},
                 {QStringLiteral("试用日期"), QStringLiteral("TryDate1|TryDate2")},
                 {QStringLiteral("试用计划"), QStringLiteral("TryPlan")},
                 {QStringLiteral("考核日期"), QStringLiteral("TestDate")},
                 {QStringLiteral("考核人"), QStringLiteral("Testman")},
                 {QStringLiteral("试用结果"), QStringLiteral("TryResult")}}};
    }
};
