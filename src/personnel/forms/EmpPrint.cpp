#include "personnel/forms/EmpPrint.h"

#include "personnel/Employee.h"
#include "report/ReportGroups.h"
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
    PrintReport({&one, &where}, 14);
}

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
});
