#pragma once
// Data clearing ("数据清理"): removes the HR detail records and the payroll months, or all user
// data including employees and departments. Operators, options, pick lists, the company,
// report templates, the backup plan, tool links and the salary account sets stay.
//
// Before anything is deleted a backup of its own ("...-before-clear.bak") is written; when
// that fails nothing is deleted. The deletes run in one transaction. The next exit then skips
// the automatic backup, which would otherwise overwrite today's backup with the emptied data.
#include <QString>
#include <QStringList>

enum TClearScope { csDetails, csAll };

class TDataClearing {
public:
    // The statements after the payroll months, in order.
    static QStringList Statements(TClearScope scope);
    // Where the backup before clearing goes: the backup directory when it is usable, else the
    // database file's folder (embedded engine), else the user's data folder.
    static QString BackupPath();
    // Backs up (to backupFile, or BackupPath() when empty), then clears in one transaction.
    // Returns the backup file. Raises EBackupError (nothing deleted) or EDatabaseError
    // (rolled back).
    static QString Clear(TClearScope scope, const QString &backupFile = QString());
};
