#pragma once
// "奖惩记录": the rewards and penalties, searched at once; the profile's "奖惩记录".
#include "modules/forms/RewardEditFrm.h"
#include "ui/windows/EmpRecordFra.h"
#include "ui/windows/ModuleListFrm.h"

class TRewardListFrm : public TModuleEditList<TRewardSet, TRewardWhere, TRewardEditFrm> {
public:
    explicit TRewardListFrm(QWidget *parent = nullptr);
};

class TEmpRewardFra : public TEmpModuleEditFra<TRewardSet, TRewardWhere, TRewardEditFrm> {
public:
    explicit TEmpRewardFra(QWidget *parent = nullptr)
        : TEmpModuleEditFra(TRewardSet::ProfileLayoutKey, QStringLiteral("reward.list"), parent) {}
};
