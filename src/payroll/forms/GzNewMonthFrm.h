#pragma once
// "新建工资表": year, month and "复制上月工资数据". The caller's create function does the work;
// the dialog closes when it succeeds and stays open otherwise.
#include "payroll/GzMonthSet.h"
#include "ui/windows/aFrm.h"

#include <functional>

class QCheckBox;
class ThxEdit;

class TgzNewMonthFrm : public TADlgFrm {
    Q_OBJECT
public:
    using TCreate = std::function<bool(const TYearMonth &, bool copy)>;
    TgzNewMonthFrm(const TYearMonth &ym, bool copy, TCreate create, QWidget *parent = nullptr);

    // Opens the dialog modally; without a create function the month is created (and copied)
    // in one transaction. True when a month was created.
    static bool NewMonth(const TYearMonth &ym, bool copy, QWidget *parent = nullptr, TCreate create = {});

    void OkClick() override;

    ThxEdit *edtYear, *edtMonth;
    QCheckBox *chkCopy;

private:
    TCreate m_create;
};
