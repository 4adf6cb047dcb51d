#pragma once
// Leaving and re-entry: an employee leaves by getting an empjout row that employee.JoutId
// points to, and comes back by getting an empback row for that leaving (JoutId null again).
// TEmpbackSet lists the leavings with their re-entries; its class operations write both
// tables, each change in one transaction that commits only when every statement touched
// exactly one row.
#include "data/records/CustomWhere.h"
#include "data/records/ModuleSet.h"
#include "personnel/EmpRecords.h"

#include <functional>

class TDeptIdField;
class TEmpbackSet;

// What the leave editor calls to save, undo and move; an absent handler means the class
// operation (the editor opened from the employee list or the profile).
struct TEmpbackHandlers {
    std::function<bool(REmpback &)> LeaveSaved, BackSaved, BackUndone, LeaveUndone, Prior, Next;
    // All six, bound to a list's set.
    static TEmpbackHandlers Of(TEmpbackSet &set);
};

// Criteria of the re-entry list.
class TEmpbackWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TEmpbackWhere(QObject *parent = nullptr);
    TField *BackDate1Fld, *BackDate2Fld, *BackmanFld, *BackmarksFld;
};

class TEmpbackSet : public TModuleSet<REmpback> {
    Q_OBJECT
public:
    // Rights of the leave and re-entry operations.
    static constexpr int SaveRight = 22;     // "离职增加,修改权限"
    static constexpr int UndoRight = 23;     // "离职记录删除"

    TEmpbackSet();
    static TTableDef Table();
    static const QString ListSql;

    // WHERE text of the criteria (dates, approver, description, the operator's departments).
    static QString WhereText(TEmpbackWhere &w);
    int Search(TEmpbackWhere &w);

    void ReadRecord(REmpback &r) const override;
    void WriteRecord(const REmpback &r) override;

    // ---- row handlers for the editor: the database first, then the rows in memory -----------
    bool LeaveSaved(REmpback &r);
    bool BackSaved(REmpback &r);
    bool BackUndone(REmpback &r);
    bool LeaveUndone(REmpback &r);
    bool PriorRow(REmpback &r) { return Prior(r); }
    bool NextRow(REmpback &r) { return Next(r); }

    // ---- class operations (rights 22 for saves, 23 for undos; a refusal aborts the action) --
    // New leaving (Id 0): empjout row under max+1 and the employee pointed to it, only while
    // the employee is in service. Existing leaving: its empjout row is updated.
    static bool SaveLeave(REmpback &r);
    // Removes the leaving in force and puts the employee back in service.
    static bool UndoLeave(const REmpback &r);
    // New re-entry (JoutId < 1): empback row for the leaving and the employee in service, only
    // while that leaving is the one in force. Existing re-entry: its row is updated.
    static bool SaveBack(REmpback &r);
    // Removes the re-entry and makes its leaving the one in force again; refused for a leaving
    // without re-entry and while the employee has left again.
    static bool UndoBack(REmpback &r);
    // False (with a message naming the date) while the employee has a leaving in force.
    static bool CanUndoBack(const REmpback &r);
    // Mode 0 the leaving with that id, 1 the next higher id, 2 the next lower one; only
    // leavings of employees within the operator's departments (as every save and undo).
    static bool FetchLeaving(int id, int mode, REmpback &r);
    // A new leaving for an employee in service: his file number, name, department, post and
    // join date; no leaving date yet. False when there is no such employee.
    static bool NewLeaving(int empId, REmpback &r);
    // The record as a leaving without re-entry (after the re-entry was undone).
    static void ClearBack(REmpback &r);

    TField *IdFld, *EmpIdFld, *EmpCodeFld, *EmpNameFld, *OutDutydateFld, *OutDutyFld, *DisdateFld,
        *DistypeFld, *DismanFld, *DismarksFld, *JoutIdFld, *BackdateFld, *BackDutyFld, *BackmanFld,
        *BackmarksFld;
    TField *OutDeptIdFld, *OutDeptNameFld, *OutDeptPathFld, *BackDeptIdFld, *BackDeptNameFld, *BackDeptPathFld;

private:
    bool locateRow(int id) { return LocateKey(QStringLiteral("Id"), id); }
    // Writes the record into its row (appended when absent) and posts it.
    void putRow(REmpback &r);
};

// " and (<column> like 'code%' or ...)" for an operator limited to some departments, else "".
QString DeptLimitCriteria(const QString &column);
