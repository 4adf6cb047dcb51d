/*
 * Declares the leave list and TEmpVacationFra, the frame that the profile's leave section is built
 * from.
 */
#pragma once
// "休假记录": the leaves, searched at once; the profile's "休假记录".
#include "modules/forms/VacationEditFrm.h"
#include "ui/windows/EmpRecordFra.h"
#include "ui/windows/ModuleListFrm.h"

class TVacationListFrm : public TModuleEditList<TVacationSet, TVacationWhere, TVacationEditFrm> {
public:
    explicit TVacationListFrm(QWidget *parent = nullptr);
};

class TEmpVacationFra : public TEmpModuleEditFra<TVacationSet, TVacationWhere, TVacationEditFrm> {
public:
    // The frame uses the profile layout key rather than the list's, and names "vacation.list" as
    // its module.
    explicit TEmpVacationFra(QWidget *parent = nullptr)
        : TEmpModuleEditFra(TVacationSet::ProfileLayoutKey, QStringLiteral("vacation.list"), parent) {}
};
