#pragma once
// "招聘项目" (job openings, edited in their dialog) and "面试记录" (interview records); the
// profile's "面试信息" shows the person's interview record through TEmpApplyFra.
#include "modules/forms/ApplyEditFrm.h"
#include "modules/forms/ZpjobEditFrm.h"
#include "ui/windows/EmpRecordFra.h"
#include "ui/windows/ModuleListFrm.h"

class TZpjobListFrm : public TModuleDlgList<TZpjobSet, TZpjobWhere, TZpjobEditFrm> {
public:
    explicit TZpjobListFrm(QWidget *parent = nullptr);
};

class TApplyListFrm : public TModuleEditList<TZpapplySet, TZpapplyWhere, TApplyEditFrm> {
public:
    explicit TApplyListFrm(QWidget *parent = nullptr);
};

class TEmpApplyFra : public TEmpModuleEditFra<TZpapplySet, TZpapplyWhere, TApplyEditFrm> {
public:
    explicit TEmpApplyFra(QWidget *parent = nullptr)
        : TEmpModuleEditFra(TZpapplySet::LayoutKey, QStringLiteral("recruit.interviews"), parent) {}
};
