// Screenshots of the main window with the desk, both desk pages and the own controls.
#include "cli/Screenshots.h"

#include "app/MainFrm.h"
#include "app/gzDeskFrm.h"
#include "ui/controls/hxCtrls.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The offscreen screen is 800 pixels wide; the desk is shown as on a common screen.
TmainFrm *mainWithDesk(const QSize &size)
{
    auto *main = new TmainFrm;
    // The login callback always succeeds, so Relogin opens the desk without showing a login
    // dialog.
    main->SetLoginFn([](QWidget *) { return true; });
    main->resize(size);
    main->Relogin();
    // Lays the desk out for a width of 1280 whatever the window size.
    main->Desk()->ApplyScreenWidth(1280);
    return main;
}

// Same desk in two window sizes, so the shots differ only in how the window fits it.
TScreenshotRegistrar regMain(QStringLiteral("main_desk"), [] { return mainWithDesk(QSize(1100, 760)); });
// A main window of 800x600 on a larger screen: the desk keeps its banner and scrolls.
TScreenshotRegistrar regMain800(QStringLiteral("main_800x600"), [] { return mainWithDesk(QSize(800, 600)); });

// Lays a desk out for width 1280 and shows the page given by the index.
TgzDeskFrm *desk(int page)
{
    auto *d = new TgzDeskFrm;
    d->ApplyScreenWidth(1280);
    d->resize(1000, 640);
    d->ShowPage(page);
    return d;
}

TScreenshotRegistrar regDesk0(QStringLiteral("desk_personnel"), [] { return desk(0); });
TScreenshotRegistrar regDesk1(QStringLiteral("desk_payroll"), [] { return desk(1); });

// Laid out for width 800 with no page chosen, so it shows the desk's initial page.
TScreenshotRegistrar regNarrow(QStringLiteral("desk_800"), [] {
    auto *d = new TgzDeskFrm;
    d->ApplyScreenWidth(800);
    d->resize(780, 520);
    return d;
});

// Builds a sample form from the program's own controls: edits of each type, a combo, two date
// pickers, a memo, a tree and an image box.
TScreenshotRegistrar regControls(QStringLiteral("controls"), [] {
    auto *w = new QWidget;
    w->setWindowTitle(QStringLiteral("控件"));
    auto *outer = new QHBoxLayout(w);
    auto *left = new QGroupBox(QStringLiteral("编辑控件"));
    auto *form = new QFormLayout(left);
    auto *name = new ThxEdit;
    name->setText(QStringLiteral("王建国"));
    form->addRow(QStringLiteral("姓名"), name);
    auto *wage = new ThxEdit;
    // The number and integer types set with the typed setters show formatted values.
    wage->SetEditType(etNumber);
    wage->SetAsDouble(3100.5);
    wage->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("工资"), wage);
    auto *count = new ThxEdit;
    count->SetEditType(etInteger);
    count->SetAsInteger(12);
    form->addRow(QStringLiteral("人数"), count);
    auto *date = new ThxEdit;
    date->SetAsDate(QDate(2011, 12, 22));
    form->addRow(QStringLiteral("日期"), date);
    auto *sex = new ThxComboBox;
    sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    form->addRow(QStringLiteral("性别"), sex);
    auto *birthday = new ThxDateTimePicker;
    birthday->SetAsDate(QDate(1979, 11, 2));
    form->addRow(QStringLiteral("出生日期"), birthday);
    // Left unset so the picker's empty state shows.
    auto *left2 = new ThxDateTimePicker;
    form->addRow(QStringLiteral("离职日期"), left2);
    auto *memo = new ThxMemo;
    memo->setPlainText(QStringLiteral("备注: 多行文本"));
    memo->setFixedHeight(60);
    form->addRow(QStringLiteral("备注"), memo);
    outer->addWidget(left);

    auto *right = new QGroupBox(QStringLiteral("图片与树"));
    auto *rl = new QVBoxLayout(right);
    auto *tree = new TTreeView;
    QTreeWidgetItem *root = tree->AddNode(nullptr, QStringLiteral("澄岳公司"));
    tree->AddNode(root, QStringLiteral("人力资源部"));
    tree->AddNode(root, QStringLiteral("财务部"));
    QTreeWidgetItem *prod = tree->AddNode(root, QStringLiteral("生产部"));
    tree->AddNode(prod, QStringLiteral("一车间"));
    tree->expandAll();
    tree->setFixedHeight(120);
    rl->addWidget(tree);
    auto *box = new ThxImageBox;
    box->setFixedHeight(150);
    for (int i = 0; i < 3; ++i) {
        QPixmap pm(160, 120);
        // The hues are 40, 120 and 200 with the same saturation and value, so the three photos
        // differ only in colour.
        pm.fill(QColor::fromHsv(40 + i * 80, 90, 230));
        // Each photo gets its caption by index, the id i + 1 and a .jpg extension.
        box->AddPhoto(pm, QStringList{QStringLiteral("身份证"), QStringLiteral("毕业证"), QStringLiteral("驾驶证")}.at(i), i + 1,
                      QStringLiteral(".jpg"));
    }
    // Arranged once, after all three photos have been added.
    box->ArrangePhotos();
    // Marks the second photo as selected.
    box->Photos().at(1)->SetSelected(true);
    rl->addWidget(box);
    outer->addWidget(right);
    w->resize(760, 380);
    // Focus colours show on the focused field.
    QApplication::setActiveWindow(w);
    name->setFocus();
    return w;
});

} // namespace

#include "app/SplashFrm.h"

namespace {
TScreenshotRegistrar regSplash(QStringLiteral("splash"), [] {
    auto *s = new TSplashFrm;
    // Shows a status line while connecting to the database.
    s->SetStatus(QStringLiteral("正在连接数据库,请稍候..."));
    return s;
});
} // namespace
