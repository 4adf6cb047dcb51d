/*
 * Builds the interview edit window from a declared layout and the interview module's column
 * definition. The job is chosen in the job-opening picker, which writes both the job's id and its
 * name. A new record's person comes from the picked employee. For a person who already has a
 * record, OnFindExisting fetches it, and the ExistingMessage text goes with reopening it. A record
 * is refused while no job is chosen.
 */
#include "modules/forms/ApplyEditFrm.h"

#include "modules/forms/ZpjobEditFrm.h"
#include "system/EmpLabels.h"

namespace {

// Opens the job picker on the current JobId. A pick writes JobId and JobName together, so the
// shown name always matches the stored key. A cancelled pick leaves changed false.
bool pickJob(TDataSet &row, QWidget *panel)
{
    bool changed = false;
    PickRow<TZpjobPickFrm, RZpjob>(panel, row.FieldByName(QStringLiteral("JobId"))->AsInteger(), [&](const RZpjob &j) {
        row.FieldByName(QStringLiteral("JobId"))->SetValue(j.Id);
        row.FieldByName(QStringLiteral("JobName"))->SetValue(j.JobName);
        changed = true;
        return true;
    });
    return changed;
}

TEditLayout windowLayout()
{
    TEditLayout s;
    s.Caption = QStringLiteral("面试");
    s.Name = QStringLiteral("ApplyEditFrm");
    s.SaveRight = TZpapplySet::SaveRight;
    s.DeleteRight = TZpapplySet::DeleteRight;
    s.DeleteQuestion = QStringLiteral("\r\n确定要删除该面试记录吗?");
    s.ExistingMessage = QStringLiteral("%1 已有面试记录, 每人只有一条.\n现在打开这条记录供您修改.");
    // The control shows JobName but edits through pickJob, because the stored JobId has no control
    // of its own.
    TControlDecl job{QStringLiteral("应聘岗位"), QStringLiteral("JobName"), TCtl::Pick};
    job.Pick = &pickJob;
    s.Controls = {
        {QStringLiteral("姓名"), QStringLiteral("EmpName"), TCtl::ReadOnly},
        {EmpLabels.Caption(QStringLiteral("Code")), QStringLiteral("EmpCode"), TCtl::ReadOnly},
        job,
        {QStringLiteral("面试日期"), QStringLiteral("Faceday"), TCtl::Date},
        {QStringLiteral("面试人"), QStringLiteral("Faceman"), TCtl::Combo, PickListItems(TZpapplySet::ApproverList)},
        {QStringLiteral("审核日期"), QStringLiteral("Checkday"), TCtl::OptionalDate},
        {QStringLiteral("审核人"), QStringLiteral("Checkman"), TCtl::Combo, PickListItems(TZpapplySet::ApproverList)},
        {QStringLiteral("审核意见"), QStringLiteral("CheckWords")},
        {QStringLiteral("备注"), QStringLiteral("Notes")},
        {QStringLiteral("面试内容"), QStringLiteral("FaceContent"), TCtl::Memo},
        {QStringLiteral("面试结果"), QStringLiteral("FaceResult"), TCtl::Memo},
    };
    return s;
}

} // namespace

TApplyEditFrm::TApplyEditFrm(QWidget *parent) : TModuleEditFrm(windowLayout(), TZpapplySet::Def(), parent)
{
    // Rereading uses the full single-record read, and the existing-record lookup uses the person's
    // id, matching the table's one-record-per-person key.
    OnReread = &TZpapplySet::ReadComplete<TZpapplySet>;
    OnFindExisting = &TZpapplySet::FetchForEmployee;
    UpdateActions();
}

RZpapply TApplyEditFrm::NewRecord(const TPickedEmployee &e)
{
    auto r = RecordOfEmployee<RZpapply>(e);
    // The interview date starts as today at midnight.
    r.Faceday = QDateTime(QDate::currentDate(), QTime(0, 0));
    return r;
}

bool TApplyEditFrm::CheckRecord(const RZpapply &r)
{
    // With JobId 0 (no job picked), the result is whatever Refuse returns. The complaint goes to
    // the visible JobName control.
    return r.JobId > 0 || Refuse(QStringLiteral("JobName"), QStringLiteral("应聘岗位必须填写"));
}
