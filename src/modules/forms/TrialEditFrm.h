#pragma once
// "试用": one employee's probation in a view panel and an edit panel. An employee has one:
// " 新建 " for an employee who has one opens it for editing.
#include "modules/TrialSet.h"
#include "ui/windows/ModuleEditFrm.h"

class TTrialEditFrm : public TModuleEditFrm<REmpTrial> {
public:
    explicit TTrialEditFrm(QWidget *parent = nullptr);

protected:
    REmpTrial NewRecord(const TPickedEmployee &e) override;
    bool CheckRecord(const REmpTrial &r) override;
};
