#pragma once
// Connection settings of this workstation: kept in cfg.ini [db], they give the connection
// string that start-up tries. Three providers: a database server (PostgreSQL here), a database
// file (SQLite here; the stored strings keep their original form), and a server whose data a
// remote connection-information service hands out.
//
// Server aliases pin the port of a named server. They live in the [alias] section of cfg.ini
// ("<server>=DBMSSOCN,<server>,<port>"); creating a TDBConfiger installs the session's
// resolver that turns a "Data Source" name into host and port through them.
#include <QString>

class TIniFile;

class TDBConfiger {
public:
    enum Provider { MsSqlProvider = 0, JetProvider = 1, DipProvider = 2 };

    // Opens cfg.ini (CfgIniPath()) and loads every setting; scrambled ones are unscrambled.
    TDBConfiger();
    ~TDBConfiger();
    TDBConfiger(const TDBConfiger &) = delete;
    TDBConfiger &operator=(const TDBConfiger &) = delete;

    int ProviderIdx = MsSqlProvider;
    bool DefaultCon = true;          // provider 1: use the default database next to the program
    QString MssqlServer;
    // The server engine listens on 5432 unless told otherwise (1433 is another server
    // product's port and only ever gave "connection refused" here).
    static constexpr int DefaultServerPort = 5432;
    int MssqlPort = DefaultServerPort;
    QString MssqlDb;
    QString MssqlUser;
    QString MssqlPw;
    bool SmartConnection = false;    // not stored: saving with it set removes the server alias
    QString JetFile;
    QString JetUser;                 // kept for the dialog; no connection string uses it
    QString JetPw;
    QString DipUrl;
    QString DipUser;

    // The string to try now: the default database (created on first use), the remote service's
    // answer, or the stored composed string. May be empty.
    QString ConnectionString();
    // Empty when the settings can be stored; otherwise the reason. Values end up in a
    // line-oriented file and in "key=value;" connection strings, so line breaks and, in the
    // values that enter a connection string, semicolons cannot be kept.
    QString Validate(QString *field = nullptr) const;
    // Writes every setting to [db], then the composed string. False (ErrorString()) when the
    // settings are not valid or cfg.ini cannot be written; nothing is stored then.
    bool SaveSettings();
    QString ErrorString() const { return m_error; }
    // Writes, or with remove deletes, the alias of a server. Silently does nothing when the
    // alias store cannot be written.
    static void RegisterServerAlias(const QString &server, const QString &port, bool remove);

    // The composed strings, byte for byte as stored installations expect them.
    static QString DefaultJetConnectionString(const QString &file);
    static QString JetConnectionString(const QString &password, const QString &file);
    static QString MssqlConnectionString(const QString &user, const QString &password, const QString &database,
                                         const QString &server);
    static QString DipConnectionString(const QString &server, const QString &user, const QString &password,
                                       const QString &database);
    // The remote service: on five lines registers the alias and returns the composed string;
    // any other answer gives ""; an unreachable service shows its message and gives "".
    QString DipConnection();

    // The default database file (the program's name with ".mdb"); tests point it elsewhere.
    static QString DefaultDatabaseFile();
    static void SetDefaultDatabaseFile(const QString &file);
    // Time-out of the remote request.
    static void SetDipTimeout(int ms);
    // Installs the session's "Data Source" resolver over the alias store (idempotent).
    static void InstallAliasResolver();

    static const char *const WorkstationId;

private:
    QString composed() const;
    TIniFile *m_ini;
    QString m_error;
};
