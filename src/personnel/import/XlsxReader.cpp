#include "personnel/import/XlsxReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cmath>
#include <unzip.h>

namespace {

constexpr qint64 MaxPartSize = qint64(1) << 30;   // a sheet part beyond 1 GB is no office list

QString Broken(const QString &path)
{
    return QStringLiteral("工作簿%1已损坏或不完整(也许没有复制完整), 无法读取. "
                          "请在Excel中打开它并另存后再导入.").arg(path);
}

// The attribute of that local name, whatever its namespace prefix ("r:id").
QStringView Attr(const QXmlStreamAttributes &attrs, QLatin1StringView name)
{
    for (const QXmlStreamAttribute &a : attrs)
        if (a.name() == name)
            return a.value();
    return {};
}

// "xl/" + "worksheets/sheet1.xml", or an absolute "/xl/worksheets/sheet1.xml".
QString ResolvePart(const QString &folder, const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(folder + target);
}

// Zero-based column of a cell reference such as "AB12"; -1 when there is none.
int ColumnOf(QStringView ref)
{
    int col = 0;
    int n = 0;
    for (QChar ch : ref) {
        const char16_t u = ch.unicode();
        if (u >= u'A' && u <= u'Z')
            col = col * 26 + (u - u'A' + 1);
        else if (u >= u'a' && u <= u'z')
            col = col * 26 + (u - u'a' + 1);
        else
            break;
        ++n;
    }
    return n == 0 ? -1 : col - 1;
}

struct TRels {
    QHash<QString, QString> targetById;
    QHash<QString, QString> targetByType;   // last part of the type: "styles", "sharedStrings"
};

TRels ParseRels(const QByteArray &xml, const QString &folder)
{
    TRels rels;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = x.attributes();
        const QString target = ResolvePart(folder, Attr(a, QLatin1StringView("Target")).toString());
        const QString type = Attr(a, QLatin1StringView("Type")).toString();
        rels.targetById.insert(Attr(a, QLatin1StringView("Id")).toString(), target);
        rels.targetByType.insert(type.section(u'/', -1), target);
    }
    return rels;
}

} // namespace

TXlsxReader::~TXlsxReader()
{
    if (m_zip)
        unzClose(m_zip);
}

std::unique_ptr<TXlsxReader> TXlsxReader::Open(const QString &path, QString *error)
{
    std::unique_ptr<TXlsxReader> r(new TXlsxReader);
    r->m_path = path;
    r->m_zip = unzOpen64(QFile::encodeName(path).constData());
    if (!r->m_zip) {
        *error = Broken(path);
        return nullptr;
    }
    if (!r->readWorkbook()) {
        *error = r->m_error;
        return nullptr;
    }
    if (r->m_sheets.isEmpty()) {
        *error = QStringLiteral("工作簿%1中没有工作表.").arg(path);
        return nullptr;
    }
    return r;
}

bool TXlsxReader::entry(const QString &name, QByteArray &out)
{
    out.clear();
    if (unzLocateFile(m_zip, name.toUtf8().constData(), 2) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || qint64(info.uncompressed_size) > MaxPartSize)
        return fail(Broken(m_path));
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
        return fail(Broken(m_path));
    out.resize(qsizetype(info.uncompressed_size));
    qsizetype done = 0;
    while (done < out.size()) {
        const int n = unzReadCurrentFile(m_zip, out.data() + done,
                                         unsigned(std::min<qsizetype>(out.size() - done, 1 << 24)));
        if (n <= 0)
            break;
        done += n;
    }
    // The checksum is checked when the part is closed: a damaged part is refused, not read
    // half.
    const int closed = unzCloseCurrentFile(m_zip);
    if (done != out.size() || closed != UNZ_OK) {
        out.clear();
        return fail(Broken(m_path));
    }
    return true;
}

bool TXlsxReader::readWorkbook()
{
    QByteArray xml;
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (entry(QStringLiteral("_rels/.rels"), xml)) {
        const TRels root = ParseRels(xml, QString());
        if (root.targetByType.contains(QStringLiteral("officeDocument")))
            workbookPart = root.targetByType.value(QStringLiteral("officeDocument"));
    } else if (!m_error.isEmpty()) {
        return false;
    }
    if (!entry(workbookPart, xml))
        return fail(m_error.isEmpty()
                        ? QStringLiteral("文件%1不是Excel工作簿(缺少工作簿部分).").arg(m_path)
                        : m_error);
    const QString folder = workbookPart.left(workbookPart.lastIndexOf(u'/') + 1);
    QStringList relIds;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("workbookPr")) {
            const QStringView v = Attr(x.attributes(), QLatin1StringView("date1904"));
            m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (x.name() == QLatin1String("calcPr")) {
            const QStringView v = Attr(x.attributes(), QLatin1StringView("fullCalcOnLoad"));
            m_calcOnLoad = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (x.name() == QLatin1String("sheet")) {
            const QXmlStreamAttributes a = x.attributes();
            m_sheets << Attr(a, QLatin1StringView("name")).toString();
            relIds << Attr(a, QLatin1StringView("id")).toString();
        }
    }
    if (x.hasError())
        return fail(Broken(m_path));

    QByteArray relsXml;
    const QString relsPart = folder + QStringLiteral("_rels/")
                             + workbookPart.mid(folder.size()) + QStringLiteral(".rels");
    if (!entry(relsPart, relsXml) && !m_error.isEmpty())
        return false;
    const TRels rels = ParseRels(relsXml, folder);
    for (int i = 0; i < relIds.size(); ++i)
        m_sheetParts << rels.targetById.value(relIds[i],
                                              folder + QStringLiteral("worksheets/sheet%1.xml").arg(i + 1));
    if (!readStyles(rels.targetByType.value(QStringLiteral("styles"), folder + QStringLiteral("styles.xml"))))
        return false;
    return readSharedStrings(rels.targetByType.value(QStringLiteral("sharedStrings"),
                                                     folder + QStringLiteral("sharedStrings.xml")));
}

bool TXlsxReader::readStyles(const QString &part)
{
    QByteArray xml;
    if (!entry(part, xml))
        return m_error.isEmpty();   // no styles: every number is a number
    QHash<int, QString> custom;
    QXmlStreamReader x(xml);
    bool inCellXfs = false;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::EndElement && x.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("numFmt")) {
            const QXmlStreamAttributes a = x.attributes();
            custom.insert(Attr(a, QLatin1StringView("numFmtId")).toInt(),
                          Attr(a, QLatin1StringView("formatCode")).toString());
        } else if (x.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && x.name() == QLatin1String("xf")) {
            const int id = Attr(x.attributes(), QLatin1StringView("numFmtId")).toInt();
            m_styleFormats << TNumberFormat(id, custom.value(id));
        }
    }
    if (x.hasError())
        return fail(Broken(m_path));
    return true;
}

bool TXlsxReader::readSharedStrings(const QString &part)
{
    QByteArray xml;
    if (!entry(part, xml))
        return m_error.isEmpty();   // no shared texts
    // Every text of the table stands for at least one byte of the file: a table that claims
    // more is a forged file, refused before it takes the machine's memory.
    const qint64 fileSize = QFileInfo(m_path).size();
    QXmlStreamReader x(xml);
    QString current;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("sst")
                && Attr(x.attributes(), QLatin1StringView("uniqueCount")).toLongLong() > fileSize)
                return fail(Broken(m_path));
            if (x.name() == QLatin1String("t"))
                current += x.readElementText();
            else if (x.name() == QLatin1String("rPh"))
                x.skipCurrentElement();   // phonetic guide, not part of the text
            else if (x.name() == QLatin1String("si"))
                current.clear();
        } else if (token == QXmlStreamReader::EndElement && x.name() == QLatin1String("si")) {
            if (m_shared.size() >= fileSize)
                return fail(Broken(m_path));
            m_shared << current;
        }
    }
    if (x.hasError())
        return fail(Broken(m_path));
    return true;
}

bool TXlsxReader::readRows(int index, QVector<TRawRow> &rows, const TReadProgress &progress)
{
    QByteArray xml;
    if (!entry(m_sheetParts.value(index), xml))
        return fail(m_error.isEmpty() ? Broken(m_path) : m_error);
    QXmlStreamReader x(xml);
    const qint64 total = std::max<qint64>(1, xml.size());
    TRawRow *row = nullptr;
    int nextCol = 0;
    int counted = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("row")) {
            if (progress && ++counted % 1000 == 0
                && !progress(int(x.characterOffset() * 1000 / total)))
                return cancel();
            if (!rowAllowed(m_sheets.value(index), rows.size()))
                return false;
            const QStringView r = Attr(x.attributes(), QLatin1StringView("r"));
            const int number = r.isEmpty() ? (rows.isEmpty() ? 1 : rows.last().number + 1) : r.toInt();
            rows.append(TRawRow{number, {}});
            row = &rows.last();
            nextCol = 0;
            continue;
        }
        if (x.name() != QLatin1String("c") || !row)
            continue;
        const QXmlStreamAttributes a = x.attributes();
        int col = ColumnOf(Attr(a, QLatin1StringView("r")));
        if (col < 0)
            col = nextCol;
        nextCol = col + 1;
        if (col > 16383)
            return fail(Broken(m_path));
        const QStringView type = Attr(a, QLatin1StringView("t"));
        const QStringView styleText = Attr(a, QLatin1StringView("s"));
        const int style = styleText.isEmpty() ? 0 : styleText.toInt();

        QString v;
        bool hasValue = false;
        bool formula = false;
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("f")) {
                formula = true;
                x.skipCurrentElement();
            } else if (x.name() == QLatin1String("v")) {
                v = x.readElementText();
                hasValue = true;
            } else if (x.name() == QLatin1String("is")) {
                while (x.readNextStartElement()) {
                    if (x.name() == QLatin1String("t")) {
                        v += x.readElementText();
                    } else if (x.name() == QLatin1String("r")) {
                        while (x.readNextStartElement()) {
                            if (x.name() == QLatin1String("t"))
                                v += x.readElementText();
                            else
                                x.skipCurrentElement();
                        }
                    } else {
                        x.skipCurrentElement();
                    }
                }
                hasValue = true;
            } else {
                x.skipCurrentElement();   // extensions
            }
        }
        // A formula without a stored result (or with the 0 that a program which leaves the
        // calculation to the spreadsheet writes) has no value that can be known.
        const bool numeric = type.isEmpty() || type == QLatin1String("n");
        if (formula && (!hasValue || (m_calcOnLoad && numeric && v.trimmed() == QLatin1String("0")))) {
            if (!columnAllowed(m_sheets.value(index), row->number, col))
                return false;
            row->cells.set(col, QVariant::fromValue(TCellError::NoResult()));
            continue;
        }
        if (!hasValue)
            continue;

        QVariant value;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = v.toInt(&ok);
            if (!ok || i < 0 || i >= m_shared.size())
                return fail(Broken(m_path));
            value = m_shared[i];
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
            value = v;
        } else if (type == QLatin1String("e")) {
            value = QVariant::fromValue(TCellError{v.trimmed()});
        } else if (type == QLatin1String("b")) {
            value = v.trimmed() == QLatin1String("1") || v.trimmed() == QLatin1String("true");
        } else if (type == QLatin1String("d")) {
            const QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
            value = !dt.isValid() ? QVariant(v)
                    : dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        } else {
            bool ok = false;
            const double d = v.toDouble(&ok);
            value = ok ? m_styleFormats.value(style).Cell(d, m_date1904) : QVariant(v);
        }
        if (!value.isNull() && !columnAllowed(m_sheets.value(index), row->number, col))
            return false;
        row->cells.set(col, std::move(value));
    }
    if (x.hasError())
        return fail(QStringLiteral("工作表\"%1\"的内容已损坏(%2), 无法读取.")
                        .arg(m_sheets.value(index), x.errorString()));
    return true;
}
