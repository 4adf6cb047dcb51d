#pragma once
// Printing of the employee windows: the list (report group 1: the employees shown and the
// filter row) and one profile (report group 14: the employee, photo, pictures and the records
// the modules keep about him).
class QWidget;
class TEmployeeSet;
class TEmployeeWhere;

void PrintEmployeeList(TEmployeeSet &set, TEmployeeWhere &where, QWidget *parent);
void PrintEmployeeProfile(int empId, QWidget *parent);
