// Start-up and shut-down order: BuildText, the connection loop, login, company prompt, exit.
#include "app/AppTexts.h"
#include "app/MainFrm.h"
#include "app/Startup.h"
#include "app/gzDeskFrm.h"

#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "session/Operator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Without cfg.ini the text is bare. Any existing file wraps it in parentheses, and a publish b
// value is appended. Section and key names match in any case, and bare LF line endings work.
TEST(StartupTexts, BuildTextFollowsCfgIni)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("cfg.ini"));
    EXPECT_EQ(ComposeBuildText(ini), QStringLiteral("Build111222"));   // no cfg.ini
    // Each case rewrites the whole file, truncating it, so no earlier case leaves content behind.
    struct Case { QByteArray content; QString expected; };
    const Case cases[] = {
        {"[db]\r\nproviderIdx=1\r\n", QStringLiteral("(Build111222)")},
        {"[publish]\r\n", QStringLiteral("(Build111222)")},
        {"[db]\r\ndefaultCon=1\r\n[publish]\r\nb=X\r\n", QStringLiteral("(Build111222X)")},
        {"[Publish]\nB=.oem\n", QStringLiteral("(Build111222.oem)")},
    };
    for (const Case &c : cases) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        // Printing the content shows which case failed.
        EXPECT_EQ(ComposeBuildText(ini), c.expected) << c.content.toStdString();
    }
}

// The prompt is needed only when editing is allowed and the name is short in GBK bytes, where each
// of these Chinese characters takes two. Four characters (8 bytes) are enough, three (6) are not,
// and eight ASCII letters (8) are enough. When editing is not allowed there is never a prompt.
TEST(StartupTexts, CompanyPromptCountsGbkBytes)
{
    EXPECT_FALSE(TStartup::CompanyPromptNeeded(true, QStringLiteral("澄岳公司")));   // 8 bytes
    EXPECT_TRUE(TStartup::CompanyPromptNeeded(true, QStringLiteral("澄岳司")));      // 6 bytes
    EXPECT_TRUE(TStartup::CompanyPromptNeeded(true, QString()));
    EXPECT_FALSE(TStartup::CompanyPromptNeeded(true, QStringLiteral("ABCDEFGH")));
    EXPECT_FALSE(TStartup::CompanyPromptNeeded(false, QStringLiteral("澄")));
}

// Steps that script the operator's answers and record messages.
class StartupFixture : public ::testing::Test {
protected:
    // Starts from the default steps and swaps in scripted ones. Each connection attempt takes the
    // next queued string, empty once the queue is used up. Each dialog takes the next answer,
    // which becomes a cancel once the answers run out.
    void SetUp() override
    {
        TgzDeskFrm::SetPictureFolder(tmp.path());   // no pictures: messages only
        steps = TStartup::DefaultSteps();
        steps.connectionString = [this] { return conns.isEmpty() ? QString() : conns.takeFirst(); };
        steps.connectionDialog = [this] { return dialogAnswers.isEmpty() ? false : dialogAnswers.takeFirst(); };
        // Installs a login function on the main window, so Relogin goes through it. On success it
        // loads sa as the current operator.
        steps.login = [this](TmainFrm *main) {
            main->SetLoginFn([this](QWidget *) {
                if (loginOk)
                    CurrentOperator.LoadOperator(QStringLiteral("sa"));
                return loginOk;
            });
            return main->Relogin();
        };
        steps.companyName = [this] { return company; };
        steps.mayEditCompany = [] { return true; };
        steps.companyDialog = [](TmainFrm *) {};   // the modal dialog is not shown here
        // The daily tip stays off unless a test turns it on.
        steps.dailyTipPrompt = [] { return false; };
        // The modal tips and feedback windows are not shown here.
        steps.tipOfTheDay = [](TmainFrm *) {};
        steps.feedbackForm = [] {};
    }
    void TearDown() override
    {
        TgzDeskFrm::SetPictureFolder(QString());
        // Disconnecting lets the next test start unconnected.
        Session.SetConnected(false);
    }
    // Creates the database file on the first call. Later calls in the same test reuse it.
    QString goodConn()
    {
        const QString file = dbDir.filePath(QStringLiteral("t.mdb"));
        QString err;
        if (!QFile::exists(file))
            EXPECT_TRUE(CreateDatabaseFile(file, &err)) << err.toStdString();
        return DefaultConnectionString(file);
    }
    // The folder does not exist, so connecting with this string fails.
    QString badConn() { return DefaultConnectionString(tmp.filePath(QStringLiteral("missing/dir/x.mdb"))); }

    QTemporaryDir tmp, dbDir;
    TRecordingMessages msgs;
    TMessageScope scope{&msgs};
    TStartupSteps steps;
    QStringList conns;
    QList<bool> dialogAnswers;
    bool loginOk = true;
    // Ten Chinese characters are 20 GBK bytes, so by default no company prompt is needed.
    QString company = QStringLiteral("澄岳人力资源有限公司");
};

TEST_F(StartupFixture, CancelOnTheFirstFailureEndsAfterOneMessage)
{
    // No dialog answers are queued, so the first failure's dialog is cancelled.
    conns = {badConn()};
    TStartup s(steps);
    EXPECT_EQ(s.Run(false), 0);
    // The trace records each step by name in the order it ran.
    EXPECT_EQ(s.Trace(), (QStringList{QStringLiteral("connect"), QStringLiteral("dialog")}));
    EXPECT_EQ(s.MainWindow(), nullptr);
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.entries.first().text.contains(QStringLiteral("连接时失败")));
}

TEST_F(StartupFixture, ConfirmedSettingsAreTriedUntilConnected)
{
    // Each confirmed dialog retries with the next string. The third string connects, and the trace
    // then moves on to loading and login.
    conns = {badConn(), badConn(), goodConn()};
    dialogAnswers = {true, true};
    TStartup s(steps);
    EXPECT_EQ(s.Run(false), 0);
    EXPECT_EQ(s.Trace(), (QStringList{QStringLiteral("connect"), QStringLiteral("dialog"), QStringLiteral("connect"),
                                      QStringLiteral("dialog"), QStringLiteral("connect"), QStringLiteral("load"),
                                      QStringLiteral("login")}));
    ASSERT_NE(s.MainWindow(), nullptr);
    EXPECT_TRUE(s.MainWindow()->isVisible());
    EXPECT_NE(s.MainWindow()->Desk(), nullptr);
    // A maximised child adds " - [桌面]" the way multi-document frames do.
    EXPECT_TRUE(s.MainWindow()->windowTitle().startsWith(QStringLiteral("澄岳人力资源管理系统 - 单机版 2.5.111222")))
        << s.MainWindow()->windowTitle().toStdString();
}

// A refused login closes the connection, creates no main window and never reaches the company
// step.
TEST_F(StartupFixture, CancelledLoginEndsTheProgram)
{
    conns = {goodConn()};
    loginOk = false;
    TStartup s(steps);
    EXPECT_EQ(s.Run(false), 0);
    EXPECT_EQ(s.MainWindow(), nullptr);
    EXPECT_FALSE(Session.Connected());
    EXPECT_FALSE(s.Trace().contains(QStringLiteral("company")));
}

TEST_F(StartupFixture, CompanyPromptTipAndShutDownOrder)
{
    conns = {goodConn()};
    // Two characters are 4 GBK bytes, short enough to trigger the company prompt.
    company = QStringLiteral("澄岳");
    bool feedback = true;
    steps.dailyTipPrompt = [] { return true; };
    steps.feedbackPrompt = [&] { return feedback; };
    TStartup s(steps);
    EXPECT_EQ(s.Run(false), 0);
    EXPECT_TRUE(s.Trace().contains(QStringLiteral("company")));
    EXPECT_TRUE(s.Trace().contains(QStringLiteral("tip")));
    // Closing the main window runs the shut-down, whose last three steps must be feedback, backup
    // and disconnect, in that order.
    s.MainWindow()->close();   // the exit runs the shut-down
    const QStringList tail = s.Trace().mid(s.Trace().size() - 3);
    EXPECT_EQ(tail, (QStringList{QStringLiteral("feedback"), QStringLiteral("backup"), QStringLiteral("disconnect")}));
    EXPECT_FALSE(s.MainWindow()->isVisible());
    EXPECT_FALSE(Session.Connected());
}

} // namespace
