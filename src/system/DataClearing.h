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

    // Leavers' personal data ("清除离职人员个人信息"): for employees whose leaving in force is
    // more than `years` years old (never less than two: wage and contract records are kept two
    // years) the ID, phone, address, religion, blood type and social relation texts, the
    // salary, medical and pension account numbers, the photo, the pictures and the family rows
    // go; name, file number, department, transfers, contracts and salary rows stay. The values
    // of those fields in their history rows are blanked too; the history keeps one "清除" row
    // per employee.
    static constexpr int MinLeaverYears = 2;
    static int LeaversCount(int years);
    // Backs up first (as Clear), then clears in one transaction; returns the backup file and the
    // number of employees cleared in *cleared.
    static QString ClearLeavers(int years, int *cleared, const QString &backupFile = QString());
    // The columns cleared, as "table.column".
    static QStringList LeaverColumns();
};
