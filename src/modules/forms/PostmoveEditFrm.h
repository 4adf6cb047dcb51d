#pragma once
// "调职": one transfer in a view panel and an edit panel.
#include "modules/PostmoveSet.h"
#include "ui/windows/ModuleEditFrm.h"

class TPostmoveEditFrm : public TModuleEditFrm<RPostmove> {
public:
    explicit TPostmoveEditFrm(QWidget *parent = nullptr);

protected:
    RPostmove NewRecord(const TPickedEmployee &e) override;
    bool CheckRecord(const RPostmove &r) override;
};
