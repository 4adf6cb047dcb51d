#pragma once
// Training providers ("培训机构"): who runs the courses. No employee in them, so the list has no
// department limit. A provider that courses name is not deleted.
#include "data/records/ModuleSet.h"

#include <QList>

struct RTrainOrgan {
    int OrganId = 0;         // 0: not stored yet
    QString Organization;    // required
    QString Organtype;
    QString Tel, Fax, Website, Addr, Linkman, LinkmanTel, LinkmanEmail;
    QString Notes;
};
using RTrainOrgans = QList<RTrainOrgan>;

class TTrainOrganWhere : public TModuleWhere {
    Q_OBJECT
public:
    explicit TTrainOrganWhere(QObject *parent = nullptr);
    TField *OrganizationFld, *OrgantypeFld, *TelFld, *FaxFld, *WebsiteFld, *AddrFld, *LinkmanFld, *LinkmanTelFld,
        *LinkmanEmailFld, *NotesFld;
};

class TTrainOrganSet : public TModuleSet<RTrainOrgan> {
public:
    explicit TTrainOrganSet(QObject *parent = nullptr);
    static TModuleDef<RTrainOrgan> Def();

    static constexpr int ListGroup = 22, LayoutKey = 16;
    static constexpr int SaveRight = 33, DeleteRight = 29;

    static bool StoreOrgan(RTrainOrgan &r) { return StoreRecord<TTrainOrganSet>(r); }
    // Every provider, in the list's order.
    static RTrainOrgans Organs();
    static QString OrganTypes();
};
