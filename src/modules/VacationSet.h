#pragma once
// Leave taken by employees. The number of days is not stored: the list computes it in the
// database from the first and last day, the same on both engines.
#include "data/records/ModuleSet.h"

struct RVacation {
    int Id = 0;              // 0: not stored yet
    int EmpId = 0;
    QString EmpCode;
    QString EmpName;
    QVariant Appdate;
    QString Typ;
    QVariant Bgndate;
    QVariant Endate;
    QString Sanctionman;
    QString Remarks;
    QVariant Termdate;       // null while the leave is open
};

class TVacationWhere : public TModuleWhere {
    Q_OBJECT
public:
    explicit TVacationWhere(QObject *parent = nullptr);
    TField *IdFld, *EmpIdFld, *EmpCodeFld, *EmpNameFld, *TypFld, *Bgndate1Fld, *Bgndate2Fld, *Endate1Fld, *Endate2Fld,
        *SanctionmanFld, *RemarksFld;
};

class TVacationSet : public TModuleSet<RVacation> {
public:
    explicit TVacationSet(QObject *parent = nullptr);
    static TModuleDef<RVacation> Def();

    static constexpr int ListGroup = 7, RecordGroup = 12, LayoutKey = 6, ProfileLayoutKey = 34;
    static constexpr int SaveRight = 25, DeleteRight = 26;
    static constexpr int TypeList = 15, ApproverList = 9;

    // Refuses a leave that ends before it begins (EConvertError with the message), then writes.
    bool Store() override;
    // The message for a leave whose last day is before its first; empty when the days are fine.
    static QString DatesProblem(const QVariant &bgndate, const QVariant &endate);

    static bool StoreVacation(RVacation &r) { return StoreRecord<TVacationSet>(r); }
    static bool DeleteVacation(const RVacation &r) { return DeleteRecord<TVacationSet>(r); }
    static bool Fetch(int key, int direction, RVacation &r) { return FetchNear<TVacationSet>(key, direction, r); }
};
