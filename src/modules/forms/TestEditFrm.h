#pragma once
// "考核": one assessment in a view panel and an edit panel.
#include "modules/TestSet.h"
#include "ui/windows/ModuleEditFrm.h"

class TTestEditFrm : public TModuleEditFrm<RTest> {
public:
    explicit TTestEditFrm(QWidget *parent = nullptr);

protected:
    RTest NewRecord(const TPickedEmployee &e) override;
    bool CheckRecord(const RTest &r) override;
};
