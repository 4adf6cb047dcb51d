/*
 * Prints a single leaving record, and registers report groups 16 and 19 for the command-line tool
 * so that both default to every leaving.
 */
#include "personnel/forms/LeavePrint.h"

#include "data/records/CustomWhere.h"
#include "personnel/Empback.h"
#include "report/ReportGroups.h"
#include "report/hxRep.h"

void PrintLeaving(const REmpback &r, QWidget *)
{
    TEmpbackSet one;
    // Reopens the leaving as a one-row set, using the list query narrowed to its Id, so that
    // report group 16 gets the same columns the list shows.
    one.Open(TCriteria::AppendTo(TEmpbackSet::ListSql, QStringLiteral(" and jo.Id=:Id")), {MakeParam(QStringLiteral("Id"), r.Id)});
    PrintReport({&one}, 16);
}

// The command-line tool's default data of the leave groups: every leaving.
static TReportSets allLeavings(int)
{
    TReportSets sets;
    auto where = std::make_unique<TEmpbackWhere>();
    auto list = std::make_unique<TEmpbackSet>();
    // The where record is used as freshly made with no criteria filled in, so the search returns
    // all leavings; the sets hand both the list and its filter to the report.
    list->Search(*where);
    sets.push_back(std::move(list));
    sets.push_back(std::move(where));
    return sets;
}
// Both groups take the same data function, and the group number passed to it is ignored.
static TReportGroupRegistrar leaving(16, QString::fromUtf8("离职记录"), allLeavings);
static TReportGroupRegistrar leavings(19, QString::fromUtf8("复职记录"), allLeavings);
