#pragma once
// Job openings ("招聘项目"): a post to fill, its requirements, channel, requesting department,
// head count and dates. No employee in them, so the list has no department limit. An opening
// that interview records name is not deleted.
#include "data/records/ModuleSet.h"

struct RZpjob {
    int Id = 0;              // 0: not stored yet
    QString JobName;         // required
    QString Requirement;     // required
    QString InviteWay;
    QString ForDept;         // free text, not a department of the tree
    int Amount = 0;
    QVariant Confirmday, Beginday, Enday;
    QString Notes;
};

class TZpjobWhere : public TModuleWhere {
    Q_OBJECT
public:
    explicit TZpjobWhere(QObject *parent = nullptr);
    TField *IdFld, *JobNameFld, *RequirementFld, *InviteWayFld, *ForDeptFld, *Amount1Fld, *Amount2Fld, *Confirmday1Fld,
        *Confirmday2Fld, *Beginday1Fld, *Beginday2Fld, *Enday1Fld, *Enday2Fld, *NotesFld;
};

class TZpjobSet : public TModuleSet<RZpjob> {
public:
    explicit TZpjobSet(QObject *parent = nullptr);
    static TModuleDef<RZpjob> Def();

    static constexpr int ListGroup = 26, LayoutKey = 19;
    static constexpr int SaveRight = 36, DeleteRight = 35;

    static bool StoreJob(RZpjob &r) { return StoreRecord<TZpjobSet>(r); }
    // A new opening: one person wanted, today's three dates.
    static RZpjob NewJob();
    static QString InviteWays();
};
