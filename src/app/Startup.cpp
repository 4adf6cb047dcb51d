/*
 * Runs the program's start-up and shut-down through a set of step functions, which DefaultSteps
 * fills with the real dialogs, session and options. Run connects in a loop, loads the application
 * objects, creates the main window, logs in and shows the start-up prompts, appending each step's
 * name to a trace. ShutDown runs once, either from the main window's Closed signal or after the
 * message loop ends. The session closer hook points at the main window only while that window
 * exists.
 */
#include "Startup.h"
#include "ui/icons/AppIcons.h"

#include "AppTexts.h"
#include "MainFrm.h"
#include "SessionLink.h"
#include "SplashFrm.h"

#include "data/ActionGuard.h"
#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "config/DBConfig.h"
#include "config/forms/DBConfigFrm.h"
#include "config/IniFile.h"
#include "system/hxProj.h"
#include "ui/windows/ModuleRegistry.h"
#include "ui/windows/ShellHooks.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

TStartupSteps TStartup::DefaultSteps()
{
    TStartupSteps s;
    // The connection dialog (and the settings it holds) lives from the first attempt until the
    // loop ends; it is shown only after a failed attempt.
    auto dlg = std::make_shared<std::unique_ptr<TDBConfigFrm>>();
    auto ensure = [dlg]() -> TDBConfigFrm & {
        if (!*dlg)
            *dlg = std::make_unique<TDBConfigFrm>();
        return **dlg;
    };
    s.connectionString = [ensure] { return ensure().ConnectionString(); };
    s.connect = [](const QString &conn) {
        // The default database chosen as a file of its own is created like the default one.
        const QString file = TDatabase::ConnStrValue(conn, QStringLiteral("Data Source")).trimmed();
        // Only for a Jet connection whose data source resolves to the default database path; a
        // failure to create the file is shown, and the connection is still attempted.
        if (TDatabase::ConnStrValue(conn, QStringLiteral("Provider")).contains(QLatin1String("Jet"))
            && !file.isEmpty() && QFileInfo(file).absoluteFilePath() == QFileInfo(DefaultDatabasePath()).absoluteFilePath()) {
            QString err;
            if (!EnsureDatabaseFile(file, &err))
                InfoMessage(err);
        }
        return Session.Connect(conn);
    };
    s.connectionDialog = [ensure] { return ensure().exec() == QDialog::Accepted; };
    s.releaseConnectionDialog = [dlg] { dlg->reset(); };
    s.loadAppObjects = [] { LoadAppObjects(); };
    s.login = [](TmainFrm *main) { return main->Relogin(); };
    s.companyName = [] { return CompanyInfo.CompanyName; };
    s.mayEditCompany = [] { return HoldsRight(10000); };
    s.companyDialog = [](TmainFrm *main) { main->CompanyInfo(); };
    s.tipOfTheDay = [](TmainFrm *main) { main->StartupTip(); };
    s.dailyTipPrompt = [] { return KeyValues.DailyTipPrompt(); };
    s.feedbackPrompt = [] { return KeyValues.FeedbackPrompt(); };
    s.feedbackForm = [] {
        const TModuleEntry *e = TModuleRegistry::ByMenu(QStringLiteral("帮助/在线反馈..."));
        if (TModuleRegistry::IsProvided(e))
            RunGuarded([e] { TModuleRegistry::Run(e); });
    };
    s.automaticBackup = [] { RunGuarded([] { ShellHooks::RunExitSteps(); }); };
    s.disconnect = [] { Session.SetConnected(false); };
    return s;
}

TStartup::TStartup(TStartupSteps steps) : m_steps(std::move(steps)) {}

TStartup::~TStartup() { ShellHooks::SetSessionCloser({}); }

bool TStartup::CompanyPromptNeeded(bool mayEdit, const QString &companyName)
{
    // Counted in bytes, not characters: three Chinese characters count 6 and prompt, four count 8
    // and do not.
    return mayEdit && AnsiLength(companyName) < 8;
}

void TStartup::status(const QString &text)
{
    if (m_splash)
        m_splash->SetStatus(text);
}

bool TStartup::ConnectLoop()
{
    bool connected = false;
    for (;;) {
        const QString conn = m_steps.connectionString();
        m_trace << QStringLiteral("connect");
        // Example: one failed attempt, then success, leaves the trace "connect", "dialog",
        // "connect".
        if ((connected = m_steps.connect(conn)))
            break;
        m_trace << QStringLiteral("dialog");
        if (!m_steps.connectionDialog())
            break;
        // Lets the closed dialog's leftover events run before the next attempt blocks again.
        QCoreApplication::processEvents();
    }
    // Runs on both outcomes, so the dialog never outlives the loop.
    m_steps.releaseConnectionDialog();
    return connected;
}

int TStartup::Run(bool runLoop)
{
    QApplication::setWindowIcon(AppIcons::Program());
    AppIcons::InstallToolBarDecorator(qApp);
    InitAppTexts(CfgIniPath());
    QCoreApplication::processEvents();

    m_splash = std::make_unique<TSplashFrm>();
    m_splash->show();
    status(QStringLiteral("正在连接数据库,请稍候..."));

    if (!ConnectLoop())
        return 0;   // the operator gave up: no further message

    status(QStringLiteral("连接成功,正在创建对象..."));
    m_trace << QStringLiteral("load");
    m_steps.loadAppObjects();

    m_main = std::make_unique<TmainFrm>();
    // The frame itself is the context, so this connection goes away with the main window.
    QObject::connect(m_main.get(), &TmainFrm::Closed, m_main.get(), [this] {
        ShutDown();
        QCoreApplication::quit();
    });
    // The splash goes before the login, so it cannot cover the login dialog.
    m_splash.reset();
    // A restart (after restore or clearing) ends the session the normal way first.
    ShellHooks::SetSessionCloser([main = m_main.get()] { main->close(); });

    m_trace << QStringLiteral("login");
    if (!m_steps.login(m_main.get())) {
        m_main->close();
        // Cleared before the window is destroyed, so the hook never calls into a deleted frame.
        ShellHooks::SetSessionCloser({});
        m_main.reset();
        m_steps.disconnect();
        return 0;
    }

    m_main->FillToolsMenu();
    m_main->showMaximized();
    if (CompanyPromptNeeded(m_steps.mayEditCompany(), m_steps.companyName())) {
        m_trace << QStringLiteral("company");
        RunGuarded([this] { m_steps.companyDialog(m_main.get()); });
    }
    if (m_steps.dailyTipPrompt()) {
        m_trace << QStringLiteral("tip");
        RunGuarded([this] { m_steps.tipOfTheDay(m_main.get()); });
    }
    // Test mode stops here with the window up; shut-down is left to the caller.
    if (!runLoop)
        return 0;
    const int rc = QApplication::exec();
    ShutDown();
    return rc;
}

void TStartup::ShutDown()
{
    // Guards against the second call: after the Closed signal has run it, the call following exec
    // returns at once.
    if (m_shutDown)
        return;
    m_shutDown = true;
    // Covers a loop that ended without the close event, which would leave children open and the
    // frame visible.
    if (m_main && m_main->isVisible()) {
        m_main->CloseChildren();
        m_main->hide();
    }
    if (m_steps.feedbackPrompt()) {
        m_trace << QStringLiteral("feedback");
        m_steps.feedbackForm();
    }
    m_trace << QStringLiteral("backup");
    m_steps.automaticBackup();
    m_trace << QStringLiteral("disconnect");
    m_steps.disconnect();
}
