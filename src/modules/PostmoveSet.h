#pragma once
// Transfers of employees between departments and duties. Saving the employee's latest
// transfer also sets the employee's current department, duty and duty date, in the same
// transaction.
#include "data/records/ModuleSet.h"

struct RPostmove {
    int Id = 0;              // 0: not stored yet
    int EmpId = 0;
    QString EmpCode;
    QString EmpName;
    QVariant MoveDate;
    QString DeptId1, DeptId2;       // department codes before and after the move
    QString DeptName1, DeptName2;   // their full names (paths) as they were then
    QString Duty1, Duty2;
    QString Sanctionman;
    QString MoveReason;
    QString MoveNote;
};

class TPostmoveWhere : public TModuleWhere {
    Q_OBJECT
public:
    explicit TPostmoveWhere(QObject *parent = nullptr);
    TField *IdFld, *EmpIdFld, *EmpCodeFld, *EmpNameFld, *MoveTypeFld, *MoveDate1Fld, *MoveDate2Fld, *Dept1Fld,
        *Dept2Fld, *Duty1Fld, *Duty2Fld, *SanctionmanFld, *MoveReasonFld, *MoveNoteFld;
};

class TPostmoveSet : public TModuleSet<RPostmove> {
public:
    explicit TPostmoveSet(QObject *parent = nullptr);
    static TModuleDef<RPostmove> Def();

    static constexpr int ListGroup = 3, RecordGroup = 11, LayoutKey = 1, ProfileLayoutKey = 32;
    static constexpr int SaveRight = 13, DeleteRight = 14;
    static constexpr int DutyList = 2, ReasonList = 10, ApproverList = 9;

    // Writes the current row and, when it is the employee's latest transfer (by move date,
    // then key), moves the employee; all or nothing. An employee without an employment row
    // gets no transfer ("更新empjoin失败, 没有返回成功的标志.").
    bool Store() override;

    static bool StoreTransfer(RPostmove &r) { return StoreRecord<TPostmoveSet>(r); }
    static bool DeleteTransfer(const RPostmove &r) { return DeleteRecord<TPostmoveSet>(r); }
    static bool Fetch(int key, int direction, RPostmove &r) { return FetchNear<TPostmoveSet>(key, direction, r); }

    // A new transfer of the employee, moving from the employee's present department and duty.
    static RPostmove NewTransfer(int empId, const QString &code, const QString &name);
};
