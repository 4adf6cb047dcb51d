#include "personnel/import/WorkbookReader.h"

#include "personnel/import/CsvReader.h"
#include "personnel/import/XlsReader.h"
#include "personnel/import/XlsxReader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

bool IsBlank(const QVariant &v)
{
    if (v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().isEmpty();
    return false;
}

} // namespace

QVariant TSheetRow::value(int column) const
{
    const auto it = std::lower_bound(m_columns.cbegin(), m_columns.cend(), column);
    return it != m_columns.cend() && *it == column ? m_values[it - m_columns.cbegin()] : QVariant();
}

void TSheetRow::set(int column, QVariant v)
{
    // Readers go from left to right: appending is the usual case.
    if (m_columns.isEmpty() || m_columns.last() < column) {
        if (!v.isNull()) {
            m_columns.append(column);
            m_values.append(std::move(v));
        }
        return;
    }
    const auto it = std::lower_bound(m_columns.begin(), m_columns.end(), column);
    const qsizetype at = it - m_columns.begin();
    if (*it == column) {
        if (v.isNull()) {
            m_columns.removeAt(at);
            m_values.removeAt(at);
        } else {
            m_values[at] = std::move(v);
        }
    } else if (!v.isNull()) {
        m_columns.insert(at, column);
        m_values.insert(at, std::move(v));
    }
}

bool TWorkbookReader::columnAllowed(const QString &sheet, int rowNumber, int column)
{
    if (column < MaxColumns)
        return true;
    return fail(QStringLiteral("工作表\"%1\"第%2行%3列有内容, 超出了可以导入的范围(最多%4列, 到%5列为止). "
                               "请删除多余的列后再导入.")
                    .arg(sheet).arg(rowNumber).arg(ColumnLetters(column)).arg(MaxColumns).arg(ColumnLetters(MaxColumns - 1)));
}

bool TWorkbookReader::rowAllowed(const QString &sheet, qsizetype rowsRead)
{
    if (rowsRead < MaxRows)
        return true;
    return fail(QStringLiteral("工作表\"%1\"超过%2行, 不能导入. 请把它分成几个文件再导入.").arg(sheet).arg(MaxRows));
}

std::unique_ptr<TWorkbookReader> TWorkbookReader::Open(const QString &path, QString *error)
{
    auto failWith = [error](const QString &text) {
        if (error)
            *error = text;
        return nullptr;
    };
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return failWith(QStringLiteral("源文件%1不存在,请检查.").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("无法打开文件%1: %2").arg(path, f.errorString()));
    const QByteArray head = f.read(8);
    f.close();

    std::unique_ptr<TWorkbookReader> reader;
    QString why;
    if (head.startsWith("PK\x03\x04")) {
        reader = TXlsxReader::Open(path, &why);
    } else if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) {
        reader = TXlsReader::Open(path, &why);
    } else {
        const QString suffix = info.suffix().toLower();
        if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
            reader = TCsvReader::Open(path, &why);
        else if (head.isEmpty())
            why = QStringLiteral("文件%1是空的.").arg(path);
        else
            why = QStringLiteral("文件%1不是Excel工作簿(也许是网页或文本以.%2为扩展名保存的). "
                                 "请在Excel中打开它, 另存为\"Excel工作簿(*.xlsx)\"后再导入.")
                      .arg(path, suffix);
    }
    if (!reader)
        return failWith(why);
    return reader;
}

bool TWorkbookReader::cancel()
{
    m_cancelled = true;
    return fail(QStringLiteral("读取已取消."));
}

bool TWorkbookReader::ReadSheet(int index, TSheetData &out, const TReadProgress &progress)
{
    out = TSheetData();
    m_error.clear();
    m_cancelled = false;
    if (index < 0 || index >= SheetNames().size())
        return fail(QStringLiteral("工作簿中没有第%1张工作表.").arg(index + 1));
    QVector<TRawRow> raw;
    if (!readRows(index, raw, progress))
        return false;

    const int titleRow = findTitleRow(raw);
    if (titleRow < 0) {
        if (m_titleRow > 0)
            return fail(QStringLiteral("工作表\"%1\"的第%2行是空的, 没有列标题. 请指定标题所在的行.")
                            .arg(SheetNames()[index]).arg(m_titleRow));
        return true;   // an empty sheet: no titles, no rows
    }
    out.titleRow = raw[titleRow].number;

    // The width is the last column that has a title or a value in the title row or below.
    int width = 0;
    for (int i = titleRow; i < raw.size(); ++i) {
        const TSheetRow &cells = raw[i].cells;
        for (qsizetype k = cells.columns().size() - 1; k >= 0; --k)
            if (!IsBlank(cells.values()[k])) {
                width = std::max(width, cells.columns()[k] + 1);
                break;
            }
    }

    // Titles: a column without one is named by its letters, a repeated one gets a number, so
    // that every column can be chosen by its name.
    QSet<QString> seen;
    const TSheetRow &titleCells = raw[titleRow].cells;
    for (int c = 0; c < width; ++c) {
        const QVariant title = titleCells.value(c);
        QString t = title.toString().simplified();
        if (title.typeId() == QMetaType::Double)
            t = QString::number(title.toDouble(), 'g', 15);
        else if (title.typeId() == qMetaTypeId<TShownNumber>())
            t = title.value<TShownNumber>().text.simplified();
        if (t.isEmpty())
            t = QStringLiteral("列%1").arg(ColumnLetters(c));
        QString unique = t;
        for (int n = 2; seen.contains(unique.toLower()); ++n)
            unique = QStringLiteral("%1(%2)").arg(t).arg(n);
        seen.insert(unique.toLower());
        out.titles << unique;
    }

    for (int i = titleRow + 1; i < raw.size(); ++i) {
        TSheetRow &cells = raw[i].cells;
        bool any = false;
        for (const QVariant &v : cells.values())
            if (!IsBlank(v)) {
                any = true;
                break;
            }
        if (!any)
            continue;
        out.rows.append(std::move(cells));
        out.rowNumbers.append(raw[i].number);
    }
    return true;
}

void TWorkbookReader::SetKnownTitles(const QStringList &titles)
{
    m_knownTitles.clear();
    for (const QString &t : titles)
        m_knownTitles << t.simplified().toLower();
}

int TWorkbookReader::findTitleRow(const QVector<TRawRow> &raw) const
{
    int firstFilled = -1;
    for (int i = 0; i < raw.size(); ++i) {
        const TSheetRow &cells = raw[i].cells;
        if (m_titleRow > 0) {
            if (raw[i].number < m_titleRow)
                continue;
            if (raw[i].number > m_titleRow)
                return -1;
        }
        int known = 0;
        bool filled = false;
        for (const QVariant &v : cells.values()) {
            if (IsBlank(v))
                continue;
            filled = true;
            if (v.typeId() == QMetaType::QString && m_knownTitles.contains(v.toString().simplified().toLower()))
                ++known;
        }
        if (!filled)
            continue;
        if (m_titleRow > 0 || known >= 2)
            return i;
        if (firstFilled < 0)
            firstFilled = i;
    }
    return m_titleRow > 0 ? -1 : firstFilled;
}

QDate TWorkbookReader::SerialDate(double serial, bool date1904)
{
    const qint64 day = qint64(std::floor(serial));
    if (date1904)
        return day >= 0 ? QDate(1904, 1, 1).addDays(day) : QDate();
    if (day < 1 || day == 60)
        return QDate();
    return day < 60 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
}

QVariant TWorkbookReader::SerialValue(double serial, bool date1904)
{
    const double day = std::floor(serial);
    if (!date1904 && day == 60)
        return QStringLiteral("1900-02-29");
    const QDate date = SerialDate(serial, date1904);
    qint64 secs = qint64(std::llround((serial - day) * 86400.0));
    if (!date.isValid()) {
        // A time of day without a date (or a number before the first day): shown as the time.
        if (day == 0 && secs < 86400)
            return QTime(0, 0).addSecs(int(secs)).toString(QStringLiteral("hh:mm:ss"));
        return serial;
    }
    if (secs == 0)
        return date;
    return QDateTime(date, QTime(0, 0)).addSecs(secs);
}

QString TWorkbookReader::ColumnLetters(int col)
{
    QString s;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}
