#pragma once
// Probations ("试用"): the post held on probation, its dates, wage and plan, and the assessment
// at its end. At most one per employee: the employee is the key, and saving a probation for an
// employee who has one replaces it. The employee query reads the same table (TryId).
#include "data/records/ModuleSet.h"
#include "personnel/EmpRecords.h"

inline QString RecordEmpName(const REmpTrial &r) { return r.Name; }

class TTrialWhere : public TModuleWhere {
    Q_OBJECT
public:
    explicit TTrialWhere(QObject *parent = nullptr);
    TField *EmpIdFld, *EmpCodeFld, *EmpNameFld, *TryJobFld, *TryDate1AFld, *TryDate1BFld, *TryDate2AFld, *TryDate2BFld,
        *TryWage1Fld, *TryWage2Fld, *TestDate1Fld, *TestDate2Fld, *TestmanFld;
};

class TTrialSet : public TModuleSet<REmpTrial> {
public:
    explicit TTrialSet(QObject *parent = nullptr);
    static TModuleDef<REmpTrial> Def();

    static constexpr int ListGroup = 37, LayoutKey = 37;
    static constexpr int SaveRight = 50, DeleteRight = 49;
    static constexpr int ApproverList = 9;

    // Writes the employee's probation (update, or insert when there is none); on success the
    // record's TryId is its EmpId. Changes nothing of employee or empjoin.
    static bool StoreTrial(REmpTrial &r) { return StoreRecord<TTrialSet>(r); }
    static bool DeleteTrial(const REmpTrial &r) { return DeleteRecord<TTrialSet>(r); }
    static bool FetchForEmployee(int empId, REmpTrial &r) { return ReadComplete<TTrialSet>(empId, r); }
    static bool Fetch(int key, int direction, REmpTrial &r) { return FetchNear<TTrialSet>(key, direction, r); }
    // A new probation of the employee: both dates today, no assessment, wage 0.
    static REmpTrial NewTrial(int empId, const QString &code, const QString &name);
};
