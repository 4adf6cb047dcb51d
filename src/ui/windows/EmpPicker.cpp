/*
 * Default pickers that only show a notice and never call picked, until something replaces them
 * through the returned references.
 */
#include "ui/windows/EmpPicker.h"

#include "data/hxLib.h"

TEmpPicker &EmployeePicker()
{
    static TEmpPicker picker = [](QWidget *, int, const TEmpPickedFn &) { InfoMessage(QStringLiteral("该功能尚未提供")); };
    return picker;
}

TScopedEmpPicker &ScopedEmployeePicker()
{
    static TScopedEmpPicker picker = [](QWidget *, TPickScope, const TEmpPickedFn &) {
        InfoMessage(QStringLiteral("该功能尚未提供"));
    };
    return picker;
}
