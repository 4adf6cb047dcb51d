// The command-line tool's default data of the training, recruitment and probation report
// groups: each list with its (empty) filter record; one training record: the first.
#include "modules/TrainCourseSet.h"
#include "modules/TrainOrganSet.h"
#include "modules/TrainSet.h"
#include "modules/TrialSet.h"
#include "modules/ZpapplySet.h"
#include "modules/ZpjobSet.h"
#include "report/ReportGroups.h"

namespace {

// Builds a list's report data: an empty filter, the list searched with it, then both moved into
// the result, list first and filter second. The int argument is not used.
template <class TSet, class TWhere>
TReportSets listSets(int)
{
    TReportSets sets;
    auto where = std::make_unique<TWhere>();
    auto list = std::make_unique<TSet>();
    list->Search(*where);
    sets.push_back(std::move(list));
    sets.push_back(std::move(where));
    return sets;
}

TReportSets firstTraining(int)
{
    TReportSets sets;
    auto where = std::make_unique<TTrainWhere>();
    auto one = std::make_unique<TTrainSet>();
    where->SetCriterion(where->TrnIdFld, VarToInt(Session.SelectValue(QStringLiteral("select min(TrnId) from Trains"))));
    one->Search(*where);
    // Same order as the editor's print call: the set first, then its filter.
    sets.push_back(std::move(one));
    sets.push_back(std::move(where));
    return sets;
}

// Each registrar ties a report group key to a caption and to the function that builds its data.
// Only the single-record training group uses firstTraining.
const TReportGroupRegistrar organs(TTrainOrganSet::ListGroup, QStringLiteral("培训机构"),
                                   listSets<TTrainOrganSet, TTrainOrganWhere>);
const TReportGroupRegistrar courses(TTrainCourseSet::ListGroup, QStringLiteral("培训课程"),
                                    listSets<TTrainCourseSet, TTrainCourseWhere>);
const TReportGroupRegistrar trains(TTrainSet::ListGroup, QStringLiteral("培训记录"), listSets<TTrainSet, TTrainWhere>);
const TReportGroupRegistrar train(TTrainSet::RecordGroup, QStringLiteral("培训"), firstTraining);
const TReportGroupRegistrar jobs(TZpjobSet::ListGroup, QStringLiteral("招聘项目"), listSets<TZpjobSet, TZpjobWhere>);
const TReportGroupRegistrar applies(TZpapplySet::ListGroup, QStringLiteral("面试记录"),
                                    listSets<TZpapplySet, TZpapplyWhere>);
const TReportGroupRegistrar trials(TTrialSet::ListGroup, QStringLiteral("试用记录"), listSets<TTrialSet, TTrialWhere>);

} // namespace
