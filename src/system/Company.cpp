/*
 * Reads and writes the single company record. LoadCompany copies the first row of table Company
 * into the fields by column name. SaveCompany writes the fields back, updating the row with the
 * same Id when one exists and inserting it otherwise.
 */
#include "Company.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"

#include <QSqlQuery>
#include <QSqlRecord>

void TCompany::LoadCompany()
{
    *this = TCompany();
    QSqlQuery q = Session.Select(QStringLiteral("select * from Company"));
    if (!q.next())
        return;
    const QSqlRecord rec = q.record();
    // Columns are looked up by name in the row's record, so the order of columns in the table does
    // not matter.
    auto col = [&](const char *name) { return q.value(rec.indexOf(QLatin1String(name))); };
    Id = VarToInt(col("Id"));
    CompanyName = VarToStr(col("CompanyName"));
    Manager = VarToStr(col("Manager"));
    Tel = VarToStr(col("Tel"));
    Fax = VarToStr(col("Fax"));
    Address = VarToStr(col("Address"));
    Zip = VarToStr(col("Zip"));
    Profile = VarToStr(col("Profile"));
    UseCount = VarToInt(col("UseCount"));
    Updated = VarToBool(col("Updated"));
}

bool TCompany::SaveCompany()
{
    // A null text is bound as an empty string, so the columns receive '' rather than NULL.
    auto text = [](const QString &s) { return QVariant(s.isNull() ? QString("") : s); };
    const TDBParameters params{MakeParam(QStringLiteral("Id"), Id),
                               MakeParam(QStringLiteral("CompanyName"), text(CompanyName)),
                               MakeParam(QStringLiteral("Manager"), text(Manager)),
                               MakeParam(QStringLiteral("Tel"), text(Tel)),
                               MakeParam(QStringLiteral("Fax"), text(Fax)),
                               MakeParam(QStringLiteral("Address"), text(Address)),
                               MakeParam(QStringLiteral("Zip"), text(Zip)),
                               MakeParam(QStringLiteral("Profile"), text(Profile)),
                               MakeParam(QStringLiteral("Updated"), Updated)};
    // The existence check on Id decides between update and insert. UseCount is in neither
    // statement, so its stored value is left as it is.
    const bool exists = Session.Select(QStringLiteral("select 1 from Company where Id=:Id"), {MakeParam(QStringLiteral("Id"), Id)}).next();
    if (exists)
        return Session.Execute(QStringLiteral("update Company set CompanyName=:CompanyName,Manager=:Manager,Tel=:Tel,Fax=:Fax,"
                                              "Address=:Address,Zip=:Zip,Profile=:Profile,Updated=:Updated where Id=:Id"),
                               params) == 1;
    return Session.Execute(QStringLiteral("insert into Company(Id,CompanyName,Manager,Tel,Fax,Address,Zip,Profile,Updated)"
                                          " values (:Id,:CompanyName,:Manager,:Tel,:Fax,:Address,:Zip,:Profile,:Updated)"),
                           params) == 1;
}
