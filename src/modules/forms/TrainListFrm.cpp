/*
 * Builds the "培训记录" list: its search criteria, its report group, and two extra entries on the
 * settings drop-down that open the provider and course lists by registry key. It registers two
 * modules: "train.list" for the list and the profile section, and "train.edit" for the
 * single-record editor.
 */
#include "modules/forms/TrainListFrm.h"

#include "data/ActionGuard.h"
#include "ui/windows/ModuleRegistry.h"

#include <QAction>
#include <QMenu>

namespace {

TListLayout windowLayout()
{
    TListLayout s;
    s.Caption = QStringLiteral("培训记录");
    s.Name = QStringLiteral("TrainListFrm");
    s.LayoutKey = TTrainSet::LayoutKey;
    s.ReportGroup = TTrainSet::ListGroup;
    // Paired names such as TrnPoint1 and TrnPoint2 bound a score range, and the second of each
    // pair is labelled "至".
    s.Criteria = {
        {QStringLiteral("课程名称"), QStringLiteral("TrnCourse")},
        {QStringLiteral("培训机构"), QStringLiteral("TrnOrgan")},
        {QStringLiteral("职员姓名"), QStringLiteral("TrnEmpname")},
        {QStringLiteral("所在部门"), QStringLiteral("TrnEmpdept")},
        {QStringLiteral("考核成绩"), QStringLiteral("TrnPoint1")},
        {QStringLiteral("至"), QStringLiteral("TrnPoint2")},
        {QStringLiteral("考核等级"), QStringLiteral("TrnGrade"), TCtl::Combo, &TTrainSet::TrainGrades},
        {QStringLiteral("备    注"), QStringLiteral("TrnNotes")},
        {QStringLiteral("评论"), QStringLiteral("TrnComment")},
        {QStringLiteral("记录日期"), QStringLiteral("TrnLogdate1"), TCtl::DateRange, nullptr, QStringLiteral("TrnLogdate2"),
         QStringLiteral("至")},
    };
    return s;
}

} // namespace

TTrainListFrm::TTrainListFrm(QWidget *parent) : TModuleEditList(windowLayout(), parent)
{
    // The settings drop-down also brings up the provider and course lists.
    QMenu *settings = ActSettings->menu();
    // Looks a module up by key and runs it under RunGuarded. The keys match those registered in
    // TrainOrganListFrm.cpp.
    const auto open = [this](const QString &key) {
        RunGuarded([&] { TModuleRegistry::Run(TModuleRegistry::ByKey(key)); });
    };
    // Each action keeps its own copy of open, because a reference capture would dangle once the
    // constructor returns.
    ActOrgans = settings->addAction(QStringLiteral("培训机构"), this, [open] { open(QStringLiteral("train.organs")); });
    ActCourses = settings->addAction(QStringLiteral("培训课程"), this, [open] { open(QStringLiteral("train.courses")); });
    // Runs the search at once, so the list opens filled.
    SearchClick();
}

ORG_REGISTER_MODULE(trainList, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("train.list");
    e.Caption = QStringLiteral("培训记录");
    e.ProfileSections = {QStringLiteral("培训记录")};
    e.Open = &OpenModuleList<TTrainListFrm>;
    e.ProfileFrame = [](QWidget *parent) -> TEmpRecordFra * { return new TEmpTrainFra(parent); };
    return e;
}());

ORG_REGISTER_MODULE(trainEdit, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("train.edit");
    e.Caption = QStringLiteral("培训");
    e.Open = (&OpenModuleEdit<TTrainEditFrm, TTrainSet>);
    return e;
}());
