/*
 * Defines the project-wide objects on the heap, where nothing here frees them, and loads or resets
 * them together around connecting to a database.
 */
#include "hxProj.h"

#include "personnel/Department.h"

TKeyValue2 &KeyValues = *new TKeyValue2;
TPickListSet &PickLists = *new TPickListSet;
TCompany &CompanyInfo = *new TCompany;

void LoadAppObjects()
{
    EmpLabels.Load(KeyValues);
    CompanyInfo.LoadCompany();
    DeptSet.Reload();
}

void ResetAppObjects()
{
    KeyValues.Close();
    PickLists.Close();
    CompanyInfo = TCompany();
    EmpLabels.Reset();
    DeptSet.Clear();
}
