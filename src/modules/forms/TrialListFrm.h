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
    explicit TEmpTrialFra(QWidget *parent = nullptr)
        : TEmpModuleEditFra(TTrialSet::LayoutKey, QStringLiteral("probation.list"), parent) {}
};
