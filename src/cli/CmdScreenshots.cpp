// screenshots DIR [NAME...]: renders every registered window offscreen to DIR/<name>.png over
// a throwaway database with a few sample rows, so the pictures show real-looking content.
#include "CliCommand.h"
#include "Screenshots.h"
#include "Demo.h"

#include "app/AppTexts.h"
#include "config/IniFile.h"
#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "session/Operator.h"
#include "system/hxProj.h"
#include "ui/controls/AppStyle.h"
#include "ui/icons/AppIcons.h"
#include "ui/windows/MdiHost.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QWidget>

std::vector<TScreenshotEntry> &ScreenshotRegistry()
{
    static std::vector<TScreenshotEntry> entries;
    return entries;
}

namespace {

// The sample company of `orgbook-cli demo`, small enough to render quickly.
void insertSampleData()
{
    TDemoContext demo;
    demo.Employees = 120;
    QString err;
    if (!RunDemo(demo, &err))
        CliErr(QStringLiteral("示例数据未写入: %1\n").arg(err));
}

// The captions, company and department tree the windows show.
void loadAppObjects() { LoadAppObjects(); }

// The windows are shown as the superuser sees them.
void loginSuperuser() { CurrentOperator.LoadOperator(QStringLiteral("sa")); }

int runScreenshots(TCliContext &ctx)
{
    if (ctx.args.isEmpty()) {
        CliErr(QStringLiteral("用法: orgbook-cli screenshots DIR [NAME...]\n"));
        return 2;
    }
    const QString outDir = QFileInfo(ctx.args.first()).absoluteFilePath();
    const QStringList only = ctx.args.mid(1);
    if (!QDir().mkpath(outDir)) {
        CliErr(QStringLiteral("无法创建目录 %1\n").arg(outDir));
        return 1;
    }
    LoadQtTranslations();
    // The program's icon and the tool bars' pictures, as the program sets them at start.
    QApplication::setWindowIcon(AppIcons::Program());
    AppIcons::InstallToolBarDecorator(qApp);
    TAppStyle::Install();
    QTemporaryDir tmp;
    // Windows that read or write cfg.ini use a throwaway one, never the installation's.
    SetCfgIniPath(QDir(tmp.path()).filePath(QStringLiteral("cfg.ini")));
    const QString file = QDir(tmp.path()).filePath(QStringLiteral("demo.mdb"));
    QString err;
    if (!CreateDatabaseFile(file, &err)) {
        CliErr(err + QLatin1Char('\n'));
        return 1;
    }
    if (!Session.Connect(DefaultConnectionString(file)))
        return 1;
    // sa from the start: the sample company's history is his.
    loginSuperuser();
    insertSampleData();
    loadAppObjects();

    // Windows that open list windows find an MDI area to open them in.
    QMdiArea area;
    area.resize(1024, 700);
    SetMdiArea(&area);

    int written = 0, failed = 0;
    for (const TScreenshotEntry &entry : ScreenshotRegistry()) {
        if (!only.isEmpty() && !only.contains(entry.name))
            continue;
        SetMdiArea(&area);   // a main window replaces it while it lives
        QWidget *w = entry.make();
        if (!w) {
            ++failed;
            continue;
        }
        w->setAttribute(Qt::WA_DontShowOnScreen, false);
        w->show();
        QApplication::processEvents();
        QApplication::processEvents();
        const QString path = QDir(outDir).filePath(entry.name + QStringLiteral(".png"));
        if (w->grab().save(path)) {
            CliOut(path + QLatin1Char('\n'));
            ++written;
        } else {
            CliErr(QStringLiteral("无法写入 %1\n").arg(path));
            ++failed;
        }
        w->hide();
        delete w;
        QApplication::processEvents();
    }
    SetMdiArea(nullptr);
    Session.SetConnected(false);
    CliOut(QStringLiteral("%1 张截图\n").arg(written));
    return failed ? 1 : 0;
}

TCliRegistrar reg({QStringLiteral("screenshots"),
                   QStringLiteral("screenshots DIR [NAME...]  render every window offscreen to DIR/<name>.png over a sample database"),
                   false, true, runScreenshots, [](const QStringList &args) { return !args.isEmpty(); }});

} // namespace
