// Workbook readers (.xls, .xlsx, .csv) and the conversion of their cells to employee fields.
#include "personnel/import/CsvReader.h"
#include "personnel/import/ImportTarget.h"
#include "personnel/import/NumberFormat.h"
#include "personnel/import/WorkbookReader.h"
#include "personnel/import/XlsxReader.h"
#include "support/ImportFixtures.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class WorkbookReaderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Builds a path inside the temporary directory, which is removed with the fixture.
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    // The first sheet of a file, or a failed test.
    TSheetData read(const QString &file, int sheet = 0)
    {
        // EXPECT is used instead of ASSERT because gtest's ASSERT macros only work in functions
        // returning void. On failure a default TSheetData is returned and the caller carries on
        // with empty data.
        QString error;
        auto reader = TWorkbookReader::Open(file, &error);
        EXPECT_TRUE(reader) << error.toStdString();
        TSheetData data;
        if (reader)
            EXPECT_TRUE(reader->ReadSheet(sheet, data)) << reader->Error().toStdString();
        return data;
    }
    QString openError(const QString &file)
    {
        // Returns an empty string when the file opens and its first sheet reads. Otherwise it
        // returns the reader's error if only reading failed, or Open's error, so one call checks
        // either stage.
        QString error;
        auto reader = TWorkbookReader::Open(file, &error);
        if (reader) {
            TSheetData data;
            if (reader->ReadSheet(0, data))
                return QString();
            return reader->Error();
        }
        return error;
    }
};

// The rows of a sheet as the import shows them: every cell converted for the field whose
// caption is its title.
QList<QStringList> AsImported(const TSheetData &data)
{
    QList<QStringList> out;
    for (const TSheetRow &row : data.rows) {
        QStringList texts;
        for (int c = 0; c < data.titles.size(); ++c) {
            // Each title is matched to the import target with that caption.
            int target = -1;
            for (int t = 0; t < EmployeeImportTargets().size(); ++t)
                if (EmployeeImportTargets()[t].Caption() == data.titles[c])
                    target = t;
            const TConverted v = TCellConverter::Convert(row[c], EmployeeImportTargets()[target]);
            // A converted cell shows as its text, or as "!" plus the error, so a refusal shows up
            // in the list comparison.
            texts << (v.error.isEmpty() ? TCellConverter::Text(v.value) : QStringLiteral("!") + v.error);
        }
        out << texts;
    }
    return out;
}

} // namespace

TEST_F(WorkbookReaderTest, SameListAsXlsXlsxAndCsvImportsTheSame)
{
    // The same list in four forms: the .xls fixture, a generated .xlsx and two generated CSV
    // files. All must give identical titles, row numbers and converted cells.
    ASSERT_TRUE(WriteStaffXlsx(path("staff.xlsx")));
    ASSERT_TRUE(WriteStaffCsv(path("staff.csv"), false));
    ASSERT_TRUE(WriteStaffCsv(path("gbk.csv"), true));
    // The converted texts keep leading zeros in file numbers, the trailing X of an identity number
    // and a hyphenated telephone number. Empty cells convert to empty texts.
    const QList<QStringList> expected = {
        {"张三", "0012", "01", "1985-07-21", "110101199001011234", "13800138000", "175", "3100.5"},
        {"李四", "0013", "0101", "1990-01-02", "11010119900102123X", "13900139000", "168", "2800"},
        {"王五", "0014", "01", "", "", "010-88886666", "", ""},
    };
    for (const QString &file : {ImportFixture("staff.xls"), path("staff.xlsx"), path("staff.csv"), path("gbk.csv")}) {
        SCOPED_TRACE(file.toStdString());
        const TSheetData data = read(file);
        EXPECT_EQ(data.titles, (QStringList{"姓名", "档案号", "部门编码", "出生日期", "身份证号", "联系电话", "身高", "岗次标准"}));
        // Row numbers are the 1-based rows of the sheet, with the titles in row 1.
        EXPECT_EQ(data.rowNumbers, (QVector<int>{2, 3, 5}));   // the blank sheet row 4 is left out
        EXPECT_EQ(AsImported(data), expected);
    }
    QString error;
    // Workbooks list every sheet; a CSV has a single sheet named after its file's base name, so
    // gbk.csv gives "gbk".
    EXPECT_EQ(TWorkbookReader::Open(ImportFixture("staff.xls"), &error)->SheetNames(), (QStringList{"人员", "其他"}));
    EXPECT_EQ(TWorkbookReader::Open(path("staff.xlsx"), &error)->SheetNames(), (QStringList{"人员", "其他"}));
    EXPECT_EQ(TWorkbookReader::Open(path("gbk.csv"), &error)->SheetNames(), QStringList{"gbk"});
}

// The list under a title merged across the columns and a line for the clerk, its titles in
// sheet row 3: as .xls on the second sheet (titled.xls), as .xlsx and .csv on the first.
TEST_F(WorkbookReaderTest, TitleRowIsFoundOrGivenAndRowsAboveAreIgnored)
{
    // libxlsxwriter counts rows and columns from 0, so row index 2 here is sheet row 3, where the
    // titles go.
    lxw_workbook *wb = workbook_new(QFile::encodeName(path("titled.xlsx")).constData());
    ASSERT_TRUE(wb);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "花名册");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    worksheet_merge_range(ws, 0, 0, 0, 4, "2026年新进员工花名册", nullptr);
    worksheet_write_string(ws, 1, 0, "填表人: 王芳", nullptr);
    const char *titles[] = {"姓名", "档案号", "部门编码", "联系电话", "入职日期"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(ws, 2, lxw_col_t(c), titles[c], nullptr);
    const char *first[] = {"周七", "0201", "0101", "010-66668888"};
    for (int c = 0; c < 4; ++c)
        worksheet_write_string(ws, 3, lxw_col_t(c), first[c], nullptr);
    // 46083 is a date serial written with a date format; it must come out as 2026-03-02, the same
    // as the CSV text.
    worksheet_write_number(ws, 3, 4, 46083, date);
    worksheet_write_string(ws, 4, 0, "吴八", nullptr);
    worksheet_write_string(ws, 4, 1, "0202", nullptr);
    worksheet_write_string(ws, 4, 2, "02", nullptr);
    // The mobile number is written as a number and must still convert to its plain digits.
    worksheet_write_number(ws, 4, 3, 13700137000.0, nullptr);
    worksheet_write_number(ws, 4, 4, 46097, date);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    QFile csv(path("titled.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("2026年新进员工花名册,,,,\n填表人: 王芳,,,,\n姓名,档案号,部门编码,联系电话,入职日期\n"
              "周七,0201,0101,010-66668888,2026-03-02\n吴八,0202,02,13700137000,2026-03-16\n");
    csv.close();

    // The known titles include one that the sheet lacks; the search below still finds row 3.
    const QStringList known = {"姓名", "档案号", "部门编码", "联系电话", "入职日期", "身高"};
    const QStringList listTitles = {"姓名", "档案号", "部门编码", "联系电话", "入职日期"};
    const QList<QStringList> list = {{"周七", "0201", "0101", "010-66668888", "2026-03-02"},
                                     {"吴八", "0202", "02", "13700137000", "2026-03-16"}};
    struct Case {
        int titleRow;           // given; 0: found
        bool knownTitles;
        int foundRow;           // the sheet row taken (0: refused)
        QStringList titles;     // empty: not checked
        qsizetype rows;
    };
    // Given or found, the chosen title row decides everything. Row 2 makes the clerk line the
    // titles, and its empty cells are named by column letter ("列B"). Row 1, the merged title, is
    // taken when nothing is given and no titles are known. Row 7, past the data, is refused as
    // empty.
    const Case cases[] = {
        {0, true, 3, listTitles, 2},
        {3, false, 3, listTitles, 2},
        {2, true, 2, {"填表人: 王芳", "列B", "列C", "列D", "列E"}, 3},
        {0, false, 1, {"2026年新进员工花名册", "列B", "列C", "列D", "列E"}, 4},
        {7, true, 0, {}, 0},
    };
    // The .xls fixture holds the list on its second sheet (index 1), the generated files on their
    // first.
    for (const auto &[file, sheet] : {std::pair{ImportFixture("titled.xls"), 1}, {path("titled.xlsx"), 0},
                                      {path("titled.csv"), 0}}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QString(file + QStringLiteral(" row %1").arg(c.titleRow)).toStdString());
            QString error;
            // A new reader for each case, so title settings do not carry from one case to the
            // next.
            auto reader = TWorkbookReader::Open(file, &error);
            ASSERT_TRUE(reader) << error.toStdString();
            reader->SetTitleRow(c.titleRow);
            reader->SetKnownTitles(c.knownTitles ? known : QStringList());
            TSheetData data;
            if (!c.foundRow) {
                EXPECT_FALSE(reader->ReadSheet(sheet, data));
                EXPECT_TRUE(reader->Error().contains("第7行是空的")) << reader->Error().toStdString();
                continue;
            }
            ASSERT_TRUE(reader->ReadSheet(sheet, data)) << reader->Error().toStdString();
            EXPECT_EQ(data.titleRow, c.foundRow);
            EXPECT_EQ(data.titles, c.titles);
            EXPECT_EQ(data.rows.size(), c.rows);
            // Only the cases landing on sheet row 3 compare contents, against the same list as the
            // CSV text.
            if (c.foundRow == 3) {
                EXPECT_EQ(data.rowNumbers, (QVector<int>{4, 5}));
                EXPECT_EQ(AsImported(data), list);
            }
        }
    }
    // One known title in a row is not enough: the note sheet keeps its first row.
    QString error;
    auto reader = TWorkbookReader::Open(ImportFixture("titled.xls"), &error);
    reader->SetKnownTitles(known);
    TSheetData note;
    ASSERT_TRUE(reader->ReadSheet(0, note));
    // The note sheet's first row is kept as its title row, although known titles were given.
    EXPECT_EQ(note.titleRow, 1);
}

TEST_F(WorkbookReaderTest, XlsxCellKindsAndDateFormats)
{
    // Styles: 0 general, 1 built-in date 14, 2 custom Chinese date, 3 "0.00", 4 date-time,
    // 5 time, 6 a quoted "d" that is no date part.
    const QByteArray numFmts =
        "<numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"yyyy/m/d h:mm\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"&quot;d&quot;0.0\"/>";
    const QByteArray xfs = "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"2\"/>"
                           "<xf numFmtId=\"165\"/><xf numFmtId=\"20\"/><xf numFmtId=\"166\"/>";
    const QByteArray cells =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>日期</t></is></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><r><t>数</t></r><r><t>值</t></r></is></c><c r=\"E1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\" s=\"1\"><v>31249</v></c><c r=\"C2\" s=\"3\"><v>3100.5</v></c>"
        "<c r=\"D2\" t=\"b\"><v>1</v></c><c r=\"E2\" t=\"str\"><f>A2</f><v>公式</v></c></row>"
        "<row r=\"3\"><c r=\"B3\" s=\"2\"><v>59</v></c><c r=\"C3\" s=\"6\"><v>7</v></c><c r=\"D3\" t=\"e\"><v>#N/A</v></c></row>"
        "<row r=\"4\"><c r=\"B4\" s=\"2\"><v>60</v></c></row>"
        "<row r=\"5\"><c r=\"B5\" s=\"2\"><v>61</v></c><c r=\"C5\" s=\"5\"><v>0.75</v></c></row>"
        "<row r=\"7\"><c s=\"4\"><v>31249.5</v></c><c s=\"1\"><v>43890</v></c></row>";
    // WriteHandXlsx builds the file from raw cell XML, cell styles, custom formats, shared texts
    // and a 1904-dates flag. Shared text 1 is a rich text with a phonetic guide.
    ASSERT_TRUE(WriteHandXlsx(path("kinds.xlsx"), cells, xfs, numFmts,
                              {"姓名", "<r><t>备</t></r><r><t>注</t></r><rPh sb=\"0\" eb=\"1\"><t>ビ</t></rPh>", "张三"}, false));
    const TSheetData d = read(path("kinds.xlsx"));
    // A1 comes from the shared table, B1 is inline, and C1's two runs are joined. D1 is missing
    // and is named by its letter. E1's phonetic guide is dropped, leaving only the runs.
    EXPECT_EQ(d.titles, (QStringList{"姓名", "日期", "数值", "列D", "备注"}));
    // Sheet row 6 is absent. Row 7's cells have no "r" attribute, so they fill columns A and B in
    // order.
    EXPECT_EQ(d.rowNumbers, (QVector<int>{2, 3, 4, 5, 7}));
    ASSERT_EQ(d.rows.size(), 5);
    EXPECT_EQ(d.rows[0][0], QVariant(QStringLiteral("张三")));
    EXPECT_EQ(d.rows[0][1], QVariant(QDate(1985, 7, 21)));
    // Style 3 uses built-in format 2 ("0.00"), so the cell keeps its number together with the text
    // "3100.50".
    EXPECT_EQ(d.rows[0][2], QVariant::fromValue(TShownNumber{3100.5, "3100.50"}));
    EXPECT_EQ(d.rows[0][3], QVariant(true));
    EXPECT_EQ(d.rows[0][4], QVariant(QStringLiteral("公式")));
    // Serial 59 gives 1900-02-28 and 61 gives 1900-03-01. Serial 60 has no real date, so it stays
    // the text "1900-02-29".
    EXPECT_EQ(d.rows[1][1], QVariant(QDate(1900, 2, 28)));
    // Style 6's quoted "d" is literal text, not a day, so the cell is a shown number "d7.0", not a
    // date.
    EXPECT_EQ(d.rows[1][2], QVariant::fromValue(TShownNumber{7, "d7.0"}));
    EXPECT_EQ(d.rows[1][3], QVariant::fromValue(TCellError{QStringLiteral("#N/A")}));   // an error, not a text
    EXPECT_EQ(d.rows[2][1], QVariant(QStringLiteral("1900-02-29")));   // the day that never was
    EXPECT_EQ(d.rows[3][1], QVariant(QDate(1900, 3, 1)));
    // 0.75 of a day in time format 20 is 18:00:00, kept as text.
    EXPECT_EQ(d.rows[3][2], QVariant(QStringLiteral("18:00:00")));
    // Style 4 is a date-time format: half a day after the 1985 date gives 12:00.
    EXPECT_EQ(d.rows[4][0], QVariant(QDateTime(QDate(1985, 7, 21), QTime(12, 0))));   // cells without "r"
    EXPECT_EQ(d.rows[4][1], QVariant(QDate(2020, 2, 29)));

    ASSERT_TRUE(WriteHandXlsx(path("1904.xlsx"),
                              "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c r=\"A2\" s=\"1\"><v>29787</v></c></row>",
                              "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>", "", {"出生日期"}, true));
    // In the 1904 system serial 0 is 1904-01-01, and 29787 lands on the same 1985 date as 31249 in
    // the 1900 system.
    EXPECT_EQ(read(path("1904.xlsx")).rows.value(0).value(0), QVariant(QDate(1985, 7, 21)));

    // A program that writes formulas without calculating them stores 0 and asks for the
    // calculation on opening: that 0 is not the result; a result it was given is.
    lxw_workbook *wb = workbook_new(QFile::encodeName(path("calc.xlsx")).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "名单");
    worksheet_write_string(ws, 0, 0, "身高", nullptr);
    worksheet_write_formula(ws, 1, 0, "=170+5", nullptr);
    // A formula written with its result gives that result as a double (168.0). The formula written
    // without one gives NoResult instead of the stored 0.
    worksheet_write_formula_num(ws, 2, 0, "=160+8", nullptr, 168);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    const TSheetData calc = read(path("calc.xlsx"));
    ASSERT_EQ(calc.rows.size(), 2);
    EXPECT_EQ(calc.rows[0][0], QVariant::fromValue(TCellError::NoResult()));
    EXPECT_EQ(calc.rows[1][0], QVariant(168.0));
    const TSheetData xls1904 = read(ImportFixture("dates1904.xls"));
    ASSERT_EQ(xls1904.rows.size(), 1);
    EXPECT_EQ(xls1904.rows[0][1], QVariant(QDate(1985, 7, 21)));
}

TEST_F(WorkbookReaderTest, DateSerialsAndFormats)
{
    // In the 1900 system serials 1 to 59 count from 1899-12-31 and from 61 on from 1899-12-30: 61
    // days after 30 December 1899 is 1 March 1900. Serials 0 and 60 give an invalid date, and the
    // fraction of a day is dropped (43890.99).
    struct { double serial; bool d1904; QDate date; } serials[] = {
        {1, false, QDate(1900, 1, 1)},    {59, false, QDate(1900, 2, 28)}, {60, false, QDate()},
        {61, false, QDate(1900, 3, 1)},   {43890.99, false, QDate(2020, 2, 29)}, {0, false, QDate()},
        {0, true, QDate(1904, 1, 1)},     {29787, true, QDate(1985, 7, 21)},
    };
    for (const auto &s : serials)
        EXPECT_EQ(TWorkbookReader::SerialDate(s.serial, s.d1904), s.date) << s.serial << " " << s.d1904;

    using F = TNumberFormat::Kind;
    // Built-in ids are classified by number. For custom id 164 the code decides: quoted text,
    // locale brackets and colour sections are skipped. m next to s counts as minutes ("mm:ss" is a
    // time), and General, "@" and quoted day words give Number.
    struct { int id; const char *code; F kind; } formats[] = {
        {14, "", F::Date},  {22, "", F::Date},  {31, "", F::Date},  {57, "", F::Date},  {20, "", F::Time},
        {2, "", F::Number}, {49, "", F::Number},
        {164, "yyyy\"年\"m\"月\"d\"日\"", F::Date}, {164, "[$-804]yyyy/m/d;@", F::Date},
        {164, "mm-dd", F::Date}, {164, "h:mm", F::Time}, {164, "[h]:mm:ss", F::Time}, {164, "mm:ss", F::Time},
        {164, "\"day\"0", F::Number}, {164, "[Red]#,##0.00;[Blue]-#,##0.00", F::Number},
        {164, "0_);(0)", F::Number}, {164, "General", F::Number}, {164, "@", F::Number},
        {164, "G/通用格式\"人\"", F::Number},
    };
    for (const auto &f : formats)
        EXPECT_EQ(TNumberFormat::KindOf(f.id, QString::fromUtf8(f.code)), f.kind) << f.id << " " << f.code;
    // Column indexes start at 0: 0 is A, 26 would be AA, 27 is AB.
    EXPECT_EQ(TWorkbookReader::ColumnLetters(0), "A");
    EXPECT_EQ(TWorkbookReader::ColumnLetters(27), "AB");
}

TEST(NumberFormatTest, NumbersShowAsTheirFormatShowsThem)
{
    // With id 0 the code alone decides; with an empty code the built-in id does. "000-00000000"
    // pads 1088886666 to eleven digits, 01088886666, and inserts the literal hyphen. A trailing
    // comma divides by 1000, so 1234567 becomes 1234.567 and shows as 1,235. "%" multiplies by
    // 100, so 0.125 rounds to 13. A second section formats negatives without their sign and a
    // third section formats zero. Conditions such as [>=60] choose the section, colour brackets
    // add nothing, and "_(" and "_)" each leave one space while the "*" fill adds none.
    struct { int id; const char *code; double value; const char *shown; } cases[] = {
        {0, "00000", 401, "00401"},
        {0, "00000", 123456, "123456"},
        {0, "000-00000000", 1088886666, "010-88886666"},
        {0, "0.00", 3.5, "3.50"},
        {0, "0.00", 2.675, "2.68"},          // rounded as shown, not as the binary fraction
        {0, "0", 401.5, "402"},
        {0, "#.##", 2.5, "2.5"},
        {0, "0.0?", 2.5, "2.5 "},
        {0, "#,##0", 1234567, "1,234,567"},
        {0, "#,##0.00", -1234.5, "-1,234.50"},
        {0, "#,##0,", 1234567, "1,235"},     // counted in thousands
        {0, "0%", 0.125, "13%"},
        {0, "0\"级\"", 7, "7级"},
        {0, "\"No.\"0000", 12, "No.0012"},
        {0, "0;\"负\"0", -3, "负3"},
        {0, "0.00;(0.00);\"零\"", 0, "零"},
        {0, "0.00;(0.00);\"零\"", -2, "(2.00)"},
        {0, "[Red]0.0;[Blue]-0.0", -2, "-2.0"},
        {0, "[>=60]\"及格\";\"不及格\"", 59, "不及格"},
        {0, "[$¥-804]#,##0.00", 1500, "¥1,500.00"},
        {0, "0.00E+00", 12345, "1.23E+04"},
        {0, "G/通用格式\"人\"", 12, "12人"},
        {0, "_(* #,##0_)", 1500, " 1,500 "},
        {1, "", 401, "401"},
        {2, "", 3, "3.00"},
        {3, "", 12345, "12,345"},
        {4, "", 1234.5, "1,234.50"},
        {9, "", 0.5, "50%"},
        {10, "", 0.125, "12.50%"},
        {37, "", -1500, "(1,500)"},
        {49, "", 401, "401"},
        {12, "", 0.5, "0.5"},                // fractions show the plain digits
    };
    for (const auto &c : cases)
        EXPECT_EQ(TNumberFormat(c.id, QString::fromUtf8(c.code)).Show(c.value), QString::fromUtf8(c.shown))
            << c.id << " " << c.code << " " << c.value;
    // A cell keeps its number when the format shows the plain digits.
    EXPECT_EQ(TNumberFormat(1, QString()).Cell(401, false), QVariant(401.0));
    // A custom code that shows more than the digits (here leading zeros) makes a TShownNumber; a
    // date format makes a QDate.
    EXPECT_EQ(TNumberFormat(164, "00000").Cell(401, false), QVariant::fromValue(TShownNumber{401, "00401"}));
    EXPECT_EQ(TNumberFormat(14, QString()).Cell(46083, false), QVariant(QDate(2026, 3, 2)));
}

TEST_F(WorkbookReaderTest, CsvQuotesSeparatorsAndLineBreaks)
{
    QFile f(path("list.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A byte order mark, then semicolons as separators. The quoted cells carry a separator, a line
    // break and doubled quotes, and each comes out as its literal text.
    f.write("\xEF\xBB\xBF" "姓名;备注;电话\n"
            "\"张;三\";\"第一行\n第二行\";\"\"\"0012\"\"\"\n"
            "李四;;\n");
    f.close();
    const TSheetData d = read(path("list.csv"));
    EXPECT_EQ(d.titles, (QStringList{"姓名", "备注", "电话"}));
    ASSERT_EQ(d.rows.size(), 2);
    EXPECT_EQ(d.rows[0].values(), (QVector<QVariant>{"张;三", "第一行\n第二行", "\"0012\""}));
    // values() lists only the filled cells, so "李四;;" yields one value while its third column
    // reads as null.
    EXPECT_EQ(d.rows[1].values(), (QVector<QVariant>{"李四"}));
    EXPECT_TRUE(d.rows[1][2].isNull());
    EXPECT_EQ(d.rowNumbers, (QVector<int>{2, 4}));   // the line break inside a cell counts
    // Decode turns GBK bytes back into the same text.
    EXPECT_EQ(TCsvReader::Decode(ToGbk(QStringLiteral("部门编码"))), QStringLiteral("部门编码"));

    // A file cut off inside a quoted cell is refused, naming the line where the quote began.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("姓名,备注\n张三,好\n李四,\"未完\n王五,");
    f.close();
    QString error;
    auto reader = TWorkbookReader::Open(path("list.csv"), &error);
    ASSERT_TRUE(reader);
    TSheetData cut;
    EXPECT_FALSE(reader->ReadSheet(0, cut));
    EXPECT_TRUE(reader->Error().contains(QStringLiteral("第3行的引号没有结束"))) << reader->Error().toStdString();
}

// The worksheet scanner against QXmlStreamReader: every sheet read both ways gives the same
// rows cell by cell, or the same refusal; what the scanner does not know it leaves to the
// general reader (the last column tells which).
TEST_F(WorkbookReaderTest, SheetScannerReadsEverySheetAsTheXmlReaderDoes)
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray title = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>姓名</t></is></c>"
                             "<c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>丙</t></is></c></row>";
    // Puts a given prolog before the worksheet element and the title row before the rows.
    auto whole = [&](const QByteArray &head, const QByteArray &rows) -> QByteArray {
        return head + "<worksheet " + ns + "><sheetData>" + title + rows + "</sheetData></worksheet>";
    };
    // scanned is true where the scanner must handle the sheet itself, and false where it must hand
    // it to the general reader. In both cases the two results must agree, including any refusal
    // message.
    struct { const char *name; QByteArray sheet; bool scanned; } cases[] = {
        {"rows and cells with and without r",
         title + "<row><c><v>1</v></c><c r=\"C2\"><v>2</v></c><c><v>3</v></c></row><row r=\"5\"><c r=\"b5\"><v>4</v></c></row>"
                 "<row><c t=\"inlineStr\"><is><t>第六行</t></is></c></row>", true},
        {"cell kinds",
         title + "<row r=\"2\"><c t=\"s\"><v>1</v></c><c t=\"str\"><v>文</v></c><c t=\"b\"><v>1</v></c><c t=\"b\"><v> true </v></c>"
                 "<c t=\"b\"><v>0</v></c><c t=\"e\"><v>#DIV/0!</v></c><c t=\"d\"><v>2024-02-29</v></c>"
                 "<c t=\"d\"><v>2024-02-29T08:30:00</v></c><c t=\"d\"><v>昨天</v></c><c t=\"n\" s=\"2\"><v>3.5</v></c>"
                 "<c s=\"1\"><v>45000</v></c><c t=\"n\"><v>abc</v></c><c><v> 12 </v></c><c t=\"s\"><v> 0 </v></c></row>", true},
        {"formulas", title + "<row r=\"2\"><c><f>1+1</f></c><c t=\"str\"><f>A1</f><v>x</v></c><c><f>B1</f><v>0</v></c>"
                             "<c><f t=\"shared\" si=\"0\"/><v>7</v></c><c t=\"str\"><f>C1</f></c></row>", true},
        {"inline texts, runs and phonetic guides",
         title + "<row r=\"2\"><c t=\"inlineStr\"><is><r><rPr><b/><sz val=\"11\"/></rPr><t>张</t></r><r><t xml:space=\"preserve\"> 三 </t></r>"
                 "<rPh sb=\"0\" eb=\"1\"><t>チョウ</t></rPh></is></c><c t=\"inlineStr\"><is><t>a</t><t>b</t></is></c>"
                 "<c t=\"inlineStr\"><v>前</v><is><t>后</t></is></c><c t=\"inlineStr\"><is/></c></row>", true},
        {"namespace prefixes",
         "<x:row xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" r=\"1\"><x:c r=\"A1\" t=\"inlineStr\">"
         "<x:is><x:t>姓名</x:t></x:is></x:c></x:row><x:row xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<x:c x:r=\"A2\" x:t=\"str\"><x:v>前缀</x:v></x:c><x:c><x:f>1</x:f></x:c></x:row>", true},
        {"entities, character references and CDATA",
         title + "<row r=\"2\"><c t=\"inlineStr\"><is><t>A&amp;B &lt;&gt;&quot;&apos;&#20013;&#x6587;&#x1F600;&#13;</t></is></c>"
                 "<c t=\"str\"><v><![CDATA[1<2 & ]]>]]&gt;</v></c><c><v>1<!-- 注释 -->2<?pi x?></v></c>"
                 "<c r=\"&#68;2\" t=\"&#x73;&#116;r\"><v>引用</v></c></row>", true},
        {"white space, quotes and self-closing elements",
         title + "<row r=\"2\" >\n  <c r = 'A2' t='str' >\n <v>  两头 \n\t 空格  </v>\n</c>\t<c r=\"B2\" s=\"1\"/><c><v/></c>"
                 "<c t=\"inlineStr\"><is><t>\n</t></is></c></row><row r=\"3\"/><row r=\"4\" spans=\"1:3\"><c r=\"C4\"><v>9</v></c></row>", true},
        {"extensions and unknown children",
         title + "<row r=\"2\"><c r=\"A2\"><extLst><ext uri=\"{x}\"><v>9</v><c><v>8</v></c></ext></extLst><v>1</v></c>"
                 "<c><is><t>无类型</t></is></c></row><c r=\"A9\"><v>行外</v></c>", true},
        {"declaration, byte order mark, comments",
         whole("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!-- 生成 -->\n<?mso-application progid?>\n",
               "<row r=\"2\"><c t=\"str\"><v>有声明</v></c></row>") + "\n<!-- 尾 -->\n", true},
        {"shared text out of the table", title + "<row r=\"2\"><c t=\"s\"><v>5</v></c></row>", true},
        {"a cell beyond the last column", title + "<row r=\"2\"><c r=\"XFE2\"><v>1</v></c></row>", true},
        {"a cell beyond column IV", title + "<row r=\"2\"><c r=\"IW2\"><v>1</v></c></row>", true},
        {"another encoding", whole("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
                                   "<row r=\"2\"><c t=\"str\"><v>M\xFCller</v></c></row>"), false},
        {"document type", whole("<?xml version=\"1.0\"?><!DOCTYPE worksheet>", "<row r=\"2\"><c><v>1</v></c></row>"), false},
        {"carriage returns", title + "<row r=\"2\"><c t=\"str\"><v>a\r\nb\rc</v></c></row>", false},
        {"attribute with a line break", title + "<row r=\"2\"><c t=\"str\" s=\"\n1\"><v>x</v></c></row>", false},
        {"mismatched end tag", title + "<row r=\"2\"><c><v>1</c></row>", false},
        {"unknown entity", title + "<row r=\"2\"><c t=\"str\"><v>a&nbsp;b</v></c></row>", false},
        {"undeclared prefix", title + "<row r=\"2\"><y:c><v>1</v></y:c></row>", false},
        {"element inside a value", title + "<row r=\"2\"><c><v>1<b/>2</v></c></row>", false},
        {"broken UTF-8", title + "<row r=\"2\"><c t=\"str\"><v>a\xE4\xB8z</v></c></row>", false},
        {"control character", title + "<row r=\"2\"><c t=\"str\"><v>a\x01z</v></c></row>", false},
        {"duplicate attribute", title + "<row r=\"2\"><c r=\"A2\" r=\"B2\"><v>1</v></c></row>", false},
        {"cut short", "<worksheet " + ns + "><sheetData>" + title + "<row r=\"2\"><c><v>1</v></c>", false},
        {"text after the end", whole("", "") + "x", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("scan.xlsx");
        QFile::remove(file);
        // The shared table has two texts: "工号" and a rich text with a phonetic guide. The title
        // row's B1 uses text 0, and "shared text out of the table" asks for index 5.
        ASSERT_TRUE(WriteHandXlsx(file, c.sheet, "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"2\"/>", "",
                                  {"工号", "<r><t>甲</t></r><rPh sb=\"0\" eb=\"1\"><t>こう</t></rPh>"}, false));
        struct TRead { bool ok; QString error; TSheetData data; bool fellBack; } read[2];
        // Pass 0 reads with the scanner and pass 1 with the reference parser, each with its own
        // reader and title row 1.
        for (int reference = 0; reference < 2; ++reference) {
            QString error;
            auto reader = TXlsxReader::Open(file, &error);
            ASSERT_TRUE(reader) << error.toStdString();
            reader->SetReferenceParser(reference == 1);
            reader->SetTitleRow(1);
            TRead &r = read[reference];
            r.ok = reader->ReadSheet(0, r.data);
            r.error = reader->Error();
            r.fellBack = reader->ScannerFellBack();
        }
        const TRead &fast = read[0], &ref = read[1];
        // The scanner falls back exactly in the cases not marked scanned.
        EXPECT_EQ(!fast.fellBack, c.scanned);
        ASSERT_EQ(fast.ok, ref.ok) << fast.error.toStdString() << " / " << ref.error.toStdString();
        EXPECT_EQ(fast.error, ref.error);
        EXPECT_EQ(fast.data.titles, ref.data.titles);
        EXPECT_EQ(fast.data.rowNumbers, ref.data.rowNumbers);
        ASSERT_EQ(fast.data.rows.size(), ref.data.rows.size());
        for (qsizetype i = 0; i < ref.data.rows.size(); ++i) {
            EXPECT_EQ(fast.data.rows[i].columns(), ref.data.rows[i].columns()) << "row " << i;
            for (int col : ref.data.rows[i].columns()) {
                const QVariant a = fast.data.rows[i][col], b = ref.data.rows[i][col];
                // The types are compared as well, because QVariant equality compares numbers
                // across types: an int 1 and a double 1.0 would otherwise pass.
                EXPECT_TRUE(a == b && a.metaType() == b.metaType())
                    << "row " << i << " column " << col << ": " << a.toString().toStdString() << " / "
                    << b.toString().toStdString();
            }
        }
        // Where the scanner handled a sheet, the reference parser may still refuse it, but not as
        // corrupt content.
        if (c.scanned)
            EXPECT_TRUE(ref.ok || !ref.error.contains(QStringLiteral("内容已损坏"))) << ref.error.toStdString();
    }
}

TEST_F(WorkbookReaderTest, HostileSheetsAreRefusedBeforeTheyTakeTheMemory)
{
    // 20,000 rows with one cell each in the last column of a sheet (XFD): read densely this
    // wanted gigabytes; it is refused at the first such cell.
    QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>姓名</t></is></c></row>";
    // Rows 2 to 20001 each put a single cell in XFD, column 16384.
    for (int r = 2; r <= 20001; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    ASSERT_TRUE(WriteHandXlsx(path("wide.xlsx"), rows, "<xf numFmtId=\"0\"/>", "", {}, false));
    QString error;
    auto wide = TWorkbookReader::Open(path("wide.xlsx"), &error);
    ASSERT_TRUE(wide) << error.toStdString();
    TSheetData d;
    EXPECT_FALSE(wide->ReadSheet(0, d));
    EXPECT_TRUE(wide->Error().contains(QStringLiteral("第2行XFD列有内容"))) << wide->Error().toStdString();
    // Column IV (the 256th) is still taken, and costs one cell per row.
    ASSERT_TRUE(WriteHandXlsx(path("iv.xlsx"), "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>姓名</t></is></c>"
                              "<c r=\"IV1\" t=\"inlineStr\"><is><t>末列</t></is></c></row>"
                              "<row r=\"2\"><c r=\"IV2\"><v>7</v></c></row>", "<xf numFmtId=\"0\"/>", "", {}, false));
    const TSheetData iv = read(path("iv.xlsx"));
    // Column IV is index 255, so there are 256 titles, yet the row stores only its one cell.
    ASSERT_EQ(iv.titles.size(), 256);
    ASSERT_EQ(iv.rows.size(), 1);
    EXPECT_EQ(iv.rows[0].values().size(), 1);
    EXPECT_EQ(iv.rows[0][255], QVariant(7.0));

    // A shared-text table of more texts than the file has bytes (200,000 empty ones pack
    // into a few kilobytes).
    ASSERT_TRUE(WriteHandXlsx(path("sst.xlsx"), "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "<xf numFmtId=\"0\"/>", "",
                              QStringList(200000, QString()), false));
    auto bomb = TWorkbookReader::Open(path("sst.xlsx"), &error);
    EXPECT_FALSE(bomb);
    EXPECT_TRUE(error.contains(QStringLiteral("损坏"))) << error.toStdString();

    // More than a million rows (a text file makes them cheaply).
    QFile big(path("big.csv"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("姓名\n");
    // The file holds the title line plus MaxRows data lines.
    big.write(QByteArray("a\n").repeated(TWorkbookReader::MaxRows));
    big.close();
    auto tall = TWorkbookReader::Open(path("big.csv"), &error);
    ASSERT_TRUE(tall);
    EXPECT_FALSE(tall->ReadSheet(0, d));
    EXPECT_TRUE(tall->Error().contains(QStringLiteral("超过1000000行"))) << tall->Error().toStdString();
}

TEST_F(WorkbookReaderTest, BrokenAndForeignFilesAreRefusedWithAMessage)
{
    ASSERT_TRUE(WriteStaffXlsx(path("full.xlsx")));
    QFile full(path("full.xlsx"));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    QFile xls(ImportFixture("staff.xls"));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    const QByteArray xlsBytes = xls.readAll();

    // An Excel 95 workbook (its first record says so) and one with a password (a FILEPASS
    // record among the workbook's first ones).
    const QByteArray bof8 = QByteArray::fromHex("0908100000060500"), codepage = QByteArray::fromHex("42000200e404");
    // Both byte patterns must be present, or the replacements below would leave the file
    // unchanged. Each replacement has the same length as what it replaces, so the offsets of the
    // later records stay valid.
    ASSERT_TRUE(xlsBytes.contains(bof8) && xlsBytes.contains(codepage));
    QByteArray biff5 = xlsBytes, locked = xlsBytes;
    biff5.replace(bof8, QByteArray::fromHex("0908100000050500"));
    locked.replace(codepage, QByteArray::fromHex("2f0002000000"));

    // A zip cut in half; an .xls cut at 1500 bytes; HTML saved under an .xls name; a zero-byte
    // file; and a valid zip holding no workbook parts.
    struct { const char *name; QByteArray content; const char *says; } cases[] = {
        {"cut.xlsx", bytes.left(bytes.size() / 2), "损坏或不完整"},
        {"cut.xls", xlsBytes.left(1500), "损坏"},
        {"excel95.xls", biff5, "是Excel 95或更早版本的格式, 无法可靠读取. 请在Excel中打开它, 另存为\"Excel工作簿(*.xlsx)\"后再导入"},
        {"locked.xls", locked, "设有密码保护(已加密), 无法读取"},
        {"page.xls", "<html><body><table><tr><td>姓名</td></tr></table></body></html>", "不是Excel工作簿"},
        {"empty.xlsx", "", "是空的"},
        {"notes.zip.xlsx", QByteArray(), "不是Excel工作簿"},
    };
    ASSERT_TRUE(WriteZip(path("notes.zip.xlsx"), {{QStringLiteral("readme.txt"), "hello"}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A null content means the file is made elsewhere (WriteZip). empty.xlsx is always
        // written, so the zero-byte file exists.
        if (!c.content.isNull() || QByteArray(c.name) == "empty.xlsx") {
            QFile f(path(c.name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        const QString error = openError(path(c.name));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
    }
    // A path that was never written is reported as not existing.
    EXPECT_TRUE(openError(path("missing.xlsx")).contains(QStringLiteral("不存在")));
}

TEST(CellConverterTest, CellsBecomeFieldValuesOrSayWhy)
{
    auto target = [](const char *field) { return EmployeeImportTargets()[EmployeeImportTargetIndex(field)]; };
    // A number of 18 digits cannot be held exactly in a double, so an identity number arriving as
    // a number is refused with the 15-digit message, even when its shown text has all 18 digits.
    // For a shown number the field decides what is used: file numbers take the text ("00401"),
    // height and percentages take the value, and a join date reads 20260302 as year, month and
    // day. A plain serial such as 31249 is refused as a date. Text is trimmed, and only whitespace
    // gives null with no error.
    struct { const char *field; QVariant cell; QVariant value; const char *error; } cases[] = {
        {"Tel", 13800138000.0, "13800138000", ""},
        {"Code", 12.0, "12", ""},
        {"Code", "0012", "0012", ""},
        {"S1", 3100.5, "3100.5", ""},
        {"IdCode", 1.1010119900101123e17, QVariant(), "15位"},
        {"Name", QStringLiteral("  张三 "), "张三", ""},
        {"Name", QString(51, u'张'), QVariant(), "超过了该项的长度50"},
        {"Degree", true, QVariant(), "\"学位\"要填文字"},
        {"Name", QVariant::fromValue(TCellError{"#N/A"}), QVariant(), "错误值 #N/A"},
        {"Stature", QVariant::fromValue(TCellError{"#DIV/0!"}), QVariant(), "错误值 #DIV/0!"},
        {"IdCode", QVariant::fromValue(TCellError::NoResult()), QVariant(), "无法读取公式结果. 请在Excel中打开该文件, 保存后再导入"},
        {"Code", QVariant::fromValue(TShownNumber{401, "00401"}), "00401", ""},
        {"Stature", QVariant::fromValue(TShownNumber{175, "175cm"}), 175, ""},
        {"F1", QVariant::fromValue(TShownNumber{0.125, "12.50%"}), 0.125, ""},
        {"Joindate", QVariant::fromValue(TShownNumber{20260302, "2026-0302"}), QDate(2026, 3, 2), ""},
        {"IdCode", QVariant::fromValue(TShownNumber{1.1010119900101123e17, "110101199001011230"}), QVariant(), "15位"},
        {"S2", QDate(1985, 7, 21), "1985-07-21", ""},
        {"Birthday", QDate(1985, 7, 21), QDate(1985, 7, 21), ""},
        {"Birthday", QDateTime(QDate(1985, 7, 21), QTime(8, 0)), QDate(1985, 7, 21), ""},
        {"Birthday", "1985年7月21日", QDate(1985, 7, 21), ""},
        {"Birthday", "1985/7/21", QDate(1985, 7, 21), ""},
        {"Birthday", 19850721.0, QDate(1985, 7, 21), ""},
        {"Birthday", "1900-02-29", QVariant(), "不是日期"},
        {"Birthday", "不详", QVariant(), "不是日期"},
        {"Joindate", 31249.0, QVariant(), "是数字, 不是日期"},
        {"Stature", 175.0, 175, ""},
        {"Stature", "175", 175, ""},
        {"Stature", "175cm", QVariant(), "不是数字"},
        {"Stature", 175.5, QVariant(), "不是整数"},
        {"GangchiBZ", "3,100.50", 3100.5, ""},
        {"F1", QStringLiteral("  "), QVariant(), ""},
    };
    for (const auto &c : cases) {
        const TConverted v = TCellConverter::Convert(c.cell, target(c.field));
        SCOPED_TRACE(std::string(c.field) + " " + c.cell.toString().toStdString());
        EXPECT_EQ(v.value, c.value);
        if (*c.error)
            EXPECT_TRUE(v.error.contains(QString::fromUtf8(c.error))) << v.error.toStdString();
        else
            EXPECT_TRUE(v.error.isEmpty()) << v.error.toStdString();
    }
    // The import offers 55 target fields.
    EXPECT_EQ(EmployeeImportTargets().size(), 55);
}
