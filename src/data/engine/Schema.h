#pragma once
// The versioned schema of the system's database: creation with the shipped rows, the version
// check at connect, and in-place upgrades of older databases.
#include <QString>
#include <QStringList>
#include <functional>

class TDatabase;

class TSchema {
public:
    static int CurrentVersion();
    // The statements that take a database from version-1 to version (neutral type words).
    using TUpgradeScript = std::function<QString(int version)>;
    // Called by the session right after opening: creates the schema in an empty database,
    // upgrades an older one in one transaction, refuses a database of another kind or a newer
    // version (EDatabaseError, nothing changed).
    static void Prepare(TDatabase &db);
    // The same against a given program version and upgrade steps.
    static void Prepare(TDatabase &db, int currentVersion, const TUpgradeScript &script);
    // Runs the steps from+1 .. to and records version `to`, all in one transaction.
    static void Upgrade(TDatabase &db, int from, int to, const TUpgradeScript &script);
    // The shipped upgrade step: "upgrade_<v>.sqlite.sql" / "upgrade_<v>.pg.sql" for the
    // connected engine when present, otherwise "upgrade_<v>.sql".
    static QString ShippedUpgrade(TDatabase &db, int version);
    // The shipped `create table` script in neutral type words (the dialect maps them).
    static QString TablesScript();
    // Creates every table, the engine functions and the shipped rows in one transaction.
    static void Create(TDatabase &db);
    // Stored version; 0 when the version table is missing.
    static int StoredVersion(TDatabase &db);
    // The statements of a script (split at ";" outside quotes and $$ bodies; comments dropped).
    static QStringList SplitStatements(const QString &script);
    // Names of the user tables of the connected database (lower case).
    static QStringList TableNames(TDatabase &db);
    // The index of a salary table (gz_accoutable<n>) on MonthempId, which every sheet, history
    // and total joins on; created with the table, and for older tables by the upgrade to 3.
    static QString SalaryTableIndexSql(const QString &table);
    // Is this the name of a salary table (gz_accoutable<n>, any case)?
    static bool IsSalaryTable(const QString &table);
    // The indexes of the fixed tables on the columns the lookups and joins use (the employee
    // of every sub-record, the month and employee of a salary row); made with a new database,
    // and in older ones by the upgrade to 8.
    static QStringList LookupIndexSql();
private:
    static void prepareUnlocked(TDatabase &db, int currentVersion, const TUpgradeScript &script);
};

// The default embedded database: the program's file name with ".mdb" next to the program, or
// the same name in the user's data folder when the program's folder is not writable.
// programFile defaults to the running program.
QString DefaultDatabasePath(const QString &programFile = QString());
// The connection string that opens a database file (the stored default-database form).
QString DefaultConnectionString(const QString &file);
// Creates the file with schema and shipped rows. Refuses (false + message) an existing file.
bool CreateDatabaseFile(const QString &file, QString *error);
// Creates the default database when it does not exist yet; an existing file is left as it is.
bool EnsureDatabaseFile(const QString &file, QString *error);
