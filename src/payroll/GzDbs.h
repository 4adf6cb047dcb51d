#pragma once
// What every payroll unit shares: all-or-nothing writes, the locked-month guard and the
// words a salary formula may use besides item labels.
#include "data/engine/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

// Runs fn in one transaction (joining an outer one). When fn returns false, or a statement
// inside raises, nothing fn wrote stays: false is returned, errors propagate.
bool AllOrNothing(const std::function<bool()> &fn);
// A statement that must touch exactly one row: true when it did.
bool ExecuteOne(const QString &sql, const TDBParameters &params = {});
// Updates many rows of a table by key in few statements (the file engine: a chunk of rows each;
// the server: all rows loaded at once and one update): rows[i] holds the key and then one value per column; types
// are the columns' neutral type words ("integer", "float", "varchar(50)"), keyType first.
// Returns the number of rows the statements changed.
int UpdateRowsSetwise(const QString &table, const QString &key, const QStringList &columns, const QStringList &types,
                      const std::vector<QVariantList> &rows);
// Locks a table for the rest of the running transaction where the engine needs it (PostgreSQL),
// so that keys read as max+1 stay unique and checks made inside the transaction hold.
void LockTable(const QString &table);

// Inside a transaction: is the month locked now (also by another workstation)? Reads under the
// month table's lock, so that a lock set meanwhile is seen.
bool MonthLockedNow(int year, int month);
// "\r\n对不起, %d年%d月工资数据已锁定.\t\t" as a message box.
void ShowMonthLocked(int year, int month);

// The payroll rights of the current operator as a condition (" and (...)", empty for sa) on
// the month-row department column deptColumn ("me.EmpDeptId"); its parameters go into params.
// sa and an operator flagged for every department see every row, anyone else only the rows of
// the departments listed for him (exact codes).
QString PayrollRightsCondition(const QString &deptColumn, TDBParameters &params);
