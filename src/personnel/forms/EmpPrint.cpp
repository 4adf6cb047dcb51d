#include "personnel/forms/EmpPrint.h"

#include "personnel/Employee.h"
#include "report/ReportGroups.h"
#include "report/RptAuto.h"
#include "report/hxRep.h"

void PrintEmployeeList(TEmployeeSet &set, TEmployeeWhere &where, QWidget *)
{
    PrintReport({&set, &where}, 1);
}

void PrintEmployeeProfile(int empId, QWidget *)
{
    TEmployeeWhere where;
    where.Reset();
    where.EmpIdFld->SetValue(empId);
    TEmployeeSet one;
    one.Search(where);
    PrintReport({&one, &where}, 14, QStringLiteral("职员档案"));
}

namespace {

const QString kRoster = QStringLiteral("员工花名册");

// The roster a personnel office hands out: who, where, what post, since when, how to reach;
// landscape, 40 employees a page.
TRptTemplate rosterLayout(int, const QString &title, const QList<TDataSet *> &sets)
{
    if (title != kRoster || sets.isEmpty() || !sets.first())
        return TRptTemplate();
    TRptAutoOptions options;
    options.columns = {{QStringLiteral("Code"), QStringLiteral("档案号")},
                       {QStringLiteral("Name"), QStringLiteral("姓名")},
                       {QStringLiteral("Sex"), QStringLiteral("性别")},
                       {QStringLiteral("DutyDeptPath"), QStringLiteral("部门")},
                       {QStringLiteral("DutyName"), QStringLiteral("岗位")},
                       {QStringLiteral("Joindate"), QStringLiteral("入职日期")},
                       {QStringLiteral("Tel"), QStringLiteral("联系电话")}};
    options.landscape = true;
    options.rowsPerPage = 40;
    return RptAutoTemplate(sets.first(), title, options);
}

} // namespace

// The command-line tool's default data of the employee groups: every employee in service.
static TReportGroupRegistrar employeeList(1, QString::fromUtf8("职员列表"), [](int) {
    TReportSets sets;
    auto where = std::make_unique<TEmployeeWhere>();
    where->Reset();
    auto list = std::make_unique<TEmployeeSet>();
    list->Search(*where);
    // The roster's columns: who, where, what post, since when, how to reach (the undesigned
    // report prints the visible columns; all seventy would not fit a page).
    const QStringList roster{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Sex"), QStringLiteral("Age"),
                             QStringLiteral("DutyDeptPath"), QStringLiteral("DutyName"), QStringLiteral("Diploma"),
                             QStringLiteral("Dutydate"), QStringLiteral("Tel")};
    for (int k = 0; k < list->FieldCount(); ++k)
        list->Fields(k)->SetVisible(roster.contains(list->Fields(k)->FieldName()));
    sets.push_back(std::move(list));
    sets.push_back(std::move(where));
    return sets;
}, 1, rosterLayout, {kRoster});
