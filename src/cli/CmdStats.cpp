// stats: the personnel statistics of the in-service employees, as the statistics window's grid
// shows them, and optionally its pie chart as a picture.
#include "CliCommand.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "personnel/Department.h"
#include "personnel/EmployeeCount.h"
#include "personnel/forms/CountChart.h"

namespace {

const char *const StatsUsage = "用法: orgbook-cli stats --by 属性 [--png 文件]\n";

// Only --by and --png are accepted, each with a value; anything else gives the usage text and exit
// 2. Repeating an option keeps the last value.
int runStats(TCliContext &ctx)
{
    QString by, png;
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString &a = ctx.args[i];
        if ((a == QLatin1String("--by") || a == QLatin1String("--png")) && i + 1 < ctx.args.size())
            (a == QLatin1String("--by") ? by : png) = ctx.args[++i];
        else {
            CliErr(QString::fromUtf8(StatsUsage));
            return 2;
        }
    }
    if (by.isEmpty()) {
        CliErr(QString::fromUtf8(StatsUsage));
        return 2;
    }
    DeptSet.Reload();
    TStatEmployeeSet emps;
    emps.OpenInService();
    TEmployeeCount count;
    count.SetSourceSet(&emps);
    // The attribute by its label ("性别") or by its field name ("Sex").
    QString label;
    const QStringList names = count.AttributeNames();
    // Rows with an empty label are skipped. A match by label is exact, while a match by field name
    // ignores case: "sex" matches field "Sex". When several rows match, the last one wins.
    for (int row = 0; row < count.Attributes.RecordCount(); ++row) {
        const QString al = VarToStr(count.Attributes.CellValue(row, count.Attributes.FieldByName(QStringLiteral("AlName"))));
        const QString fld = VarToStr(count.Attributes.CellValue(row, count.Attributes.FieldByName(QStringLiteral("FldName"))));
        if (!al.isEmpty() && (al == by || fld.compare(by, Qt::CaseInsensitive) == 0))
            label = al;
    }
    if (label.isEmpty()) {
        // An unknown attribute is reported with every attribute name that can be used, and exits
        // 2.
        CliErr(QStringLiteral("没有统计属性 \"%1\". 可用的属性: %2\n").arg(by, names.join(QStringLiteral(", "))));
        return 2;
    }
    count.CountBy(label);
    // Prints the header line from the fields' display labels, then one tab-separated line per
    // item.
    CliOut(QStringLiteral("%1\t%2\t%3\n").arg(count.ItmFld->DisplayLabel(), count.CntFld->DisplayLabel(), count.RateFld->DisplayLabel()));
    for (int row = 0; row < count.RecordCount(); ++row)
        CliOut(QStringLiteral("%1\t%2\t%3\n")
                   .arg(VarToStr(count.CellValue(row, count.ItmFld)))
                   .arg(VarToInt(count.CellValue(row, count.CntFld)))
                   .arg(VarToStr(count.CellValue(row, count.RateFld))));
    // The statistics are already printed when the chart is drawn. A failed image still exits 1,
    // with the error text on stderr.
    if (!png.isEmpty()) {
        TCountChart chart;
        // The chart is sized to 800 by 560 before it is filled, and SaveImage writes it to the
        // --png file.
        chart.resize(800, 560);
        chart.Refill(count);
        QString err;
        if (!chart.SaveImage(png, &err)) {
            CliErr(err + QLatin1Char('\n'));
            return 1;
        }
    }
    return 0;
}

TCliRegistrar reg({QStringLiteral("stats"),
                   QStringLiteral("stats --by 属性 [--png 文件]   在职人员按属性统计 (项目, 人数, 比例), 可另存饼图"), true, true,
                   runStats});

} // namespace
