#pragma once
// The contract lists: "合同库" (all contracts, searched at once) and "合同提醒" (filled by the
// contract reminder), both the common window TContractList_Frm.
#include "modules/forms/ContractEditFrm.h"
#include "ui/windows/EmpRecordFra.h"
#include "ui/windows/ModuleListFrm.h"

class TContractList_Frm : public TModuleEditList<TContractSet, TContractWhere, TContractEditFrm> {
public:
    TContractList_Frm(const QString &caption, const QString &name, QWidget *parent = nullptr);
};

class TContractListFrm : public TContractList_Frm {
public:
    explicit TContractListFrm(QWidget *parent = nullptr);
};

class TContractHintFrm : public TContractList_Frm {
public:
    explicit TContractHintFrm(QWidget *parent = nullptr);
};

// The profile's "合同管理": the employee's contracts (layout 31).
class TEmpContractFra : public TEmpModuleEditFra<TContractSet, TContractWhere, TContractEditFrm> {
public:
    explicit TEmpContractFra(QWidget *parent = nullptr) : TEmpModuleEditFra(31, QStringLiteral("contract.list"), parent) {}
};
