/*
 * Defines the assessment edit window. It holds the controls, seeds a new record dated today for a
 * picked employee, and checks only that a kind is given before saving. Rereading and printing are
 * wired the same way as in the other module edit windows.
 */
#include "modules/forms/TestEditFrm.h"

#include "ui/windows/ModuleListFrm.h"

namespace {

TEditLayout windowLayout()
{
    TEditLayout s;
    s.Caption = QStringLiteral("考核");
    s.Name = QStringLiteral("TestEditFrm");
    s.SaveRight = TTestSet::SaveRight;
    s.DeleteRight = TTestSet::DeleteRight;
    // The score is free text in an edit box. The kind, period, grade and assessor draw their
    // choices from the set's pick lists.
    s.Controls = {
        {QStringLiteral("职员"), QStringLiteral("EmpName"), TCtl::ReadOnly},
        {QStringLiteral("工号"), QStringLiteral("EmpCode"), TCtl::ReadOnly},
        {QStringLiteral("考核日期"), QStringLiteral("Testday"), TCtl::Date},
        {QStringLiteral("考核类别"), QStringLiteral("TesType"), TCtl::Combo, PickListItems(TTestSet::KindList)},
        {QStringLiteral("考核期间"), QStringLiteral("TesTerm"), TCtl::Combo, PickListItems(TTestSet::PeriodList)},
        {QStringLiteral("考核成绩"), QStringLiteral("Tesmark"), TCtl::Edit},
        {QStringLiteral("考核等级"), QStringLiteral("Tesgrade"), TCtl::Combo, PickListItems(TTestSet::GradeList)},
        {QStringLiteral("考核人"), QStringLiteral("Tesman"), TCtl::Combo, PickListItems(TTestSet::ApproverList)},
        {QStringLiteral("备注"), QStringLiteral("Tesnote"), TCtl::Edit},
        {QStringLiteral("考核评价"), QStringLiteral("TesOpinion"), TCtl::Memo},
    };
    return s;
}

} // namespace

TTestEditFrm::TTestEditFrm(QWidget *parent) : TModuleEditFrm(windowLayout(), TTestSet::Def(), parent)
{
    OnReread = &TTestSet::ReadComplete<TTestSet>;
    OnPrint = [](const RTest &r) { PrintModuleRecord<TTestSet>(r.Id, TTestSet::RecordGroup); };
}

RTest TTestEditFrm::NewRecord(const TPickedEmployee &e)
{
    auto r = RecordOfEmployee<RTest>(e);
    // The assessment day starts at 00:00 today.
    r.Testday = QDateTime(QDate::currentDate(), QTime(0, 0));
    return r;
}

bool TTestEditFrm::CheckRecord(const RTest &)
{
    // Only TesType is required; the score, grade and all the other fields may stay empty.
    return RequireFilled({{QStringLiteral("TesType"), QStringLiteral("类别必须填写")}});
}
