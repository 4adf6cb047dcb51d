#pragma once
// What each report group prints when no window hands over data: the command-line tool
// (`orgbook-cli report --group N --title T --out FILE`) opens the group's default data sets
// here. A module registers its groups in a file of its forms/ folder (linked into the program
// and the tool, so the static registration is kept):
//
//   static TReportGroupRegistrar reg(20, QStringLiteral("合同清单"), [](int) {
//       TReportSets sets;
//       auto list = std::make_unique<TContractSet>();
//       list->Search(TContractWhere());
//       sets.push_back(std::move(list));
//       return sets;                       // d0, d1 ... in this order
//   });
//
// A family of groups (20000 + account set key) registers its base with span 10000; the
// opener receives the group number asked for.
//
// A group may also bring its own layouts for templates nobody has designed yet (instead of
// the automatic table): the layout function receives the group, the template's title and the
// data sets, and returns an empty template to fall back to the automatic table. Its ready
// styles are the titles a print dialog of the group offers before any style was stored
// (TReportReadyStyles; a group printed only from windows may register them without data).
#include "report/RptTemplate.h"
#include "system/GridExport.h"

#include <QList>

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TDataSet;

using TReportSets = std::vector<std::unique_ptr<TDataSet>>;
using TReportGroupOpener = std::function<TReportSets(int group)>;
using TReportGroupLayout = std::function<TRptTemplate(int group, const QString &title, const QList<TDataSet *> &sets)>;

struct TReportGroup {
    int group = 0;
    int span = 1;                 // groups group .. group+span-1
    QString caption;
    TReportGroupOpener open;
    TReportGroupLayout layout;    // may be empty
    QStringList ready;            // ready styles (titles)
};

std::map<int, TReportGroup> &ReportGroups();
// The registration that covers a group number (nullptr when none).
const TReportGroup *FindReportGroup(int group);

struct TReportGroupRegistrar {
    TReportGroupRegistrar(int group, const QString &caption, TReportGroupOpener open, int span = 1,
                          TReportGroupLayout layout = {}, const QStringList &ready = {})
    {
        TReportGroup &g = ReportGroups()[group];
        const QStringList earlier = g.ready;
        g = {group, span, caption, std::move(open), std::move(layout), ready.isEmpty() ? earlier : ready};
    }
};

// The ready styles of a group (or of a family of groups, with span) printed from windows only.
struct TReportReadyStyles {
    TReportReadyStyles(int group, const QStringList &titles, int span = 1)
    {
        TReportGroup &g = ReportGroups()[group];
        g.group = group;
        g.span = qMax(g.span, span);
        g.ready = titles;
    }
};

// Renders the group's template of that title over the group's default data to a file whose
// format follows its extension (pdf, png, jpg, html, xlsx, odt); a title that names no stored
// template renders the automatic table report. table writes the report's rows as one HTML
// table instead. Failures come back in the result (no file is left behind); database errors
// propagate.
TExportResult RenderReportGroup(int group, const QString &title, const QString &fileName, bool table = false);
