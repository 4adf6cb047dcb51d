// Screenshots of the profile's records sections (family, work history, education and every
// module's frame) over a sample employee who has records of every kind, and of the family,
// work history and education dialogs.
#include "cli/Screenshots.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "personnel/Employee.h"
#include "personnel/forms/EmpSubRecordFrm.h"
#include "personnel/forms/EmponEditFrm.h"

namespace {

// The first employee in service with as many kinds of records as the sample company has.
int sampleEmployee()
{
    const char *const kinds[] = {"contracts", "certificates", "postmove", "rewards", "vacation", "tests"};
    QStringList cond;
    for (const char *t : kinds)
        cond << QStringLiteral("exists(select 1 from %1 x where x.EmpId=e.Id)").arg(QString::fromLatin1(t));
    while (!cond.isEmpty()) {
        const int id = VarToInt(Session.SelectValue(
            QStringLiteral("select min(e.Id) from employee e where e.JoutId is null and %1").arg(cond.join(QLatin1String(" and ")))));
        if (id > 0)
            return id;
        cond.removeLast();
    }
    return 1;
}

TScreenshotRegistrar section(const char *name, const char *caption)
{
    return TScreenshotRegistrar(QString::fromLatin1(name), [caption] {
        auto *w = new TEmponEditFrm;
        REmployees r;
        if (TEmployeeSet::FetchEmployee(sampleEmployee(), 0, r))
            w->ShowEmployee(r);
        w->SelectSection(QString::fromUtf8(caption));
        w->resize(1000, 700);
        return w;
    });
}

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

// A dialog on the sample employee's first record of its set.
template <class TSet, class TDlg>
TScreenshotRegistrar dialog(const char *name)
{
    return TScreenshotRegistrar(QString::fromLatin1(name), [] {
        TSet s;
        s.OpenFor(sampleEmployee());
        return new TDlg(s.ReadRow(), {});
    });
}

TScreenshotRegistrar regRelationDlg = dialog<TRelationshipSet, TRelationEditorFrm>("relation_editor");
TScreenshotRegistrar regWorkstoryDlg = dialog<TWorkstorySet, TWorkstoryEditorFrm>("workstory_editor");
TScreenshotRegistrar regEducationDlg = dialog<TEducationSet, TEducationEditorFrm>("education_editor");

} // namespace
