#pragma once
// "休假": one leave in a view panel and an edit panel.
#include "modules/VacationSet.h"
#include "ui/windows/ModuleEditFrm.h"

class TVacationEditFrm : public TModuleEditFrm<RVacation> {
public:
    explicit TVacationEditFrm(QWidget *parent = nullptr);

protected:
    RVacation NewRecord(const TPickedEmployee &e) override;
    bool CheckRecord(const RVacation &r) override;
};
