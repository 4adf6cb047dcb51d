#pragma once
// "数据清理": clears the detail records or all user data, after a backup of its own, then the
// program starts afresh.
#include "ui/windows/aFrm.h"

class QRadioButton;

class TClearDataFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TClearDataFrm(QWidget *parent = nullptr);
    QRadioButton *rbDetails, *rbAll;
protected:
    void OkClick() override;
};
