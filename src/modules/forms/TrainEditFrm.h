#pragma once
// "培训": one training record in a view panel and an edit panel; the course is picked in
// "课程查找" and brings its provider, dates, hours and cost along.
#include "modules/TrainSet.h"
#include "ui/windows/ModuleEditFrm.h"

class TTrainEditFrm : public TModuleEditFrm<RTrain> {
public:
    explicit TTrainEditFrm(QWidget *parent = nullptr);

protected:
    RTrain NewRecord(const TPickedEmployee &e) override;
    bool CheckRecord(const RTrain &r) override;
};
