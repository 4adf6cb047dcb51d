// report: prints a report group's template over the group's default data to a file, for
// batch printing without the program's windows.
#include "CliCommand.h"

#include "data/engine/Database.h"
#include "report/ReportGroups.h"
#include "report/RptTemplate.h"
#include "system/hxProj.h"

#include <QFileInfo>

namespace {

int runReport(TCliContext &ctx)
{
    // --list must be the only argument. Groups without `open` are skipped.
    if (ctx.args == QStringList{QStringLiteral("--list")}) {
        for (const auto &[group, reg] : ReportGroups())
            if (reg.open)   // groups that only bring ready styles have no data to print here
                CliOut(QStringLiteral("%1\t%2\n").arg(group).arg(reg.caption));
        return 0;
    }
    int group = -1;
    QString title, out;
    bool ok = true, table = false;
    // Any unknown option, a value-taking option with no value, or a non-numeric --group sets ok to
    // false and stops the loop.
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString &a = ctx.args[i];
        const bool hasValue = i + 1 < ctx.args.size();
        if (a == u"--group" && hasValue)
            group = ctx.args[++i].toInt(&ok);
        else if (a == u"--title" && hasValue)
            title = ctx.args[++i];
        else if (a == u"--out" && hasValue)
            out = ctx.args[++i];
        else if (a == u"--table")
            table = true;
        else
            ok = false;
        if (!ok)
            break;
    }
    // A missing group or output file, or a negative group number, gives the usage text and exit 2.
    if (!ok || group < 0 || out.isEmpty()) {
        CliErr(QStringLiteral("用法: orgbook-cli report --group N [--title 标题] [--table] --out 文件(.pdf .png .jpg .html .xlsx .odt)\n"));
        return 2;
    }
    try {
        LoadAppObjects();
        const TExportResult r = RenderReportGroup(group, title, out, table);
        if (!r.ok) {
            // An empty error is treated as a cancelled output.
            CliErr((r.error.isEmpty() ? QStringLiteral("报表输出已取消.") : r.error) + QLatin1Char('\n'));
            return 1;
        }
        CliOut(QStringLiteral("已输出 %1\n").arg(QFileInfo(out).absoluteFilePath()));
        return 0;
    } catch (const EDatabaseError &e) {
        CliErr(e.message() + QLatin1Char('\n'));
    } catch (const std::exception &e) {
        CliErr(QString::fromUtf8(e.what()) + QLatin1Char('\n'));
    }
    return 1;
}

TCliRegistrar reg({QStringLiteral("report"),
                   QStringLiteral("report --group N [--title T] [--table] --out FILE | --list   报表组的模板(无此标题时为自动表格)输出到 PDF/PNG/JPG/HTML/XLSX/ODT 文件; --table 输出为一个 HTML 表格; --list 列出已登记的报表组"),
                   true, true, runReport});

} // namespace
