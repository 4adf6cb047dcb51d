#pragma once
// "面试": one person's interview record in a view panel and an edit panel; the job applied for
// is picked among the job openings. A person has one: " 新建 " for a person who has one opens
// it for editing.
#include "modules/ZpapplySet.h"
#include "ui/windows/ModuleEditFrm.h"

class TApplyEditFrm : public TModuleEditFrm<RZpapply> {
public:
    explicit TApplyEditFrm(QWidget *parent = nullptr);

protected:
    RZpapply NewRecord(const TPickedEmployee &e) override;
    bool CheckRecord(const RZpapply &r) override;
};
