#pragma once
// Page "合同选项": days before a contract's end from which it is reminded (option 122).
#include "DaysOptionFra.h"

class TContractOptionFra : public TDaysOptionFra {
public:
    explicit TContractOptionFra(QWidget *parent = nullptr)
        : TDaysOptionFra(QStringLiteral("合同选项"), QStringLiteral("合同提醒天数"), 122, parent)
    {
        setObjectName(QStringLiteral("ContractOptionFra"));
    }
};
