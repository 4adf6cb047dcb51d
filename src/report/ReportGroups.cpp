/*
 * Keeps the registry of report groups and renders one group's report to a file. FindReportGroup
 * maps a group number to the registration whose range covers it. RenderReportGroup opens that
 * registration's default data sets, loads the stored template of the title when there is one,
 * prepares the document and hands it to the exporter. The registry is a function-local static, so
 * registrars running during static initialisation of other files always find it constructed.
 */
#include "report/ReportGroups.h"

#include "data/records/DataSet.h"
#include "report/RptExport.h"
#include "report/hxRep.h"

std::map<int, TReportGroup> &ReportGroups()
{
    static std::map<int, TReportGroup> groups;
    return groups;
}

const TReportGroup *FindReportGroup(int group)
{
    auto &groups = ReportGroups();
    // upper_bound gives the first base above group, so the entry before it has the largest base
    // not above group. For example, 20005 with bases 20 and 20000 lands on 20000 and counts
    // because 20005 < 20000 + 10000.
    auto it = groups.upper_bound(group);
    if (it == groups.begin())
        return nullptr;
    --it;
    return group < it->second.group + it->second.span ? &it->second : nullptr;
}

TExportResult RenderReportGroup(int group, const QString &title, const QString &fileName, bool table)
{
    TExportResult result;
    // With table set, the extension is not consulted. Otherwise an unknown extension gives an
    // empty format, and the error returns before any data is opened.
    const QString format = table ? RptTableFormat() : RptFormatOfFile(fileName);
    if (format.isEmpty()) {
        result.error = QStringLiteral("无法识别输出文件的格式: %1 (可用: pdf, png, jpg, html, xlsx, odt)").arg(fileName);
        return result;
    }
    const TReportGroup *reg = FindReportGroup(group);
    if (!reg || !reg->open) {
        result.error = QStringLiteral("报表组 %1 没有登记默认数据.").arg(group);
        return result;
    }
    // sets owns the data sets until this function returns; raw and the report only borrow the
    // pointers.
    TReportSets sets = reg->open(group);
    QList<TDataSet *> raw;
    for (auto &s : sets)
        raw << s.get();
    TProjRep rep;
    rep.SetDataSets(raw);
    rep.SetGroup(group);
    // A key of 0 or less means no stored template of that title, so nothing is loaded. Only
    // template loading errors are turned into a result; other exceptions propagate.
    const int key = TRep::FindTemplate(group, title);
    try {
        if (key > 0)
            rep.LoadTemplate(key);
    } catch (const ERptError &e) {
        result.error = QStringLiteral("报表模板 \"%1\" 无法读取: %2").arg(title, e.text());
        return result;
    }
    rep.SetTitle(title);
    auto doc = rep.Prepare();
    return RptExportFile(*doc, fileName, format);
}
