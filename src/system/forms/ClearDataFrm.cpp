#include "ClearDataFrm.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "system/Backup.h"
#include "system/DataClearing.h"
#include "ui/windows/ShellHooks.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

TClearDataFrm::TClearDataFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("ClearDataFrm"));
    setWindowTitle(QStringLiteral("数据清理"));
    auto *g = new QGridLayout(Body());
    auto *warn = new QLabel(QStringLiteral("警告："), Body());
    warn->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    auto *warnText = new QLabel(QStringLiteral("数据清除之后将不可恢复！"), Body());
    warnText->setStyleSheet(QStringLiteral("color: #c00000;"));
    auto *warnRow = new QHBoxLayout;
    warnRow->addWidget(warn);
    warnRow->addWidget(warnText);
    warnRow->addStretch();
    g->addLayout(warnRow, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("请选择清除范围:"), Body()), 1, 0, 1, 2);
    rbDetails = new QRadioButton(QStringLiteral("仅明细数据，包括："), Body());
    rbDetails->setObjectName(QStringLiteral("rbDetails"));
    rbAll = new QRadioButton(QStringLiteral("所有数据，包括职员记录部份"), Body());
    rbAll->setObjectName(QStringLiteral("rbAll"));
    // Neither scope is chosen at first: the operator must decide.
    auto *group = new QButtonGroup(this);
    group->addButton(rbDetails);
    group->addButton(rbAll);
    auto note = [this](const QString &text) {
        auto *l = new QLabel(text, Body());
        l->setWordWrap(true);
        l->setIndent(20);
        l->setStyleSheet(QStringLiteral("color: #505050;"));
        return l;
    };
    g->addWidget(rbDetails, 2, 0, 1, 2);
    g->addWidget(note(QStringLiteral("调职记录、休假记录等")), 3, 0, 1, 2);
    g->addWidget(rbAll, 4, 0, 1, 2);
    g->addWidget(note(QStringLiteral("除以上的各类明细数据外，还包括清除职员记录，部门设置等所有用户数据")), 5, 0, 1, 2);
    g->setRowStretch(6, 1);
    rbDetails->setFocus();
    resize(400, 280);
}

void TClearDataFrm::OkClick()
{
    if (!rbDetails->isChecked() && !rbAll->isChecked()) {
        InfoMessage(QStringLiteral("必须选择要清除的数据范围!"));
        rbDetails->setFocus();
        return;
    }
    if (!ConfirmDelete(QStringLiteral("所选中的数据")))
        return;
    if (!TBackup::Attempt([this] { TDataClearing::Clear(rbAll->isChecked() ? csAll : csDetails); }))
        return;
    InfoMessage(QStringLiteral("操作已完成,软件将需要重新启动!"));
    accept();
    ShellHooks::RequestRestart();
}
