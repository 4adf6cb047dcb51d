/*
 * Tests TDBConfiger and TIniFile against a cfg.ini in a temporary folder. The fixture points the
 * ini path and the default database there, records messages, and restores the global settings
 * afterwards. Tests cover the exact connection strings, defaults, round trips of scrambled and
 * private settings, refusal of values that can't be stored, per-provider strings, server aliases,
 * and the INI file's byte handling and merging of writers. TinyHttp answers the remote-service
 * lookups over loopback. The last test saves settings for each engine and connects through them
 * with a fresh TDBConfiger.
 */
#include "config/DBConfig.h"
#include "config/DipClient.h"
#include "config/IniFile.h"
#include "data/engine/Schema.h"
#include "support/TestEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <sys/stat.h>

namespace {
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns only the permission bits, such as 0600, or -1 when stat fails.
int fileMode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // An ASSERT inside a void helper returns only from the helper. The calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Points cfg.ini and the default database into a temporary folder.
class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        cfg = tmp.filePath(QStringLiteral("cfg.ini"));
        // Set before each test, so every TDBConfiger and TIniFile created in the test uses the
        // temporary file.
        SetCfgIniPath(cfg);
        TDBConfiger::SetDefaultDatabaseFile(tmp.filePath(QStringLiteral("orgbook.mdb")));
    }
    void TearDown() override
    {
        SetCfgIniPath(QString());
        TDBConfiger::SetDefaultDatabaseFile(QString());
        // Restores the timeout, which RemoteServiceUnreachableOrSilent lowers to 300 ms.
        TDBConfiger::SetDipTimeout(TDipClient::DefaultTimeoutMs);
    }
    QTemporaryDir tmp;
    QString cfg;
    TRecordingMessages msgs;
    // Declared after msgs, so the scope is destroyed first and never points at a recorder that is
    // already gone.
    TMessageScope scope{&msgs};
};

// A one-shot HTTP server: answers every request with the body (or never answers).
class TinyHttp : public QObject {
public:
    explicit TinyHttp(QByteArray body, bool silent = false) : m_body(std::move(body)), m_silent(silent)
    {
        // Without a port, listen picks a free one, which url() reads back.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = m_server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // The request may arrive in pieces. It is collected until the blank line that ends
                // the headers.
                m_request += s->readAll();
                // A silent server reads but never answers, so the client runs into its timeout.
                if (m_silent || !m_request.contains("\r\n\r\n"))
                    return;
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                         + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                s->disconnectFromHost();
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/dip").arg(m_server.serverPort()); }
    // The first line of the request, of the form "GET <target> HTTP/1.1".
    QByteArray requestLine() const { return m_request.left(m_request.indexOf("\r\n")); }
private:
    QTcpServer m_server;
    QByteArray m_body, m_request;
    bool m_silent;
};
}

TEST(DBConfigStrings, ComposedByteForByte)
{
    EXPECT_EQ(TDBConfiger::DefaultJetConnectionString(QStringLiteral("/opt/app/orgbook25.mdb")),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/app/orgbook25.mdb;"
                             "Jet OLEDB:Database Password=pinecone;Persist Security Info=True"));
    // The default database string must equal the one the schema code composes.
    EXPECT_EQ(TDBConfiger::DefaultJetConnectionString(QStringLiteral("x.mdb")), DefaultConnectionString(QStringLiteral("x.mdb")));
    EXPECT_EQ(TDBConfiger::JetConnectionString(QStringLiteral("pw"), QStringLiteral("/d/hr.mdb")),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Mode = ReadWrite;Jet OLEDB:Database Password=pw;"
                             "Data Source=/d/hr.mdb;Persist Security Info=True"));
    EXPECT_EQ(TDBConfiger::MssqlConnectionString(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("hrdb"),
                                                 QStringLiteral("srv")),
              QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=u;Password=p;Initial Catalog=hrdb;"
                             "Data Source=srv;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"
                             "Workstation ID=ORGBOOK;Use Encryption for Data=False;"
                             "Tag with column collation when possible=False"));
    EXPECT_EQ(TDBConfiger::DipConnectionString(QStringLiteral("10.0.0.5"), QStringLiteral("u"), QStringLiteral("p"),
                                               QStringLiteral("db")),
              QStringLiteral("Provider=SQLOLEDB.1;Data Source=10.0.0.5;User ID=u;Password=p;Initial Catalog=db;"
                             "Persist Security Info=True"));
    // The session reads the values it needs back out of each form.
    const QString s = TDBConfiger::MssqlConnectionString(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("hrdb"),
                                                         QStringLiteral("srv"));
    // The session later extracts password and server with ConnStrValue, so the composed form must
    // stay parseable by key.
    EXPECT_EQ(TDatabase::ConnStrValue(s, QStringLiteral("Password")), QStringLiteral("p"));
    EXPECT_EQ(TDatabase::ConnStrValue(s, QStringLiteral("Data Source")), QStringLiteral("srv"));
}

TEST_F(ConfigFixture, MissingFileGivesDefaults)
{
    TDBConfiger c;
    EXPECT_EQ(c.ProviderIdx, 0);
    EXPECT_TRUE(c.DefaultCon);
    EXPECT_EQ(c.MssqlPort, 5432);   // the server engine's own port
    EXPECT_TRUE(c.ConnectionString().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cfg));   // reading never creates the file
}

TEST_F(ConfigFixture, SettingsRoundTripScrambledAndPrivate)
{
    // Other sections and odd lines of the file survive byte for byte.
    writeFile(cfg, "[publish]\r\nb= X \r\n; note\r\n\r\n[Login]\r\nLastLoginId=wang\r\n");
    {
        TDBConfiger c;
        c.ProviderIdx = 0;
        c.MssqlServer = QStringLiteral("srv");
        c.MssqlPort = 5433;
        c.MssqlDb = QStringLiteral("人事");
        c.MssqlUser = QStringLiteral("hr");
        c.MssqlPw = QStringLiteral(")pass word= \"q\"");   // ")" scrambles to a leading space
        c.JetFile = QStringLiteral("/数据/hr.mdb");
        c.JetUser = QStringLiteral("admin");
        c.JetPw = QStringLiteral("jet)");
        c.DipUrl = QStringLiteral("https://dip.example/x");
        c.DipUser = QStringLiteral("张三");
        c.SmartConnection = true;
        ASSERT_TRUE(c.SaveSettings()) << c.ErrorString().toStdString();
    }
    // Saving leaves the file readable and writable by its owner only.
    EXPECT_EQ(fileMode(cfg), 0600);
    const QByteArray raw = fileBytes(cfg);
    EXPECT_TRUE(raw.startsWith("[publish]\r\nb= X \r\n; note\r\n\r\n[Login]\r\nLastLoginId=wang\r\n")) << raw.constData();
    // Neither the passwords nor the file path nor the composed connection string may appear in
    // plain text.
    for (const char *plain : {"pass word", "hr.mdb", "jet)", "SQLOLEDB"})
        EXPECT_FALSE(raw.contains(plain)) << plain;
    // The keys in their written order.
    const QStringList keys = TIniFile(cfg).ReadSection(QStringLiteral("db"));
    EXPECT_EQ(keys, (QStringList{"mssqlServer", "mssqlPort", "mssqlDb", "mssqlUser", "mssqlPw", "jetfile", "jetUser",
                                 "jetPw", "dipUrl", "dipUser", "providerIdx", "defaultCon", "ConnStr"}));

    TDBConfiger back;
    EXPECT_EQ(back.MssqlServer, QStringLiteral("srv"));
    EXPECT_EQ(back.MssqlPort, 5433);
    EXPECT_EQ(back.MssqlDb, QStringLiteral("人事"));
    EXPECT_EQ(back.MssqlPw, QStringLiteral(")pass word= \"q\""));
    EXPECT_EQ(back.JetFile, QStringLiteral("/数据/hr.mdb"));
    EXPECT_EQ(back.JetPw, QStringLiteral("jet)"));
    EXPECT_EQ(back.DipUser, QStringLiteral("张三"));
    EXPECT_FALSE(back.SmartConnection);   // never stored
    // With ProviderIdx 0 the stored fields compose the server form. The port 5433 is not in the
    // string.
    EXPECT_EQ(back.ConnectionString(),
              TDBConfiger::MssqlConnectionString(QStringLiteral("hr"), QStringLiteral(")pass word= \"q\""),
                                                 QStringLiteral("人事"), QStringLiteral("srv")));
}

TEST_F(ConfigFixture, ValuesThatCannotBeStoredAreRefused)
{
    TDBConfiger c;
    // A semicolon would add a second Data Source key to the composed string. Validate refuses it
    // and names the offending field.
    c.MssqlPw = QStringLiteral("a;Data Source=elsewhere");
    QString field;
    EXPECT_FALSE(c.Validate(&field).isEmpty());
    EXPECT_EQ(field, QStringLiteral("mssqlPw"));
    EXPECT_FALSE(c.SaveSettings());
    c.MssqlPw.clear();
    // A line break can't be stored in an INI line, so this save is refused too.
    c.DipUser = QStringLiteral("a\nb");
    EXPECT_FALSE(c.SaveSettings());
    // A refused save never creates the file.
    EXPECT_FALSE(QFileInfo::exists(cfg));
}

TEST_F(ConfigFixture, ConnectionStringPerProvider)
{
    {
        TDBConfiger c;
        c.ProviderIdx = TDBConfiger::JetProvider;
        c.JetFile = QStringLiteral("/chosen/hr.mdb");
        c.JetPw = QStringLiteral("pw");
        c.DefaultCon = true;
        ASSERT_TRUE(c.SaveSettings());
        // The default database wins over the stored string, and exists after the first ask.
        const QString file = tmp.filePath(QStringLiteral("orgbook.mdb"));
        // With DefaultCon set, the default database file wins over the stored Jet settings. The
        // first call also creates that file.
        EXPECT_EQ(c.ConnectionString(), TDBConfiger::DefaultJetConnectionString(file));
        EXPECT_TRUE(QFileInfo::exists(file));
        c.DefaultCon = false;
        ASSERT_TRUE(c.SaveSettings());
        EXPECT_EQ(c.ConnectionString(), TDBConfiger::JetConnectionString(QStringLiteral("pw"), QStringLiteral("/chosen/hr.mdb")));
    }
    {
        TDBConfiger c;
        // A fresh reader sees the DefaultCon = false saved above.
        EXPECT_FALSE(c.DefaultCon);
        c.ProviderIdx = TDBConfiger::DipProvider;
        ASSERT_TRUE(c.SaveSettings());
    }
    TIniFile ini(cfg);
    // For the remote-service provider, ConnStr is written with an empty value. The string is
    // fetched when asked for.
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("db"), QStringLiteral("ConnStr")));
    EXPECT_TRUE(ini.ReadBytes(QStringLiteral("db"), QStringLiteral("ConnStr")).isEmpty());
}

TEST_F(ConfigFixture, ServerAliasFollowsSmartConnection)
{
    TDBConfiger c;
    c.MssqlServer = QStringLiteral("S");
    c.MssqlPort = 1433;
    ASSERT_TRUE(c.SaveSettings());
    // The alias is keyed by the server name and holds the server name and port.
    EXPECT_EQ(TIniFile(cfg).ReadString(QStringLiteral("alias"), QStringLiteral("S")), QStringLiteral("DBMSSOCN,S,1433"));
    c.SmartConnection = true;
    ASSERT_TRUE(c.SaveSettings());
    // With SmartConnection the save removes the alias instead of writing it.
    EXPECT_FALSE(TIniFile(cfg).ValueExists(QStringLiteral("alias"), QStringLiteral("S")));
    TDBConfiger::RegisterServerAlias(QStringLiteral("T"), QString(), false);
    // Without a port the alias holds only the server. The lower-case lookup shows that keys match
    // regardless of case.
    EXPECT_EQ(TIniFile(cfg).ReadString(QStringLiteral("alias"), QStringLiteral("t")), QStringLiteral("DBMSSOCN,T"));
}

TEST_F(ConfigFixture, IniKeepsBytesAndOtherWriters)
{
    // Both objects load the file before either of them writes.
    TIniFile a(cfg), b(cfg);
    const QByteArray odd(" \"x\" = ;\x85\xff ");
    ASSERT_TRUE(a.WriteBytes(QStringLiteral("db"), QStringLiteral("k"), odd));
    // A value containing CR or LF is refused, and nothing is written for it.
    EXPECT_FALSE(a.WriteBytes(QStringLiteral("db"), QStringLiteral("bad"), "a\r\nb"));
    ASSERT_TRUE(a.UpdateFile());
    // A second object that loaded before the first wrote keeps the first one's value.
    ASSERT_TRUE(b.WriteString(QStringLiteral("Login"), QStringLiteral("LastLoginId"), QStringLiteral("王")));
    // b's update merges with what a wrote, so the earlier "k" survives next to b's new key.
    ASSERT_TRUE(b.UpdateFile());
    TIniFile c(cfg);
    // Section and key names match regardless of case.
    EXPECT_EQ(c.ReadBytes(QStringLiteral("DB"), QStringLiteral("K")), odd);
    EXPECT_FALSE(c.ValueExists(QStringLiteral("db"), QStringLiteral("bad")));
    EXPECT_EQ(c.ReadString(QStringLiteral("login"), QStringLiteral("lastloginid")), QStringLiteral("王"));
    // A value that is not a number reads as the given default.
    EXPECT_EQ(c.ReadInteger(QStringLiteral("db"), QStringLiteral("k"), 7), 7);
    // A file that was readable by others is tightened on the next write.
    QFile::setPermissions(cfg, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    c.WriteInteger(QStringLiteral("db"), QStringLiteral("n"), 3);
    ASSERT_TRUE(c.UpdateFile());
    EXPECT_EQ(fileMode(cfg), 0600);
}

TEST_F(ConfigFixture, SaveFailsWholeWhenAValueCannotBeStored)
{
    TDBConfiger c;
    c.MssqlPw = QStringLiteral("old");
    ASSERT_TRUE(c.SaveSettings());
    const QByteArray before = fileBytes(cfg);
    // Some characters scramble to a line end; the save says so and nothing changes, also not
    // later when the settings object goes away.
    QString unstorable;
    // Searches ASCII 1 to 127 for a character whose scrambled ANSI bytes contain CR, LF or NUL. If
    // none exists, the test stops at the assert below.
    for (char16_t ch = 1; ch < 128 && unstorable.isEmpty(); ++ch) {
        const QByteArray b = Scramble(ToAnsi(QString(QChar(ch))));
        if (b.contains('\n') || b.contains('\r') || b.contains('\0'))
            unstorable = QString(QChar(ch));
    }
    ASSERT_FALSE(unstorable.isEmpty());
    {
        TDBConfiger d;
        d.MssqlServer = QStringLiteral("new");
        d.MssqlPw = QStringLiteral("a") + unstorable + QStringLiteral("b");
        // The whole save fails, including the harmless server change.
        EXPECT_FALSE(d.SaveSettings());
        EXPECT_FALSE(d.ErrorString().isEmpty());
    }
    // Neither the failed save nor the end of d's life changes the file.
    EXPECT_EQ(fileBytes(cfg), before);
    EXPECT_EQ(TDBConfiger().MssqlPw, QStringLiteral("old"));
}

TEST_F(ConfigFixture, IniNamesInGbkAndAByteOrderMark)
{
    // Chinese section and key names are GBK bytes like values, and two of them never collide.
    {
        TIniFile ini(cfg);
        ASSERT_TRUE(ini.WriteString(QStringLiteral("alias"), QStringLiteral("人事服务器"), QStringLiteral("DBMSSOCN,a")));
        // Two Chinese names of equal length under one section must stay separate keys.
        ASSERT_TRUE(ini.WriteString(QStringLiteral("alias"), QStringLiteral("工资服务器"), QStringLiteral("DBMSSOCN,b")));
        ASSERT_TRUE(ini.WriteString(QStringLiteral("设置"), QStringLiteral("键"), QStringLiteral("值")));
        ASSERT_TRUE(ini.UpdateFile());
    }
    const QByteArray raw = fileBytes(cfg);
    // Names and values are written as ANSI (GBK) bytes, the same conversion ToAnsi performs.
    EXPECT_TRUE(raw.contains(ToAnsi(QStringLiteral("人事服务器=DBMSSOCN,a")))) << raw.constData();
    EXPECT_TRUE(raw.contains(ToAnsi(QStringLiteral("[设置]"))));
    TIniFile back(cfg);
    EXPECT_EQ(back.ReadString(QStringLiteral("alias"), QStringLiteral("人事服务器")), QStringLiteral("DBMSSOCN,a"));
    EXPECT_EQ(back.ReadString(QStringLiteral("alias"), QStringLiteral("工资服务器")), QStringLiteral("DBMSSOCN,b"));
    // ReadSection returns the keys in their written order.
    EXPECT_EQ(back.ReadSection(QStringLiteral("alias")), (QStringList{"人事服务器", "工资服务器"}));
    EXPECT_EQ(back.ReadString(QStringLiteral("设置"), QStringLiteral("键")), QStringLiteral("值"));

    // A byte-order mark an editor put in front does not hide the first section.
    writeFile(cfg, "\xEF\xBB\xBF[db]\r\nmssqlServer=srv\r\n");
    EXPECT_EQ(TIniFile(cfg).ReadString(QStringLiteral("db"), QStringLiteral("mssqlServer")), QStringLiteral("srv"));
    EXPECT_EQ(TDBConfiger().MssqlServer, QStringLiteral("srv"));
}

TEST_F(ConfigFixture, RemoteServiceReply)
{
    struct Case { QByteArray body; bool composes; };
    // Reply lines are host, port, user, password and database. Either CRLF or LF line ends are
    // accepted, with or without a final newline. Four lines, six lines or a semicolon in the
    // password give no string.
    const Case cases[] = {
        {"db.example\r\n5433\r\nhr\r\nsecret\r\nhrdb\r\n", true},
        {"db.example\n5433\nhr\nsecret\nhrdb", true},
        {"db.example\n5433\nhr\nsecret\n", false},
        {"db.example\n5433\nhr\nsecret\nhrdb\nextra\n", false},
        {"db.example\n5433\nhr\nsec;Data Source=x\nhrdb\n", false},
    };
    for (const Case &c : cases) {
        TinyHttp http(c.body);
        TDBConfiger cfgr;
        cfgr.ProviderIdx = TDBConfiger::DipProvider;
        cfgr.DipUrl = http.url();
        // A space, an ampersand, an equals sign and a plus sign in the user test the query
        // encoding.
        cfgr.DipUser = QStringLiteral("张 三&x=1+2");
        const QString s = cfgr.ConnectionString();
        EXPECT_EQ(s.isEmpty(), !c.composes) << c.body.constData();
        if (c.composes) {
            EXPECT_EQ(s, TDBConfiger::DipConnectionString(QStringLiteral("db.example"), QStringLiteral("hr"),
                                                          QStringLiteral("secret"), QStringLiteral("hrdb")));
            // A good reply also registers the reply's host and port as a server alias.
            EXPECT_EQ(TIniFile(cfg).ReadString(QStringLiteral("alias"), QStringLiteral("db.example")),
                      QStringLiteral("DBMSSOCN,db.example,5433"));
        }
        // The user travels encoded and comes back whole.
        const QByteArray line = http.requestLine();
        // The user must appear percent-encoded and be followed by the space that ends the request
        // target.
        EXPECT_TRUE(line.contains("user=%E5%BC%A0%20%E4%B8%89%26x%3D1%2B2 ")) << line.constData();
        // Rebuilds a URL from the request target, so QUrlQuery can decode the user back.
        const QUrl sent(QStringLiteral("http://h") + QString::fromLatin1(line.split(' ').value(1)));
        EXPECT_EQ(QUrlQuery(sent).queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded), QStringLiteral("张 三&x=1+2"))
            << line.constData();
    }
    // Malformed replies give an empty string without any message.
    EXPECT_TRUE(msgs.entries.isEmpty());
}

TEST_F(ConfigFixture, RemoteServiceUnreachableOrSilent)
{
    const QString unreachable = [] {
        // The server is destroyed when the lambda returns, so its port refuses connections.
        QTcpServer s;
        s.listen(QHostAddress::LocalHost);
        return QStringLiteral("http://127.0.0.1:%1/dip").arg(s.serverPort());
    }();
    TinyHttp silent("", true);
    // 300 ms keeps the wait on the silent server short.
    TDBConfiger::SetDipTimeout(300);
    // A refused port, a server that never answers, a non-HTTP scheme and an empty URL.
    for (const QString &url : {unreachable, silent.url(), QStringLiteral("ftp://x/y"), QString()}) {
        msgs.clear();
        TDBConfiger c;
        c.ProviderIdx = TDBConfiger::DipProvider;
        c.DipUrl = url;
        EXPECT_TRUE(c.ConnectionString().isEmpty());
        // Each failure reports exactly one message, with this text.
        EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n无法获得DIP连接信息,请检查网络是否畅通.\t")}) << url.toStdString();
    }
}

// Stored settings open a database on each engine; on the server the port comes from the alias.
class DBConfigConnectTest : public EngineTest {};

TEST_P(DBConfigConnectTest, SavedSettingsConnect)
{
    const QString cfg = tmp.filePath(QStringLiteral("cfg.ini"));
    SetCfgIniPath(cfg);
    TDBConfiger c;
    if (isPg()) {
        const QString test = Session.ConnectionString();
        const QString ds = TDatabase::ConnStrValue(test, QStringLiteral("Data Source"));
        // The test session's Data Source has the form "host,port". Only the host goes into
        // MssqlServer.
        const QString host = ds.section(QLatin1Char(','), 0, 0);
        c.ProviderIdx = TDBConfiger::MsSqlProvider;
        c.MssqlServer = host;   // no port in the string: the alias written by SaveSettings pins it
        c.MssqlPort = ds.section(QLatin1Char(','), 1, 1).toInt();
        c.MssqlDb = TDatabase::ConnStrValue(test, QStringLiteral("Initial Catalog"));
        c.MssqlUser = TDatabase::ConnStrValue(test, QStringLiteral("User ID"));
        c.MssqlPw = TDatabase::ConnStrValue(test, QStringLiteral("Password"));
        ASSERT_TRUE(c.SaveSettings());
        // The composed string carries only the host. The port reaches the connection through the
        // saved alias.
        EXPECT_EQ(TDatabase::ConnStrValue(c.ConnectionString(), QStringLiteral("Data Source")), host);
    } else {
        c.ProviderIdx = TDBConfiger::JetProvider;
        c.DefaultCon = false;
        // On the file engine, the Jet provider settings point at the test session's database file.
        c.JetFile = Session.SqliteFile();
        ASSERT_TRUE(c.SaveSettings());
    }
    // A fresh TDBConfiger reads everything back from the saved file.
    const QString conn = TDBConfiger().ConnectionString();
    EXPECT_TRUE(Session.Connect(conn)) << msgs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Session.IsSqlServer(), isPg());
    EXPECT_EQ(VarToStr(Session.SelectValue(QStringLiteral("select LoginId from operator"))), QStringLiteral("sa"));
    // No fixture restores the path here, so the test resets it itself.
    SetCfgIniPath(QString());
}

INSTANTIATE_ENGINES(DBConfigConnectTest);
