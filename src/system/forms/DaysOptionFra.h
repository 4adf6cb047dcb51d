#pragma once
// A page with one spin box of reminder days (0 to 100) kept under one option key: the
// contract and certificate pages.
#include "ui/windows/OptionFrame.h"

class QSpinBox;

class TDaysOptionFra : public TOptionFrame {
    Q_OBJECT
public:
    TDaysOptionFra(const QString &caption, const QString &boxCaption, int key, QWidget *parent = nullptr);

    void LoadOptions() override;
    bool SaveOptions() override;

    QSpinBox *DaysBox() const { return m_days; }
    int Key() const { return m_key; }

private:
    int m_key;
    QSpinBox *m_days;
};
