// Tool links: keys on both engines, and how a link runs.
#include "support/TestEngine.h"
#include "system/Link.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUrl>

namespace {

class LinkTest : public EngineTest {};

TEST_P(LinkTest, KeysAreAllocatedByTheProgram)
{
    // In a fresh database for each engine, inserting fills in Id: 1 for the first link.
    TLink a;
    a.Title = QStringLiteral("Search");
    a.lpFile = TLink::WebFile;
    a.lpParameters = QStringLiteral("http://www.example.org/");
    ASSERT_TRUE(a.InsertLink());
    TLink b = a;
    // The copy carries a's Id 1; resetting it to -1 lets the insert allocate the next key, 2.
    b.Id = -1;
    b.Title = QStringLiteral("第二个");
    ASSERT_TRUE(b.InsertLink());
    EXPECT_EQ(a.Id, 1);
    EXPECT_EQ(b.Id, 2);

    TLink loaded;
    ASSERT_TRUE(loaded.LoadLink(2));
    EXPECT_EQ(loaded.Title, QStringLiteral("第二个"));
    EXPECT_TRUE(loaded.IsWebLink());
    loaded.Note = QStringLiteral("说明");
    EXPECT_TRUE(loaded.UpdateLink());
    EXPECT_TRUE(loaded.DeleteLink());
    // The second delete fails because the row is already gone, and loading it afterwards fails
    // too.
    EXPECT_FALSE(loaded.DeleteLink());
    EXPECT_FALSE(loaded.LoadLink(2));
}

INSTANTIATE_ENGINES(LinkTest);

TEST(LinkRun, WebAddressNeedsSchemeAndHost)
{
    // Only http and https are accepted, in any case, and a host must follow the scheme; a bare
    // host, another scheme or empty text is refused.
    const struct { const char *text; bool ok; } cases[] = {
        {"http://www.example.org/", true}, {"https://example.org/a?b=1", true}, {"HTTP://EXAMPLE.ORG", true},
        {"http://", false}, {"https://", false}, {"ftp://example.org", false}, {"www.example.org", false}, {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TLink::IsWebAddress(QString::fromUtf8(c.text)), c.ok) << c.text;
}

TEST(LinkRun, ProgramParametersNeverReachAShell)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    const QString script = dir.filePath(QStringLiteral("show-args"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes each argument on its own line to a temporary name and then renames it,
        // so the polling loop below only ever sees the finished file.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.tmp'\nmv '%1.tmp' '%1'\n").arg(out).toUtf8());
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    TLink link;
    link.Title = QStringLiteral("参数");
    link.lpFile = script;
    // The quoted part stays one argument, while the semicolon and the words after it become
    // separate plain arguments.
    link.lpParameters = QStringLiteral("--name \"x; touch pwned\" ; touch pwned2");
    const TLink::TLaunch l = link.Launch();
    EXPECT_EQ(l.kind, TLink::TLaunch::StartProgram);
    const QStringList expected = {QStringLiteral("--name"), QStringLiteral("x; touch pwned"), QStringLiteral(";"),
                                  QStringLiteral("touch"), QStringLiteral("pwned2")};
    EXPECT_EQ(l.arguments, expected);

    const QString cwd = QDir::currentPath();
    // The working folder is moved into the temporary folder, so a touch run by a shell would
    // create its file exactly where the checks look.
    QDir::setCurrent(dir.path());
    TRecordingMessages msgs;
    TMessageScope scope(&msgs);
    EXPECT_TRUE(link.RunLink());
    QElapsedTimer t;
    t.start();
    // The program runs without being waited for, so the test polls up to 10 seconds for its
    // output.
    while (!QFile::exists(out) && t.elapsed() < 10000)
        QThread::msleep(20);
    QDir::setCurrent(cwd);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned2"))));
}

TEST(LinkRun, ALinkThatCannotBeOpenedSaysWhich)
{
    TRecordingMessages msgs;
    TMessageScope scope(&msgs);
    QStringList opened;
    TLink::SetDesktopOpener([&](const QUrl &u) { opened << u.toString(); return true; });
    TLink web;
    web.Title = QStringLiteral("坏网址");
    web.lpFile = TLink::WebFile;
    web.lpParameters = QStringLiteral("http://");
    // An address with no host fails before the opener is called, and a missing document fails as
    // well. Each failure records one message that names the link's title.
    EXPECT_FALSE(web.RunLink());
    TLink doc;
    doc.Title = QStringLiteral("丢失的文档");
    doc.lpFile = QStringLiteral("/no/such/file.pdf");
    EXPECT_FALSE(doc.RunLink());
    web.lpParameters = QStringLiteral("https://www.example.org/");
    EXPECT_TRUE(web.RunLink());
    TLink::SetDesktopOpener({});
    // Only the valid address reached the opener.
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.example.org/")});
    ASSERT_EQ(msgs.entries.size(), 2);
    EXPECT_TRUE(msgs.entries.at(0).text.contains(QStringLiteral("坏网址")));
    EXPECT_TRUE(msgs.entries.at(1).text.contains(QStringLiteral("丢失的文档")));
}

} // namespace
