/*
 * Declares three views over the recruitment module's records: job openings, interview records, and
 * a frame that shows one person's interview record. Each class only binds a record set, its filter
 * type and its edit form into a list or frame template and adds a constructor. The frame also
 * passes the interview set's layout key and the field description built by View().
 */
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
    // View() is static, so the initializer can call it before the base class is built.
    explicit TEmpApplyFra(QWidget *parent = nullptr) : TEmpModuleEditFra(TZpapplySet::LayoutKey, View(), parent) {}
    // The person's one interview record, read-only.
    static TOneRecordView View()
    {
        // Going by their text, the first string is the message for a person with no record (the
        // frame fills in %1) and the second is the delete confirmation. Each pair then maps a
        // shown label to the record field it displays.
        return {QStringLiteral("没有 %1 的相关面试信息.\t\t"), QStringLiteral("\r\n您确定要删除面试信息吗?\t"),
                {{QStringLiteral("应聘岗位"), QStringLiteral("JobName")},
                 {QStringLiteral("面试日期"), QStringLiteral("Faceday")},
                 {QStringLiteral("面试人"), QStringLiteral("Faceman")},
                 {QStringLiteral("面试内容"), QStringLiteral("FaceContent")},
                 {QStringLiteral("面试结果"), QStringLiteral("FaceResult")},
                 {QStringLiteral("审核日期"), QStringLiteral("Checkday")},
                 {QStringLiteral("审核人"), QStringLiteral("Checkman")},
                 {QStringLiteral("审核意见"), QStringLiteral("CheckWords")},
                 {QStringLiteral("备注"), QStringLiteral("Notes")}}};
    }
};
