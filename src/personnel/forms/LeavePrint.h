#pragma once
// Printing one leaving with its re-entry.
#include "personnel/EmpRecords.h"

class QWidget;

void PrintLeaving(const REmpback &r, QWidget *parent);
