#pragma once
// Backup and restore of the connected database, the automatic backup at exit and its settings
// (table backup, one row).
//
// Both directions are careful with the operator's data:
//   backup   writes into a temporary file in the target folder, checks it and only then
//            renames it over the target, so a failed backup leaves the previous file intact;
//   restore  accepts only a backup of this system for the connected engine, first writes a
//            safety copy of the current data beside the chosen file, then replaces the data in
//            one step (the embedded engine's backup API into the live database, or one
//            pg_restore transaction on the server).
// Failures raise EBackupError with the text the operator sees.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class TDatabase;

class EBackupError : public std::runtime_error {
public:
    explicit EBackupError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};

// The backup plans ("备份计划").
enum TBackupPlan { bpNone = 0, bpAtExit = 1, bpMonday = 2, bpFirstOfMonth = 3 };

struct RBackupSettings {
    int TypeId = bpNone;
    QString BackDir;
};

class TBackup {
public:
    // "select * from [backup]" (first row); defaults when the row is missing.
    static RBackupSettings LoadSettings();
    // Checks the directory (CheckDirectory), stores it with the native separator and a closing
    // one; updates the row, or inserts it when it is missing. Raises EBackupError.
    static void SaveSettings(const RBackupSettings &s);
    // "" when the directory is absolute and exists, else the message naming it.
    static QString CheckDirectory(const QString &dir);
    // Native separators, one closing separator.
    static QString NormalizeDirectory(const QString &dir);

    // Whether the plan backs up on that day.
    static bool Due(int plan, const QDate &day);
    // "<dir>bak<yyyymmdd>.bak"
    static QString AutoBackupFile(const QString &dir, const QDate &day);

    // Writes a backup of the connected database to the file (see above).
    static void BackupDatabase(TDatabase &db, const QString &file);
    // The checks a restore file must pass for the connected engine; raises EBackupError.
    static void CheckRestoreFile(TDatabase &db, const QString &file);
    // Checks, writes the safety copy (to safetyCopy, or SafetyCopyPath() when empty), replaces
    // the data. Returns the safety copy's path.
    static QString RestoreDatabase(TDatabase &db, const QString &file, const QString &safetyCopy = QString());
    // Where the safety copy of a restore goes: beside the restored file, stamped with the time.
    static QString SafetyCopyPath(const QString &restoreFile, const QString &tag = QStringLiteral("before-restore"));

    // The exit backup on the session: reads the plan, backs up when due. Errors (a bad
    // directory, a failed backup) are shown with InfoMessage; the exit goes on. Returns the
    // file written, or "" when none was.
    static QString AutoBackup(const QDate &today = QDate::currentDate());
    // After the data were cleared the next exit must not overwrite today's backup with the
    // emptied database.
    static void SkipNextAutoBackup(bool skip = true);
    static bool AutoBackupSkipped();

    // Runs fn; a backup or database error is shown with InfoMessage. True when fn went through.
    static bool Attempt(const std::function<void()> &fn);

    // The PostgreSQL tools (pg_dump, pg_restore); "" when not found.
    static QString FindPgTool(const QString &name);
};
