/*
 * Builds the assessment list window and registers two modules. "test.list" also serves the profile
 * section "考核情况". "test.edit" opens the edit window directly.
 */
#include "modules/forms/TestListFrm.h"

#include "system/EmpLabels.h"
#include "system/forms/OptionEditorFrm.h"

namespace {

TListLayout windowLayout()
{
    TListLayout s;
    s.Caption = QStringLiteral("考核记录");
    s.Name = QStringLiteral("TestListFrm");
    s.LayoutKey = TTestSet::LayoutKey;
    s.ReportGroup = TTestSet::ListGroup;
    // Adds the assessment option pages to the window.
    s.OptionPages = opTest;
    s.DeleteLastInPopup = true;
    // The %1 is filled with an argument when the question is shown.
    s.DeleteQuestion = QStringLiteral("\r确定要删除%1的信息吗?");
    // The score range is two plain criteria: Tesmark1, and Tesmark2 captioned "至". It is not a
    // DateRange pair, so each bound is a separate text entry.
    s.Criteria = {
        {EmpLabels.Caption(QStringLiteral("Code")), QStringLiteral("EmpCode")},
        {QStringLiteral("职员姓名"), QStringLiteral("EmpName")},
        {QStringLiteral("考核日期"), QStringLiteral("Testday1"), TCtl::DateRange, nullptr, QStringLiteral("Testday2"),
         QStringLiteral("截止日期")},
        {QStringLiteral("考核类别"), QStringLiteral("TesType"), TCtl::Combo, PickListItems(TTestSet::KindList)},
        {QStringLiteral("考核期间"), QStringLiteral("TesTerm"), TCtl::Combo, PickListItems(TTestSet::PeriodList)},
        {QStringLiteral("考核等级"), QStringLiteral("Tesgrade"), TCtl::Combo, PickListItems(TTestSet::GradeList)},
        {QStringLiteral("考核评价"), QStringLiteral("TesOpinion")},
        {QStringLiteral("考 核 人"), QStringLiteral("Tesman"), TCtl::Combo, PickListItems(TTestSet::ApproverList)},
        {QStringLiteral("备    注"), QStringLiteral("Tesnote")},
        {QStringLiteral("考核成绩"), QStringLiteral("Tesmark1")},
        {QStringLiteral("至"), QStringLiteral("Tesmark2")},
    };
    return s;
}

} // namespace

TTestListFrm::TTestListFrm(QWidget *parent) : TModuleEditList(windowLayout(), parent)
{
    // Searches as soon as the window is built.
    SearchClick();
}

// The list entry and the profile section "考核情况" share the key "test.list".
ORG_REGISTER_MODULE(testList, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("test.list");
    e.Caption = QStringLiteral("考核记录");
    e.ProfileSections = {QStringLiteral("考核情况")};
    e.Open = &OpenModuleList<TTestListFrm>;
    e.ProfileFrame = [](QWidget *parent) -> TEmpRecordFra * { return new TEmpTestFra(parent); };
    return e;
}());

// Opens the edit window directly; no Right is set on this entry.
ORG_REGISTER_MODULE(testEdit, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("test.edit");
    e.Caption = QStringLiteral("考核");
    e.Open = (&OpenModuleEdit<TTestEditFrm, TTestSet>);
    return e;
}());
