#pragma once
// "奖惩": one reward or penalty, with its revocation, in a view panel and an edit panel.
#include "modules/RewardSet.h"
#include "ui/windows/ModuleEditFrm.h"

class TRewardEditFrm : public TModuleEditFrm<RReward> {
public:
    explicit TRewardEditFrm(QWidget *parent = nullptr);

protected:
    RReward NewRecord(const TPickedEmployee &e) override;
    bool CheckRecord(const RReward &r) override;
};
