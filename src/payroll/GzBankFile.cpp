/*
 * Turns chosen rows of a salary sheet into a bank payroll file, written as delimited or
 * fixed-width text or as a workbook. Check links each format column to a sheet field. It then
 * checks every row (account number, duplicate accounts, a positive amount with at most two
 * decimals, delimiters, line breaks, encoding and byte width), and builds m_lines and the file
 * total m_fileCents. Write runs Check again and writes the file only when Check returns no
 * problems, then records the export. fillPlaceholders and TextContent read the m_lines and
 * m_fileCents left by the last Check.
 */
#include "payroll/GzBankFile.h"

#include "data/ChangeLog.h"
#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "payroll/GzAccountableSet.h"
#include "system/GridExport.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>

namespace {

// Only plain ASCII digits are accepted, 12 to 30 of them. The caller trims the text first, so
// surrounding spaces do not fail the test.
bool isAccountNumber(const QString &s)
{
    if (s.size() < 12 || s.size() > 30)
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The rows of a workbook file: the lines as they are, one cell per column.
class TLinesTable : public TExportTable {
public:
    TLinesTable(QStringList captions, QVector<QStringList> rows) : m_captions(std::move(captions)), m_rows(std::move(rows)) {}
    int ColumnCount() const override { return int(m_captions.size()); }
    int RowCount() const override { return int(m_rows.size()); }
    QString Caption(int col) const override { return m_captions.value(col); }
    QString Text(int row, int col) const override { return m_rows.at(row).value(col); }
private:
    QStringList m_captions;
    QVector<QStringList> m_rows;
};

} // namespace

// Example: 123456789 cents gives whole "1234567"; commas go in at positions 4 and then 1, giving
// "1,234,567.89". -5 cents gives "-0.05".
QString GzMoneyText(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    QString whole = QString::number(a / 100);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (cents < 0 ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.')
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString TgzBankProblem::Line() const
{
    // A row of 0 or less marks a problem for the whole file, shown without a row or a name.
    if (Row <= 0)
        return Text;
    return QStringLiteral("第%1行 %2: %3").arg(Row).arg(Employee, Text);
}

QString TgzBankResult::DoneText() const
{
    return QStringLiteral("已生成 %1 笔, 合计 %2 元").arg(Count).arg(GzMoneyText(TotalCents));
}

QString TgzBankResult::ProblemsText() const
{
    QStringList lines{QStringLiteral("代发文件没有生成, 请先改正以下 %1 处问题:").arg(Problems.size())};
    for (const TgzBankProblem &p : Problems)
        lines << p.Line();
    return lines.join(QLatin1Char('\n'));
}

TgzBankFile::TgzBankFile(const RgzBankFormat &format, const TgzAccountableSet &sheet, QVector<int> rows)
    : m_format(format), m_sheet(sheet), m_rows(std::move(rows))
{
    // An empty row list means every row of the sheet, in sheet order. Rows are 0-based positions
    // in the sheet.
    if (m_rows.isEmpty())
        for (int r = 0; r < sheet.RecordCount(); ++r)
            m_rows.append(r);
}

void TgzBankFile::problem(int row, const QString &employee, const QString &text)
{
    m_problems.append({row, employee, text});
}

QByteArray TgzBankFile::encode(const QString &text) const
{
    // Any Encoding other than "UTF-8" is written as GBK.
    if (m_format.Encoding == QLatin1String("UTF-8"))
        return text.toUtf8();
    QStringEncoder enc("GBK");
    return enc.encode(text);
}

bool TgzBankFile::encodable(const QString &text) const
{
    if (m_format.Encoding == QLatin1String("UTF-8"))
        return true;
    QStringEncoder enc("GBK");
    const QByteArray bytes = enc.encode(text);
    // Text counts as encodable only if it survives encoding to GBK and decoding back unchanged, so
    // characters that GBK lacks fail.
    return enc.isValid() && !enc.hasError() && QStringDecoder("GBK").decode(bytes) == text;
}

// Widths are counted in bytes of the file's encoding. For example, "张三" is 4 bytes in GBK and 6 in
// UTF-8.
int TgzBankFile::byteLength(const QString &text) const { return int(encode(text).size()); }

QString TgzBankFile::fillPlaceholders(const QString &line) const
{
    QString out = line;
    // The count and total come from m_lines and m_fileCents, so the placeholders are only right
    // after Check has built the lines.
    out.replace(QStringLiteral("{笔数}"), QString::number(m_lines.size()));
    out.replace(QStringLiteral("{合计}"), FormatShown(double(m_fileCents) / 100.0, 2));
    out.replace(QStringLiteral("{日期}"), Date.toString(QStringLiteral("yyyyMMdd")));
    out.replace(QStringLiteral("{单位}"), Company);
    return out;
}

QString TgzBankFile::fixedCell(const RgzBankColumn &c, const QString &text) const
{
    // Example: width 10 and "张三" in GBK (4 bytes) give 6 fill characters, placed on the left when
    // AlignRight is set. Text that is too wide is left as is, because Check reports it instead.
    const int pad = c.Width - byteLength(text);
    if (pad <= 0)
        return text;
    const QString fill(pad, c.Pad.isEmpty() ? QLatin1Char(' ') : c.Pad.at(0));
    return c.AlignRight ? fill + text : text + fill;
}

QVector<TgzBankProblem> TgzBankFile::Check()
{
    // Check rebuilds all its state on every call. Format and encoding problems return at once;
    // column problems return before any row is read; row problems are all collected, so one
    // message can list every one.
    m_problems.clear();
    m_lines.clear();
    m_fileCents = 0;
    const QString layout = m_format.Problem();
    if (!layout.isEmpty()) {
        problem(0, {}, QStringLiteral("代发文件格式 %1: %2").arg(m_format.Name, layout));
        return m_problems;
    }
    if (m_format.Encoding == QLatin1String("GBK") && !QStringEncoder("GBK").isValid()) {
        problem(0, {}, QStringLiteral("本机不支持 GBK 编码, 请改用 UTF-8"));
        return m_problems;
    }
    // What each column reads.
    const int amountCol = m_format.AmountColumn();
    // fields and decimals run parallel to Columns. A decimals value of -1 marks a text item, which
    // is written exactly as stored.
    std::vector<const TField *> fields(size_t(m_format.Columns.size()), nullptr);
    std::vector<int> decimals(size_t(m_format.Columns.size()), 0);
    bool idCard = false;
    for (int i = 0; i < m_format.Columns.size(); ++i) {
        const RgzBankColumn &c = m_format.Columns.at(i);
        if (c.Kind == bcItem) {
            const TgzAccountableSet::TItemColumn *found = nullptr;
            // When several items share a label, the last one found wins.
            for (const auto &ic : m_sheet.ItemColumns())
                if (ic.item.FieldLabel == c.Source)
                    found = &ic;
            if (!found) {
                problem(0, {}, QStringLiteral("账套 %1 中没有工资项目 %2").arg(m_sheet.Account.AcountName, c.Source));
                continue;
            }
            if (i == amountCol && found->item.IsTextItem()) {
                problem(0, {}, QStringLiteral("金额列 %1 是字符型项目, 应为数字型").arg(c.Source));
                continue;
            }
            // The shown column is used, so formula items give their calculated value.
            fields[size_t(i)] = found->shown;
            decimals[size_t(i)] = found->item.IsTextItem() ? -1 : c.Decimals;
        } else if (c.Kind == bcField) {
            if (c.Source == GzBankFieldAccount)
                fields[size_t(i)] = m_sheet.BankIdFld;
            else if (c.Source == GzBankFieldName)
                fields[size_t(i)] = m_sheet.EmpNameFld;
            else if (c.Source == GzBankFieldCode)
                fields[size_t(i)] = m_sheet.EmpCodeFld;
            else if (c.Source == GzBankFieldDept)
                fields[size_t(i)] = m_sheet.FieldByName(QStringLiteral("EmpDeptName"));
            else if (c.Source == GzBankFieldIdCard)
                idCard = true;
        }
    }
    if (!m_problems.isEmpty())
        return m_problems;
    if (m_rows.isEmpty()) {
        problem(0, {}, QStringLiteral("工资表中没有要代发的人员"));
        return m_problems;
    }
    QHash<int, QString> idCodes;
    if (idCard) {
        // The whole employee table is read once, keyed by Id, instead of one query per row.
        QSqlQuery q = Session.Select(QStringLiteral("select Id, IdCode from employee"));
        while (q.next())
            idCodes.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    }
    const bool delimited = m_format.FileKind == bfDelimited;
    const bool fixed = m_format.FileKind == bfFixedWidth;
    const TField *amountField = fields[size_t(amountCol)];
    // A repeated account is reported against the first row that used it, by that row's 1-based
    // number and employee.
    QHash<QString, QPair<int, QString>> accounts;   // account -> first row and employee
    qint64 sheetCents = 0;
    int written = 0;
    for (int r : m_rows) {
        // rowNo is the 1-based sheet row the user sees; it is not the line number in the file.
        const int rowNo = r + 1;
        const QString name = VarToStr(m_sheet.CellValue(r, m_sheet.EmpNameFld));
        const int empId = VarToInt(m_sheet.CellValue(r, m_sheet.EmpIdFld));
        // The account the bank pays into.
        const QString account = VarToStr(m_sheet.CellValue(r, m_sheet.BankIdFld)).trimmed();
        if (account.isEmpty()) {
            problem(rowNo, name, QStringLiteral("工资帐号为空"));
        } else if (!isAccountNumber(account)) {
            problem(rowNo, name, QStringLiteral("工资帐号 %1 格式不对 (应为 12 到 30 位数字)").arg(account));
        } else {
            const auto seen = accounts.constFind(account);
            if (seen != accounts.cend())
                problem(rowNo, name, QStringLiteral("工资帐号 %1 与第%2行 %3 相同").arg(account).arg(seen->first).arg(seen->second));
            else
                accounts.insert(account, {rowNo, name});
        }
        // The amount.
        const QVariant amountValue = m_sheet.CellValue(r, amountField);
        // A null amount counts as 0, so it is refused like any amount that is not positive.
        const double amount = amountValue.isNull() ? 0.0 : VarToFloat(amountValue);
        const QString amountLabel = m_format.Columns.at(amountCol).Source;
        if (!std::isfinite(amount) || amount <= 0) {
            problem(rowNo, name, QStringLiteral("%1为 %2, 不能代发").arg(amountLabel, FormatShown(amount, 2)));
        } else {
            const double cents = amount * 100;
            // The tolerance absorbs binary rounding. 1234.56 × 100 = 123455.99999999999 passes,
            // while 12.345 × 100 = 1234.5 is reported. sheetCents still adds the rounded cents,
            // but the problem already blocks the file.
            if (std::fabs(cents - std::round(cents)) > 1e-6 * std::max(1.0, std::fabs(cents)))
                problem(rowNo, name, QStringLiteral("%1 %2 超过两位小数").arg(amountLabel).arg(amount, 0, 'g', 15));
            sheetCents += std::llround(cents);
        }
        // The cells.
        TLine line;
        line.row = rowNo;
        // written counts the file's lines, so bcRowNo numbers them 1..n in file order whatever the
        // sheet rows are.
        ++written;
        for (int i = 0; i < m_format.Columns.size(); ++i) {
            const RgzBankColumn &c = m_format.Columns.at(i);
            QString text;
            switch (c.Kind) {
            case bcText: text = c.Source; break;
            case bcRowNo: text = QString::number(written); break;
            case bcField:
                text = c.Source == GzBankFieldIdCard ? idCodes.value(empId)
                                                     : VarToStr(m_sheet.CellValue(r, fields[size_t(i)])).trimmed();
                break;
            case bcItem: {
                const QVariant v = m_sheet.CellValue(r, fields[size_t(i)]);
                // A null numeric value is written as 0, with the column's own Decimals.
                text = decimals[size_t(i)] < 0 ? VarToStr(v) : FormatShown(v.isNull() ? 0.0 : VarToFloat(v), c.Decimals);
                break;
            }
            }
            const QString caption = c.Caption();
            if (delimited && text.contains(m_format.Delimiter))
                problem(rowNo, name, QStringLiteral("%1 \"%2\" 含有分隔符 \"%3\"").arg(caption, text, m_format.Delimiter));
            if (m_format.IsText() && (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))))
                problem(rowNo, name, QStringLiteral("%1 含有换行").arg(caption));
            // The width test runs only on encodable text, because the byte count of unencodable
            // text means nothing.
            if (!encodable(text))
                problem(rowNo, name, QStringLiteral("%1 \"%2\" 含有 GBK 编码中没有的字, 不能写入").arg(caption, text));
            else if (fixed && byteLength(text) > c.Width)
                problem(rowNo, name, QStringLiteral("%1 \"%2\" 超过了 %3 字节的宽度").arg(caption, text).arg(c.Width));
            // The file total is summed from the amount text as actually written. A column with too
            // few decimals (Decimals 0 turns 1234.56 into "1235") therefore differs from
            // sheetCents, and text that does not parse adds nothing.
            if (i == amountCol) {
                bool ok = false;
                const double inFile = text.toDouble(&ok);
                if (ok)
                    m_fileCents += std::llround(inFile * 100);
            }
            // Fixed-width cells are padded here; delimited cells stay as they are and are joined
            // later.
            line.cells << (fixed ? fixedCell(c, text) : text);
        }
        m_lines.append(line);
    }
    // The totals are compared only when no other problem was found, so a mismatch caused by bad
    // rows is not reported twice.
    if (m_problems.isEmpty() && m_fileCents != sheetCents)
        problem(0, {}, QStringLiteral("文件合计 %1 与工资表合计 %2 不符 (金额列的小数位不够?), 没有生成")
                           .arg(GzMoneyText(m_fileCents), GzMoneyText(sheetCents)));
    // The header and trailer are checked after the loop, because their placeholders need the final
    // count and total.
    for (const QString &extra : {m_format.HeaderLine, m_format.TrailerLine})
        if (!extra.isEmpty() && !encodable(fillPlaceholders(extra)))
            problem(0, {}, QStringLiteral("首行或尾行 \"%1\" 含有 GBK 编码中没有的字").arg(fillPlaceholders(extra)));
    // Column titles are checked only when the title row is actually written.
    if (m_format.TitleRow)
        for (const RgzBankColumn &c : m_format.Columns) {
            if (!encodable(c.Caption()))
                problem(0, {}, QStringLiteral("列标题 \"%1\" 含有 GBK 编码中没有的字").arg(c.Caption()));
            else if (fixed && byteLength(c.Caption()) > c.Width)
                problem(0, {}, QStringLiteral("列标题 \"%1\" 超过了 %2 字节的宽度").arg(c.Caption()).arg(c.Width));
        }
    return m_problems;
}

QByteArray TgzBankFile::TextContent() const
{
    const bool fixed = m_format.FileKind == bfFixedWidth;
    // Fixed-width lines have no separator, because their cells are already padded.
    const QString sep = fixed ? QString() : m_format.Delimiter;
    QStringList lines;
    if (!m_format.HeaderLine.isEmpty())
        lines << fillPlaceholders(m_format.HeaderLine);
    if (m_format.TitleRow) {
        QStringList titles;
        for (const RgzBankColumn &c : m_format.Columns)
            titles << (fixed ? fixedCell(c, c.Caption()) : c.Caption());
        lines << titles.join(sep);
    }
    for (const TLine &l : m_lines)
        lines << l.cells.join(sep);
    if (!m_format.TrailerLine.isEmpty())
        lines << fillPlaceholders(m_format.TrailerLine);
    QByteArray out;
    for (const QString &l : lines)
        out += encode(l) + "\r\n";
    return out;
}

TgzBankResult TgzBankFile::Write(const QString &fileName)
{
    TgzBankResult result;
    // Check runs again, so the file reflects the sheet as it is now, not as it was at an earlier
    // check.
    result.Problems = Check();
    if (!result.Problems.isEmpty())
        return result;
    if (m_format.IsText()) {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves any existing file untouched.
        QSaveFile file(fileName);
        const QByteArray bytes = TextContent();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            result.Error = QStringLiteral("无法写入文件 %1\r\n%2").arg(fileName, file.errorString());
            return result;
        }
    } else {
        QStringList captions;
        for (const RgzBankColumn &c : m_format.Columns)
            captions << c.Caption();
        QVector<QStringList> rows;
        // In a workbook, the header and trailer each become a row with a single cell.
        if (!m_format.HeaderLine.isEmpty())
            rows << QStringList{fillPlaceholders(m_format.HeaderLine)};
        if (m_format.TitleRow)
            rows << captions;
        for (const TLine &l : m_lines)
            rows << l.cells;
        if (!m_format.TrailerLine.isEmpty())
            rows << QStringList{fillPlaceholders(m_format.TrailerLine)};
        const TExportResult written = TGridExport::ToXlsxRows(TLinesTable(captions, rows), fileName);
        if (!written.ok) {
            result.Error = written.error;
            return result;
        }
    }
    result.Ok = true;
    // The count and total reported come from the file's own lines, not from the sheet.
    result.Count = int(m_lines.size());
    result.TotalCents = m_fileCents;
    // Account numbers and amounts left the office: the history says who wrote which file.
    TChangeLog::Exported(QStringLiteral("银行代发"), QDir::toNativeSeparators(fileName), result.Count);
    return result;
}
