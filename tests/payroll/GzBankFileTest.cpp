// Amounts in words, the stored layouts of the banks' transfer files, and the transfer file of
// a small locked month: byte for byte, every check refusing with no file left, the total.
#include "data/hxLib.h"
#include "payroll/GzAccountableSet.h"
#include "payroll/GzAmountWords.h"
#include "payroll/GzBankFile.h"
#include "payroll/GzBankFormat.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzTestData.h"
#include "personnel/Department.h"
#include "personnel/import/WorkbookReader.h"
#include "session/Operator.h"
#include "support/TestEngine.h"

#include <QDir>
#include <QFile>

namespace {

// Whole-yuan amounts end in 整, while amounts with jiao or fen do not (15.3). A run of zeros inside
// an amount reads as one 零 (1001, 10005000), and a negative amount takes 负 in front.
TEST(GzAmountWordsTest, CapitalNumerals)
{
    const struct {
        double amount;
        const char *words;
    } cases[] = {
        {0, "零元整"},
        {0.05, "伍分"},
        {0.5, "伍角"},
        {10, "拾元整"},
        {15.3, "拾伍元叁角"},
        {100.05, "壹佰元零伍分"},
        {1001, "壹仟零壹元整"},
        {12345.67, "壹万贰仟叁佰肆拾伍元陆角柒分"},
        {100010.20, "壹拾万零壹拾元贰角"},
        {1234567.89, "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
        {10005000, "壹仟万零伍仟元整"},
        {20001000, "贰仟万零壹仟元整"},
        {1200500, "壹佰贰拾万零伍佰元整"},
        {100000000, "壹亿元整"},
        {200000001.1, "贰亿零壹元壹角"},
        {2.675, "贰元陆角捌分"},   // rounded as the amount shows
        {-3.5, "负叁元伍角"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GzAmountInWords(c.amount), QString::fromUtf8(c.words)) << c.amount;
}

// Each test starts with one account, a pay item 实发工资, and two enrolled employees whose amounts
// total 3000.50 + 1234.56 = 4235.06.
class GzBankFileTest : public EngineTest {
protected:
    RgzAccount account;
    RgzAccountfield pay;

    void SetUp() override
    {
        EngineTest::SetUp();
        CurrentOperator.LoginId = QStringLiteral("sa");
        account = NewTestAccount("职员");
        NewTestItem(account, "基本工资");
        pay = NewTestItem(account, "实发工资", {}, 3);
        employee(1, "张三", "622202000000000001", 3000.5);
        employee(2, "李四", "622202000000000002", 1234.56);
    }

    // IdCode is 11010119900101 followed by the id padded to 4 digits, so employee 1 gets
    // 110101199001010001. Code is the id padded to 5 digits. The amount is only kept in the hash
    // until a month is created.
    void employee(int id, const QString &name, const QString &bank, double amount)
    {
        Session.Execute("insert into employee(Id, Name, IdCode) values(:Id, :Name, :IdCode)",
                        {MakeParam("Id", id), MakeParam("Name", name), MakeParam("IdCode", QStringLiteral("11010119900101%1").arg(id, 4, 10, QLatin1Char('0')))});
        Session.Execute("insert into empjoin(EmpId, Code, DutyDeptId, BankId) values(:Id, :Code, '01', :Bank)",
                        {MakeParam("Id", id), MakeParam("Code", QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0'))),
                         MakeParam("Bank", bank)});
        Session.Execute("insert into gz_accountemp(EmpId, AccountId) values(:E, :A)", {MakeParam("E", id), MakeParam("A", account.Id)});
        amounts[id] = amount;
    }
    QHash<int, double> amounts;

    // The month 2026-12 with the amounts, locked, as the sheet shows it.
    std::unique_ptr<TgzAccountableSet> lockedMonth()
    {
        // The month is created and filled only once. Later calls just reopen it, so an amount
        // changed directly in the table survives the reopening.
        if (!TgzMonthSet::MonthExists({2026, 12})) {
            EXPECT_TRUE(TgzMonthSet::CreateMonth({2026, 12}));
            for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
                Session.Execute(QStringLiteral("update %1 set %2=:V where MonthempId=(select Id from gz_monthemp where EmpId=:E)")
                                    .arg(account.Acountable, pay.FieldName),
                                {MakeParam("V", it.value()), MakeParam("E", it.key())});
            EXPECT_TRUE(TgzMonthSet::SetMonthLocked({2026, 12}, true));
        }
        DeptSet.Reload();
        auto s = std::make_unique<TgzAccountableSet>(account);
        s->OpenSheet(2026, 12, QString(), true);
        return s;
    }

    // Starts from the shipped delimited layout: comma, three columns, with the amount in column 2.
    // Only the file kind and the encoding are swapped.
    static RgzBankFormat format(int kind, const QString &encoding)
    {
        RgzBankFormat f = TgzBankFormatSet::ByName(QStringLiteral("通用文本"));
        f.FileKind = kind;
        f.Encoding = encoding;
        return f;
    }
    // Every write goes to the same default name in the temporary directory, so each one replaces
    // the last.
    QString out(const QString &name = QStringLiteral("bank.txt")) { return tmp.filePath(name); }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        // An unreadable or missing file reads as an empty array, which never equals any expected
        // content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_P(GzBankFileTest, ShippedLayoutsAndTheirStore)
{
    const RgzBankFormats all = TgzBankFormatSet::All();
    ASSERT_EQ(all.size(), 2);
    const RgzBankFormat text = TgzBankFormatSet::ByName(QStringLiteral("通用文本"));
    EXPECT_EQ(text.FileKind, bfDelimited);
    EXPECT_EQ(text.Encoding, "GBK");
    EXPECT_EQ(text.Delimiter, ",");
    EXPECT_FALSE(text.TitleRow);
    ASSERT_EQ(text.Columns.size(), 3);
    EXPECT_EQ(text.Columns.at(2).Source, "实发工资");
    EXPECT_EQ(text.AmountColumn(), 2);
    const RgzBankFormat xlsx = TgzBankFormatSet::ByName(QStringLiteral("通用Excel"));
    EXPECT_EQ(xlsx.FileKind, bfXlsx);
    EXPECT_TRUE(xlsx.TitleRow);

    // A copy with Id 0 saves as a new layout, and it gets key 3 after the two shipped layouts.
    RgzBankFormat mine = text;
    mine.Id = 0;
    mine.Name = QStringLiteral("工商银行");
    mine.FileKind = bfFixedWidth;
    mine.Columns[0].Width = 20;
    mine.Columns[1].Width = 10;
    mine.Columns[2].Width = 12;
    mine.Columns[2].AlignRight = true;
    mine.Columns[2].Pad = QStringLiteral("0");
    mine.HeaderLine = QStringLiteral("H{日期}");
    ASSERT_TRUE(TgzBankFormatSet::Save(mine)) << RecordedMessages();
    EXPECT_EQ(mine.Id, 3);
    const RgzBankFormat back = TgzBankFormatSet::ByName(QStringLiteral("工商银行"));
    EXPECT_EQ(back.Columns, mine.Columns);
    EXPECT_EQ(back.HeaderLine, "H{日期}");

    // Refused with a message, nothing written.
    RgzBankFormat twin = text;
    twin.Id = 0;
    EXPECT_FALSE(TgzBankFormatSet::Save(twin));
    RgzBankFormat noWidth = mine;
    noWidth.Columns[1].Width = 0;
    EXPECT_FALSE(TgzBankFormatSet::Save(noWidth));
    RgzBankFormat noAmount = text;
    noAmount.Columns.removeLast();
    EXPECT_FALSE(TgzBankFormatSet::Save(noAmount));
    EXPECT_EQ(msgs.texts().size(), 3);
    EXPECT_EQ(TgzBankFormatSet::All().size(), 3);
    EXPECT_TRUE(TgzBankFormatSet::Delete(mine.Id));
    EXPECT_EQ(TgzBankFormatSet::All().size(), 2);
}

TEST_P(GzBankFileTest, TextFilesByteForByte)
{
    auto sheet = lockedMonth();
    ASSERT_EQ(sheet->RecordCount(), 2);
    // 张三 and 李四 in GBK and in UTF-8.
    const QByteArray zsGbk("\xd5\xc5\xc8\xfd"), lsGbk("\xc0\xee\xcb\xc4");
    const QByteArray zsUtf = QStringLiteral("张三").toUtf8(), lsUtf = QStringLiteral("李四").toUtf8();

    struct Case {
        const char *what;
        QString encoding;
        QByteArray zs, ls;
    };
    for (const Case &c : {Case{"GBK", QStringLiteral("GBK"), zsGbk, lsGbk}, Case{"UTF-8", QStringLiteral("UTF-8"), zsUtf, lsUtf}}) {
        TgzBankFile delimited(format(bfDelimited, c.encoding), *sheet);
        const TgzBankResult r = delimited.Write(out());
        ASSERT_TRUE(r.Ok) << c.what << " " << r.ProblemsText().toStdString();
        // Each row is account, name and an amount with two decimals, with CRLF line ends and no
        // title row.
        EXPECT_EQ(read(out()), "622202000000000001," + c.zs + ",3000.50\r\n622202000000000002," + c.ls + ",1234.56\r\n") << c.what;
        // 3000.50 + 1234.56 gives the total 4,235.06, shown with a thousands separator.
        EXPECT_EQ(r.DoneText(), "已生成 2 笔, 合计 4,235.06 元");

        // Fixed width counts bytes of the encoding: a Chinese character takes 2 in GBK, 3 in UTF-8.
        RgzBankFormat f = format(bfFixedWidth, c.encoding);
        // A row-number column of width 4, right-aligned and padded with 0, gives "0001". It also
        // shifts the other columns to 1 (account), 2 (name) and 3 (amount).
        f.Columns.prepend({bcRowNo, {}, {}, 4, true, QStringLiteral("0"), 0});
        f.Columns[1].Width = 20;
        f.Columns[2].Width = 8;
        f.Columns[3].Width = 10;
        f.Columns[3].AlignRight = true;
        f.Columns.append({bcText, QStringLiteral("工资"), {}, 6, false, QStringLiteral(" "), 0});
        // The header is H, then the date 20261231, then the count 2. The trailer is T with the
        // total, written without a separator.
        f.HeaderLine = QStringLiteral("H{日期}{笔数}");
        f.TrailerLine = QStringLiteral("T{合计}");
        TgzBankFile fixed(f, *sheet);
        fixed.Date = QDate(2026, 12, 31);
        ASSERT_TRUE(fixed.Write(out()).Ok) << c.what;
        // The 18-digit account in width 20 gets 2 trailing spaces. The two-character name takes 4
        // bytes in GBK and 6 in UTF-8, so width 8 pads 4 or 2 spaces. "3000.50" is right-aligned
        // in width 10 behind 3 spaces. "工资" fills width 6 exactly in UTF-8 and needs 2 spaces in
        // GBK.
        const QByteArray pad(c.encoding == "GBK" ? 4 : 2, ' ');
        const QByteArray wage = QStringLiteral("工资").toUtf8();
        const QByteArray wageCell = c.encoding == "GBK" ? QByteArray("\xb9\xa4\xd7\xca  ") : wage;
        EXPECT_EQ(read(out()), "H202612312\r\n"
                               "0001622202000000000001  " + c.zs + pad + "   3000.50" + wageCell + "\r\n"
                               "0002622202000000000002  " + c.ls + pad + "   1234.56" + wageCell + "\r\n"
                               "T4235.06\r\n") << c.what;
    }
}

TEST_P(GzBankFileTest, EachCheckRefusesAndLeavesNoFile)
{
    // Each case changes employee 2 alone, so every expected problem names row 2. A change with %1
    // edits the month's own table, so it can only run once the month exists.
    const struct {
        const char *what;
        QString sql;       // the change before the month is made
        const char *expected;
    } cases[] = {
        {"empty account", "update empjoin set BankId='' where EmpId=2", "第2行 李四: 工资帐号为空"},
        {"malformed account", "update empjoin set BankId='6222-0200-0001' where EmpId=2", "第2行 李四: 工资帐号 6222-0200-0001 格式不对"},
        {"short account", "update empjoin set BankId='62220200001' where EmpId=2", "格式不对 (应为 12 到 30 位数字)"},
        {"account of two employees", "update empjoin set BankId='622202000000000001' where EmpId=2",
         "第2行 李四: 工资帐号 622202000000000001 与第1行 张三 相同"},
        {"zero amount", "update %1 set %2=0 where MonthempId=(select Id from gz_monthemp where EmpId=2)", "第2行 李四: 实发工资为 0.00, 不能代发"},
        {"negative amount", "update %1 set %2=-5 where MonthempId=(select Id from gz_monthemp where EmpId=2)", "实发工资为 -5.00, 不能代发"},
        {"three decimals", "update %1 set %2=100.125 where MonthempId=(select Id from gz_monthemp where EmpId=2)", "第2行 李四: 实发工资 100.125 超过两位小数"},
        {"name holding the delimiter", "update employee set Name='李,四' where Id=2", "姓名 \"李,四\" 含有分隔符 \",\""},
        {"name not in GBK", "update employee set Name='李𠀀' where Id=2", "第2行 李𠀀: 姓名 \"李𠀀\" 含有 GBK 编码中没有的字"},
    };
    // Export history rows are counted so the end of the test can show that refused files add none.
    const auto exports = [] {
        return VarToInt(Session.SelectValue("select count(*) from changelog where Action='导出'"));
    };
    const int exportsBefore = exports();
    for (const auto &c : cases) {
        const bool amountChange = c.sql.contains("%1");
        if (!amountChange)
            Session.Execute(c.sql);
        auto sheet = lockedMonth();
        if (amountChange) {   // once the month's rows exist
            Session.Execute(c.sql.arg(account.Acountable, pay.FieldName));
            // The month already exists, so this call only reopens it and picks up the changed
            // amount.
            sheet = lockedMonth();
        }
        // Removing any earlier file first lets the exists check prove that this Write produced
        // nothing.
        QFile::remove(out());
        TgzBankFile file(format(bfDelimited, QStringLiteral("GBK")), *sheet);
        const TgzBankResult r = file.Write(out());
        EXPECT_FALSE(r.Ok) << c.what;
        EXPECT_TRUE(r.ProblemsText().contains(QString::fromUtf8(c.expected))) << c.what << ": " << r.ProblemsText().toStdString();
        EXPECT_FALSE(QFile::exists(out())) << c.what;
        // Undo for the next case.
        ASSERT_TRUE(TgzMonthSet::SetMonthLocked({2026, 12}, false));
        ASSERT_TRUE(TgzMonthSet::DeleteOpenMonth({2026, 12}));
        Session.Execute("update empjoin set BankId='622202000000000002' where EmpId=2");
        Session.Execute("update employee set Name='李四' where Id=2");
    }
    EXPECT_EQ(exports(), exportsBefore) << "a refused file is no export";
}

TEST_P(GzBankFileTest, AllProblemsTogetherAndAnExistingFileKept)
{
    // Both rows are bad, and both problems must be reported together rather than stopping at the
    // first.
    Session.Execute("update empjoin set BankId='' where EmpId=1");
    Session.Execute("update empjoin set BankId='12' where EmpId=2");
    auto sheet = lockedMonth();
    QFile old(out());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("last month");
    old.close();
    const TgzBankResult r = TgzBankFile(format(bfDelimited, QStringLiteral("GBK")), *sheet).Write(out());
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Problems.size(), 2);
    EXPECT_EQ(read(out()), "last month");
    // Hidden files are listed too, so a hidden temporary would also be counted.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);   // no temporary left
}

TEST_P(GzBankFileTest, TotalMustMatchTheSheet)
{
    auto sheet = lockedMonth();
    RgzBankFormat f = format(bfDelimited, QStringLiteral("UTF-8"));
    // With 0 decimals, 1234.56 is paid as 1235, so the file total 4,236.00 differs from the sheet
    // total 4,235.06.
    f.Columns[2].Decimals = 0;   // 3000.50 would be paid as 3001
    const TgzBankResult r = TgzBankFile(f, *sheet).Write(out());
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.ProblemsText().contains("文件合计 4,236.00 与工资表合计 4,235.06 不符")) << r.ProblemsText().toStdString();
    EXPECT_FALSE(QFile::exists(out()));
    // A title row in fixed width must fit the widths as the values do.
    RgzBankFormat titled = format(bfFixedWidth, QStringLiteral("GBK"));
    titled.TitleRow = true;
    titled.Columns[0].Width = 20;
    titled.Columns[1].Width = 8;
    titled.Columns[2].Width = 6;   // 实发工资 takes 8 bytes
    const TgzBankResult wide = TgzBankFile(titled, *sheet).Write(out());
    EXPECT_TRUE(wide.ProblemsText().contains("列标题 \"实发工资\" 超过了 6 字节的宽度")) << wide.ProblemsText().toStdString();
    // Only the rows asked for are paid, and counted.
    const TgzBankResult one = TgzBankFile(format(bfDelimited, QStringLiteral("UTF-8")), *sheet, {1}).Write(out());
    ASSERT_TRUE(one.Ok);
    EXPECT_EQ(one.DoneText(), "已生成 1 笔, 合计 1,234.56 元");
}

TEST_P(GzBankFileTest, WorkbookReadsBack)
{
    auto sheet = lockedMonth();
    RgzBankFormat f = TgzBankFormatSet::ByName(QStringLiteral("通用Excel"));
    // The prepended ID card column and the trailer line add a first column and a third row to what
    // the reader sees.
    f.Columns.prepend({bcField, GzBankFieldIdCard, {}, 0, false, QStringLiteral(" "), 0});
    f.TrailerLine = QStringLiteral("合计 {合计}");
    const QString file = out(QStringLiteral("bank.xlsx"));
    ASSERT_TRUE(TgzBankFile(f, *sheet).Write(file).Ok);
    // The written file is in the history, naming the file and its rows.
    const QString exported = VarToStr(Session.SelectValue("select NewValue from changelog where Action='导出'"));
    // The history entry starts with the export's label and ends with the file name and its row
    // count.
    EXPECT_TRUE(exported.startsWith("银行代发: ") && exported.endsWith("bank.xlsx (2 行)")) << exported.toStdString();
    QString error;
    auto reader = TWorkbookReader::Open(file, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    TSheetData data;
    ASSERT_TRUE(reader->ReadSheet(0, data));
    EXPECT_EQ(data.titles, (QStringList{"身份证号", "工资帐号", "姓名", "实发工资"}));
    ASSERT_EQ(data.rows.size(), 3);
    EXPECT_EQ(data.rows[0][0].toString(), "110101199001010001");
    EXPECT_EQ(data.rows[0][1].toString(), "622202000000000001");   // text, all digits kept
    EXPECT_EQ(data.rows[1][2].toString(), "李四");
    EXPECT_EQ(data.rows[1][3].toString(), "1234.56");
    // The trailer row holds the total without a thousands separator, in the first cell.
    EXPECT_EQ(data.rows[2][0].toString(), "合计 4235.06");
}

INSTANTIATE_ENGINES(GzBankFileTest);

} // namespace
