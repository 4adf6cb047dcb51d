#pragma once
// Transfers of employees between departments and duties. After every save or delete of a
// transfer the employee's current department, duty and duty date are those of the transfer
// that is then the latest (by move date, then key), in the same transaction.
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

    // Writes the current row and puts the employee where the latest transfer (by move date,
    // then key) led; all or nothing. An employee without an employment row gets no transfer
    // ("更新empjoin失败, 没有返回成功的标志.").
    bool Store() override;
    // Deletes the current row; the employee then follows the transfer that is now the latest
    // (none left: he stays where he is).
    bool Delete() override;

    static bool StoreTransfer(RPostmove &r) { return StoreRecord<TPostmoveSet>(r); }
    static bool DeleteTransfer(const RPostmove &r) { return DeleteRecord<TPostmoveSet>(r); }
    static bool Fetch(int key, int direction, RPostmove &r) { return FetchNear<TPostmoveSet>(key, direction, r); }

    // A new transfer of the employee, moving from the employee's present department and duty.
    static RPostmove NewTransfer(int empId, const QString &code, const QString &name);

private:
    // Sets the employee's department, duty and duty date from his latest transfer; `required`:
    // his employment row must be there.
    static void FollowLatest(int empId, bool required);
};
