#pragma once
// "培训机构" and "培训课程": the provider and course lists, edited in their dialogs.
#include "modules/forms/TrainCourseEditFrm.h"
#include "modules/forms/TrainOrganEditFrm.h"
#include "ui/windows/ModuleListFrm.h"

class TTrainOrganListFrm : public TModuleDlgList<TTrainOrganSet, TTrainOrganWhere, TTrainOrganEditFrm> {
public:
    explicit TTrainOrganListFrm(QWidget *parent = nullptr);
};

class TTrainCourseListFrm : public TModuleDlgList<TTrainCourseSet, TTrainCourseWhere, TTrainCourseEditFrm> {
public:
    explicit TTrainCourseListFrm(QWidget *parent = nullptr);
};
