/*
 * Turns a TExportTable into an HTML page or an xlsx workbook, reading the cells row by row. The
 * progress callback is called every 256 rows, and a false answer cancels. TModelExportTable adapts
 * an item model's chosen columns to that interface. Neither writer leaves a partial file under the
 * chosen name: HTML goes through QSaveFile and commits at the end, while xlsx builds a hidden part
 * file beside the target and renames it over the target.
 */
#include "GridExport.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QCoreApplication>
#include <QRandomGenerator>

#include <xlsxwriter.h>

namespace {

constexpr int ProgressStep = 256;

// An empty callback never cancels.
bool reportProgress(const TExportProgress &progress, int done, int total)
{
    return !progress || progress(done, total);
}

// A heading's width in spreadsheet character units: a Chinese character takes two.
double captionWidth(const QString &caption)
{
    // Each character at or above U+2E80 counts 2.2 units and any other 1.1, plus 2 for padding,
    // with 8.43 as the floor. For example "身份证号" gives 4×2.2+2 = 10.8, while "Tel" gives 5.3,
    // which is raised to 8.43.
    double w = 0;
    for (QChar c : caption)
        w += c.unicode() >= 0x2E80 ? 2.2 : 1.1;
    return qMax(8.43, w + 2);
}

QString xlsxError(lxw_error err)
{
    return QString::fromUtf8(lxw_strerror(err));
}

} // namespace

TModelExportTable::TModelExportTable(const QAbstractItemModel *model, QList<int> columns,
                                     QStringList captions)
    : m_model(model), m_columns(std::move(columns)), m_captions(std::move(captions))
{
    // No columns given means every model column, in model order.
    if (m_columns.isEmpty() && m_model) {
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_columns << c;
    }
}

int TModelExportTable::RowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

QString TModelExportTable::Caption(int col) const
{
    // Captions may be fewer than the columns; the rest come from the model's header for the mapped
    // model column.
    if (col < m_captions.size())
        return m_captions.at(col);
    return m_model->headerData(m_columns.at(col), Qt::Horizontal, Qt::DisplayRole).toString();
}

QString TModelExportTable::Text(int row, int col) const
{
    return m_model->data(m_model->index(row, m_columns.at(col)), Qt::DisplayRole).toString();
}

QString TGridExport::HtmlEscape(const QString &text)
{
    // A first pass looks for a character that needs an entity, and text without one is returned as
    // it is, with no new string built.
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'')
            break;
    }
    if (i == n)
        return text;
    QString out;
    out.reserve(n + 16);
    // The untouched prefix is copied in one piece and each later character is escaped, so "a<b"
    // becomes "a&lt;b".
    out.append(QStringView(text).left(i));
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

TExportResult TGridExport::ToHtml(const TExportTable &table, const QString &fileName,
                                  const TExportProgress &progress)
{
    TExportResult result;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    const int cols = table.ColumnCount();
    const int rows = table.RowCount();
    static const QByteArray cellStart("<td nowrap>");
    // Each cell ends with a non-breaking space, so a cell with empty text still has content.
    static const QByteArray cellEnd("&nbsp;</td>\r\n");

    QByteArray buf;
    buf.reserve(1 << 20);
    auto flush = [&]() {
        if (file.write(buf) != buf.size())
            return false;
        buf.clear();
        return true;
    };
    auto cell = [&](const QString &text) {
        buf += cellStart;
        buf += HtmlEscape(text).toUtf8();
        buf += cellEnd;
    };

    buf += "<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title></title>\r\n</head>\r\n"
           "<body>\r\n<table>\r\n<tr>\r\n";
    for (int c = 0; c < cols; ++c)
        cell(table.Caption(c));
    buf += "</tr>\r\n";

    for (int r = 0; r < rows; ++r) {
        buf += "<tr>\r\n";
        for (int c = 0; c < cols; ++c)
            cell(table.Text(r, c));
        buf += "</tr>\r\n";
        // The buffer is flushed once it passes 1 MiB less 64 KiB, which leaves room for the next
        // row within the reserved size; a failed write stops the row loop.
        if (buf.size() > (1 << 20) - 65536 && !flush())
            break;
        // Progress is reported at rows 256, 512 and so on. On cancel the temporary file is
        // discarded without commit, so any old file under that name stays.
        if ((r + 1) % ProgressStep == 0 && !reportProgress(progress, r + 1, rows)) {
            file.cancelWriting();
            result.cancelled = true;
            return result;
        }
        result.rows = r + 1;
    }
    buf += "</table>\r\n</body>\r\n</html>\r\n";
    if (!flush() || !file.commit()) {
        result.error = file.errorString();
        result.rows = 0;
        return result;
    }
    // A last call reports the full count, for example (1000, 1000) after the calls at 256, 512 and
    // 768.
    reportProgress(progress, rows, rows);
    result.ok = true;
    return result;
}

TExportResult TGridExport::ToXlsx(const TExportTable &table, const QString &fileName, const TExportProgress &progress)
{
    return writeXlsx(table, fileName, progress, true);
}

TExportResult TGridExport::ToXlsxRows(const TExportTable &table, const QString &fileName, const TExportProgress &progress)
{
    return writeXlsx(table, fileName, progress, false);
}

TExportResult TGridExport::writeXlsx(const TExportTable &table, const QString &fileName, const TExportProgress &progress,
                                     bool captionRow)
{
    TExportResult result;
    const int cols = table.ColumnCount();
    const int rows = table.RowCount();
    // A caption row takes one of the 1,048,576 sheet rows, so with captions at most 1,048,575 data
    // rows fit.
    if (rows + (captionRow ? 1 : 0) > XlsxMaxRows || cols > XlsxMaxColumns) {
        result.error = QStringLiteral("数据超出了Excel工作表的范围(最多%1行, %2列).")
                           .arg(XlsxMaxRows - 1).arg(XlsxMaxColumns);
        return result;
    }

    // The workbook is written beside the target and renamed at the end, so a failed or
    // cancelled export never leaves a half-written file under the chosen name.
    const QFileInfo target(fileName);
    // The part file goes in the target's directory so the final rename stays within it. The pid
    // and the random number keep parallel exports apart, for example ".pay.xlsx.4120-93771.part".
    const QString partName = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2-%3.part")
            .arg(target.fileName())
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::global()->generate()));
    auto dropPart = [&]() { QFile::remove(partName); };

    const QByteArray tmpDir = QFile::encodeName(QDir::tempPath());
    // In constant-memory mode rows must be written in ascending order, which the loops below keep.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;      // rows stream to disk; strings go inline
    options.tmpdir = const_cast<char *>(tmpDir.constData());
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(partName).constData(), &options);
    if (!wb) {
        dropPart();
        result.error = QStringLiteral("无法创建文件 %1").arg(fileName);
        return result;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *textFormat = workbook_add_format(wb);
    format_set_num_format_index(textFormat, 49);   // the built-in text format "@"
    for (int c = 0; c < cols; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), captionWidth(table.Caption(c)), textFormat);

    lxw_error err = LXW_NO_ERROR;
    auto put = [&](int row, int col, const QString &text) {
        // Empty text becomes a blank cell that still carries the text format. Longer texts are cut
        // to the 32,767-character cell limit.
        if (text.isEmpty())
            return worksheet_write_blank(ws, lxw_row_t(row), lxw_col_t(col), textFormat);
        const QByteArray utf8 = (text.size() > XlsxMaxText ? text.left(XlsxMaxText) : text).toUtf8();
        return worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), utf8.constData(), textFormat);
    };
    // With a caption row, data row r goes to sheet row r+1; without one it goes to row r.
    const int first = captionRow ? 1 : 0;
    for (int c = 0; c < cols && captionRow && err == LXW_NO_ERROR; ++c)
        err = put(0, c, table.Caption(c));
    for (int r = 0; r < rows && err == LXW_NO_ERROR; ++r) {
        for (int c = 0; c < cols && err == LXW_NO_ERROR; ++c)
            err = put(r + first, c, table.Text(r, c));
        if ((r + 1) % ProgressStep == 0 && !reportProgress(progress, r + 1, rows)) {
            // On cancel the workbook is still closed to release it, and then its part file is
            // deleted.
            workbook_close(wb);
            dropPart();
            result.cancelled = true;
            return result;
        }
    }
    // Closing always runs; an earlier write error takes precedence over a close error.
    const lxw_error closeErr = workbook_close(wb);
    if (err == LXW_NO_ERROR)
        err = closeErr;
    if (err != LXW_NO_ERROR) {
        dropPart();
        result.error = QStringLiteral("无法写入文件 %1\r\n%2").arg(fileName, xlsxError(err));
        return result;
    }
    // QFile::rename does not replace an existing file, so the old file is removed first.
    if (QFile::exists(fileName) && !QFile::remove(fileName)) {
        dropPart();
        result.error = QStringLiteral("无法覆盖文件 %1").arg(fileName);
        return result;
    }
    if (!QFile::rename(partName, fileName)) {
        dropPart();
        result.error = QStringLiteral("无法创建文件 %1").arg(fileName);
        return result;
    }
    reportProgress(progress, rows, rows);
    result.rows = rows;
    result.ok = true;
    return result;
}
