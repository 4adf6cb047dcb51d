#pragma once
// How a module window asks for a department: the department dialog in pick mode, behind a
// replaceable function (tests answer without the dialog).
#include <QString>
#include <functional>

class QWidget;

struct TPickedDept {
    QString Code;
    QString Path;   // the names of the code's prefixes: the department's full name
};

// Opens the dialog on `code`; true with the picked department, false when nothing was picked.
using TDeptPicker = std::function<bool(QWidget *parent, const QString &code, TPickedDept &picked)>;

TDeptPicker &DepartmentPicker();
