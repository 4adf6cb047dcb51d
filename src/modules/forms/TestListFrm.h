/*
 * Declares the assessment list window and the profile frame; both edit records through
 * TTestEditFrm.
 */
#pragma once
// "考核记录": the assessments, searched at once; the profile's "考核情况".
#include "modules/forms/TestEditFrm.h"
#include "ui/windows/EmpRecordFra.h"
#include "ui/windows/ModuleListFrm.h"

class TTestListFrm : public TModuleEditList<TTestSet, TTestWhere, TTestEditFrm> {
public:
    explicit TTestListFrm(QWidget *parent = nullptr);
};

class TEmpTestFra : public TEmpModuleEditFra<TTestSet, TTestWhere, TTestEditFrm> {
public:
    // Uses the set's profile layout key and links to the module "test.list".
    explicit TEmpTestFra(QWidget *parent = nullptr)
        : TEmpModuleEditFra(TTestSet::ProfileLayoutKey, QStringLiteral("test.list"), parent) {}
};
