/*
 * Defines the training-provider module over the single table TrainOrgans, so the key and the
 * search conditions use bare column names. Def refuses to delete a provider while
 * TrainCourses.OrganId still names it. Organs reads every provider through a fresh set, and
 * OrganTypes collects the provider types in use.
 */
#include "modules/TrainOrganSet.h"

TTrainOrganWhere::TTrainOrganWhere(QObject *parent) : TModuleWhere(parent)
{
    // Columns are unqualified because the list query reads one table without an alias.
    OrganizationFld = Contains(QStringLiteral("Organization"), 50, QStringLiteral("Organization"));
    // The provider type matches exactly; every other box matches on contains.
    OrgantypeFld = Equals(QStringLiteral("Organtype"), 50, QStringLiteral("Organtype"));
    TelFld = Contains(QStringLiteral("Tel"), 50, QStringLiteral("Tel"));
    FaxFld = Contains(QStringLiteral("Fax"), 50, QStringLiteral("Fax"));
    WebsiteFld = Contains(QStringLiteral("Website"), 50, QStringLiteral("Website"));
    AddrFld = Contains(QStringLiteral("Addr"), 50, QStringLiteral("Addr"));
    LinkmanFld = Contains(QStringLiteral("Linkman"), 50, QStringLiteral("Linkman"));
    LinkmanTelFld = Contains(QStringLiteral("LinkmanTel"), 50, QStringLiteral("LinkmanTel"));
    LinkmanEmailFld = Contains(QStringLiteral("LinkmanEmail"), 50, QStringLiteral("LinkmanEmail"));
    NotesFld = Contains(QStringLiteral("Notes"), 50, QStringLiteral("Notes"));
    CreateDataSet();
}

TModuleDef<RTrainOrgan> TTrainOrganSet::Def()
{
    TModuleDef<RTrainOrgan> d;
    d.Table = QStringLiteral("TrainOrgans");
    d.KeyField = QStringLiteral("OrganId");
    d.Key = &RTrainOrgan::OrganId;
    d.KeyColumn = QStringLiteral("OrganId");
    d.DeptColumn.clear();
    using R = RTrainOrgan;
    d.Columns.Stored(ftInteger, QStringLiteral("OrganId"), 0, QStringLiteral("OrganId"), &R::OrganId, false)
        .Stored(ftWideString, QStringLiteral("Organization"), 50, QStringLiteral("机构名称"), &R::Organization)
        .Stored(ftWideString, QStringLiteral("Organtype"), 50, QStringLiteral("机构类型"), &R::Organtype)
        .Stored(ftWideString, QStringLiteral("Tel"), 50, QStringLiteral("电话号码"), &R::Tel)
        .Stored(ftWideString, QStringLiteral("Fax"), 50, QStringLiteral("传真号码"), &R::Fax)
        .Stored(ftWideString, QStringLiteral("Website"), 50, QStringLiteral("构构网站"), &R::Website)
        .Stored(ftWideString, QStringLiteral("Addr"), 50, QStringLiteral("机构地址"), &R::Addr)
        .Stored(ftWideString, QStringLiteral("Linkman"), 50, QStringLiteral("联系人"), &R::Linkman)
        .Stored(ftWideString, QStringLiteral("LinkmanTel"), 50, QStringLiteral("联系人电话"), &R::LinkmanTel)
        .Stored(ftWideString, QStringLiteral("LinkmanEmail"), 50, QStringLiteral("联系人电邮"), &R::LinkmanEmail)
        .Stored(ftMemo, QStringLiteral("Notes"), 0, QStringLiteral("机构备注"), &R::Notes);
    d.ListSql = QStringLiteral("select * from TrainOrgans");
    // The refusal holds while any course row carries this OrganId. Its text tells the user to
    // delete those courses or pick another provider for them.
    d.References = {{QStringLiteral("TrainCourses"), QStringLiteral("OrganId"),
                     QStringLiteral("该培训机构还有 %1 门培训课程, 不能删除.\n请先删除这些课程, 或在课程中改选其他机构.")}};
    return d;
}

TTrainOrganSet::TTrainOrganSet(QObject *parent) : TModuleSet(Def(), parent)
{
    SetName(QStringLiteral("TTrainOrganSet"));
}

RTrainOrgans TTrainOrganSet::Organs()
{
    // The set is local and searched with an empty Where, which sets no criterion.
    TTrainOrganSet s;
    TTrainOrganWhere all;
    s.Search(all);
    RTrainOrgans out;
    // Each row is appended as a record, so the returned list does not depend on the set, which is
    // destroyed on return.
    for (s.First(); !s.Eof(); s.Next())
        out.append(s.CurrentRecord());
    return out;
}

QString TTrainOrganSet::OrganTypes()
{
    // Grouping yields one row per distinct provider type.
    return DistinctList(QStringLiteral("select OrganType from TrainOrgans group by OrganType"));
}
