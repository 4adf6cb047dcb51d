#pragma once
// "每日一贴": one of the tips at random, and whether the tips come at start-up.
#include "ui/windows/aFrm.h"

#include <QStringList>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TTipsFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TTipsFrm(QWidget *parent = nullptr);
    static const QStringList &Tips();
    // Shows a tip picked at random, every tip equally likely.
    void ShowRandomTip();
    QPlainTextEdit *memTip;
    QCheckBox *chkStartup;
    QPushButton *btnPrior, *btnNext;
};
