/*
 * Holds what a report prints from: the caller's data sets registered as d0, d1 …, the variables as
 * the one-row set u, and the template loaded from table report under a tag. PrintReport builds a
 * TProjRep, gives it the sets, the group, the first set's grid columns and the ready titles, then
 * passes it to the print dialog registered in ReportUi. Preview and Design load a template by key
 * and open the registered window. PrintTemplate chooses between the designed template, the group's
 * layout and an automatic table, and Prepare lays that choice out over the data.
 */
#include "report/hxRep.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "data/records/QuerySet.h"
#include "report/ReportGroups.h"
#include "report/RptAuto.h"
#include "session/Operator.h"
#include "system/hxProj.h"

TReportUi &ReportUi()
{
    // A single shared instance, created on first use; the form code fills its callbacks.
    static TReportUi ui;
    return ui;
}

TRep::TRep()
{
    m_user.SetName(QStringLiteral("u"));
    // Built with no variables at first, so u exists as an empty set before any AddVariable call.
    rebuildUserSet();
}

TRep::~TRep() = default;

void TRep::AddVariable(const QString &name, const QString &value)
{
    if (name.isEmpty())
        return;
    m_data.SetVariable(name, value.isEmpty() ? QStringLiteral(" ") : value);
    // The set is rebuilt after each addition, so TProjRep's six variables rebuild it six times.
    rebuildUserSet();
}

void TRep::rebuildUserSet()
{
    // The schema is rebuilt from scratch: one 255-character text field per variable. With no
    // variables the set has no row; otherwise it has exactly one row that holds every value.
    m_user.Close();
    m_user.ClearFieldDefs();
    for (const auto &v : m_data.Variables())
        m_user.AddFieldDef(ftWideString, v.first, 255);
    m_user.CreateDataSet();
    if (m_data.Variables().isEmpty())
        return;
    m_user.Append();
    for (const auto &v : m_data.Variables())
        m_user.FieldByName(v.first)->SetValue(v.second);
    m_user.Post();
}

void TRep::SetDataSets(const QList<TDataSet *> &sets)
{
    m_sets = sets;
    m_data.ClearDataSets();
    for (int i = 0; i < sets.size(); ++i)
        m_data.AddDataSet(QStringLiteral("d%1").arg(i), sets[i]);
    // u is always registered last, so it exists even when no sets are given: two sets give d0, d1,
    // u.
    m_data.AddDataSet(QStringLiteral("u"), &m_user);
}

QList<TDataSet *> TRep::DataSets() const
{
    return m_sets;
}

void TRep::LoadTemplate(int key)
{
    // The template and the title are cleared, and the tag is set, before the query, so a missing
    // row leaves an empty template under that key.
    m_template = TRptTemplate();
    m_title.clear();
    m_tag = key;
    auto set = ScratchSet();
    set->Open(QStringLiteral("select * from report where Id=:Id"), {MakeParam(QStringLiteral("Id"), key)});
    if (set->IsEmpty())
        return;
    m_title = set->FieldByName(QStringLiteral("Title"))->AsString();
    const QByteArray bytes = set->FieldByName(QStringLiteral("Fr3File"))->AsBytes();
    if (!bytes.isEmpty()) {
        m_template = TRptTemplate::FromXml(bytes);
        m_template.title = m_title;
    }
}

void TRep::SaveTemplate()
{
    // The title is written into a copy only, and only Fr3File and Id are written. The existence
    // check and the write share one transaction, and any affected-row count other than 1 throws.
    TRptTemplate t = m_template;
    t.title = m_title;
    const QByteArray bytes = t.ToXml();
    const TDBParameters id = {MakeParam(QStringLiteral("Id"), m_tag)};
    const TxDBParameters blob = {MakeBlobParam(QStringLiteral("Fr3File"), bytes)};
    InTransaction([&] {
        const bool exists = !Session.SelectValue(QStringLiteral("select 1 from report where Id=:Id"), id).isNull();
        const int n = exists ? Session.Execute(QStringLiteral("update report set Fr3File=:Fr3File where Id=:Id"), id, blob)
                             : Session.Execute(QStringLiteral("insert into report (Fr3File,Id)values(:Fr3File,:Id)"), id, blob);
        if (n != 1)
            throw EDatabaseError(QStringLiteral("报表模板没有保存(%1行受影响).").arg(n));
    });
}

TRptTemplate TRep::PrintTemplate() const
{
    if (Designed())
        return m_template;
    if (const TReportGroup *g = FindReportGroup(m_group); g && g->layout) {
        TRptTemplate own = g->layout(m_group, m_title, m_sets);
        if (!own.IsEmpty())
            return own;
    }
    TRptAutoOptions options;
    // Only the visible columns are passed, in grid order with their widths; with no grid columns
    // the options list stays empty.
    for (const TGridColumnState &c : m_columns)
        if (c.visible)
            options.columns.append({c.field, QString(), c.width});
    return RptAutoTemplate(m_sets.isEmpty() ? nullptr : m_sets.first(), m_title, options);
}

bool TRep::AddReadyTemplates()
{
    // This check outside the transaction skips groups that already have templates; the count is
    // read again inside the transaction before anything is inserted.
    if (m_ready.isEmpty() || !TemplateList(m_group).isEmpty())
        return false;
    bool added = false;
    InTransaction([&] {
        if (!VarToInt(Session.SelectValue(QStringLiteral("select count(*) from report where GrpId=:GroupId"),
                                          {MakeParam(QStringLiteral("GroupId"), m_group)}))) {
            for (const QString &title : std::as_const(m_ready))
                AddTemplate(title, m_group);
            added = true;
        }
    });
    return added;
}

std::unique_ptr<TRptDocument> TRep::Prepare() const
{
    TRptTemplate t = PrintTemplate();
    // The report's own title replaces whatever title the chosen template carries.
    t.title = m_title;
    return std::make_unique<TRptDocument>(std::move(t), m_data);
}

QList<TReportItem> TRep::TemplateList(int group)
{
    TRepSet set;
    set.OpenGroup(group);
    QList<TReportItem> out;
    for (int r = 0; r < set.RecordCount(); ++r)
        out.append({VarToInt(set.CellValue(r, set.IdField)), VarToStr(set.CellValue(r, set.TitleField))});
    return out;
}

int TRep::FindTemplate(int group, const QString &title)
{
    return VarToInt(Session.SelectValue(
        QStringLiteral("select min(Id) from report where GrpId=:GroupId and Title=:Title"),
        {MakeParam(QStringLiteral("GroupId"), group), MakeParam(QStringLiteral("Title"), title)}));
}

namespace {
// An empty title is stored as empty text, not NULL, so it sorts first on both engines.
QString storedTitle(const QString &title)
{
    // Only a null string is replaced; an empty string that is not null is passed unchanged.
    return title.isNull() ? QStringLiteral("") : title;
}
} // namespace

int TRep::AddTemplate(const QString &title, int group)
{
    // InsertWithNewKey hands the lambda a candidate key and inserts the row with that key.
    return TQuerySet::InsertWithNewKey(QStringLiteral("report"), QStringLiteral("Id"), [&](int key) {
        return Session.Execute(QStringLiteral("insert into report(Id,GrpId,Title)values(:Id,:GroupId,:Title)"),
                               {MakeParam(QStringLiteral("Id"), key), MakeParam(QStringLiteral("GroupId"), group),
                                MakeParam(QStringLiteral("Title"), storedTitle(title))});
    });
}

void TRep::DeleteTemplate(int key)
{
    Session.Execute(QStringLiteral("delete from report where Id=:Id"), {MakeParam(QStringLiteral("Id"), key)});
}

void TRep::RenameTemplate(int key, const QString &title)
{
    Session.Execute(QStringLiteral("update report set Title=:Title where Id=:Id"),
                    {MakeParam(QStringLiteral("Title"), storedTitle(title)), MakeParam(QStringLiteral("Id"), key)});
}

void TRep::Preview(int key)
{
    LoadTemplate(key);
    if (ReportUi().Preview)
        ReportUi().Preview(*this);
}

void TRep::Design(int key)
{
    LoadTemplate(key);
    if (ReportUi().Design)
        ReportUi().Design(*this);
}

TProjRep::TProjRep()
{
    AddVariable(QStringLiteral("u_Company"), CompanyInfo.CompanyName);
    AddVariable(QStringLiteral("u_Tel"), CompanyInfo.Tel);
    AddVariable(QStringLiteral("u_Fax"), CompanyInfo.Fax);
    AddVariable(QStringLiteral("u_Address"), CompanyInfo.Address);
    AddVariable(QStringLiteral("u_Zip"), CompanyInfo.Zip);
    AddVariable(QStringLiteral("u_Operator"), CurrentOperator.LoginId);
}

TRepSet::TRepSet(QObject *parent) : TRecordSet(parent)
{
    SetName(QStringLiteral("report"));
    IdField = AddField(ftInteger, QStringLiteral("Id"), -1, true, QStringLiteral("Id"));
    TitleField = AddField(ftWideString, QStringLiteral("Title"), 50, true, QStringLiteral("标题"));
}

void TRepSet::OpenGroup(int group)
{
    Open(QStringLiteral("select Id,Title from report where GrpId=:GroupId order by Title"),
         {MakeParam(QStringLiteral("GroupId"), group)});
}

bool PrintReport(const QList<TDataSet *> &sets, int group, const QString &readyTitle)
{
    // Returns false at once when CheckRight refuses; nothing is built.
    if (!CheckRight(RightPrint, false))
        return false;
    TProjRep rep;
    rep.SetDataSets(sets);
    rep.SetGroup(group);
    if (!sets.isEmpty() && ReportUi().GridColumns)
        rep.SetColumns(ReportUi().GridColumns(sets.first()));
    QStringList ready;
    if (const TReportGroup *g = FindReportGroup(group))
        ready = g->ready;
    // When the group registers no ready titles, readyTitle is used, or the window's title when
    // readyTitle is empty. removeAll then drops an empty entry, so a window without a title leaves
    // no ready styles.
    if (ready.isEmpty())
        ready << (readyTitle.isEmpty() && ReportUi().WindowTitle ? ReportUi().WindowTitle() : readyTitle);
    ready.removeAll(QString());
    rep.SetReadyTitles(ready);
    if (ReportUi().PrintDialog)
        ReportUi().PrintDialog(rep, group, HasRight(RightPrintDesign));
    return true;
}
