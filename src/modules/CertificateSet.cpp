/*
 * Sets up the certificate filter and the list set. The filter constructor declares one criterion
 * per filter field, each naming the SQL column it restricts, and then creates its data set. Def
 * describes the certificates table, its key, the columns stored in it or joined from the employee
 * tables, and the list query that joins them; the set constructor hands that description to
 * TModuleSet. CertNames lists the certificate names already in use.
 */
#include "modules/CertificateSet.h"

#include "system/EmpLabels.h"
#include "system/hxProj.h"

TCertificateWhere::TCertificateWhere(QObject *parent) : TModuleWhere(parent)
{
    // Key criteria count whenever set: an Id of 0 matches nothing.
    IdFld = KeySet(QStringLiteral("Id"), QStringLiteral("certificates.Id"));
    EmpIdFld = KeySet(QStringLiteral("EmpId"), QStringLiteral("certificates.EmpId"));
    // Code and name criteria point at the ej and e aliases, which exist only in ListSql's join.
    EmpCodeFld = Contains(QStringLiteral("EmpCode"), 50, QStringLiteral("ej.Code"));
    EmpNameFld = Contains(QStringLiteral("EmpName"), 50, QStringLiteral("e.Name"));
    CertCodeFld = Contains(QStringLiteral("CertCode"), 50, QStringLiteral("CertCode"));
    CertNameFld = Contains(QStringLiteral("CertName"), 50, QStringLiteral("CertName"));
    CertOrganFld = Contains(QStringLiteral("CertOrgan"), 50, QStringLiteral("CertOrgan"));
    // Each date column gets a pair of criteria, from and to, over the same column.
    ValidateFrom1Fld = DateFrom(QStringLiteral("ValidateFrom1"), QStringLiteral("ValidateFrom"));
    ValidateForm2Fld = DateTo(QStringLiteral("ValidateFrom2"), QStringLiteral("ValidateFrom"));
    ValidateTo1Fld = DateFrom(QStringLiteral("ValidateTo1"), QStringLiteral("ValidateTo"));
    ValidateTo2Fld = DateTo(QStringLiteral("ValidateTo2"), QStringLiteral("ValidateTo"));
    NotesFld = Contains(QStringLiteral("Notes"), 50, QStringLiteral("certificates.Notes"));
    // The reminder days come from a lambda rather than a fixed number, so KeyValues is read
    // whenever Expiry calls it.
    ValidHintFld = Expiry(QStringLiteral("ValidHint"), QStringLiteral("certificates.ValidateTo"),
                          [] { return KeyValues.GetInt(TCertificateSet::ReminderDaysKey); });
    CreateDataSet();
}

TModuleDef<RCertificate> TCertificateSet::Def()
{
    TModuleDef<RCertificate> d;
    d.Table = QStringLiteral("certificates");
    d.KeyField = QStringLiteral("Id");
    d.Key = &RCertificate::Id;
    d.KeyColumn = QStringLiteral("certificates.Id");
    using R = RCertificate;
    // Stored columns come from certificates itself and Joined ones from the employee tables. Each
    // column is bound to the RCertificate member that carries it.
    d.Columns.Stored(ftInteger, QStringLiteral("Id"), 0, QStringLiteral("Id"), &R::Id)
        .Stored(ftInteger, QStringLiteral("EmpId"), 0, QString(), &R::EmpId)
        .Joined(ftWideString, QStringLiteral("EmpCode"), 20, EmpLabels.Caption(QStringLiteral("Code")), &R::EmpCode)
        .Joined(ftWideString, QStringLiteral("EmpName"), 30, QString(), &R::EmpName)
        .Stored(ftWideString, QStringLiteral("CertCode"), 50, QStringLiteral("证件号码"), &R::CertCode)
        .Stored(ftWideString, QStringLiteral("CertName"), 50, QStringLiteral("证件名称"), &R::CertName)
        .Stored(ftWideString, QStringLiteral("CertOrgan"), 50, QStringLiteral("发放机关"), &R::CertOrgan)
        .Stored(ftDateTime, QStringLiteral("ValidateFrom"), 0, QStringLiteral("生效日期"), &R::ValidateFrom)
        .Stored(ftDateTime, QStringLiteral("ValidateTo"), 0, QStringLiteral("失效日期"), &R::ValidateTo)
        .Stored(ftMemo, QStringLiteral("Notes"), 0, QStringLiteral("备注"), &R::Notes)
        .Stored(ftBlob, QStringLiteral("CertImage"), 0, QString(), &R::CertImage);
    // The statement ends with a space after its join conditions, so further conditions can be
    // appended to the where clause.
    d.ListSql = QStringLiteral(
        "select certificates.*, ej.Code as EmpCode, e.Name as EmpName from certificates, employee e, empjoin ej "
        "where certificates.EmpId=e.Id and ej.EmpId=e.Id ");
    return d;
}

TCertificateSet::TCertificateSet(QObject *parent) : TModuleSet(Def(), parent)
{
    SetName(QStringLiteral("TCertificateSet"));
}

QString TCertificateSet::CertNames()
{
    // group by yields each certificate name once.
    return DistinctList(QStringLiteral("select CertName from certificates group by CertName"));
}
