#pragma once
// "合同": one contract in a view panel and an edit panel.
#include "modules/ContractSet.h"
#include "ui/windows/ModuleEditFrm.h"

class TContractEditFrm : public TModuleEditFrm<RContract> {
public:
    explicit TContractEditFrm(QWidget *parent = nullptr);

protected:
    RContract NewRecord(const TPickedEmployee &e) override;
    bool CheckRecord(const RContract &r) override;
};
