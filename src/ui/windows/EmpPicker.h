#pragma once
// How a module window asks for an employee: the employee pick dialog, behind a replaceable
// function so that module windows do not depend on the dialog's unit and tests can answer.
#include <QString>
#include <functional>

class QWidget;

struct TPickedEmployee {
    int Id = 0;
    QString Code;   // empjoin.Code
    QString Name;
};

// Called with the employee confirmed in the dialog; true closes the dialog.
using TEmpPickedFn = std::function<bool(const TPickedEmployee &)>;
// Opens the pick dialog, preselecting the employee empId (-1: none).
using TEmpPicker = std::function<void(QWidget *parent, int empId, const TEmpPickedFn &picked)>;

// The process-wide picker (until the dialog registers: "该功能尚未提供").
TEmpPicker &EmployeePicker();

// Whom the dialog lists: employees in service (as EmployeePicker), those who have left (their
// payroll, for instance), or everybody. "查找" searches within that scope.
enum class TPickScope { InService, Leavers, Everyone };
using TScopedEmpPicker = std::function<void(QWidget *parent, TPickScope scope, const TEmpPickedFn &picked)>;
TScopedEmpPicker &ScopedEmployeePicker();
