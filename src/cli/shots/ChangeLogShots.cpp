// Screenshots of the change history (the window and the profile's tab) and of a profile as an
// operator without the right to see full ID and account numbers sees it.
#include "cli/Demo.h"
#include "cli/Screenshots.h"

#include "personnel/Employee.h"
#include "personnel/forms/EmponEditFrm.h"
#include "session/Operator.h"
#include "system/forms/ChangeLogFrm.h"

#include <QTabWidget>

namespace {

TEmponEditFrm *profile()
{
    auto *w = new TEmponEditFrm;
    REmployees r;
    if (TEmployeeSet::FetchEmployee(DemoSampleEmployee(), 0, r))
        w->ShowEmployee(r);
    w->resize(1000, 700);
    return w;
}

TScreenshotRegistrar regWindow(QStringLiteral("change_log"), [] {
    auto *w = new TChangeLogFrm;
    w->resize(1180, 640);
    return w;
});

TScreenshotRegistrar regTab(QStringLiteral("employee_profile_history"), [] {
    auto *w = profile();
    w->OtherInfo()->setCurrentIndex(w->OtherInfo()->count() - 1);
    return w;
});

// The profile is filled while the clerk is logged in; sa comes back before the next shot.
TScreenshotRegistrar regMasked(QStringLiteral("employee_profile_masked"), [] {
    const TOperator sa = CurrentOperator;
    CurrentOperator.Clear();
    CurrentOperator.LoginId = QStringLiteral("clerk");
    CurrentOperator.Rights = QStringLiteral(",9,");
    auto *w = profile();
    CurrentOperator = sa;
    return w;
});

} // namespace
