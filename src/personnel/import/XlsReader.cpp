#include "personnel/import/XlsReader.h"

#include <QDateTime>
#include <QFile>
#include <freexl.h>

namespace {

QString OpenFailure(int code, const QString &path)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足, 无法读取工作簿%1.").arg(path);
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("无法打开文件%1.").arg(path);
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        // An OLE container without a workbook stream: a Word document, or an .xlsx that Excel
        // encrypted with a password (those are OLE containers too).
        return QStringLiteral("文件%1不是Excel工作簿, 或者设有打开密码. "
                              "请在Excel中取消密码后另存为\"Excel工作簿(*.xlsx)\"再导入.").arg(path);
    default:
        return QStringLiteral("工作簿%1已损坏或格式无法识别(错误 %2), 请在Excel中打开并另存后再导入.")
            .arg(path).arg(code);
    }
}

} // namespace

TXlsReader::~TXlsReader()
{
    if (m_handle)
        freexl_close(m_handle);
}

std::unique_ptr<TXlsReader> TXlsReader::Open(const QString &path, QString *error)
{
    std::unique_ptr<TXlsReader> r(new TXlsReader);
    // Read first: it refuses the files FreeXL would read wrongly (Excel 95, encrypted).
    r->m_records = TBiffWorkbook::Open(path, error);
    if (!r->m_records)
        return nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &r->m_handle);
    if (rc != FREEXL_OK) {
        if (r->m_handle) {
            freexl_close(r->m_handle);
            r->m_handle = nullptr;
        }
        *error = OpenFailure(rc, path);
        return nullptr;
    }
    unsigned int info = 0;
    if (freexl_get_info(r->m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK
        && info == FREEXL_BIFF_OBFUSCATED) {
        *error = QStringLiteral("工作簿%1设有密码保护, 无法读取. 请在Excel中取消密码后另存再导入.").arg(path);
        return nullptr;
    }
    unsigned int count = 0;
    freexl_get_info(r->m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(r->m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            break;
        r->m_sheets << QString::fromUtf8(name);
    }
    if (r->m_sheets.isEmpty()) {
        *error = QStringLiteral("工作簿%1中没有工作表.").arg(path);
        return nullptr;
    }
    return r;
}

bool TXlsReader::readRows(int index, QVector<TRawRow> &rows, const TReadProgress &progress)
{
    if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK)
        return fail(QStringLiteral("无法读取工作表\"%1\".").arg(m_sheets.value(index)));
    unsigned int rowCount = 0;
    unsigned short colCount = 0;
    if (freexl_worksheet_dimensions(m_handle, &rowCount, &colCount) != FREEXL_OK)
        return fail(QStringLiteral("无法读取工作表\"%1\".").arg(m_sheets.value(index)));
    // Formula results and formatted numbers take the place of what FreeXL gives.
    static const QHash<quint32, QVariant> none;
    const int own = m_records->IndexOf(m_sheets.value(index));
    const QHash<quint32, QVariant> &cells = own >= 0 ? m_records->Cells(own) : none;
    const unsigned int rowsRead = std::max<unsigned int>(rowCount, own >= 0 ? m_records->Rows(own) : 0);
    const unsigned short colsRead = std::max<unsigned short>(colCount, own >= 0 ? m_records->Columns(own) : 0);
    for (unsigned int r = 0; r < rowsRead; ++r) {
        if (progress && r % 1000 == 0 && !progress(int(qint64(r) * 1000 / rowsRead)))
            return cancel();
        TRawRow row;
        row.number = int(r) + 1;
        for (unsigned short c = 0; c < colsRead; ++c) {
            if (const auto it = cells.constFind(TBiffWorkbook::Key(int(r), c)); it != cells.constEnd()) {
                if (!columnAllowed(m_sheets.value(index), row.number, c))
                    return false;
                row.cells.set(c, it.value());
                continue;
            }
            if (r >= rowCount || c >= colCount)
                continue;
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(m_handle, r, c, &cell) != FREEXL_OK)
                return fail(QStringLiteral("工作表\"%1\"第%2行%3列无法读取, 工作簿可能已损坏.")
                                .arg(m_sheets.value(index)).arg(r + 1).arg(ColumnLetters(c)));
            QVariant v;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                v = double(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                v = cell.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                v = QString::fromUtf8(cell.value.text_value);
                break;
            case FREEXL_CELL_DATE: {
                const QString text = QString::fromUtf8(cell.value.text_value);
                const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
                v = d.isValid() ? QVariant(d) : QVariant(text);   // "1900-02-29" stays text
                break;
            }
            case FREEXL_CELL_DATETIME: {
                const QString text = QString::fromUtf8(cell.value.text_value);
                const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                if (!dt.isValid())
                    v = text;
                else if (dt.time() == QTime(0, 0))
                    v = dt.date();
                else
                    v = dt;
                break;
            }
            default:
                break;   // empty
            }
            if (!v.isNull() && !columnAllowed(m_sheets.value(index), row.number, c))
                return false;
            row.cells.set(c, std::move(v));
        }
        if (!rowAllowed(m_sheets.value(index), rows.size()))
            return false;
        rows.append(std::move(row));
    }
    return true;
}
