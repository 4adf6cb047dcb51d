/*
 * Builds the two payslip report layouts and exports payslips as PDF. GzPayslipStripLayout lays
 * each payslip column out as a heading cell over a value cell, at most twelve to a line, using
 * data set d0. GzPayslipPageLayout prints one page per employee from d1, grouped on EmpCode, with
 * one row per item and Gross and Net in the footer. The exports look up the group's stored
 * template by title through printTemplate and then write either one PDF for the chosen rows or one
 * file per employee, logging what was written. The registrars at the end give the report tool
 * these layouts and the data of the latest month.
 */
#include "payroll/forms/GzPayslipPrint.h"

#include "data/ChangeLog.h"
#include "data/hxLib.h"
#include "payroll/GzAccountableSet.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzPayslip.h"
#include "report/ReportGroups.h"
#include "report/RptEngine.h"
#include "report/RptExport.h"
#include "report/hxRep.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

const QString GzPayslipStripTitle = QStringLiteral("工资条");
const QString GzPayslipPageTitle = QStringLiteral("工资单(每人一页)");

namespace {

TRptObject text(double x, double y, double w, double h, const QString &content, double size = 9, bool bold = false,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    TRptObject o = RptText(x, y, w, h, content, size, align);
    o.bold = bold;
    return o;
}

// Table cells use 8 pt text and four borders, wrap their text, and get a grey fill when they are
// headings.
TRptObject cell(double x, double y, double w, double h, const QString &content, Qt::Alignment align, bool heading)
{
    TRptObject o = text(x, y, w, h, content, 8, false, align | Qt::AlignVCenter);
    o.borders = QStringLiteral("ltrb");
    o.wordWrap = true;
    if (heading)
        o.fill = QColor(0xee, 0xee, 0xee);
    return o;
}

TRptBand pageFooter()
{
    TRptBand b = RptBand(TRptBandType::PageFooter, 6);
    b.objects.push_back(text(0, 0, 0, 6, QStringLiteral("第[Page]页 共[TotalPages]页"), 8, false, Qt::AlignRight | Qt::AlignVCenter));
    return b;
}

// For example, field("d0", "EmpCode") gives [d0."EmpCode"].
QString field(const QString &set, const QString &name) { return QStringLiteral("[%1.\"%2\"]").arg(set, name); }

} // namespace

TRptTemplate GzPayslipStripLayout(const TDataSet *slips)
{
    TRptTemplate t;
    t.title = GzPayslipStripTitle;
    t.page.SetLandscape(true);
    const double width = t.page.BodyWidth();
    // The columns of a strip: who, then every item of the payslip (Gross and Net are items too).
    struct Col {
        QString label, name;
        bool number;
    };
    QVector<Col> cols{{QStringLiteral("档案号"), QStringLiteral("EmpCode"), false},
                      {QStringLiteral("姓名"), QStringLiteral("EmpName"), false},
                      {QStringLiteral("部门"), QStringLiteral("DeptName"), false}};
    // Only fields named "f" followed by a positive number count as payslip items: "f3" is
    // included, while "f0", "f" and "fx" are not, since toInt gives 0 for "x".
    if (slips)
        for (int i = 0; i < slips->FieldCount(); ++i) {
            const TField *f = slips->Fields(i);
            const QString n = f->FieldName();
            if (n.size() > 1 && n.at(0) == u'f' && n.mid(1).toInt() > 0)
                cols.append({f->DisplayLabel(), n, true});
        }
    // With 3 fixed columns and 17 items there are 20 columns, so perLine is 12, each cell is
    // width/12 wide, and lines is 2, giving a strip band of 2*2*6+6 = 30. Without slips, the three
    // fixed columns share the whole width.
    const int perLine = std::min<int>(int(cols.size()), 12);
    const double w = width / perLine, h = 6;
    const int lines = (int(cols.size()) + perLine - 1) / perLine;

    TRptBand head = RptBand(TRptBandType::PageHeader, 12);
    head.objects.push_back(text(0, 0, width, 8, QStringLiteral("[u_Company] ") + field(QStringLiteral("d0"), QStringLiteral("YearX"))
                                                    + QStringLiteral("年") + field(QStringLiteral("d0"), QStringLiteral("MonthX"))
                                                    + QStringLiteral("月工资条"),
                                14, true, Qt::AlignCenter));
    t.bands.push_back(head);

    TRptBand strip = RptBand(TRptBandType::MasterData, lines * 2 * h + 6);
    for (int i = 0; i < cols.size(); ++i) {
        // Each column takes a heading row and a value row. Column 13 (i = 13) lands at x = w and y
        // = 12.
        const double x = (i % perLine) * w, y = (i / perLine) * 2 * h;
        const Col &c = cols.at(i);
        strip.objects.push_back(cell(x, y, w, h, c.label, Qt::AlignHCenter, true));
        strip.objects.push_back(cell(x, y + h, w, h, field(QStringLiteral("d0"), c.name), c.number ? Qt::AlignRight : Qt::AlignHCenter, false));
    }
    t.bands.push_back(strip);
    t.bands.push_back(pageFooter());
    t.SortBands();
    return t;
}

TRptTemplate GzPayslipPageLayout(const TDataSet *lines)
{
    // A field's own display label is used when lines has that field; otherwise the fallback is
    // shown.
    const auto label = [lines](const char *name, const QString &fallback) {
        const TField *f = lines ? lines->FindField(QLatin1String(name)) : nullptr;
        return f ? f->DisplayLabel() : fallback;
    };
    const QString d1 = QStringLiteral("d1");
    TRptTemplate t;
    t.title = GzPayslipPageTitle;
    const double width = t.page.BodyWidth();

    // The header repeats for each EmpCode and starts a new page, which gives one page per
    // employee.
    TRptBand head = RptBand(TRptBandType::GroupHeader, 44, d1);
    head.condition = QStringLiteral("d1.\"EmpCode\"");
    head.pageBreak = true;
    head.objects.push_back(text(0, 0, width, 10, QStringLiteral("[u_Company]"), 16, true, Qt::AlignCenter));
    head.objects.push_back(text(0, 10, width, 8, QStringLiteral("工资单"), 14, true, Qt::AlignCenter));
    head.objects.push_back(text(0, 18, width, 7, field(d1, QStringLiteral("YearX")) + QStringLiteral("年") + field(d1, QStringLiteral("MonthX"))
                                                     + QStringLiteral("月"),
                                11, false, Qt::AlignCenter));
    head.objects.push_back(text(0, 27, width / 3, 7, QStringLiteral("档案号: ") + field(d1, QStringLiteral("EmpCode")), 10));
    head.objects.push_back(text(width / 3, 27, width / 3, 7, QStringLiteral("姓名: ") + field(d1, QStringLiteral("EmpName")), 10));
    head.objects.push_back(text(2 * width / 3, 27, width / 3, 7, QStringLiteral("部门: ") + field(d1, QStringLiteral("DeptName")), 10));
    head.objects.push_back(cell(0, 37, width / 2, 7, QStringLiteral("项目"), Qt::AlignHCenter, true));
    head.objects.push_back(cell(width / 2, 37, width / 2, 7, QStringLiteral("金额"), Qt::AlignHCenter, true));
    t.bands.push_back(head);

    TRptBand item = RptBand(TRptBandType::MasterData, 6.5, d1);
    TRptObject name = cell(0, 0, width / 2, 6.5, field(d1, QStringLiteral("ItemLabel")), Qt::AlignLeft, false);
    name.fontSize = 10;
    TRptObject value = cell(width / 2, 0, width / 2, 6.5, field(d1, QStringLiteral("ItemValue")), Qt::AlignRight, false);
    value.fontSize = 10;
    item.objects.push_back(name);
    item.objects.push_back(value);
    t.bands.push_back(item);

    TRptBand foot = RptBand(TRptBandType::GroupFooter, 34, d1);
    const TField *gross = lines ? lines->FindField(QStringLiteral("Gross")) : nullptr;
    double y = 4;
    // The Gross line is printed when there is no Gross field or the field is visible. When Gross
    // is hidden, Net moves up to y = 4.
    if (!gross || gross->Visible()) {
        foot.objects.push_back(text(0, y, width, 7, label("Gross", QStringLiteral("应发合计")) + QStringLiteral(": ") + field(d1, QStringLiteral("Gross"))
                                                        + QStringLiteral(" 元    大写: ") + field(d1, QStringLiteral("GrossWords")),
                                    10, true));
        y += 8;
    }
    foot.objects.push_back(text(0, y, width, 7, label("Net", QStringLiteral("实发工资")) + QStringLiteral(": ") + field(d1, QStringLiteral("Net"))
                                                    + QStringLiteral(" 元    大写: ") + field(d1, QStringLiteral("NetWords")),
                                10, true));
    foot.objects.push_back(text(2 * width / 3, 24, width / 3, 7, QStringLiteral("签收:"), 10));
    t.bands.push_back(foot);
    t.SortBands();
    return t;
}

void GzEnsurePayslipTemplates(int group)
{
    // Both templates are added only when the group has none at all; once any template exists,
    // nothing is added.
    if (!TRep::TemplateList(group).isEmpty())
        return;
    TRep::AddTemplate(GzPayslipStripTitle, group);
    TRep::AddTemplate(GzPayslipPageTitle, group);
}

namespace {

// The template of that title as it prints over the data (designed, or the group's layout).
TRptTemplate printTemplate(TProjRep &rep, int group, const QString &title)
{
    rep.SetGroup(group);
    const int key = TRep::FindTemplate(group, title);
    if (key > 0)
        rep.LoadTemplate(key);
    rep.SetTitle(title);
    return rep.PrintTemplate();
}

// Replaces the report's data sets, so that d0 and d1 point to the given payslip data and u to the
// report's user set.
TRptData dataOf(TProjRep &rep, TgzPayslipData &data)
{
    TRptData d = rep.Data();
    d.ClearDataSets();
    d.AddDataSet(QStringLiteral("d0"), data.Slips.get());
    d.AddDataSet(QStringLiteral("d1"), data.Lines.get());
    d.AddDataSet(QStringLiteral("u"), rep.UserSet());
    return d;
}

} // namespace

// Writes every chosen row into one document. The template's title is set to the requested title,
// and the change log records the export only on success, with the number of slips.
TExportResult GzPayslipsToPdf(const TgzAccountableSet &sheet, const QVector<int> &rows, const QString &title,
                              const QString &fileName, const TExportProgress &progress)
{
    TgzPayslipData data(sheet, rows);
    TProjRep rep;
    rep.SetDataSets({data.Slips.get(), data.Lines.get()});
    TRptTemplate tpl = printTemplate(rep, GzPayslipGroup(sheet.Account.Id), title);
    tpl.title = title;
    TRptDocument doc(std::move(tpl), rep.Data());
    const TExportResult r = RptExportFile(doc, fileName, QStringLiteral("pdf"), progress);
    if (r.ok)
        TChangeLog::Exported(QStringLiteral("工资条"), QDir::toNativeSeparators(fileName), data.Slips->RecordCount());
    return r;
}

TExportResult GzPayslipFiles(const TgzAccountableSet &sheet, const QVector<int> &rows, const QString &title,
                             const QString &folder, const TExportProgress &progress)
{
    TExportResult result;
    // When the folder cannot be made, the result carries the error and no file is written.
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("无法建立文件夹 %1").arg(folder);
        return result;
    }
    // An empty selection means every row of the sheet.
    QVector<int> all = rows;
    if (all.isEmpty())
        for (int r = 0; r < sheet.RecordCount(); ++r)
            all.append(r);
    TProjRep rep;
    {
        // The template is chosen once, over the data of all (the layouts size from the items).
        TgzPayslipData whole(sheet, all.mid(0, 1));
        rep.SetDataSets({whole.Slips.get(), whole.Lines.get()});
        TRptTemplate tpl = printTemplate(rep, GzPayslipGroup(sheet.Account.Id), title);
        tpl.title = title;
        rep.SetTemplate(tpl);
    }
    const QDir dir(folder);
    const int total = int(all.size());
    QSet<QString> used;   // two employees of the same name without a code keep a file each
    for (int i = 0; i < total; ++i) {
        // progress is called before each file; a false return cancels, and the files already
        // written are kept.
        if (progress && !progress(i, total)) {
            result.cancelled = true;
            break;
        }
        TgzPayslipData one(sheet, {all.at(i)});
        TRptDocument doc(rep.Template(), dataOf(rep, one));
        QString name = one.FileName(0);
        // A name that is already used gets a counter, so a second "x.pdf" becomes "x_2.pdf" and a
        // third "x_3.pdf".
        for (int n = 2; used.contains(name); ++n)
            name = one.FileName(0).replace(QStringLiteral(".pdf"), QStringLiteral("_%1.pdf").arg(n));
        used.insert(name);
        const QString file = dir.filePath(name);
        const TExportResult r = RptExportFile(doc, file, QStringLiteral("pdf"));
        if (!r.ok) {
            result.error = r.error.isEmpty() ? QStringLiteral("无法写入文件 %1").arg(file) : r.error;
            break;
        }
        // rows counts the files written so far, and the change log uses that count.
        result.rows = i + 1;
    }
    // Whatever was written (also before a cancel or a failure) is recorded as one export.
    if (result.rows > 0)
        TChangeLog::Exported(QStringLiteral("工资条"), QDir::toNativeSeparators(folder), result.rows);
    if (result.cancelled || !result.error.isEmpty())
        return result;
    // The final progress call (total of total) is made only when every file was written.
    if (progress)
        progress(total, total);
    result.ok = true;
    return result;
}

namespace {

// Default data for the report tool: the latest month of the set.
TReportSets payslipSets(int group)
{
    TReportSets sets;
    const int accountId = group - GzPayslipGroupBase;
    for (const RgzAccount &a : TgzAccountSet::AllAccounts()) {
        if (a.Id != accountId)
            continue;
        TgzMonthSet months;
        months.Open();
        TYearMonth last;
        for (months.First(); !months.Eof(); months.Next())
            last = std::max(last, months.GetYearMonth(), [](const TYearMonth &x, const TYearMonth &y) {
                return x.Year * 100 + x.Month < y.Year * 100 + y.Month;
            });
        TgzAccountableSet sheet(a);
        sheet.OpenSheet(last.Year, last.Month, QString(), TgzMonthSet::IsMonthLocked(last));
        TgzPayslipData data(sheet);
        sets.push_back(std::move(data.Slips));
        sets.push_back(std::move(data.Lines));
    }
    return sets;
}

// A title other than the two payslip titles gets an empty template. sets.value gives nullptr when
// the list is too short, and both layouts accept null.
TRptTemplate payslipLayout(int, const QString &title, const QList<TDataSet *> &sets)
{
    if (title == GzPayslipStripTitle)
        return GzPayslipStripLayout(sets.value(0));
    if (title == GzPayslipPageTitle)
        return GzPayslipPageLayout(sets.value(1));
    return {};
}

// The salary sheet of every account set prints as the sheet's grid shows it.
const TReportReadyStyles sheets(20000, {QStringLiteral("工资表")}, 10000);
// Registers the payslip group, with payslipSets as its data and payslipLayout as its layouts.
const TReportGroupRegistrar payslips(GzPayslipGroupBase, QStringLiteral("工资条"), payslipSets, 10000, payslipLayout);

} // namespace
