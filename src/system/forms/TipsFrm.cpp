/*
 * Shows a random tip from a fixed list in a read-only memo. A check box is bound directly to the
 * DailyTipPrompt option in KeyValues. Both the prior and next buttons draw a fresh random tip
 * instead of stepping through the list, so the same tip can come up again. The start-up setting is
 * written at once on each click, not when the dialog closes.
 */
#include "TipsFrm.h"

#include "data/ActionGuard.h"
#include "system/hxProj.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

const QStringList &TTipsFrm::Tips()
{
    // Built once on first call and shared by every dialog instance.
    static const QStringList tips = {
        QStringLiteral("在所有录入和编辑界面中,敲回车可将焦点移到下一个框内"),
        QStringLiteral("在所有窗体上按F1键可打开相应的帮助"),
        QStringLiteral("在所有模式窗体中,按ESC键相当于按“取消”按纽退出该窗体"),
        QStringLiteral("一般的表格都可以隐藏或显示某列,调整各列宽度及前后位置,并可以保存下来"),
        QStringLiteral("所有数据都可以自定义打印，请点开“打印设计”来操作"),
        QStringLiteral("所有表格内的数据都可以导出到Excel、网页等格式文件")};
    return tips;
}

TTipsFrm::TTipsFrm(QWidget *parent) : TAInfoDlgFrm(parent)
{
    setObjectName(QStringLiteral("TipsFrm"));
    setWindowTitle(QStringLiteral("每日一贴"));
    SetPlacement(TPlacement::CentreOnMainWindow);
    auto *v = new QVBoxLayout(Body());
    auto *heading = new QLabel(QStringLiteral("您知道吗？"), Body());
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    heading->setFont(f);
    v->addWidget(heading);
    memTip = new QPlainTextEdit(Body());
    memTip->setObjectName(QStringLiteral("memTip"));
    memTip->setReadOnly(true);
    v->addWidget(memTip, 1);
    chkStartup = new QCheckBox(QStringLiteral("启动时显示每日一贴"), Body());
    chkStartup->setObjectName(QStringLiteral("chkStartup"));
    chkStartup->setChecked(KeyValues.DailyTipPrompt());
    v->addWidget(chkStartup);
    btnPrior = new QPushButton(QStringLiteral("前一贴"), this);
    btnPrior->setObjectName(QStringLiteral("btnPrior"));
    btnNext = new QPushButton(QStringLiteral("后一贴"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    ButtonRow()->insertWidget(0, btnPrior);
    ButtonRow()->insertWidget(1, btnNext);
    connect(btnPrior, &QPushButton::clicked, this, [this] { ShowRandomTip(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { ShowRandomTip(); });
    // clicked is emitted only on user action, so setChecked above does not write the option back.
    connect(chkStartup, &QCheckBox::clicked, this, [](bool on) { RunGuarded([on] { KeyValues.SetDailyTipPrompt(on); }); });
    ShowRandomTip();
    btnNext->setFocus();
    resize(420, 280);
}

void TTipsFrm::ShowRandomTip()
{
    const QStringList &tips = Tips();
    // bounded(n) returns 0 to n-1, so with six tips the index is 0 to 5; the leading blank lines
    // push the tip down from the top of the memo.
    memTip->setPlainText(QStringLiteral("\r\n\r\n") + tips.at(int(QRandomGenerator::global()->bounded(quint32(tips.size())))));
}
