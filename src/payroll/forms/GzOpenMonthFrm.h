#pragma once
// "打开": the payroll months in year-month order; "打开" or a double-click hands the chosen
// month to the caller, and the dialog closes when the caller accepts it.
#include "payroll/GzMonthSet.h"
#include "ui/windows/aFrm.h"

#include <functional>

class ThxDBGrid;

class TgzOpenMonthFrm : public TADlgFrm {
    Q_OBJECT
public:
    using TOpen = std::function<bool(const TYearMonth &)>;
    TgzOpenMonthFrm(const TYearMonth &current, TOpen open, QWidget *parent = nullptr);

    static bool OpenMonth(const TYearMonth &current, TOpen open, QWidget *parent = nullptr);

    void OkClick() override;
    bool eventFilter(QObject *watched, QEvent *e) override;

    TgzMonthSet Months;
    ThxDBGrid *Grid;

private:
    TOpen m_open;
};
