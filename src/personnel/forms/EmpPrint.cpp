#include "personnel/forms/EmpPrint.h"

#include "personnel/EmpPicture.h"
#include "personnel/Employee.h"
#include "ui/windows/ModuleRegistry.h"

// Until the report engine is part of the program, printing runs the registry's report entry,
// which answers "该功能尚未提供".
static void runReport(int group, QWidget *parent)
{
    TOpenArgs a;
    a.Parent = parent;
    a.EmpId = group;
    TModuleRegistry::Run(TModuleRegistry::ByKey(QStringLiteral("report.print")), a);
}

void PrintEmployeeList(TEmployeeSet &, TEmployeeWhere &, QWidget *parent) { runReport(1, parent); }

void PrintEmployeeProfile(int, QWidget *parent) { runReport(14, parent); }
