#pragma once
// TStartup: the program's start-up and shut-down in their fixed order:
//   application texts (BuildText from cfg.ini) -> splash -> connection loop (the connection
//   dialog after each failure; cancel ends the program) -> project objects -> main window ->
//   login (cancel ends the program) -> tools menu, main window maximised, company prompt,
//   tip of the day -> message loop -> children closed, feedback form, automatic backup,
//   disconnect.
// Every step that needs a person or a database is a replaceable function, so tests run the
// sequence with scripted answers.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TmainFrm;
class TSplashFrm;

struct TStartupSteps {
    // The connection string to try now (asked of the connection settings each round).
    std::function<QString()> connectionString;
    // Connects the session; shows the failure message itself.
    std::function<bool(const QString &)> connect;
    // Shows the connection dialog; true when the operator confirmed new settings.
    std::function<bool()> connectionDialog;
    // Releases the connection dialog after the loop.
    std::function<void()> releaseConnectionDialog;
    // Employee field captions, company information, department tree.
    std::function<void()> loadAppObjects;
    // The login through the main window; true when an operator logged in.
    std::function<bool(TmainFrm *)> login;
    // The stored company name and whether the operator may edit it (right 10000).
    std::function<QString()> companyName;
    std::function<bool()> mayEditCompany;
    // The company information dialog of the start-up prompt (the main menu's "公司信息").
    std::function<void(TmainFrm *)> companyDialog;
    // The tip of the day at start-up (the main menu's "每日一贴", quietly nothing without it).
    std::function<void(TmainFrm *)> tipOfTheDay;
    // Flags of the options store.
    std::function<bool()> dailyTipPrompt;
    std::function<bool()> feedbackPrompt;
    // Shut-down hooks.
    std::function<void()> feedbackForm;
    std::function<void()> automaticBackup;
    std::function<void()> disconnect;
};

class TStartup {
public:
    // The program's own steps (connection settings and dialog, session, login, options).
    static TStartupSteps DefaultSteps();
    explicit TStartup(TStartupSteps steps = DefaultSteps());
    ~TStartup();

    // The whole sequence; runLoop = false returns once the main window is up (tests).
    // Returns the process exit code.
    int Run(bool runLoop = true);
    // The connection loop alone; true when connected.
    bool ConnectLoop();
    // Shut-down after the main window closed.
    void ShutDown();

    // Right 10000 and a company name under 8 bytes (GBK: a Chinese character counts 2).
    static bool CompanyPromptNeeded(bool mayEdit, const QString &companyName);

    TmainFrm *MainWindow() const { return m_main.get(); }
    TSplashFrm *Splash() const { return m_splash.get(); }
    // What ran, in order (tests read it): "connect", "dialog", "load", "login", "company",
    // "tip", "feedback", "backup", "disconnect".
    const QStringList &Trace() const { return m_trace; }

private:
    void status(const QString &text);
    TStartupSteps m_steps;
    std::unique_ptr<TSplashFrm> m_splash;
    std::unique_ptr<TmainFrm> m_main;
    QStringList m_trace;
    bool m_shutDown = false;
};
