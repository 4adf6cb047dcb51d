#pragma once
// "数据清理": clears the detail records or all user data, after a backup of its own, then the
// program starts afresh; or, on its second page, the personal data of employees who left more
// than N years ago (the program goes on).
#include "ui/windows/aFrm.h"

class QLabel;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class TClearDataFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TClearDataFrm(QWidget *parent = nullptr);
    QTabWidget *Pages;
    QRadioButton *rbDetails, *rbAll;
    QSpinBox *spnYears;
    QLabel *lblLeavers;
    // The count of leavers for the years chosen, shown before anything is asked.
    void CountLeavers();
protected:
    void OkClick() override;
private:
    void clearAll();
    void clearLeavers();
};
