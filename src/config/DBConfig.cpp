/*
 * Loads this workstation's connection settings from the [db] section of cfg.ini through one
 * TIniFile held for the object's life, turns them into provider connection strings, and saves them
 * back. ConnectionString picks the string to try: a default database file created on first use, a
 * fresh answer from the remote service, or the composed string that SaveSettings last stored.
 * Passwords, the database file name and the composed string are stored scrambled; the other values
 * are stored as plain text. Server aliases live in the [alias] section of the same file:
 * RegisterServerAlias writes them and resolveAlias reads them back. The constructor installs
 * resolveAlias as the database layer's "Data Source" resolver, once per process.
 */
#include "DBConfig.h"

#include "DipClient.h"
#include "IniFile.h"
#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"

#include <QStringList>

// Appended verbatim after the substitution in MssqlConnectionString, so it is never subject to
// %-placeholder replacement.
const char *const TDBConfiger::WorkstationId = "ORGBOOK";

namespace {
const QString Db = QStringLiteral("db");
const QString AliasSection = QStringLiteral("alias");
const QString AliasLibrary = QStringLiteral("DBMSSOCN");
QString g_defaultFile;
// Process-wide: SetDipTimeout changes it for every TDBConfiger, and each DipConnection call reads
// it at request time.
int g_dipTimeout = TDipClient::DefaultTimeoutMs;
// Set once InstallAliasResolver has run, so later TDBConfiger objects do not install the resolver
// again.
bool g_resolverInstalled = false;

// Scramble is applied to the raw file bytes before they are decoded from the code page. This
// mirrors writeScrambled, which encodes first and scrambles last.
QString readScrambled(const TIniFile &ini, const QString &key)
{
    return FromAnsi(Scramble(ini.ReadBytes(Db, key)));
}

// False when the scrambled bytes contain CR, LF or NUL, which WriteBytes refuses; SaveSettings
// turns that into its "cannot be saved" error.
bool writeScrambled(TIniFile &ini, const QString &key, const QString &value)
{
    return ini.WriteBytes(Db, key, Scramble(ToAnsi(value)));
}

// True for any control character below 0x20 except tab, not only CR and LF: a string holding
// character 0x01 counts, but "a<tab>b" does not.
bool hasLineBreak(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 && c != u'\t')
            return true;
    return false;
}

// "DBMSSOCN,host,port" (or "DBMSSOCN,host") from the alias store.
TServerAddress resolveAlias(const QString &dataSource)
{
    // Returned as constructed when the name is blank or the stored entry is not in the expected
    // form.
    TServerAddress addr;
    if (dataSource.trimmed().isEmpty())
        return addr;
    // A fresh TIniFile reads the file from disk on every call, so aliases written since start-up,
    // by any object, are seen.
    TIniFile ini(CfgIniPath());
    const QString value = ini.ReadString(AliasSection, dataSource.trimmed());
    const QStringList parts = value.split(QLatin1Char(','));
    // The library tag is compared case-insensitively. "dbmssocn,db1" gives host db1 with the port
    // left as constructed; "TCP,db1" and a bare "db1" give no address.
    if (parts.size() < 2 || parts[0].trimmed().compare(AliasLibrary, Qt::CaseInsensitive) != 0)
        return addr;
    addr.host = parts[1].trimmed();
    if (parts.size() > 2) {
        bool ok = false;
        const int port = parts[2].trimmed().toInt(&ok);
        // "5433" is taken. "0", "70000" and "abc" leave the port as constructed while the host is
        // still set.
        if (ok && port > 0 && port < 65536)
            addr.port = port;
    }
    return addr;
}
}

TDBConfiger::TDBConfiger() : m_ini(new TIniFile(CfgIniPath()))
{
    // Installed before any setting is read, so the resolver is in place even when loading goes no
    // further.
    InstallAliasResolver();
    const TIniFile &ini = *m_ini;
    // Clamped to the three providers: a stored 7 becomes 2 (remote service), and -1 becomes 0.
    ProviderIdx = qBound(0, ini.ReadInteger(Db, QStringLiteral("providerIdx"), 0), 2);
    DefaultCon = ini.ReadBool(Db, QStringLiteral("defaultCon"), true);
    MssqlServer = ini.ReadString(Db, QStringLiteral("mssqlServer"));
    // A missing or non-numeric value gives DefaultServerPort.
    MssqlPort = ini.ReadInteger(Db, QStringLiteral("mssqlPort"), DefaultServerPort);
    MssqlDb = ini.ReadString(Db, QStringLiteral("mssqlDb"));
    MssqlUser = ini.ReadString(Db, QStringLiteral("mssqlUser"));
    MssqlPw = readScrambled(ini, QStringLiteral("mssqlPw"));
    JetFile = readScrambled(ini, QStringLiteral("jetfile"));
    JetUser = ini.ReadString(Db, QStringLiteral("jetUser"));
    JetPw = readScrambled(ini, QStringLiteral("jetPw"));
    DipUrl = ini.ReadString(Db, QStringLiteral("dipUrl"));
    DipUser = ini.ReadString(Db, QStringLiteral("dipUser"));
}

// The TIniFile destructor writes any pending changes. After a failed save, DiscardChanges has
// already emptied them, so nothing is written here.
TDBConfiger::~TDBConfiger() { delete m_ini; }

void TDBConfiger::InstallAliasResolver()
{
    if (g_resolverInstalled)
        return;
    TDatabase::SetAliasResolver(resolveAlias);
    g_resolverInstalled = true;
}

// An empty override means DefaultDatabasePath(); calling SetDefaultDatabaseFile with an empty
// string goes back to it.
QString TDBConfiger::DefaultDatabaseFile() { return g_defaultFile.isEmpty() ? DefaultDatabasePath() : g_defaultFile; }

void TDBConfiger::SetDefaultDatabaseFile(const QString &file) { g_defaultFile = file; }

void TDBConfiger::SetDipTimeout(int ms) { g_dipTimeout = ms; }

QString TDBConfiger::DefaultJetConnectionString(const QString &file)
{
    // Only the file goes through .arg; the password part is concatenated afterwards, so a '%' in
    // the file name cannot reach it.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Jet OLEDB:Database Password=")
        .arg(file) + QStringLiteral("pinecone") + QStringLiteral(";Persist Security Info=True");
}

QString TDBConfiger::JetConnectionString(const QString &password, const QString &file)
{
    // The two-argument arg substitutes in a single pass, so a password such as "%2" stays literal
    // and is not replaced by the file.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Mode = ReadWrite;Jet OLEDB:Database Password=%1;"
                          "Data Source=%2;Persist Security Info=True")
        .arg(password, file);
}

QString TDBConfiger::MssqlConnectionString(const QString &user, const QString &password, const QString &database,
                                           const QString &server)
{
    // The four values are substituted in one pass, as in JetConnectionString; a '%1' typed into
    // the password stays literal.
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=%1;Password=%2;Initial Catalog=%3;"
                          "Data Source=%4;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"
                          "Workstation ID=")
        .arg(user, password, database, server)
        + QLatin1String(WorkstationId)
        + QStringLiteral(";Use Encryption for Data=False;Tag with column collation when possible=False");
}

QString TDBConfiger::DipConnectionString(const QString &server, const QString &user, const QString &password,
                                         const QString &database)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;User ID=%2;Password=%3;Initial Catalog=%4;"
                          "Persist Security Info=True")
        .arg(server, user, password, database);
}

QString TDBConfiger::ConnectionString()
{
    // Only the default-file case is decided from live fields. The server provider, and the file
    // provider without the default, use the stored string.
    if (ProviderIdx == JetProvider && DefaultCon) {
        const QString file = DefaultDatabaseFile();
        // A fresh installation starts on its own database: create it with the shipped rows.
        QString err;
        // A failure is only reported; the string is still returned, so the caller's connection
        // attempt is what fails.
        if (!EnsureDatabaseFile(file, &err))
            InfoMessage(err);
        return DefaultJetConnectionString(file);
    }
    if (ProviderIdx == DipProvider)
        return DipConnection();
    // Edits to the fields take effect here only after SaveSettings has stored a new composed
    // string.
    return readScrambled(*m_ini, QStringLiteral("ConnStr"));
}

QString TDBConfiger::DipConnection()
{
    QStringList lines;
    QString error;
    // The client's own error text is dropped in favour of a fixed network message.
    if (!TDipClient::Fetch(DipUrl, DipUser, &lines, &error, g_dipTimeout)) {
        InfoMessage(QStringLiteral("无法获得DIP连接信息,请检查网络是否畅通."));
        return QString();
    }
    // Exactly five lines: server, port, login, password, database. For example,
    // "srv\n5433\nsa\npw\nhr\n" splits into five lines, because SplitLines drops the final line
    // end.
    if (lines.size() != 5)
        return QString();
    // The answer comes from the network: a value that would break the "key=value;" string
    // (or smuggle in keys of its own) makes the answer unusable.
    for (const QString &l : lines)
        if (l.contains(QLatin1Char(';')) || hasLineBreak(l))
            return QString();
    // The port goes only into the alias (srv=DBMSSOCN,srv,5433). The connection string carries
    // just the server name, which the installed resolver maps back to host and port.
    RegisterServerAlias(lines[0], lines[1], false);
    return DipConnectionString(lines[0], lines[2], lines[3], lines[4]);
}

QString TDBConfiger::Validate(QString *field) const
{
    // name is the key used both in cfg.ini and by the dialog's controlOf/labelOf; inConnStr marks
    // values that enter a "key=value;" connection string.
    struct Item { const char *name; const QString *value; bool inConnStr; };
    const Item items[] = {
        {"mssqlServer", &MssqlServer, true}, {"mssqlDb", &MssqlDb, true},   {"mssqlUser", &MssqlUser, true},
        {"mssqlPw", &MssqlPw, true},         {"jetfile", &JetFile, true},   {"jetUser", &JetUser, false},
        {"jetPw", &JetPw, true},             {"dipUrl", &DipUrl, false},    {"dipUser", &DipUser, false},
    };
    // The first failing item in table order is reported. For each value, control characters are
    // checked before semicolons.
    for (const Item &it : items) {
        QString why;
        if (hasLineBreak(*it.value))
            why = QStringLiteral("不能含有换行等控制字符.");
        else if (it.inConnStr && it.value->contains(QLatin1Char(';')))
            why = QStringLiteral("不能含有分号(;).");
        if (!why.isEmpty()) {
            if (field)
                *field = QLatin1String(it.name);
            return why;
        }
    }
    // Checked only after the table, so a server name with both ';' and '=' reports the semicolon.
    if (MssqlServer.contains(QLatin1Char('=')) || MssqlServer.trimmed().startsWith(QLatin1Char('['))) {
        if (field)
            *field = QStringLiteral("mssqlServer");
        return QStringLiteral("不能含有 '=' 或以 '[' 开头.");
    }
    return QString();
}

QString TDBConfiger::composed() const
{
    // The remote-service provider has no stored string: its composed value is an empty QString,
    // fetched afresh at each ConnectionString call instead.
    switch (ProviderIdx) {
    case MsSqlProvider: return MssqlConnectionString(MssqlUser, MssqlPw, MssqlDb, MssqlServer);
    case JetProvider: return JetConnectionString(JetPw, JetFile);
    default: return QString();
    }
}

bool TDBConfiger::SaveSettings()
{
    // Validated again here, even after the dialog's check, because SaveSettings is public and may
    // be called without the dialog.
    m_error = Validate();
    if (!m_error.isEmpty())
        return false;
    TIniFile &ini = *m_ini;
    // Every value must be storable, or nothing is saved: a value the file cannot hold (a
    // scrambled password byte that would end the line) must not leave the old one in place
    // behind a report of success.
    bool ok = true;
    ok &= ini.WriteString(Db, QStringLiteral("mssqlServer"), MssqlServer);
    ok &= ini.WriteInteger(Db, QStringLiteral("mssqlPort"), MssqlPort);
    ok &= ini.WriteString(Db, QStringLiteral("mssqlDb"), MssqlDb);
    ok &= ini.WriteString(Db, QStringLiteral("mssqlUser"), MssqlUser);
    ok &= writeScrambled(ini, QStringLiteral("mssqlPw"), MssqlPw);
    ok &= writeScrambled(ini, QStringLiteral("jetfile"), JetFile);
    ok &= ini.WriteString(Db, QStringLiteral("jetUser"), JetUser);
    ok &= writeScrambled(ini, QStringLiteral("jetPw"), JetPw);
    ok &= ini.WriteString(Db, QStringLiteral("dipUrl"), DipUrl);
    ok &= ini.WriteString(Db, QStringLiteral("dipUser"), DipUser);
    ok &= ini.WriteInteger(Db, QStringLiteral("providerIdx"), ProviderIdx);
    ok &= ini.WriteBool(Db, QStringLiteral("defaultCon"), DefaultCon);
    // Composed from the same fields just written, so the stored string always matches the stored
    // parts.
    ok &= writeScrambled(ini, QStringLiteral("ConnStr"), composed());
    if (!ok) {
        // DiscardChanges reloads from disk, so the refused values vanish from m_ini too, and its
        // destructor has nothing left to write.
        ini.DiscardChanges();
        m_error = QStringLiteral("设置中含有不能保存的字符(如制表符),请修改后再保存.");
        return false;
    }
    // UpdateFile re-reads the file and replays these changes onto it, so aliases written meanwhile
    // by RegisterServerAlias survive.
    if (!ini.UpdateFile()) {
        ini.DiscardChanges();
        m_error = ini.ErrorString();
        return false;
    }
    // Runs only after the file is saved. With SmartConnection set, the alias is deleted; otherwise
    // server "db1" with port 5433 gives [alias] db1=DBMSSOCN,db1,5433.
    if (ProviderIdx == MsSqlProvider)
        RegisterServerAlias(MssqlServer, QString::number(MssqlPort), SmartConnection);
    return true;
}

void TDBConfiger::RegisterServerAlias(const QString &server, const QString &port, bool remove)
{
    // The key is the trimmed name, while the value keeps the server as given; resolveAlias trims
    // the host when reading.
    const QString name = server.trimmed();
    if (name.isEmpty())
        return;
    // A separate TIniFile whose only change is this alias. Because UpdateFile replays its own
    // changes onto the current file, it leaves m_ini's [db] values alone.
    TIniFile ini(CfgIniPath());
    if (remove) {
        ini.DeleteKey(AliasSection, name);
    } else {
        // An empty port writes "DBMSSOCN,<server>", which resolveAlias reads as a host with no
        // port.
        const QString target = port.isEmpty() ? server : QStringLiteral("%1,%2").arg(server, port);
        // A server name holding CR or LF is refused here, and the function returns with nothing
        // pending to write.
        if (!ini.WriteString(AliasSection, name, QStringLiteral("DBMSSOCN,%1").arg(target)))
            return;
    }
    ini.UpdateFile();   // a store that cannot be written keeps the old alias, as designed
}
