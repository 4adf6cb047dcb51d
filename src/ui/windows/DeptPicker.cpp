/*
 * Holds the process-wide department picker, by default the department dialog in pick mode,
 * replaceable through the returned reference.
 */
#include "ui/windows/DeptPicker.h"

#include "personnel/forms/DeptPickFrm.h"

#include <QDialog>

TDeptPicker &DepartmentPicker()
{
    static TDeptPicker picker = [](QWidget *parent, const QString &code, TPickedDept &picked) {
        bool ok = false;
        TDeptPickFrm::PickDept(code, [&](const RDepartment &d) {
            // An empty code counts as nothing picked.
            ok = !d.Code.isEmpty();
            if (ok)
                picked = {d.Code, d.Path.isEmpty() ? DeptSet.PathOf(d.Code) : d.Path};
            return int(QDialog::Accepted);
        }, parent);
        return ok;
    };
    return picker;
}
