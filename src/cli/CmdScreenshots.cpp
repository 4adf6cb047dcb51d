// screenshots DIR [NAME...]: renders every registered window offscreen to DIR/<name>.png over
// a throwaway database with a few sample rows, so the pictures show real-looking content.
#include "CliCommand.h"
#include "Screenshots.h"

#include "app/AppTexts.h"
#include "config/IniFile.h"
#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "session/Operator.h"
#include "system/hxProj.h"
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

void insertSampleData()
{
    InTransaction([] {
        const QList<QPair<QString, QString>> depts = {
            {QStringLiteral("01"), QStringLiteral("总经理办公室")},
            {QStringLiteral("02"), QStringLiteral("人力资源部")},
            {QStringLiteral("03"), QStringLiteral("财务部")},
            {QStringLiteral("04"), QStringLiteral("生产部")},
            {QStringLiteral("0401"), QStringLiteral("一车间")},
            {QStringLiteral("0402"), QStringLiteral("二车间")},
            {QStringLiteral("05"), QStringLiteral("销售部")},
        };
        for (const auto &[code, name] : depts)
            Session.Execute(QStringLiteral("insert into department (Code, Name) values (:Code, :Name)"),
                            {MakeParam(QStringLiteral("Code"), code), MakeParam(QStringLiteral("Name"), name)});
        struct Emp { const char *name; const char *sex; const char *dept; const char *post; const char *birthday; const char *joined; };
        const Emp emps[] = {
            {"王建国", "男", "01", "总经理", "1968-03-12", "2001-05-08"},
            {"李秀英", "女", "02", "人事经理", "1979-11-02", "2005-03-01"},
            {"张伟", "男", "02", "招聘专员", "1988-07-21", "2012-09-17"},
            {"刘芳", "女", "03", "会计", "1985-01-30", "2008-06-02"},
            {"陈明", "男", "0401", "车间主任", "1975-09-09", "2003-02-20"},
            {"杨静", "女", "0401", "质检员", "1990-12-15", "2015-04-07"},
            {"赵磊", "男", "0402", "技术员", "1992-05-27", "2016-08-22"},
            {"黄丽", "女", "05", "销售代表", "1991-02-14", "2014-11-03"},
        };
        int id = 0;
        for (const Emp &e : emps) {
            ++id;
            Session.Execute(QStringLiteral("insert into employee (Id, Name, Sex, Birthday) values (:Id, :Name, :Sex, :Birthday)"),
                            {MakeParam(QStringLiteral("Id"), id), MakeParam(QStringLiteral("Name"), QString::fromUtf8(e.name)),
                             MakeParam(QStringLiteral("Sex"), QString::fromUtf8(e.sex)),
                             MakeParam(QStringLiteral("Birthday"), ParseDate(QString::fromLatin1(e.birthday)))});
            Session.Execute(QStringLiteral("insert into empjoin (EmpId, Code, JoinDate, DutyDeptId, DutyName) values (:EmpId, :Code, :JoinDate, :Dept, :Post)"),
                            {MakeParam(QStringLiteral("EmpId"), id), MakeParam(QStringLiteral("Code"), QStringLiteral("A%1").arg(id, 3, 10, QLatin1Char('0'))),
                             MakeParam(QStringLiteral("JoinDate"), ParseDate(QString::fromLatin1(e.joined))),
                             MakeParam(QStringLiteral("Dept"), QString::fromLatin1(e.dept)),
                             MakeParam(QStringLiteral("Post"), QString::fromUtf8(e.post))});
        }
    });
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
    insertSampleData();
    loadAppObjects();
    loginSuperuser();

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
