#pragma once
// Interview records ("面试"): one per applicant (a person of the employee table), naming the
// job applied for, the interview and its review. The person is the key: saving a record for a
// person who has one replaces it.
#include "data/records/ModuleSet.h"

struct RZpapply {
    int Id = 0;              // 0 until stored, then the person's id
    int EmpId = 0;
    QString EmpCode, EmpName;
    int JobId = 0;           // required
    QString JobName;
    QVariant Faceday;
    QString Faceman, FaceContent, FaceResult, Checkman;
    QVariant Checkday;       // null: not reviewed
    QString CheckWords, Notes;
};

class TZpapplyWhere : public TModuleWhere {
    Q_OBJECT
public:
    explicit TZpapplyWhere(QObject *parent = nullptr);
    TField *IdFld, *EmpIdFld, *EmpNameFld, *JobIdFld, *JobNameFld, *Faceday1Fld, *Faceday2Fld, *FacemanFld,
        *FaceContentFld, *FaceResultFld, *CheckmanFld, *Checkday1Fld, *Checkday2Fld, *CheckWordsFld, *NotesFld,
        *JoinedFld;
};

class TZpapplySet : public TModuleSet<RZpapply> {
public:
    explicit TZpapplySet(QObject *parent = nullptr);
    static TModuleDef<RZpapply> Def();

    static constexpr int ListGroup = 27, LayoutKey = 20;
    static constexpr int SaveRight = 37, DeleteRight = 38;
    static constexpr int ApproverList = 9;

    static bool StoreApplication(RZpapply &r) { return StoreRecord<TZpapplySet>(r); }
    static bool DeleteApplication(const RZpapply &r) { return DeleteRecord<TZpapplySet>(r); }
    // The person's interview record; false when there is none.
    static bool FetchForEmployee(int empId, RZpapply &r) { return ReadComplete<TZpapplySet>(empId, r); }
    static bool Fetch(int key, int direction, RZpapply &r) { return FetchNear<TZpapplySet>(key, direction, r); }
};
