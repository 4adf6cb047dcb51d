// The report engine without windows: template text, data sets and variables as templates see
// them, layout over pages with group sums, the automatic report, exports that never leave a
// half-written file.
#include "report/ReportSupport.h"
#include "report/RptAuto.h"
#include "report/RptBarcode.h"
#include "report/RptEngine.h"
#include "report/RptExport.h"
#include "report/RptTemplate.h"
#include "report/hxRep.h"
#include "system/hxProj.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A staff list grouped by department with a sum per group and in the summary; the data band
// is tall enough that seven rows take more than one page.
const char *kGroupedXml = R"(<?xml version="1.0"?>
<report version="1" title="工资表">
 <page width="210" height="115" orientation="portrait" left="10" top="10" right="10" bottom="10"/>
 <band type="ReportTitle" height="12"><text x="0" y="0" w="190" h="10" size="14" bold="1" align="center middle">[Title] [u_Company]</text></band>
 <band type="PageHeader" height="6"><text x="0" y="0" w="60" h="6">姓名</text><text x="60" y="0" w="60" h="6">工资</text></band>
 <band type="GroupHeader" height="8" condition="d0.&quot;DeptName&quot;"><text x="0" y="0" w="190" h="8">部门: [d0."DeptName"]</text></band>
 <band type="MasterData" height="14" dataset="d0"><text x="0" y="0" w="60" h="6">[d0."EmpName"]</text><text x="60" y="0" w="60" h="6" align="right middle">[d0."Pay"]</text><barcode x="130" y="0" w="50" h="12" symbology="code128">[Line]</barcode></band>
 <band type="GroupFooter" height="8"><text x="0" y="0" w="190" h="8">小计 [d0."DeptName"] [COUNT()]人 合计[SUM(d0."Pay")]</text></band>
 <band type="PageFooter" height="6"><text x="0" y="0" w="190" h="6" align="right middle">第 [Page] 页 共 [TotalPages] 页</text></band>
 <band type="Summary" height="8"><text x="0" y="0" w="190" h="8">总计 [SUM(d0."Pay")] 平均 [AVG(d0."Pay")]</text></band>
</report>)";

TRptData staffData(TDataSet *set)
{
    TRptData data;
    data.AddDataSet(QStringLiteral("d0"), set);
    data.SetVariable(QStringLiteral("u_Company"), QStringLiteral("澄岳机械有限公司"));
    return data;
}

} // namespace

TEST(RptTemplateXml, RoundTripKeepsEveryProperty)
{
    const TRptTemplate t = TRptTemplate::FromXml(QByteArray(kGroupedXml));
    ASSERT_EQ(t.bands.size(), 7u);
    EXPECT_EQ(t.title, QStringLiteral("工资表"));
    EXPECT_EQ(t.bands[2].condition, QStringLiteral("d0.\"DeptName\""));
    EXPECT_EQ(t.bands[3].objects[2].type, TRptObjectType::Barcode);
    EXPECT_EQ(t.bands[3].objects[1].align, Qt::AlignRight | Qt::AlignVCenter);
    const QByteArray once = t.ToXml();
    EXPECT_EQ(TRptTemplate::FromXml(once).ToXml(), once);
}

TEST(RptTemplateXml, ForeignAndBrokenTextsAreRefused)
{
    const char *bad[] = {
        "",                                                            // empty
        "PK\x03\x04 binary",                                           // another program's file
        "<html><body>x</body></html>",                                 // XML, but not a template
        "<report><band type=\"MasterData\"/></report>",                // no version
        "<report version=\"9\"/>",                                     // newer version
        "<report version=\"1\"><band type=\"Sideways\"/></report>",    // unknown band
        "<report version=\"1\"><band type=\"MasterData\"><text x=\"abc\"/></band></report>",  // bad number
        "<report version=\"1\"><band type=\"MasterData\"><text>x</band></report>",              // broken XML
    };
    for (const char *b : bad)
        EXPECT_THROW(TRptTemplate::FromXml(QByteArray(b)), ERptError) << b;
}

TEST(RptData, DataSetsAreD0D1InOrderAndVariablesAnswer)
{
    auto a = StaffSet();
    auto b = StaffSet(3);
    TRep rep;
    rep.SetDataSets({a.get(), b.get()});
    rep.AddVariable(QStringLiteral("u_Fax"), QString());
    rep.AddVariable(QString(), QStringLiteral("ignored"));
    EXPECT_EQ(rep.Data().DataSet(QStringLiteral("d0")), a.get());
    EXPECT_EQ(rep.Data().DataSet(QStringLiteral("d1")), b.get());
    EXPECT_EQ(rep.Data().Variables().size(), 1);
    TRptDocument doc(TRptTemplate::FromXml(QByteArray(kGroupedXml)), rep.Data());
    TRptPlaced at;
    at.band = -1;                            // outside any band: every set at its current row
    const struct { const char *expr, *expected; } cases[] = {
        {"d0.\"EmpName\"", "王建国"},         // a data set that is not the band's: its current row
        {"d1.EmpName", "员工1"},
        {"u_Fax", " "},                      // an empty value is one space
        {"u.\"u_Fax\"", " "},
        {"u.\"Other\"", "Other"},           // the user set answers other names with the name
        {"d2.\"EmpName\"", "[d2.\"EmpName\"]"},   // unknown names stay visible to the designer
        {"Title", "工资表"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(doc.Evaluate(QString::fromUtf8(c.expr), at, 0), QString::fromUtf8(c.expected)) << c.expr;
    // The user set "u" holds the variables as fields of its one row.
    ASSERT_EQ(rep.UserSet()->RecordCount(), 1);
    EXPECT_EQ(rep.UserSet()->FieldByName(QStringLiteral("u_Fax"))->AsString(), QStringLiteral(" "));
}

TEST(RptData, ProjectVariablesComeFromCompanyAndOperator)
{
    const TCompany saved = CompanyInfo;
    CompanyInfo.CompanyName = QStringLiteral("澄岳机械");
    CompanyInfo.Fax = QString();
    CompanyInfo.Tel = QStringLiteral("010-1234");
    TProjRep rep;
    CompanyInfo = saved;
    QString v;
    ASSERT_TRUE(rep.Data().Variable(QStringLiteral("u_Company"), &v));
    EXPECT_EQ(v, QStringLiteral("澄岳机械"));
    ASSERT_TRUE(rep.Data().Variable(QStringLiteral("u_Fax"), &v));
    EXPECT_EQ(v, QStringLiteral(" "));
    for (const char *name : {"u_Tel", "u_Address", "u_Zip", "u_Operator"})
        EXPECT_TRUE(rep.Data().Variable(QString::fromLatin1(name), &v)) << name;
}

TEST(RptLayout, GroupsSpanPagesWithRightSumsInThePdf)
{
    auto set = StaffSet();
    TRptDocument doc(TRptTemplate::FromXml(QByteArray(kGroupedXml)), staffData(set.get()));
    // 115 mm paper: 95 mm of body less the 6 mm footer. Page 1: title, header, the first
    // group and two rows of the second; page 2: the rest of the second group and the third;
    // the summary does not fit any more and goes to page 3.
    ASSERT_EQ(doc.PageCount(), 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("staff.pdf"));
    const TExportResult r = RptExportFile(doc, pdf, QStringLiteral("pdf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(PdfPages(pdf), 3);
    const QString text = PdfText(pdf);
    for (const char *s : {"工资表 澄岳机械有限公司", "部门: 财务部", "王建国", "小计 财务部 2人 合计9200.50",
                          "小计 人力资源部 3人 合计11000.25", "小计 销售部 2人 合计11900", "总计 32100.75",
                          "平均 4585.82", "第 1 页 共 3 页", "第 3 页 共 3 页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s).remove(u' '))) << s << "\n" << text.toStdString();
    // The page header repeats on every page, the title only on the first.
    EXPECT_EQ(text.count(QStringLiteral("姓名")), 3);
    EXPECT_EQ(text.count(QStringLiteral("澄岳机械有限公司")), 1);
}

// A money field prints as grids show it: its cells and its group and report sums grouped
// with two decimals, so a sum never has another format than the amounts above it.
TEST(RptLayout, MoneyFieldsAndTheirSumsPrintGrouped)
{
    auto set = StaffSet();
    set->FieldByName(QStringLiteral("Pay"))->SetMoney();
    TRptDocument doc(TRptTemplate::FromXml(QByteArray(kGroupedXml)), staffData(set.get()));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("money.pdf"));
    const TExportResult r = RptExportFile(doc, pdf, QStringLiteral("pdf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString text = PdfText(pdf);
    for (const char *s : {"合计9,200.50", "合计11,000.25", "合计11,900.00", "总计32,100.75", "平均4,585.82"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("合计11900"))) << text.toStdString();
}

TEST(RptLayout, GroupPageBreakAndStretchingText)
{
    auto set = StaffSet();
    TRptTemplate t = TRptTemplate::FromXml(QByteArray(kGroupedXml));
    t.page.height = 297;
    t.bands[2].pageBreak = true;
    TRptDocument broken(t, staffData(set.get()));
    EXPECT_EQ(broken.PageCount(), 3);   // one department per page
    // A long text in a stretching band grows the band; objects reaching its bottom follow.
    set->First();
    set->Edit();
    set->FieldByName(QStringLiteral("EmpName"))->SetValue(QString(200, QChar(0x540D)));
    set->Post();
    TRptTemplate s = TRptTemplate::FromXml(QByteArray(kGroupedXml));
    s.bands[3].objects[0].stretch = true;
    TRptDocument doc(s, staffData(set.get()));
    const auto &first = doc.PageBands(0);
    double dataHeight = 0;
    for (const auto &p : first)
        if (s.bands[size_t(p.band)].type == TRptBandType::MasterData && p.row == 0)
            dataHeight = p.h;
    EXPECT_GT(dataHeight, 30.0);
}

TEST(RptAuto, UndesignedTemplateListsVisibleColumnsAndGoesLandscapeWhenWide)
{
    auto set = StaffSet();
    const TRptTemplate t = RptAutoTemplate(set.get(), QStringLiteral("员工花名册"));
    EXPECT_FALSE(t.page.landscape);
    const TRptBand *head = t.FindBand(TRptBandType::PageHeader);
    ASSERT_NE(head, nullptr);
    QStringList captions;
    for (const auto &o : head->objects)
        if (!o.borders.isEmpty())
            captions << o.text;
    EXPECT_EQ(captions, QStringList({QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("工资")}));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("auto.pdf"));
    TRptDocument doc(t, staffData(set.get()));
    ASSERT_TRUE(RptExportFile(doc, pdf, QStringLiteral("pdf")).ok);
    const QString text = PdfText(pdf);
    for (const char *s : {"员工花名册", "澄岳机械有限公司", "姓名", "部门", "工资", "王建国", "共 7 条记录", "第 1 页 / 共 1 页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s).remove(u' '))) << s << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("照片")));   // hidden fields stay out

    for (int i = 0; i < set->FieldCount(); ++i)
        set->Fields(i)->SetDisplayWidth(300);
    EXPECT_TRUE(RptAutoTemplate(set.get(), QStringLiteral("宽表")).page.landscape);
    // No data set at all still prints the title and a note instead of failing.
    const TRptTemplate empty = RptAutoTemplate(nullptr, QStringLiteral("空"));
    TRptDocument none(empty, TRptData());
    EXPECT_EQ(none.PageCount(), 1);
}

TEST(RptExport, FailedOrCancelledExportsLeaveNoFile)
{
    auto set = StaffSet(400);
    TRptDocument doc(RptAutoTemplate(set.get(), QStringLiteral("名册")), staffData(set.get()));
    ASSERT_GT(doc.PageCount(), 2);
    QTemporaryDir dir;
    for (const QString &fmt : {QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("html"), QStringLiteral("xlsx"),
                               QStringLiteral("odt")}) {
        const QString file = dir.filePath(QStringLiteral("out.") + fmt);
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        const TExportResult r = RptExportFile(doc, file, fmt, [](int, int) { return false; });
        EXPECT_TRUE(r.cancelled) << fmt.toStdString();
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("old")) << fmt.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << fmt.toStdString();
        QFile::remove(file);
        const TExportResult fail = RptExportFile(doc, dir.filePath(QStringLiteral("no/such/dir/x.") + fmt), fmt);
        EXPECT_FALSE(fail.ok);
        EXPECT_FALSE(fail.error.isEmpty());
        const TExportResult ok = RptExportFile(doc, file, fmt);
        EXPECT_TRUE(ok.ok) << fmt.toStdString() << ok.error.toStdString();
        QFile::remove(file);
        for (const QString &f : QDir(dir.path()).entryList({QStringLiteral("out-*")}, QDir::Files))
            QFile::remove(dir.filePath(f));
    }
    EXPECT_EQ(RptFormatOfFile(QStringLiteral("a.JPEG")), QStringLiteral("jpg"));
    EXPECT_EQ(RptFormatOfFile(QStringLiteral("a.doc")), QString());
}

TEST(RptExport, PicturesGiveOneFilePerPageAndWorkbooksTheRows)
{
    auto set = StaffSet();
    TRptDocument doc(TRptTemplate::FromXml(QByteArray(kGroupedXml)), staffData(set.get()));
    QTemporaryDir dir;
    ASSERT_TRUE(RptExportFile(doc, dir.filePath(QStringLiteral("p.png")), QStringLiteral("png")).ok);
    for (const char *f : {"p.png", "p-2.png", "p-3.png"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(f)))) << f;
    TRptTable table(doc);
    ASSERT_EQ(table.ColumnCount(), 2);   // the data band's texts: name and pay (not the barcode)
    EXPECT_EQ(table.Caption(0), QStringLiteral("姓名"));
    EXPECT_EQ(table.Caption(1), QStringLiteral("工资"));
    QStringList names;
    for (int r = 0; r < table.RowCount(); ++r)
        names << table.Text(r, 0);
    EXPECT_TRUE(names.contains(QStringLiteral("王建国")));
    EXPECT_TRUE(names.contains(QStringLiteral("小计 财务部 2人 合计9200.50")));
}

namespace {

// The ink of one page at 200 dpi outside a rectangle (mm): pixels darker than light grey.
int inkOutside(TRptDocument &doc, int page, const QRectF &mm)
{
    const double dpi = 200, px = dpi / 25.4;
    const QImage img = doc.PageImage(page, dpi);
    const QRect box = QRectF(mm.left() * px, mm.top() * px, mm.width() * px, mm.height() * px).toAlignedRect();
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!box.contains(x, y) && qGray(img.pixel(x, y)) < 200)
                ++ink;
    return ink;
}

// A set with one row of each width: the phone numbers of a roster and a long department path.
std::unique_ptr<THxClientDataSet> PhoneSet(int rows, int extraColumns = 0)
{
    auto set = std::make_unique<THxClientDataSet>();
    set->AddFieldDef(ftWideString, QStringLiteral("Code"), 20, true, QStringLiteral("档案号"));
    set->AddFieldDef(ftWideString, QStringLiteral("Name"), 20, true, QStringLiteral("姓名"));
    set->AddFieldDef(ftWideString, QStringLiteral("Tel"), 20, true, QStringLiteral("联系电话"));
    for (int c = 0; c < extraColumns; ++c)
        set->AddFieldDef(ftWideString, QStringLiteral("X%1").arg(c), 20, true, QStringLiteral("项目%1").arg(c));
    set->CreateDataSet();
    for (int i = 0; i < rows; ++i) {
        set->Append();
        set->FieldByName(QStringLiteral("Code"))->SetValue(QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')));
        set->FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("员工%1").arg(i + 1));
        set->FieldByName(QStringLiteral("Tel"))->SetValue(QStringLiteral("138%1").arg(10000000 + i * 7919));
        for (int c = 0; c < extraColumns; ++c)
            set->FieldByName(QStringLiteral("X%1").arg(c))->SetValue(QStringLiteral("第%1行第%2项的内容").arg(i + 1).arg(c));
        set->Post();
    }
    for (int k = 0; k < set->FieldCount(); ++k)
        set->Fields(k)->SetDisplayWidth(30);     // far too narrow: the report widens them
    set->First();
    return set;
}

} // namespace

TEST(RptText, TooWideOrTallTextIsDrawnSmallerInsideItsBox)
{
    // Each case: one text in a box at (20, 20) mm; whatever the text, no ink leaves the box.
    struct Case { const char *text; double w, h, size; bool wrap; };
    const Case cases[] = {
        {"13812345678", 12, 6, 9, false},                       // an 11-digit phone in a narrow cell
        {"人力资源部/招聘与培训中心/华东区", 20, 5, 10, false},    // a long path
        {"第一行\n第二行\n第三行", 30, 6, 12, false},             // lines taller than the box
        {"一段需要换行而且仍然放不下的很长的说明文字", 15, 8, 11, true},  // wrapping, still too tall
        {"短", 20, 6, 9, false},                                 // fits: unchanged
    };
    for (const Case &c : cases) {
        TRptTemplate t;
        t.page.width = 80;
        t.page.height = 60;
        t.page.left = t.page.top = 0;
        TRptBand b = RptBand(TRptBandType::ReportTitle, 40);
        TRptObject o = RptText(20, 20, c.w, c.h, QString::fromUtf8(c.text), c.size);
        o.wordWrap = c.wrap;
        b.objects.push_back(o);
        t.bands.push_back(b);
        TRptDocument doc(t, TRptData());
        EXPECT_EQ(inkOutside(doc, 0, QRectF(20, 20, c.w, c.h)), 0) << c.text;
        EXPECT_GT(inkOutside(doc, 0, QRectF()), 0) << c.text;   // something was drawn
        const QFont drawn = TRptDocument::FittingFont(o, o.text, (c.w - 1) * 10, c.h * 10);
        if (QByteArray(c.text) == "短")
            EXPECT_EQ(drawn.pixelSize(), TRptDocument::ObjectFont(o).pixelSize());
        else
            EXPECT_LT(drawn.pixelSize(), TRptDocument::ObjectFont(o).pixelSize()) << c.text;
    }
}

TEST(RptAuto, ColumnsAreAsWideAsTheirWidestValueAndThePdfKeepsThemWhole)
{
    auto set = PhoneSet(60);
    const TRptTemplate t = RptAutoTemplate(set.get(), QStringLiteral("员工花名册"));
    const TRptBand *data = t.FindBand(TRptBandType::MasterData);
    ASSERT_NE(data, nullptr);
    const QFontMetricsF fm(TRptDocument::ObjectFont(data->objects[2]));
    double widest = 0;
    for (int r = 0; r < set->RecordCount(); ++r)
        widest = qMax(widest, fm.horizontalAdvance(set->CellValue(r, 2).toString()) / 10.0);
    EXPECT_GE(data->objects[2].w, widest + 1.0);   // value and the cell's padding
    EXPECT_FALSE(data->objects[2].wordWrap);

    QTemporaryDir dir;
    TRptDocument doc(t, staffData(set.get()));
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    ASSERT_TRUE(RptExportFile(doc, pdf, QStringLiteral("pdf")).ok);
    const QString text = PdfText(pdf);
    for (int r = 0; r < set->RecordCount(); ++r)
        EXPECT_TRUE(text.contains(set->CellValue(r, 2).toString())) << r;
}

TEST(RptAuto, WideTablesScaleDownThenPrintInColumnSetsAndExportAsOneTable)
{
    // Scaled when a little too wide for landscape; beyond 70 % in sets with the name repeated.
    auto fits = PhoneSet(3, 4);
    const TRptTemplate some = RptAutoTemplate(fits.get(), QStringLiteral("表"));
    TRptDocument one(some, staffData(fits.get()));
    EXPECT_EQ(one.ColumnSets(), 1);

    auto wide = PhoneSet(90, 14);
    const TRptTemplate t = RptAutoTemplate(wide.get(), QStringLiteral("宽表"));
    EXPECT_TRUE(t.page.landscape);
    TRptDocument doc(t, staffData(wide.get()));
    ASSERT_GT(doc.ColumnSets(), 1);
    const int rowPages = doc.RowPageCount();
    EXPECT_EQ(doc.PageCount(), rowPages * doc.ColumnSets());
    const TRptBand *data = t.FindBand(TRptBandType::MasterData);
    double smallest = 100;
    for (const auto &o : data->objects) {
        EXPECT_EQ(o.columnSet == 0, o.text.contains(u"\"Code\"") || o.text.contains(u"\"Name\"")) << o.text.toStdString();
        EXPECT_LE(o.x + o.w, t.page.BodyWidth() + 0.01) << o.text.toStdString();
        smallest = qMin(smallest, o.fontSize);
    }
    EXPECT_GE(smallest, 9 * 0.7 - 1e-9);

    // Every page repeats the title and the captions; the last set's pages show its columns.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("w.pdf"));
    ASSERT_TRUE(RptExportFile(doc, pdf, QStringLiteral("pdf")).ok);
    EXPECT_EQ(PdfPages(pdf), doc.PageCount());
    const QString text = PdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("宽表")), doc.PageCount());
    EXPECT_EQ(text.count(QStringLiteral("姓名")), doc.PageCount());
    EXPECT_TRUE(text.contains(QStringLiteral("第90行第13项的内容")));

    // The table forms: every column once, side by side, one row per employee.
    TRptTable table(doc);
    ASSERT_EQ(table.ColumnCount(), 3 + 14);
    EXPECT_EQ(table.Caption(0), QStringLiteral("档案号"));
    EXPECT_EQ(table.Caption(1), QStringLiteral("姓名"));
    EXPECT_EQ(table.Caption(2), QStringLiteral("联系电话"));
    EXPECT_EQ(table.Caption(16), QStringLiteral("项目13"));
    EXPECT_EQ(table.Text(89, 1), QStringLiteral("员工90"));
    EXPECT_EQ(table.Text(89, 16), QStringLiteral("第90行第13项的内容"));
    const QString html = dir.filePath(QStringLiteral("t.html"));
    ASSERT_TRUE(RptExportFile(doc, html, RptTableFormat()).ok);
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    EXPECT_EQ(page.count(QStringLiteral("<table")), 1);
    EXPECT_EQ(page.count(QStringLiteral("<tr>")), 1 + 90 + 1);   // captions, rows, the count
    EXPECT_TRUE(page.contains(QStringLiteral("<td>第90行第13项的内容</td>")));
}

TEST(RptText, BoldTakesARealBoldFaceOrPrintsRegular)
{
    TRptObject o = RptText(0, 0, 30, 6, QStringLiteral("员工花名册"), 12);
    o.bold = true;
    // The report's Chinese family has no bold face here: painted-on bold would smear.
    if (!QFontDatabase::styles(TRptDocument::DefaultFontFamily()).contains(QStringLiteral("Bold")))
        EXPECT_FALSE(TRptDocument::ObjectFont(o).bold());
    o.fontFamily = QStringLiteral("DejaVu Sans");
    if (QFontDatabase::styles(o.fontFamily).contains(QStringLiteral("Bold")))
        EXPECT_TRUE(TRptDocument::ObjectFont(o).bold());
}

TEST(RptBarcode, DigitsHaveAStripOfTheirOwnBelowTheBars)
{
    QImage img(400, 120, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        ASSERT_TRUE(RptDrawBarcode(p, QRectF(0, 0, 400, 120), QStringLiteral("code128"), QStringLiteral("13812345678"),
                                   true, Qt::black));
    }
    // Rows with ink: the bars, a gap, then the digits, readable (a sixth of the height at least).
    QList<bool> inked;
    for (int y = 0; y < img.height(); ++y) {
        bool any = false;
        for (int x = 0; x < img.width() && !any; ++x)
            any = qGray(img.pixel(x, y)) < 128;
        inked << any;
    }
    QList<int> runs;   // lengths of the runs of inked rows
    for (int y = 0; y < inked.size(); ++y) {
        if (inked[y] && y > 0 && inked[y - 1])
            ++runs.last();
        else if (inked[y])
            runs << 1;
    }
    ASSERT_EQ(runs.size(), 2);
    EXPECT_GE(runs[1], img.height() / 6);
}
