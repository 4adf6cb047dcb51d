#pragma once
// The versioned schema of the system's database: creation with the shipped rows, the version
// check at connect, and in-place upgrades of older databases.
#include <QString>
#include <QStringList>

class TDatabase;

class TSchema {
public:
    static int CurrentVersion();
    // Called by the session right after opening: creates the schema in an empty database,
    // upgrades an older one in one transaction, refuses a database of another kind or a newer
    // version (EDatabaseError, nothing changed).
    static void Prepare(TDatabase &db);
    // Creates every table, the engine functions and the shipped rows in one transaction.
    static void Create(TDatabase &db);
    // Stored version; 0 when the version table is missing.
    static int StoredVersion(TDatabase &db);
    // The statements of a script (split at ";" outside quotes and $$ bodies; comments dropped).
    static QStringList SplitStatements(const QString &script);
    // Names of the user tables of the connected database (lower case).
    static QStringList TableNames(TDatabase &db);
};

// The default embedded database: "<program>.mdb" next to the program, or in the user's data
// folder when the program's folder is not writable.
QString DefaultDatabasePath();
// The connection string that opens a database file (the stored default-database form).
QString DefaultConnectionString(const QString &file);
// Creates the file with schema and shipped rows. Refuses (false + message) an existing file.
bool CreateDatabaseFile(const QString &file, QString *error);
// Creates the default database when it does not exist yet; an existing file is left as it is.
bool EnsureDatabaseFile(const QString &file, QString *error);
