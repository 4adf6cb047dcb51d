#pragma once
// The reminder "合同到期有 %d 份": contracts ending after now and within the reminder days
// (option 122); opens "合同提醒" on them.
#include "modules/forms/ContractListFrm.h"
#include "ui/windows/DueHint.h"

class TContractHint : public TDueHint<TContractSet, TContractWhere, TContractHintFrm> {
public:
    TContractHint() : TDueHint(QStringLiteral("合同到期有 %1 份"), &TContractWhere::InvalidHintFld) {}
};
