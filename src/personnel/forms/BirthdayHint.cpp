/*
 * Implements the birthday reminder: CheckHint counts the employees whose birth month is the
 * current month and sets the strip text. OpenHint opens the employee list searched by the same
 * month.
 */
#include "personnel/forms/BirthdayHint.h"

#include "data/hxLib.h"
#include "personnel/Employee.h"
#include "personnel/forms/EmponListFrm.h"

#include <QDate>

static int currentMonth() { return QDate::currentDate().month(); }

bool TBirthdayHint::CheckHint()
{
    TEmployeeWhere w;
    // Reset clears every condition, so the birth month is the only added filter.
    w.Reset();
    w.BirthMonthFld->SetValue(currentMonth());
    TEmployeeSet s;
    const int n = s.Search(w);
    Text = QStringLiteral("本月生日有 %1 人").arg(n);
    return n > 0;
}

void TBirthdayHint::OpenHint()
{
    const int month = currentMonth();
    TEmponListFrm::Open()->SearchWith([month](TEmployeeWhere &w) { w.BirthMonthFld->SetValue(month); });
}

// First line of the strip, before the contracts and certificates.
static THintRegistrar reg(10, [] { return std::make_unique<TBirthdayHint>(); });
