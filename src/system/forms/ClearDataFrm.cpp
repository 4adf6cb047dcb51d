/*
 * Builds a two-page dialog: the first page clears the detail records or all user data, and the
 * second clears the personal data of employees who left at least the chosen number of years ago.
 * OK dispatches on the current page. clearAll needs a checked scope and a delete confirmation,
 * runs TDataClearing::Clear inside TBackup::Attempt, shows the backup path and requests a restart.
 * clearLeavers recounts, asks with the count, clears, and the program keeps running. The leaver
 * count label is refreshed inside RunGuarded whenever the years change or the second page is
 * shown.
 */
#include "ClearDataFrm.h"

#include "data/ActionGuard.h"
#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "system/Backup.h"
#include "system/DataClearing.h"
#include "ui/windows/ShellHooks.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TClearDataFrm::TClearDataFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("ClearDataFrm"));
    setWindowTitle(QStringLiteral("数据清理"));
    auto *outer = new QVBoxLayout(Body());
    outer->setContentsMargins(0, 0, 0, 0);
    Pages = new QTabWidget(Body());
    outer->addWidget(Pages);
    auto *page = new QWidget;
    Pages->addTab(page, QStringLiteral("清除数据"));
    auto *g = new QGridLayout(page);
    auto *warn = new QLabel(QStringLiteral("警告："), page);
    warn->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    auto *warnText = new QLabel(QStringLiteral("数据清除之后将不可恢复！"), page);
    warnText->setStyleSheet(QStringLiteral("color: #c00000;"));
    auto *warnRow = new QHBoxLayout;
    warnRow->addWidget(warn);
    warnRow->addWidget(warnText);
    warnRow->addStretch();
    g->addLayout(warnRow, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("请选择清除范围:"), page), 1, 0, 1, 2);
    rbDetails = new QRadioButton(QStringLiteral("仅明细数据，包括："), page);
    rbDetails->setObjectName(QStringLiteral("rbDetails"));
    rbAll = new QRadioButton(QStringLiteral("所有数据，包括职员记录部份"), page);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    // Neither scope is chosen at first: the operator must decide.
    auto *group = new QButtonGroup(this);
    // The group makes the two radio buttons mutually exclusive, but it never checks either one, so
    // clearAll can find both unchecked.
    group->addButton(rbDetails);
    group->addButton(rbAll);
    // The labels are created without a parent and are reparented when added to a layout. The
    // indent of 20 sets the text in under the radio buttons.
    auto note = [](const QString &text) {
        auto *l = new QLabel(text);
        l->setWordWrap(true);
        l->setIndent(20);
        l->setStyleSheet(QStringLiteral("color: #505050;"));
        return l;
    };
    g->addWidget(rbDetails, 2, 0, 1, 2);
    g->addWidget(note(QStringLiteral("调职记录、休假记录等, 以及所有工资月份的工资数据和职员的工资帐套设置")), 3, 0, 1, 2);
    g->addWidget(rbAll, 4, 0, 1, 2);
    g->addWidget(note(QStringLiteral("除以上的各类明细数据外，还包括清除职员记录，部门设置等所有用户数据")), 5, 0, 1, 2);
    g->addWidget(note(QStringLiteral("清除之前先自动备份全部数据 (备份文件在备份设置的文件夹中).")), 6, 0, 1, 2);
    // Row 7 takes the spare height, so the warning, the choices and the notes stay together at the
    // top.
    g->setRowStretch(7, 1);

    // Leavers' personal data: the count first, then the question.
    auto *leavers = new QWidget;
    Pages->addTab(leavers, QStringLiteral("清除离职人员个人信息"));
    auto *lv = new QVBoxLayout(leavers);
    auto *yearsRow = new QHBoxLayout;
    auto *yearsLabel = new QLabel(QStringLiteral("清除离职满(&Y)"));
    spnYears = new QSpinBox;
    // MinLeaverYears is the lowest value the operator can choose, so the page can never ask for
    // fewer years than TDataClearing allows.
    spnYears->setRange(TDataClearing::MinLeaverYears, 99);
    spnYears->setValue(TDataClearing::MinLeaverYears);
    spnYears->setSuffix(QStringLiteral(" 年"));
    yearsLabel->setBuddy(spnYears);
    yearsRow->addWidget(yearsLabel);
    yearsRow->addWidget(spnYears);
    yearsRow->addWidget(new QLabel(QStringLiteral("的职员的个人信息")));
    yearsRow->addStretch();
    lv->addLayout(yearsRow);
    lblLeavers = new QLabel;
    lblLeavers->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lv->addWidget(lblLeavers);
    lv->addWidget(note(QStringLiteral("清除: 身份证号、联系电话、户口地址、居住地址、宗教信仰、血型、社会关系、工资帐号、"
                                      "医保帐号、养保帐号、照片、图片和家庭成员 (修改记录中这些字段的值一并清除).")));
    lv->addWidget(note(QStringLiteral("保留: 姓名、档案号、部门和调职记录、合同和工资记录 (工资和合同记录至少保存两年, "
                                      "所以离职不满两年的职员不在此列).")));
    lv->addWidget(note(QStringLiteral("清除之前先自动备份全部数据.")));
    lv->addStretch();
    // Each change of the years takes a fresh count, so the label always matches the spin box
    // before OK is pressed.
    connect(spnYears, &QSpinBox::valueChanged, this, [this] { RunGuarded([this] { CountLeavers(); }); });
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Only page 1 (the leavers page) triggers a count; on page 0 the count is not taken. Focus
        // goes to the control the page starts with.
        if (index == 1)
            RunGuarded([this] { CountLeavers(); });
        (index == 1 ? static_cast<QWidget *>(spnYears) : rbDetails)->setFocus();
    });

    rbDetails->setFocus();
    resize(460, 320);
}

void TClearDataFrm::CountLeavers()
{
    const int n = TDataClearing::LeaversCount(spnYears->value());
    // For example, with 5 years and no one found the label reads "没有离职满 5 年的职员."; otherwise it
    // shows the count of employees.
    lblLeavers->setText(n == 0 ? QStringLiteral("没有离职满 %1 年的职员.").arg(spnYears->value())
                               : QStringLiteral("符合条件的职员: %1 人").arg(n));
}

void TClearDataFrm::OkClick()
{
    // Any page other than index 1 goes to clearAll.
    if (Pages->currentIndex() == 1)
        clearLeavers();
    else
        clearAll();
}

void TClearDataFrm::clearLeavers()
{
    const int years = spnYears->value();
    int n = 0;
    // The count is taken again at the moment of OK. When Attempt returns false, the dialog simply
    // stays open.
    if (!TBackup::Attempt([&] { n = TDataClearing::LeaversCount(years); }))
        return;
    // Refreshes the label so it agrees with the number that the question is about to state.
    CountLeavers();
    // With nothing to clear, no backup or clearing is started, and the dialog stays open with
    // focus on the years.
    if (n == 0) {
        InfoMessage(QStringLiteral("没有离职满 %1 年的职员, 没有需要清除的个人信息.").arg(years));
        spnYears->setFocus();
        return;
    }
    if (!ConfirmMessage(QStringLiteral("\r\n将清除 %1 名离职满 %2 年的职员的个人信息, 清除之前先备份全部数据.\r\n"
                                       "清除后不能在程序中恢复, 确定吗?\t").arg(n).arg(years)))
        return;
    QString backup;
    int cleared = 0;
    // ClearLeavers returns the path of the backup it made and writes the number of employees
    // cleared into cleared.
    if (!TBackup::Attempt([&] { backup = TDataClearing::ClearLeavers(years, &cleared); }))
        return;
    InfoMessage(QStringLiteral("已清除 %1 名离职职员的个人信息.\r\n清除前的备份: %2").arg(cleared).arg(QDir::toNativeSeparators(backup)));
    // Only the dialog closes here. Unlike clearAll, no restart is requested.
    accept();
}

void TClearDataFrm::clearAll()
{
    // This is the initial state, because neither radio button starts checked.
    if (!rbDetails->isChecked() && !rbAll->isChecked()) {
        InfoMessage(QStringLiteral("必须选择要清除的数据范围!"));
        rbDetails->setFocus();
        return;
    }
    if (!ConfirmDelete(QStringLiteral("所选中的数据")))
        return;
    QString backup;
    // A checked rbAll selects csAll; otherwise csDetails is used, since at least one of the two is
    // checked by this point.
    if (!TBackup::Attempt([&] { backup = TDataClearing::Clear(rbAll->isChecked() ? csAll : csDetails); }))
        return;
    InfoMessage(QStringLiteral("清除前的备份: %1\r\n操作已完成,软件将需要重新启动!").arg(QDir::toNativeSeparators(backup)));
    accept();
    // The restart is requested only after the message has been shown and the dialog accepted.
    ShellHooks::RequestRestart();
}
