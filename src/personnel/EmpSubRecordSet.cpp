#include "personnel/EmpSubRecordSet.h"

TModuleDef<TRelationshipData> TRelationshipSet::Def()
{
    using R = TRelationshipData;
    TModuleDef<R> d = BaseDef(QStringLiteral("relationship"));
    d.Columns.Stored(ftWideString, QStringLiteral("Name"), 30, QStringLiteral("姓名"), &R::Name)
        .Stored(ftWideString, QStringLiteral("Relation"), 20, QStringLiteral("关系"), &R::Relation)
        .Stored(ftDateTime, QStringLiteral("Birthday"), 0, QStringLiteral("出生日期"), &R::Birthday)
        .Stored(ftWideString, QStringLiteral("CompanyDuty"), 150, QStringLiteral("工作单位及职务"), &R::CompanyDuty)
        .Stored(ftMemo, QStringLiteral("Note"), 0, QStringLiteral("备注"), &R::Note);
    return d;
}

TRelationshipSet::TRelationshipSet(QObject *parent) : TEmpSubRecordSet(Def(), parent)
{
    SetName(QStringLiteral("TRelationshipSet"));
    SetWidths({{"Name", 80}, {"CompanyDuty", 220}, {"Note", 220}});
}

TModuleDef<TWorkstoryData> TWorkstorySet::Def()
{
    using R = TWorkstoryData;
    TModuleDef<R> d = BaseDef(QStringLiteral("workstory"));
    d.Columns.Stored(ftDateTime, QStringLiteral("BeginDate"), 0, QStringLiteral("开始日期"), &R::BeginDate)
        .Stored(ftDateTime, QStringLiteral("EndDate"), 0, QStringLiteral("截止日期"), &R::EndDate)
        .Stored(ftWideString, QStringLiteral("Company"), 50, QStringLiteral("工作单位"), &R::Company)
        .Stored(ftWideString, QStringLiteral("Duty"), 50, QStringLiteral("职务"), &R::Duty)
        .Stored(ftWideString, QStringLiteral("Attester"), 30, QStringLiteral("证明人"), &R::Attester)
        .Stored(ftMemo, QStringLiteral("Note"), 0, QStringLiteral("备注"), &R::Note);
    return d;
}

TWorkstorySet::TWorkstorySet(QObject *parent) : TEmpSubRecordSet(Def(), parent)
{
    SetName(QStringLiteral("TWorkstorySet"));
    SetWidths({{"Company", 200}, {"Duty", 100}, {"Attester", 80}, {"Note", 220}});
}

TModuleDef<TEducationData> TEducationSet::Def()
{
    using R = TEducationData;
    TModuleDef<R> d = BaseDef(QStringLiteral("education"));
    d.Columns.Stored(ftDateTime, QStringLiteral("BeginDate"), 0, QStringLiteral("开始日期"), &R::BeginDate)
        .Stored(ftDateTime, QStringLiteral("EndDate"), 0, QStringLiteral("截止日期"), &R::EndDate)
        .Stored(ftWideString, QStringLiteral("School"), 50, QStringLiteral("所在学校"), &R::School)
        .Stored(ftWideString, QStringLiteral("Major"), 50, QStringLiteral("学历"), &R::Major)
        .Stored(ftWideString, QStringLiteral("Attester"), 30, QStringLiteral("证明人"), &R::Attester)
        .Stored(ftMemo, QStringLiteral("Note"), 0, QStringLiteral("备注"), &R::Note);
    return d;
}

TEducationSet::TEducationSet(QObject *parent) : TEmpSubRecordSet(Def(), parent)
{
    SetName(QStringLiteral("TEducationSet"));
    SetWidths({{"School", 200}, {"Major", 90}, {"Attester", 80}, {"Note", 220}});
}
