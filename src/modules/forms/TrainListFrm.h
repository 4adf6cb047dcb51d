#pragma once
// "培训记录": the training records, searched at once; its settings drop-down also opens the
// provider and course lists. The profile's "培训记录" shows the employee's through TEmpTrainFra.
#include "modules/forms/TrainEditFrm.h"
#include "ui/windows/EmpRecordFra.h"
#include "ui/windows/ModuleListFrm.h"

class TTrainListFrm : public TModuleEditList<TTrainSet, TTrainWhere, TTrainEditFrm> {
public:
    explicit TTrainListFrm(QWidget *parent = nullptr);
    QAction *ActOrgans, *ActCourses;
};

class TEmpTrainFra : public TEmpModuleEditFra<TTrainSet, TTrainWhere, TTrainEditFrm> {
public:
    explicit TEmpTrainFra(QWidget *parent = nullptr)
        : TEmpModuleEditFra(TTrainSet::ProfileLayoutKey, QStringLiteral("train.list"), parent) {}
};
