#pragma once
// Rewards and penalties of employees, with a possible later revocation (date and reason).
#include "data/records/ModuleSet.h"

struct RReward {
    int Id = 0;              // 0: not stored yet
    int EmpId = 0;
    QString EmpCode;
    QString EmpName;
    QString Title;           // the kind; required
    QString Contents;
    QString Reasons;         // required
    QVariant GrantDate;
    QVariant CancelDate;     // null: not revoked
    QString CancelReason;
    QString SanctionDept;    // the approving department's full name as it was when picked
    QString Sanctionman;
    QString Notes;
};

class TRewardWhere : public TModuleWhere {
    Q_OBJECT
public:
    explicit TRewardWhere(QObject *parent = nullptr);
    TField *IdFld, *EmpIdFld, *EmpCodeFld, *EmpNameFld, *TitleFld, *ContentsFld, *ReasonsFld, *GrantDate1Fld,
        *GrantDate2Fld, *CancelDate1Fld, *CancelDate2Fld, *CancelReasonFld, *SanctionDeptFld, *SanctionmanFld, *NotesFld;
};

class TRewardSet : public TModuleSet<RReward> {
public:
    explicit TRewardSet(QObject *parent = nullptr);
    static TModuleDef<RReward> Def();

    static constexpr int ListGroup = 4, RecordGroup = 13, LayoutKey = 3, ProfileLayoutKey = 33;
    static constexpr int SaveRight = 16, DeleteRight = 17;
    static constexpr int KindList = 11, ApproverList = 9;

    static bool StoreReward(RReward &r) { return StoreRecord<TRewardSet>(r); }
    static bool DeleteReward(const RReward &r) { return DeleteRecord<TRewardSet>(r); }
    static bool Fetch(int key, int direction, RReward &r) { return FetchNear<TRewardSet>(key, direction, r); }
};
