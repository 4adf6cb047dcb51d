#pragma once
// Printing through report templates stored in table report. A window prints with one call:
//
//   PrintReport({m_set->DataSet(), m_where}, 20);     // list and filter record, group 20
//
// which checks the print right, offers the group's templates in the print dialog (preview,
// and with the design right: new, delete, rename, design) and frees everything when the
// dialog closes. The caller's data sets are only read; they appear to templates as d0, d1 ...
// in the order given. A template never designed prints as an automatic table of d0.
//
// This unit has no windows: the print dialog, the preview and the designer register
// themselves in ReportUi() (report/forms); without them (command-line tool) the calls that
// would open a window do nothing.
#include "data/records/ClientDataSet.h"
#include "data/records/RecordSet.h"
#include "report/RptEngine.h"
#include "report/RptTemplate.h"
#include "system/GridLayout.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

class TRep;

// The windows of printing, installed by report/forms.
struct TReportUi {
    // The print dialog "打印" for a group; canDesign enables the design tools.
    std::function<void(TRep &rep, int group, bool canDesign)> PrintDialog;
    // The preview of the loaded template (modal).
    std::function<void(TRep &rep)> Preview;
    // The designer of the loaded template (modal).
    std::function<void(TRep &rep)> Design;
    // The columns of the grid that shows a data set, in the grid's order with its widths
    // (empty when no grid shows it): the automatic report prints what the clerk sees.
    std::function<QList<TGridColumnState>(const TDataSet *set)> GridColumns;
    // The title of the window that is printing ("" when unknown): the name of its ready style.
    std::function<QString()> WindowTitle;
};
TReportUi &ReportUi();

// One stored template: key and title.
struct TReportItem {
    int Id = 0;
    QString Title;
};

class TRep : public QObject {
    Q_OBJECT
public:
    TRep();
    ~TRep() override;

    // Ignored when the name is empty; an empty value is stored as one space (templates then
    // print a blank instead of the variable's name). A name given twice keeps the last value.
    void AddVariable(const QString &name, const QString &value);
    // Registers the i-th set (from 0) as "d%d"; null entries keep their number but print nothing.
    void SetDataSets(const QList<TDataSet *> &sets);
    QList<TDataSet *> DataSets() const;
    // Data sets and variables as templates see them (d0, d1 ... and u).
    const TRptData &Data() const { return m_data; }
    // The user data set "u": one row whose fields are the variables.
    THxClientDataSet *UserSet() { return &m_user; }

    // ---- the loaded template -----------------------------------------------------------------
    // Clears the template; reads the row of the key; loads its Fr3File when it has content.
    // The key becomes the tag also when nothing was loaded (or the row is missing). A stored
    // template this engine cannot read raises ERptError (the template stays cleared).
    void LoadTemplate(int key);
    // Writes the template under the tag: updates the row, or inserts one when it is missing.
    void SaveTemplate();
    int Tag() const { return m_tag; }
    // The columns of d0 as its grid shows them (order, visibility, width): the automatic report
    // prints the visible ones. Empty: the set's visible fields.
    void SetColumns(const QList<TGridColumnState> &columns) { m_columns = columns; }
    // The styles a print dialog offers when the group has no stored one (the group's
    // registered ones, else the printing window's title).
    QStringList ReadyTitles() const { return m_ready; }
    void SetReadyTitles(const QStringList &titles) { m_ready = titles; }
    // Stores the ready styles as templates of the group when it has none yet (one transaction;
    // nothing when another workstation stored some meanwhile). True when some were added.
    bool AddReadyTemplates();
    // The report group printing (its own layouts stand in for templates never designed).
    int Group() const { return m_group; }
    void SetGroup(int group) { m_group = group; }
    void SetTag(int key) { m_tag = key; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    TRptTemplate &Template() { return m_template; }
    const TRptTemplate &Template() const { return m_template; }
    void SetTemplate(const TRptTemplate &t) { m_template = t; }
    // True when the loaded template has content (it was designed).
    bool Designed() const { return !m_template.IsEmpty(); }
    // The template as it prints: the designed one, the group's own layout for the title, or
    // the automatic table report of d0.
    TRptTemplate PrintTemplate() const;
    // Lays the template out over the data sets (the caller keeps them alive meanwhile).
    std::unique_ptr<TRptDocument> Prepare() const;

    // ---- stored templates -------------------------------------------------------------------
    static QList<TReportItem> TemplateList(int group);          // in title order
    // The first template of the group with exactly this title (0 when none).
    static int FindTemplate(int group, const QString &title);
    static int AddTemplate(const QString &title, int group);     // the new key
    static void DeleteTemplate(int key);
    static void RenameTemplate(int key, const QString &title);

    // LoadTemplate, then the preview window (from which the operator prints or exports).
    virtual void Preview(int key);
    // LoadTemplate, then the designer (modal).
    virtual void Design(int key);

private:
    void rebuildUserSet();
    TRptData m_data;
    QList<TDataSet *> m_sets;
    THxClientDataSet m_user;
    TRptTemplate m_template;
    QString m_title;
    QList<TGridColumnState> m_columns;
    QStringList m_ready;
    int m_tag = 0;
    int m_group = 0;
};

// TRep with the company's and the operator's variables: u_Company, u_Tel, u_Fax, u_Address,
// u_Zip, u_Operator.
class TProjRep : public TRep {
    Q_OBJECT
public:
    TProjRep();
};

// The templates of table report (Id, Title).
class TRepSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TRepSet(QObject *parent = nullptr);
    TField *IdField;
    TField *TitleField;
    // "select Id,Title from report where GrpId=:GroupId order by Title"
    void OpenGroup(int group);
};

// Right 10002 (print) first; then the print dialog of the group, with the design tools when
// the operator holds right 10003. Returns false when the right was refused. A group without
// stored styles is offered its ready ones: those the group registered, else readyTitle, else
// the printing window's title.
bool PrintReport(const QList<TDataSet *> &sets, int group, const QString &readyTitle = QString());

// The rights printing needs.
constexpr int RightPrint = 10002;
constexpr int RightPrintDesign = 10003;
