#pragma once
// The process-wide project objects: the options store, the pick lists and the company
// information (the department set is personnel/Department.h, the current operator's department
// rights session/OperatorRightSet.h). They start empty and are filled after connecting.
#include "system/Company.h"
#include "system/EmpLabels.h"
#include "system/KeyValue.h"
#include "system/PickList.h"

extern TKeyValue2 &KeyValues;
extern TPickListSet &PickLists;
extern TCompany &CompanyInfo;

// After connecting: the employee field captions from the options store, the company
// information and the department tree. Errors propagate.
void LoadAppObjects();
// Forgets everything read from the database (another database was connected).
void ResetAppObjects();
