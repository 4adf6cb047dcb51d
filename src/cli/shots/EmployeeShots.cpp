// Screenshots of the employee list, the profile (view and edit panels), the pick dialog and the
// find dialog over the sample company.
#include "cli/Screenshots.h"

#include "personnel/Employee.h"
#include "personnel/forms/EmpFindFrm.h"
#include "personnel/forms/EmpPickFrm.h"
#include "personnel/forms/EmponEditFrm.h"
#include "personnel/forms/EmponListFrm.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

TScreenshotRegistrar regList(QStringLiteral("employee_list"), [] {
    auto *w = new TEmponListFrm;
    w->resize(1180, 720);
    // Expands the department group so its nodes show in the shot; the check skips it when the
    // group node is missing.
    if (QTreeWidgetItem *dept = w->GroupNode(TEmponListFrm::gDept))
        dept->setExpanded(true);
    return w;
});

TScreenshotRegistrar regListLeavers(QStringLiteral("employee_list_search"), [] {
    auto *w = new TEmponListFrm;
    w->resize(1180, 720);
    w->edtKeyword->setText(QStringLiteral("王"));
    // Runs the search for the keyword, so the list shows only matches.
    w->FindClick();
    return w;
});

TEmponEditFrm *profile()
{
    auto *w = new TEmponEditFrm;
    REmployees r;
    // Uses employee 1, not the demo sample employee the records shots use.
    if (TEmployeeSet::FetchEmployee(1, 0, r))
        w->ShowEmployee(r);
    w->resize(1000, 700);
    return w;
}

TScreenshotRegistrar regProfile(QStringLiteral("employee_profile"), [] { return profile(); });

TScreenshotRegistrar regProfileLeave(QStringLiteral("employee_profile_leave"), [] {
    auto *w = profile();
    // Moves to the last section of the profile.
    w->Sections()->setCurrentIndex(w->Sections()->count() - 1);
    return w;
});

TScreenshotRegistrar regEdit(QStringLiteral("employee_edit"), [] {
    auto *w = profile();
    w->EditClick();
    return w;
});

TScreenshotRegistrar regPick(QStringLiteral("employee_pick"), [] {
    auto *w = new TEmpPickFrm;
    // A stub callback, since the dialog takes one; nothing is picked in the shot.
    w->SetOnPicked([](const REmployees &) { return 1; });
    w->edtKeyword->setText(QStringLiteral("李"));
    w->FindClick();
    return w;
});

TScreenshotRegistrar regFind(QStringLiteral("employee_find"), [] { return new TEmpFindFrm([](TEmployeeWhere &) { return true; }); });

TScreenshotRegistrar regFindMore(QStringLiteral("employee_find_more"), [] {
    auto *w = new TEmpFindFrm([](TEmployeeWhere &) { return true; });
    // Opens the third page of the find dialog.
    w->Pages()->setCurrentIndex(2);
    return w;
});

} // namespace
