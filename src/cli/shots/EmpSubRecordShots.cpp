// Screenshots of the profile's records sections (family, work history, education and every
// module's frame, deductions) over a sample employee who has records of every kind, and of the
// family, work history, education and deduction dialogs.
#include "cli/Demo.h"
#include "cli/Screenshots.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "personnel/Employee.h"
#include "personnel/forms/EmpSubRecordFrm.h"
#include "personnel/forms/EmponEditFrm.h"

namespace {

// Builds a registrar whose lambda opens the profile on the demo sample employee and selects the
// section with this caption. The caption pointer is captured, which holds because every caller
// passes a string literal. If the fetch fails, the form is shown without an employee.
TScreenshotRegistrar section(const char *name, const char *caption)
{
    return TScreenshotRegistrar(QString::fromLatin1(name), [caption] {
        auto *w = new TEmponEditFrm;
        REmployees r;
        if (TEmployeeSet::FetchEmployee(DemoSampleEmployee(), 0, r))
            w->ShowEmployee(r);
        // The captions are written as UTF-8 in the source, so they are decoded as UTF-8 before
        // matching a section.
        w->SelectSection(QString::fromUtf8(caption));
        w->resize(1000, 700);
        return w;
    });
}

// Each registrar is a global, so it is made during static initialization; the first argument is
// the screenshot name and the second the section caption.
TScreenshotRegistrar regFamily = section("employee_profile_family", "社会关系");
TScreenshotRegistrar regWork = section("employee_profile_workstory", "工作经历");
TScreenshotRegistrar regEducation = section("employee_profile_education", "学习经历");
TScreenshotRegistrar regCertificates = section("employee_profile_certificates", "证照资料");
TScreenshotRegistrar regContracts = section("employee_profile_contracts", "合同管理");
TScreenshotRegistrar regTransfers = section("employee_profile_transfers", "调职记录");
TScreenshotRegistrar regTraining = section("employee_profile_training", "培训记录");
TScreenshotRegistrar regTests = section("employee_profile_tests", "考核情况");
TScreenshotRegistrar regVacations = section("employee_profile_vacations", "休假记录");
TScreenshotRegistrar regRewards = section("employee_profile_rewards", "奖惩记录");
TScreenshotRegistrar regInterview = section("employee_profile_interview", "面试信息");
TScreenshotRegistrar regTrial = section("employee_profile_trial", "试用记录");
TScreenshotRegistrar regPictures = section("employee_profile_pictures", "图片信息");
TScreenshotRegistrar regOtherItems = section("employee_profile_items", "其他项目");
TScreenshotRegistrar regResume = section("employee_profile_resume", "个人简历");
TScreenshotRegistrar regNotes = section("employee_profile_notes", "其他备注");
TScreenshotRegistrar regSalary = section("employee_profile_salary", "薪资情况");
TScreenshotRegistrar regLeave = section("employee_profile_leaving", "离职记录");
TScreenshotRegistrar regDeductions = section("employee_profile_deductions", "专项附加扣除");

// A dialog on the sample employee's first record of its set.
template <class TSet, class TDlg>
TScreenshotRegistrar dialog(const char *name)
{
    // The set is opened for the sample employee and its current row is read, so the dialog shows
    // whichever record comes first; the empty braces pass a default-built second argument.
    return TScreenshotRegistrar(QString::fromLatin1(name), [] {
        TSet s;
        s.OpenFor(DemoSampleEmployee());
        return new TDlg(s.ReadRow(), {});
    });
}

// Each instance pairs a record set with the dialog that edits its rows.
TScreenshotRegistrar regRelationDlg = dialog<TRelationshipSet, TRelationEditorFrm>("relation_editor");
TScreenshotRegistrar regWorkstoryDlg = dialog<TWorkstorySet, TWorkstoryEditorFrm>("workstory_editor");
TScreenshotRegistrar regEducationDlg = dialog<TEducationSet, TEducationEditorFrm>("education_editor");
TScreenshotRegistrar regDeductionDlg = dialog<TEmpDeductionSet, TDeductionEditorFrm>("deduction_editor");

} // namespace
