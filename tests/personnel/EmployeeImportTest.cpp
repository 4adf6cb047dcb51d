// The employee import: mapping, checks, and the all-or-nothing import on both engines.
#include "personnel/Department.h"
#include "personnel/import/EmployeeImport.h"
#include "personnel/import/ImportTemplate.h"
#include "support/ImportFixtures.h"
#include "support/TestEngine.h"

#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Gives the index of an import target by its field name, which is how mapping sources and preview
// cells are addressed below.
int T(const char *field) { return EmployeeImportTargetIndex(QString::fromLatin1(field)); }

class EmployeeImportTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Creates three departments, with 0101 nested under 01. Each name is 部门 plus the code,
        // which is what DeptPath later shows.
        for (const char *c : {"01", "0101", "02"})
            Session.Execute("insert into department(Code, Name) values (:C, :N)",
                            {MakeParam("C", c), MakeParam("N", QString(QString("部门") + c))});
        // One employee already there, with the highest id 7 and file number 0099.
        Session.Execute("insert into employee(Id, Name) values (7, '老员工')");
        // The existing employee makes 0099 a file number already in use and 7 the highest id. New
        // employees therefore start at 8, and the queries pick them out with e.Id>7.
        Session.Execute("insert into empjoin(EmpId, Code, DutyDeptId) values (7, '0099', '01')");
    }
    void TearDown() override
    {
        DeptSet.Clear();
        EngineTest::TearDown();
    }
    int employees() { return Session.SelectValue("select count(*) from employee").toInt(); }
    int joins() { return Session.SelectValue("select count(*) from empjoin").toInt(); }

    // A sheet from rows of texts (null for an empty cell), numbered from sheet row 2.
    static TSheetData sheet(const QStringList &titles, const QList<QVariantList> &rows)
    {
        // Each cell is set by its column index, and a null QVariant leaves the cell empty. Row
        // numbers start at 2 because sheet row 1 holds the titles, and messages quote these
        // numbers.
        TSheetData d;
        d.titles = titles;
        for (int i = 0; i < rows.size(); ++i) {
            TSheetRow cells;
            for (int c = 0; c < rows[i].size(); ++c)
                cells.set(c, rows[i][c]);
            d.rows << cells;
            d.rowNumbers << i + 2;
        }
        return d;
    }
    static std::string issueRows(const TEmployeeImport &im)
    {
        QStringList out;
        // Joins the issue texts with newlines in the order the import reports them, so a whole
        // expected list is compared in one step.
        for (const TImportIssue &i : im.Issues())
            out << i.text;
        return out.join(u'\n').toStdString();
    }

    // A workbook imported as the wizard imports it: the check must name exactly `problems`;
    // the rows with problems are deleted and the rest imported; the new employees' columns
    // must hold exactly `expected` (a date by its day, the rest by their text). The new
    // employees are removed again, so that the next file starts from the same database.
    void importExactly(const QString &file, const QStringList &problems, const QStringList &columns,
                       const QList<QVariantList> &expected)
    {
        SCOPED_TRACE(file.toStdString());
        QString error;
        auto reader = TWorkbookReader::Open(file, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        // Giving the reader the captions lets it find a title row that is not the sheet's first
        // row, as the titled fixture needs.
        reader->SetKnownTitles(TEmployeeImport::Captions());
        TSheetData data;
        ASSERT_TRUE(reader->ReadSheet(0, data)) << reader->Error().toStdString();
        TEmployeeImport im;
        im.SetSheet(data);
        im.PresetMapping();
        // LoadPreview already produces the issues compared next, without a separate Check call.
        ASSERT_TRUE(im.LoadPreview());
        EXPECT_EQ(issueRows(im), problems.join(u'\n').toStdString());
        QList<int> bad;
        // An issue's row is a preview row index and goes straight to DeleteRows. A row with two
        // problems appears twice in the list.
        for (const TImportIssue &i : im.Issues())
            bad << i.row;
        im.DeleteRows(bad);
        const TImportOutcome out = im.Import();
        ASSERT_EQ(out.result, TImportOutcome::Imported) << out.message.toStdString();
        // Joins each new employee with its empjoin row, ordered by id, so rows line up with
        // `expected`.
        QSqlQuery q = Session.Select("select " + columns.join(", ") + " from employee e join empjoin j on j.EmpId=e.Id "
                                     "where e.Id>7 order by e.Id");
        for (const QVariantList &row : expected) {
            ASSERT_TRUE(q.next());
            for (int c = 0; c < row.size(); ++c) {
                SCOPED_TRACE(columns[c].toStdString());
                // Dates are compared after VarToDate and everything else by its text, so numbers
                // such as 175 or 3100.5 match by their printed form.
                if (row[c].typeId() == QMetaType::QDate)
                    EXPECT_EQ(VarToDate(q.value(c)), row[c].toDate());
                else
                    EXPECT_EQ(q.value(c).toString(), row[c].toString());
            }
        }
        // There must be no new employees beyond the expected ones.
        EXPECT_FALSE(q.next());
        // Removing the new rows returns the database to the fixture's state for the next file.
        Session.Execute("delete from empjoin where EmpId>7");
        Session.Execute("delete from employee where Id>7");
    }
};

} // namespace

TEST_P(EmployeeImportTest, MappingPresetByTitleAndChangedByText)
{
    TEmployeeImport im;
    // 姓名, 档案号 and 部门编码 match captions, s1 matches the caption S1 regardless of case, and 手机
    // matches nothing.
    im.SetSheet(sheet({"姓名", "档案号", "部门编码", "s1", "手机"}, {{"张三", "0012", "01", "x", "13800138000"}}));
    im.PresetMapping();
    EXPECT_EQ(im.Source(T("Name")), 0);
    EXPECT_EQ(im.Source(T("Code")), 1);
    EXPECT_EQ(im.Source(T("DutyDeptId")), 2);
    EXPECT_EQ(im.Source(T("S1")), 3);            // "s1" matches the caption "S1"
    EXPECT_EQ(im.Source(T("Tel")), -1);          // "手机" is no caption
    // Name, Code and DutyDeptId are all mapped, so no required target is missing.
    EXPECT_TRUE(im.MissingRequired().isEmpty());

    QString error;
    // The text is a list of title=target pairs separated by full-width or ASCII commas. A target
    // may be given by its caption (工资帐号 lands on BankId), and an empty target unmaps the column.
    // Targets that are not named, such as Code, keep their columns.
    EXPECT_TRUE(im.ApplyMappingText("手机=Tel，档案号=工资帐号,s1=", &error)) << error.toStdString();
    EXPECT_EQ(im.Source(T("Tel")), 4);
    EXPECT_EQ(im.Source(T("BankId")), 1);        // one column feeds two fields
    EXPECT_EQ(im.Source(T("Code")), 1);
    EXPECT_EQ(im.Source(T("S1")), -1);
    // A title with no matching column fails, and the message quotes that title.
    EXPECT_FALSE(im.ApplyMappingText("电话=Tel", &error));
    EXPECT_TRUE(error.contains("没有标题为\"电话\"的列"));
    // An unknown target rejects the whole text, so Tel stays on column 4, where the previous call
    // put it.
    EXPECT_FALSE(im.ApplyMappingText("手机=Mobile", &error));
    EXPECT_EQ(im.Source(T("Tel")), 4);           // a failed text changes nothing

    ASSERT_TRUE(im.LoadPreview());
    // The preview reads cells through the mapping, so column 1, mapped twice, shows the same value
    // in Code and BankId.
    EXPECT_EQ(im.Text(0, T("Code")), "0012");
    EXPECT_EQ(im.Text(0, T("BankId")), "0012");
    EXPECT_EQ(im.Text(0, T("Tel")), "13800138000");
    EXPECT_EQ(im.DeptPath(0), "部门01");

    // The template's titles are the captions: every field finds its column.
    const QString tpl = tmp.filePath("employee.xlsx");
    // The template is read back as a sheet with 55 titles and no data rows. After PresetMapping
    // each target i finds column i, so the template lists the captions in target order.
    ASSERT_TRUE(TImportTemplate::Write(tpl, &error)) << error.toStdString();
    QString why;
    auto reader = TWorkbookReader::Open(tpl, &why);
    ASSERT_TRUE(reader);
    TSheetData t;
    ASSERT_TRUE(reader->ReadSheet(0, t));
    EXPECT_EQ(t.titles.size(), 55);
    EXPECT_TRUE(t.rows.isEmpty());
    im.SetSheet(t);
    im.PresetMapping();
    for (int i = 0; i < TEmployeeImport::TargetCount(); ++i)
        EXPECT_EQ(im.Source(i), i) << TEmployeeImport::Target(i).field.toStdString();
}

TEST_P(EmployeeImportTest, GoodRowsBecomeEmployeesAfterTheHighestIdAndOnlyOnce)
{
    ASSERT_TRUE(WriteStaffXlsx(tmp.filePath("staff.xlsx")));
    QString error;
    auto reader = TWorkbookReader::Open(tmp.filePath("staff.xlsx"), &error);
    TSheetData data;
    ASSERT_TRUE(reader && reader->ReadSheet(0, data));
    TEmployeeImport im;
    im.SetSheet(data);
    im.PresetMapping();
    ASSERT_TRUE(im.LoadPreview());
    ASSERT_EQ(im.RowCount(), 3);
    // Check returns the number of problems, which is zero for this workbook.
    EXPECT_EQ(im.Check(), 0) << im.IssuesText().toStdString();
    QString why;
    // SetText parses the text by the field's type. A date field takes 2020-03-01 and refuses 三月
    // with a message.
    EXPECT_TRUE(im.SetText(0, T("Joindate"), "2020-03-01", &why)) << why.toStdString();
    EXPECT_FALSE(im.SetText(1, T("Joindate"), "三月", &why));
    EXPECT_TRUE(why.contains("不是日期"));

    const TImportOutcome out = im.Import();
    ASSERT_EQ(out.result, TImportOutcome::Imported) << out.message.toStdString();
    EXPECT_EQ(out.imported, 3);
    // New ids start one above the highest existing id of 7, giving 8, 9 and 10 for the three rows.
    EXPECT_EQ(out.firstId, 8);
    QSqlQuery q = Session.Select(
        "select e.Id, e.Name, e.JoutId, e.IdCode, e.Tel, e.Stature, e.Birthday, j.Code, j.DutyDeptId, j.JoinDate, "
        "j.Dutydate, j.GangchiBZ, (select count(*) from emptrials t where t.EmpId=e.Id) "
        "from employee e join empjoin j on j.EmpId=e.Id where e.Id>7 order by e.Id");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 8);
    EXPECT_EQ(q.value(1).toString(), "张三");
    EXPECT_TRUE(q.value(2).isNull());                        // in service
    EXPECT_EQ(q.value(3).toString(), "110101199001011234");
    EXPECT_EQ(q.value(4).toString(), "13800138000");
    EXPECT_EQ(q.value(5).toInt(), 175);
    EXPECT_EQ(VarToDate(q.value(6)), QDate(1985, 7, 21));
    EXPECT_EQ(q.value(7).toString(), "0012");
    EXPECT_EQ(q.value(8).toString(), "01");
    EXPECT_EQ(VarToDate(q.value(9)), QDate(2020, 3, 1));
    EXPECT_EQ(VarToDate(q.value(10)), QDate(2020, 3, 1));   // Dutydate = join date
    EXPECT_DOUBLE_EQ(q.value(11).toDouble(), 3100.5);
    EXPECT_EQ(q.value(12).toInt(), 0);                       // no probation
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 9);
    EXPECT_EQ(q.value(8).toString(), "0101");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 10);
    EXPECT_TRUE(q.value(6).isNull());
    EXPECT_FALSE(q.next());
    // The change history names every new employee and file number, as a save in the profile does.
    QStringList history;
    // Each changelog row, in Id order, is flattened to table|record|employee|field|old|new|action.
    QSqlQuery h = Session.Select("select TableName, RecordId, EmpId, Field, OldValue, NewValue, Action from changelog order by Id");
    while (h.next())
        history << QStringList{h.value(0).toString(), h.value(1).toString(), h.value(2).toString(), h.value(3).toString(),
                               h.value(4).toString(), h.value(5).toString(), h.value(6).toString()}.join(u'|');
    QStringList expected;
    const char *names[] = {"张三", "李四", "王五"}, *codes[] = {"0012", "0013", "0014"};
    // Each new employee adds four 新增 entries in this order: employee Id, employee Name, empjoin
    // EmpId and empjoin Code. Each has an empty old value, and the new id serves as both record
    // and employee.
    for (int i = 0; i < 3; ++i) {
        const QString id = QString::number(8 + i);
        expected << "employee|" + id + "|" + id + "|Id||" + id + "|新增" << "employee|" + id + "|" + id + "|Name||" + names[i] + "|新增"
                 << "empjoin|" + id + "|" + id + "|EmpId||" + id + "|新增" << "empjoin|" + id + "|" + id + "|Code||" + codes[i] + "|新增";
    }
    EXPECT_EQ(history, expected);

    // The same workbook again: every file number is taken now, nothing is added.
    TEmployeeImport again;
    again.SetSheet(data);
    again.PresetMapping();
    ASSERT_TRUE(again.LoadPreview());
    // The same data is refused as a whole, because 0012 now belongs to employee 8. The message
    // quotes sheet row 2 and the 档案号 column, and the count stays at 1 + 3 = 4.
    const TImportOutcome twice = again.Import();
    EXPECT_EQ(twice.result, TImportOutcome::Refused);
    EXPECT_TRUE(twice.message.contains("第2行 \"档案号\"列: 档案号\"0012\"已经有职员在用")) << twice.message.toStdString();
    EXPECT_EQ(employees(), 4);
}

TEST_P(EmployeeImportTest, NewKeysCountUpAboveTheHistoryOfADeletedEmployee)
{
    // Employee 12 was deleted; its history stays and must not pass to a new employee.
    Session.Execute("insert into changelog(Id, TableName, RecordId, EmpId, Field, Action) "
                    "values (1, 'employee', '12', 12, 'Id', '删除')");
    TEmployeeImport im;
    im.SetSheet(sheet({"姓名", "档案号", "部门编码"}, {{"甲", "3001", "01"}, {"乙", "3002", "02"}, {"丙", "3003", "0101"}}));
    im.PresetMapping();
    ASSERT_TRUE(im.LoadPreview());
    const TImportOutcome out = im.Import();
    ASSERT_EQ(out.result, TImportOutcome::Imported) << out.message.toStdString();
    // The highest employee id is 7, but the history already reaches 12, so new ids start at 13,
    // above both.
    EXPECT_EQ(out.firstId, 13);
    QStringList rows;
    QSqlQuery q = Session.Select("select e.Id, e.Name, j.Code from employee e join empjoin j on j.EmpId=e.Id "
                                 "where e.Id>7 order by e.Id");
    while (q.next())
        rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    EXPECT_EQ(rows, QStringList({"13 甲 3001", "14 乙 3002", "15 丙 3003"}));
}

TEST_P(EmployeeImportTest, ListUnderATitleOnTheSecondSheetIsStoredAsShown)
{
    QString error;
    auto reader = TWorkbookReader::Open(ImportFixture("titled.xls"), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    reader->SetKnownTitles(TEmployeeImport::Captions());
    TSheetData data;
    // Reads the second sheet, index 1, whose title row is sheet row 3. Its first data row is
    // therefore sheet row 4, which SheetRow(0) reports.
    ASSERT_TRUE(reader->ReadSheet(1, data)) << reader->Error().toStdString();
    EXPECT_EQ(data.titleRow, 3);
    TEmployeeImport im;
    im.SetSheet(data);
    im.PresetMapping();
    EXPECT_TRUE(im.MissingRequired().isEmpty());
    ASSERT_TRUE(im.LoadPreview());
    EXPECT_EQ(im.SheetRow(0), 4);
    const TImportOutcome out = im.Import();
    ASSERT_EQ(out.result, TImportOutcome::Imported) << out.message.toStdString();
    QSqlQuery q = Session.Select("select e.Name, j.Code, j.DutyDeptId, e.Tel, j.JoinDate from employee e "
                                 "join empjoin j on j.EmpId=e.Id where e.Id>7 order by e.Id");
    const QList<QVariantList> expected = {{"周七", "0201", "0101", "010-66668888", QDate(2026, 3, 2)},
                                          {"吴八", "0202", "02", "13700137000", QDate(2026, 3, 16)}};
    for (const QVariantList &row : expected) {
        ASSERT_TRUE(q.next());
        // The first four columns are compared as text and the join date by its day.
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(q.value(c).toString(), row[c].toString());
        EXPECT_EQ(VarToDate(q.value(4)), row[4].toDate());
    }
    EXPECT_FALSE(q.next());
    // The count is the existing employee plus the two imported from the sheet.
    EXPECT_EQ(employees(), 3);
}

// Formula cells give the result the spreadsheet program stored: texts, numbers, dates; an
// error value, a yes/no in a text column and a formula stored without its result are problems
// of their cells, an empty text result leaves the field empty.
TEST_P(EmployeeImportTest, FormulaCellsImportTheirStoredResults)
{
    // Builds the sheet XML by hand: row 1 holds the eight titles as inline strings, and rows 2 to
    // 5 hold the formula cells.
    QString s = QStringLiteral("<row r=\"1\">");
    const char *titles[] = {"姓名", "档案号", "部门编码", "身份证号", "身高", "入职日期", "岗次标准", "备注"};
    for (int c = 0; c < 8; ++c)
        s += QStringLiteral("<c t=\"inlineStr\"><is><t>%1</t></is></c>").arg(QString::fromUtf8(titles[c]));
    s += QStringLiteral("</row>");
    // The .xls twin as the spreadsheet program writes it in .xlsx: a text result with t="str",
    // a number or date result as the value, yes/no t="b", error t="e", no value when none.
    const char *rows[] = {
        "<c t=\"inlineStr\"><is><t>张三</t></is></c><c t=\"str\"><f>Q2&amp;\"\"</f><v>1001</v></c>"
        "<c t=\"inlineStr\"><is><t>01</t></is></c><c t=\"str\"><f>P2</f><v>11010119900101123X</v></c>"
        "<c><f>170+5</f><v>175</v></c><c s=\"1\"><f>DATE(2026,3,2)</f><v>46083</v></c>"
        "<c><f>3000+100.5</f><v>3100.5</v></c><c t=\"str\"><f>A2&amp;\"的备注\"</f><v>张三的备注</v></c>",
        "<c t=\"inlineStr\"><is><t>李四</t></is></c><c t=\"str\"><f>Q3&amp;\"\"</f><v>1002</v></c>"
        "<c t=\"inlineStr\"><is><t>0101</t></is></c><c t=\"str\"><f>P3</f><v>110101199001021234</v></c>"
        "<c><f>160+8</f><v>168</v></c><c s=\"1\"><f>DATE(2025,12,31)</f><v>46022</v></c>"
        "<c><f>2800</f><v>2800</v></c><c t=\"str\"><f>\"调入\"</f><v>调入</v></c>",
        "<c t=\"inlineStr\"><is><t>王五</t></is></c><c t=\"str\"><f>Q4&amp;\"\"</f><v>1003</v></c>"
        "<c t=\"inlineStr\"><is><t>01</t></is></c><c t=\"str\"><f>P4</f><v>110101199001031234</v></c>"
        "<c t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c s=\"1\"><f>DATE(2026,1,5)</f><v>46027</v></c>"
        "<c><f>2900</f><v>2900</v></c><c t=\"b\"><f>1&gt;0</f><v>1</v></c>",
        "<c t=\"inlineStr\"><is><t>赵六</t></is></c><c t=\"str\"><f>\"\"</f><v></v></c>"
        "<c t=\"inlineStr\"><is><t>02</t></is></c><c t=\"str\"><f>P5</f></c>"
        "<c><f>150+10</f><v>160</v></c><c s=\"1\"><f>DATE(2026,1,6)</f><v>46028</v></c>"
        "<c><f>3000</f><v>3000</v></c>",
    };
    for (int r = 0; r < 4; ++r)
        s += QStringLiteral("<row r=\"%1\">%2</row>").arg(r + 2).arg(QString::fromUtf8(rows[r]));
    QTemporaryDir dir;
    const QString xlsx = dir.filePath("formulas.xlsx");
    // There are two cell formats: xf 0 with number format 0, and xf 1 with the built-in date
    // format 14. Cells marked s="1" are therefore read as dates.
    ASSERT_TRUE(WriteHandXlsx(xlsx, s.toUtf8(), "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>", "", {}, false));

    // Sheet row 4 has an error value under 身高 and a yes/no cell under 备注. Sheet row 5 has an empty
    // text result for 档案号 and no stored result for 身份证号, and that unreadable formula is listed
    // ahead of the missing file number.
    const QStringList problems = {
        "第4行 \"身高\"列: 是错误值 #DIV/0!(公式没有算出结果), 请在Excel中改正后再导入",
        "第4行 \"备注\"列: 是是/否(TRUE)单元格, \"备注\"要填文字; 请把该列设为文本格式, 重新输入后再导入",
        "第5行 \"身份证号\"列: 是公式, 文件中没有保存它的计算结果, 无法读取公式结果. 请在Excel中打开该文件, 保存后再导入",
        "第5行 \"档案号\"列: 档案号必须填写",
    };
    const QStringList columns = {"e.Name", "j.Code", "j.DutyDeptId", "e.IdCode", "e.Stature", "j.JoinDate", "j.GangchiBZ", "e.OtherNote"};
    const QList<QVariantList> stored = {
        {"张三", "1001", "01", "11010119900101123X", 175, QDate(2026, 3, 2), 3100.5, "张三的备注"},
        {"李四", "1002", "0101", "110101199001021234", 168, QDate(2025, 12, 31), 2800, "调入"},
    };
    // The .xls fixture and the hand-built .xlsx must give the same problems and the same stored
    // rows.
    importExactly(ImportFixture("formulas.xls"), problems, columns, stored);
    importExactly(xlsx, problems, columns, stored);
}

// A number in a text column is stored as its number format shows it: leading zeros, fixed
// decimals, thousands, percent, literal text, a section for negative numbers; without a format
// as its digits.
TEST_P(EmployeeImportTest, NumbersInTextColumnsAreStoredAsTheirFormatShowsThem)
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath("zeropad.xlsx");
    {
        // libxlsxwriter builds the workbook, and workbook_close at the end of the block writes the
        // file before it is read.
        lxw_workbook *wb = workbook_new(QFile::encodeName(xlsx).constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "名单");
        // Each call makes a new format: a non-zero builtIn selects that built-in number format
        // index, otherwise the custom code is used.
        auto format = [wb](const char *code, int builtIn = 0) {
            lxw_format *f = workbook_add_format(wb);
            if (builtIn)
                format_set_num_format_index(f, uint8_t(builtIn));
            else
                format_set_num_format(f, code);
            return f;
        };
        const char *titles[] = {"姓名", "档案号", "部门编码", "医保帐号", "联系电话", "岗次标准", "备注", "技能"};
        for (int c = 0; c < 8; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), titles[c], nullptr);
        worksheet_write_string(ws, 1, 0, "张三", nullptr);
        // 401 under 00000 must be stored in the text column Code as 00401, and 101 under 0000 as
        // 0101.
        worksheet_write_number(ws, 1, 1, 401, format("00000"));
        worksheet_write_number(ws, 1, 2, 101, format("0000"));
        // Padding to twelve digits keeps the leading zero of 012345678901. The pattern
        // 000-00000000 turns 1088886666 into 010-88886666, with the literal hyphen.
        worksheet_write_number(ws, 1, 3, 12345678901, format("000000000000"));
        worksheet_write_number(ws, 1, 4, 1088886666, format("000-00000000"));
        // GangchiBZ is compared as a number, 3100.5, and its thousands format does not change what
        // is stored.
        worksheet_write_number(ws, 1, 5, 3100.5, format("#,##0.00"));
        // The built-in indexes 10 and 4 give 12.50% and 1,234.50 in the text column 备注.
        worksheet_write_number(ws, 1, 6, 0.125, format(nullptr, 10));
        // The literal 级 after the digit gives 7级.
        worksheet_write_number(ws, 1, 7, 7, format("0\"级\""));
        worksheet_write_string(ws, 2, 0, "李四", nullptr);
        worksheet_write_number(ws, 2, 1, 402, format("00000"));
        worksheet_write_number(ws, 2, 2, 1, format("00"));
        // Without a format the numbers are stored as plain digits, 5551234 and 13900139000.
        worksheet_write_number(ws, 2, 3, 5551234, nullptr);
        worksheet_write_number(ws, 2, 4, 13900139000, nullptr);
        worksheet_write_number(ws, 2, 5, 2800, nullptr);
        worksheet_write_number(ws, 2, 6, 1234.5, format(nullptr, 4));
        // The second section of 0;"负"0 covers negative numbers and has no minus sign, so -3 is
        // stored as 负3.
        worksheet_write_number(ws, 2, 7, -3, format("0;\"负\"0"));
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    const QStringList columns = {"e.Name", "j.Code", "j.DutyDeptId", "j.YiBaoId", "e.Tel", "j.GangchiBZ", "e.OtherNote", "j.Jineng"};
    const QList<QVariantList> stored = {
        {"张三", "00401", "0101", "012345678901", "010-88886666", 3100.5, "12.50%", "7级"},
        {"李四", "00402", "01", "5551234", "13900139000", 2800, "1,234.50", "负3"},
    };
    importExactly(ImportFixture("zeropad.xls"), {}, columns, stored);
    importExactly(xlsx, {}, columns, stored);
}

TEST_P(EmployeeImportTest, AnyBadRowImportsNothingAndEveryProblemIsNamed)
{
    TEmployeeImport im;
    // Each data row covers one case, named in its row comment. Only sheet row 2 and the skipped
    // sheet row 3 contain no problem.
    im.SetSheet(sheet({"姓名", "档案号", "部门编码", "出生日期", "身份证号", "身高", "说明", "备注"},
                      {
                          {"甲", "1001", "01", "1990-01-01", "110101199001011234", 170},   // row 2: good
                          {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "空行"},   // 3: skipped
                          {QVariant(), "1002", "01"},                                       // 4: no name
                          {"乙", "1001", "0101"},                                           // 5: repeats row 2
                          {"丙", "1003", "09"},                                             // 6: no such department
                          {"丁", "0099", "02"},                                             // 7: taken
                          {"戊", "1004", "01", "不详", 1.1010119900101123e17, "高"},        // 8: three bad cells
                          {QString(51, u'名'), "1005", "01"},                               // 9: too long
                          {"己", QVariant(), QVariant()},                                   // 10: no code, no department
                          {"庚", "1006", "01", QVariant::fromValue(TCellError{"#N/A"}), QVariant(), QVariant(), QVariant(), true},
                                                                                            // 11: error cell, yes/no text
                      }));
    im.PresetMapping();
    ASSERT_TRUE(im.LoadPreview());
    // Preview row 1, sheet row 3, is skipped although it holds text under 说明, and no issue names
    // it.
    EXPECT_TRUE(im.Skipped(1));
    // The preview shows the number in exponent form, as the cell holds it, while the check reports
    // it as a number that has lost digits.
    EXPECT_EQ(im.Text(6, T("IdCode")), "1.10101199001011e+17");   // the preview shows what the cell holds
    // Issues follow sheet row order. In row 8 the problem of how 身份证号 was stored comes before the
    // value problems of 出生日期 and 身高, although 出生日期 is the earlier column. Row 9 quotes its first
    // 30 characters followed by ... and compares the length 51 with the limit 50.
    const std::string expected = QStringList{
        "第4行 \"姓名\"列: 姓名必须填写",
        "第5行 \"档案号\"列: 档案号\"1001\"与第2行重复",
        "第6行 \"部门编码\"列: 没有编码为\"09\"的部门",
        "第7行 \"档案号\"列: 档案号\"0099\"已经有职员在用",
        "第8行 \"身份证号\"列: 是数字单元格(1.10101199001011e+17), Excel只保留15位有效数字, 后面的位数已丢失. 请把该列设为文本格式, 重新输入后再导入",
        "第8行 \"出生日期\"列: \"不详\"不是日期, 应写成 yyyy-mm-dd",
        "第8行 \"身高\"列: \"高\"不是数字",
        "第9行 \"姓名\"列: 内容\"" + QString(30, u'名') + "...\"有51个字符, 超过了该项的长度50",
        "第10行 \"档案号\"列: 档案号必须填写",
        "第10行 \"部门编码\"列: 部门编码必须填写",
        "第11行 \"出生日期\"列: 是错误值 #N/A(公式没有算出结果), 请在Excel中改正后再导入",
        "第11行 \"备注\"列: 是是/否(TRUE)单元格, \"备注\"要填文字; 请把该列设为文本格式, 重新输入后再导入",
    }.join(u'\n').toStdString();
    EXPECT_EQ(issueRows(im), expected);
    // Preview row 4 is sheet row 6, whose department 09 does not exist. IssueAt marks only that
    // cell.
    EXPECT_FALSE(im.IssueAt(4, T("DutyDeptId")).isEmpty());   // the preview marks the cell
    EXPECT_TRUE(im.IssueAt(4, T("Name")).isEmpty());

    const TImportOutcome out = im.Import();
    // One bad row refuses the whole import. The message counts all 12 problems, and the database
    // still holds only employee 7.
    EXPECT_EQ(out.result, TImportOutcome::Refused);
    EXPECT_TRUE(out.message.startsWith("有12处问题, 没有导入任何职员.")) << out.message.toStdString();
    EXPECT_EQ(employees(), 1);
    EXPECT_EQ(joins(), 1);

    // Deleting the bad rows leaves the good one, which then imports.
    im.DeleteRows({2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(im.Check(), 0) << im.IssuesText().toStdString();
    EXPECT_EQ(im.Import().result, TImportOutcome::Imported);
    EXPECT_EQ(employees(), 2);
}

TEST_P(EmployeeImportTest, EmptyNumberCellsStayEmpty)
{
    TEmployeeImport im;
    // The first row leaves 身高 and 岗次标准 empty, and those cells must be stored as NULL rather than
    // zero. The second row stores 168 and 3000.
    im.SetSheet(sheet({"姓名", "档案号", "部门编码", "身高", "岗次标准"},
                      {{"甲", "2001", "01", QVariant(), QVariant()}, {"乙", "2002", "01", 168, 3000}}));
    im.PresetMapping();
    ASSERT_TRUE(im.LoadPreview());
    ASSERT_EQ(im.Import().result, TImportOutcome::Imported);
    QSqlQuery q = Session.Select("select e.Stature, j.GangchiBZ from employee e join empjoin j on j.EmpId=e.Id "
                                 "where e.Id>7 order by e.Id");
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_TRUE(q.value(1).isNull());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 168);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 3000);
}

TEST_P(EmployeeImportTest, EmptySheetCancelAndRefusalChangeNothing)
{
    TEmployeeImport empty;
    // A sheet with titles and no rows imports nothing and says so.
    empty.SetSheet(sheet({"姓名", "档案号", "部门编码"}, {}));
    empty.PresetMapping();
    ASSERT_TRUE(empty.LoadPreview());
    const TImportOutcome none = empty.Import();
    EXPECT_EQ(none.result, TImportOutcome::NothingToImport);
    EXPECT_TRUE(none.message.contains("没有可导入的数据"));

    QList<QVariantList> rows;
    // Creates 450 rows with codes C0 to C449, all under department 01. Row i sits at sheet row
    // i+2.
    for (int i = 0; i < 450; ++i)
        rows << QVariantList{QStringLiteral("职员%1").arg(i), QStringLiteral("C%1").arg(i), "01"};
    TEmployeeImport im;
    im.SetSheet(sheet({"姓名", "档案号", "部门编码"}, rows));
    im.PresetMapping();
    ASSERT_TRUE(im.LoadPreview());
    int calls = 0;
    // The callback returns true on its first call and false on its second, which cancels the
    // import. No employee written before the cancel remains.
    const TImportOutcome cancelled = im.Import([&](int, int) { return ++calls < 2; });
    EXPECT_EQ(cancelled.result, TImportOutcome::Cancelled);
    EXPECT_EQ(employees(), 1);
    EXPECT_EQ(joins(), 1);

    // The database refuses the 300th row (sheet row 301): the 299 before it go too.
    if (isPg()) {
        Session.Execute("create function refuse_c299() returns trigger as $$ begin "
                        "if new.Code = 'C299' then raise exception 'refused'; end if; return new; end $$ language plpgsql");
        Session.Execute("create trigger refuse before insert on empjoin for each row execute function refuse_c299()");
    } else {
        Session.Execute("create trigger refuse before insert on empjoin when new.Code = 'C299' "
                        "begin select raise(abort, 'refused'); end");
    }
    // The same object imports again after the cancel. The refusal takes back the 299 rows inserted
    // before it, and the message names sheet row 301.
    const TImportOutcome failed = im.Import();
    EXPECT_EQ(failed.result, TImportOutcome::Failed);
    EXPECT_TRUE(failed.message.contains("第301行")) << failed.message.toStdString();
    EXPECT_EQ(employees(), 1);
    EXPECT_EQ(joins(), 1);
    EXPECT_EQ(Session.SelectValue("select count(*) from changelog").toInt(), 0);   // no history of what went
}

// Instantiates this fixture's TEST_P cases for the engines under test.
INSTANTIATE_ENGINES(EmployeeImportTest);
