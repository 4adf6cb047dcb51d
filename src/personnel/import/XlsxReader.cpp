/*
 * Reads .xlsx workbooks: it opens the zip package with minizip and follows the relationship parts
 * from the package root to the workbook, its sheets, its styles and its shared-text table, then
 * turns each sheet's cells into typed values in TRawRow rows. Open() must succeed before
 * readRows(), because it fills m_sheets, m_sheetParts, m_styleFormats, m_shared and the
 * date-system and recalculation flags, which readRows() consults for every cell. Each sheet is
 * first read by TSheetScanner, a strict byte-level scanner. When the scanner answers Unsure, the
 * rows are discarded and the part is read again with QXmlStreamReader; both paths feed the same
 * takeRow and takeCell lambdas. Errors are recorded through fail() and reported from m_error, and
 * entry() leaves m_error empty when a part is merely absent.
 */
#include "personnel/import/XlsxReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <cstring>
#include <cmath>
#include <unzip.h>

namespace {

// entry() compares each part's declared uncompressed size with this limit before it resizes the
// output buffer, so an oversized size field is refused before any memory is allocated.
constexpr qint64 MaxPartSize = qint64(1) << 30;   // a sheet part beyond 1 GB is no office list

// The one message for every kind of damage: a package that will not open, an oversized or
// truncated part, a bad checksum, malformed XML or out-of-range indexes.
QString Broken(const QString &path)
{
    return QStringLiteral("工作簿%1已损坏或不完整(也许没有复制完整), 无法读取. "
                          "请在Excel中打开它并另存后再导入.").arg(path);
}

// The attribute of that local name, whatever its namespace prefix ("r:id").
QStringView Attr(const QXmlStreamAttributes &attrs, QLatin1StringView name)
{
    // Only the local name is compared, so both "id" and "r:id" match "id". When several attributes
    // share that local name, the first one wins. A null view means the attribute is absent, which
    // callers treat the same as empty.
    for (const QXmlStreamAttribute &a : attrs)
        if (a.name() == name)
            return a.value();
    return {};
}

// "xl/" + "worksheets/sheet1.xml", or an absolute "/xl/worksheets/sheet1.xml".
QString ResolvePart(const QString &folder, const QString &target)
{
    // Package-absolute targets lose their slash because zip entry names have none. Relative
    // targets are joined to the folder of the part that owns the relationships, and cleanPath
    // folds any "../" away. For example, "xl/" with "../media/a.png" gives "media/a.png".
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(folder + target);
}

// Zero-based column of a cell reference such as "AB12"; -1 when there is none.
int ColumnOf(QStringView ref)
{
    // Reads letters until the first non-letter, in base 26 with A as 1, so case does not matter.
    // For "AB12": A gives 1, then B gives 1*26+2 = 28, and the result is 28-1 = 27. A reference
    // that starts with a digit, such as "12", reads no letters and yields -1.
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

// Relationships of one .rels part, with every target already resolved to a full package path. In
// both tables a later duplicate key overwrites an earlier one.
struct TRels {
    QHash<QString, QString> targetById;
    QHash<QString, QString> targetByType;   // last part of the type: "styles", "sharedStrings"
};

// Every Relationship element counts wherever it stands. The type is keyed by its last URI segment,
// so ".../relationships/styles" becomes "styles". An absent Id or Type is stored under an empty
// key. A parse error just ends the loop, so a damaged .rels part yields the relationships read up
// to the error.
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


// The reader owns the minizip handle for its whole lifetime, including a failed Open(), where the
// unique_ptr destroys it.
TXlsxReader::~TXlsxReader()
{
    if (m_zip)
        unzClose(m_zip);
}

// Only on failure is a message written through error. A non-null reader has an open package, a
// parsed workbook and at least one sheet.
std::unique_ptr<TXlsxReader> TXlsxReader::Open(const QString &path, QString *error)
{
    std::unique_ptr<TXlsxReader> r(new TXlsxReader);
    r->m_path = path;
    // minizip takes a native file path, hence the file-system encoding of the name rather than
    // UTF-8.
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

// Loads one part of the package, fully decompressed, into out. A part that does not exist returns
// false and leaves m_error untouched; a part that exists but cannot be read returns false through
// fail(). Callers rely on this difference to tell optional parts from broken ones. In minizip, a
// case argument of 2 makes the name lookup case-insensitive.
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
    // The size comes from the part's central-directory entry and is checked against MaxPartSize
    // above, so this allocation stays at or below 1 GiB.
    out.resize(qsizetype(info.uncompressed_size));
    qsizetype done = 0;
    while (done < out.size()) {
        // unzReadCurrentFile takes an unsigned length and returns an int, so the part is read in
        // chunks of at most 16 MiB. A zero or negative result stops the loop, and the size
        // comparison below then refuses the part.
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

// Finds the workbook part through the root relationships and falls back to xl/workbook.xml. It
// then reads the sheet list and the two workbook flags, maps each sheet's relationship id to its
// part, and loads the styles and the shared texts. Any failure leaves its message in m_error.
bool TXlsxReader::readWorkbook()
{
    QByteArray xml;
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    // A missing _rels/.rels is tolerated (the default path stays); only a .rels part that exists
    // but is damaged aborts.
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
    // Everything up to and including the last slash; for "xl/workbook.xml" that is "xl/".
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
            // The local name "id" picks up the relationship attribute r:id, not sheetId. Names and
            // ids are appended in step, so index i is the same sheet in m_sheets, relIds and later
            // m_sheetParts.
            relIds << Attr(a, QLatin1StringView("id")).toString();
        }
    }
    if (x.hasError())
        return fail(Broken(m_path));

    QByteArray relsXml;
    // The relationships of a part live beside it in a _rels folder; "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels".
    const QString relsPart = folder + QStringLiteral("_rels/")
                             + workbookPart.mid(folder.size()) + QStringLiteral(".rels");
    if (!entry(relsPart, relsXml) && !m_error.isEmpty())
        return false;
    const TRels rels = ParseRels(relsXml, folder);
    // A sheet whose id has no relationship falls back to the conventional name by position; the
    // third sheet, for example, becomes "<folder>worksheets/sheet3.xml".
    for (int i = 0; i < relIds.size(); ++i)
        m_sheetParts << rels.targetById.value(relIds[i],
                                              folder + QStringLiteral("worksheets/sheet%1.xml").arg(i + 1));
    if (!readStyles(rels.targetByType.value(QStringLiteral("styles"), folder + QStringLiteral("styles.xml"))))
        return false;
    return readSharedStrings(rels.targetByType.value(QStringLiteral("sharedStrings"),
                                                     folder + QStringLiteral("sharedStrings.xml")));
}

// Builds m_styleFormats so that the cell attribute s indexes it directly: entry i is the number
// format of the i-th xf under cellXfs. Returns true when the part is absent, and false only when
// the part is damaged.
bool TXlsxReader::readStyles(const QString &part)
{
    QByteArray xml;
    if (!entry(part, xml))
        return m_error.isEmpty();   // no styles: every number is a number
    // Custom format codes by numFmtId. An xf looks its code up at the moment it is read, so only
    // numFmt elements that appear before it are seen; built-in ids get an empty code.
    QHash<int, QString> custom;
    QXmlStreamReader x(xml);
    bool inCellXfs = false;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        // The flag is cleared at the end of cellXfs, so xf elements under cellStyleXfs or
        // elsewhere are never taken as cell formats.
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

// Fills m_shared in the order of the si elements, which is the index that cells of type "s" give.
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
            // Every t inside an si counts, including those inside rich-text runs r, so a text
            // split into runs is joined; the t elements of a skipped rPh never reach this branch.
            if (x.name() == QLatin1String("t"))
                current += x.readElementText();
            else if (x.name() == QLatin1String("rPh"))
                x.skipCurrentElement();   // phonetic guide, not part of the text
            else if (x.name() == QLatin1String("si"))
                current.clear();
        } else if (token == QXmlStreamReader::EndElement && x.name() == QLatin1String("si")) {
            // At this point the table would grow past one entry per byte of the file.
            if (m_shared.size() >= fileSize)
                return fail(Broken(m_path));
            m_shared << current;
        }
    }
    if (x.hasError())
        return fail(Broken(m_path));
    return true;
}

namespace {

// The cells of a worksheet read straight from its UTF-8 bytes. The sheet part is by far the
// largest of a workbook, and a general XML reader spends most of the reading on it; this scanner
// knows the little a sheet uses and hands back the same rows. On anything it does not know (a
// declared encoding other than UTF-8, a document type, malformed markup, an unknown entity) it
// says so and the sheet is read again with QXmlStreamReader, which also words the error of a
// broken part.
class TSheetScanner {
public:
    // Done means the whole part was read; Stopped means a callback returned false; Unsure means
    // the scanner met something it does not handle and the caller must read the part again.
    enum TResult { Done, Stopped, Unsure };
    // One c element, reused from cell to cell. ref, type and style are the decoded attributes r, t
    // and s, empty when absent. v holds the text of the v element or the joined inline text.
    struct TCell {
        QString ref, type, style, v;
        bool formula = false;
        bool hasValue = false;
    };

    // Only pointers into xml are kept, and every view the scanner hands out points into the same
    // bytes, so the array must stay alive and unmodified for as long as the scanner is used.
    explicit TSheetScanner(const QByteArray &xml)
        : m_begin(xml.constData()), m_p(m_begin), m_end(m_begin + xml.size()) {}
    // Bytes consumed so far; readRows() divides it by the part size to report progress.
    qint64 Offset() const { return m_p - m_begin; }

    // onRow(QString ref) and onCell(TCell &) return false to stop the reading.
    template <class FRow, class FCell>
    TResult Run(FRow onRow, FCell onCell)
    {
        // An unacceptable declaration, for example another encoding, ends the scan as Unsure
        // before any row is handed out.
        if (!prolog())
            return Unsure;
        QString rowRef;
        TCell cell;
        bool haveRow = false;
        for (;;) {
            const TKind k = next();
            if (k == Eof)
                return Done;
            if (k == Bad)
                return Unsure;
            if (k != Start)
                continue;
            // Elements are matched by local name at any depth, just as the general reader in
            // readRows() matches them, so both paths accept the same documents in the same way.
            if (m_local == "row") {
                if (!attr("r", rowRef))
                    return Unsure;
                if (!onRow(rowRef))
                    return Stopped;
                haveRow = true;
                continue;
            }
            // A c before the first row has no row to belong to and is passed over.
            if (m_local != "c" || !haveRow)
                continue;
            // attr() reads m_attrs, which holds the attributes of the start tag just returned, so
            // it must be called before the next call to next().
            if (!attr("r", cell.ref) || !attr("t", cell.type) || !attr("s", cell.style))
                return Unsure;
            cell.formula = false;
            cell.hasValue = false;
            // Each cell starts from an empty value. A v replaces the text, while an is element
            // appends to it.
            cell.v.resize(0);   // keeps the buffer
            for (;;) {
                // For a self-closing c, next() has set m_pendingEnd, so this yields End at once
                // and the cell is reported with no value.
                const TKind child = nextStart();
                if (child == Bad)
                    return Unsure;
                if (child == End)
                    break;
                // The formula text is not needed; only the fact that a formula exists matters to
                // takeCell.
                if (m_local == "f") {
                    cell.formula = true;
                    if (!skip())
                        return Unsure;
                } else if (m_local == "v") {
                    // Clearing the value here means that when a cell holds more than one v, the
                    // last one wins.
                    cell.v.resize(0);
                    if (!text(cell.v))
                        return Unsure;
                    cell.hasValue = true;
                } else if (m_local == "is") {
                    if (!inlineText(cell.v))
                        return Unsure;
                    cell.hasValue = true;
                } else if (!skip()) {
                    return Unsure;
                }
            }
            // Once the callback returns, the scanner reuses the cell's buffers, so the callback
            // must copy what it keeps.
            if (!onCell(cell))
                return Stopped;
        }
    }

private:
    // Text covers both character data and CDATA. Eof is given only after the root element has
    // closed; any other malformation is Bad.
    enum TKind { Start, End, Text, Eof, Bad };
    // Raw slices of the input. The value is stored undecoded, and attr() decodes it when asked.
    struct TAttr {
        QByteArrayView name;
        QByteArrayView value;
    };

    // The four white-space characters of XML.
    static bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    // Names are limited to ASCII letters, underscore, digits, hyphen and dot. Any other name makes
    // the token Bad, and the part is read again by QXmlStreamReader.
    static bool NameStart(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    static bool NameChar(char c)
    {
        return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }
    // Returns a view of the first occurrence of what in [from, to), or a null view when there is
    // none; the view's data() is the position of the match.
    static QByteArrayView Find(const char *from, const char *to, QByteArrayView what)
    {
        const QByteArrayView hay(from, to - from);
        const qsizetype at = hay.indexOf(what);
        return at < 0 ? QByteArrayView() : hay.sliced(at, what.size());
    }

    // An XML declaration, if any, that names no encoding other than UTF-8.
    bool prolog()
    {
        // A UTF-8 byte-order mark is skipped.
        if (m_end - m_p >= 3 && QByteArrayView(m_p, 3) == "\xEF\xBB\xBF")
            m_p += 3;
        // Without "<?xml" followed by white space there is no declaration, and the document is
        // taken as UTF-8 from here on.
        if (m_end - m_p < 6 || QByteArrayView(m_p, 5) != "<?xml" || !Space(m_p[5]))
            return true;
        const QByteArrayView close = Find(m_p, m_end, "?>");
        if (close.isNull())
            return false;
        const QByteArrayView decl(m_p, close.data() - m_p);
        // The search runs from the word "encoding" to the end of the declaration, lowercased, so
        // encoding="UTF-8" and encoding='utf-8' both pass and any other named encoding is refused.
        // A declaration without an encoding is accepted, because the default is UTF-8.
        const qsizetype enc = decl.indexOf("encoding");
        if (enc >= 0) {
            const QByteArray rest = decl.sliced(enc + 8).toByteArray().toLower();
            if (!rest.contains("\"utf-8\"") && !rest.contains("'utf-8'"))
                return false;
        }
        m_p = close.data() + 2;
        return true;
    }

    // A qualified name ("c", "x:c"): no more than one colon, letters of ASCII only.
    QByteArrayView name()
    {
        // On a bad name the result is empty, but m_p may already have moved; every caller turns an
        // empty name into Bad, so the position no longer matters then.
        const char *s = m_p;
        if (m_p == m_end || !NameStart(*m_p))
            return {};
        int colons = 0;
        while (m_p != m_end && (NameChar(*m_p) || *m_p == ':')) {
            if (*m_p == ':') {
                // A second colon, or a colon not followed by a name start, rejects names such as
                // "a:b:c", "a:" or "a:1".
                if (++colons > 1 || m_p + 1 == m_end || !NameStart(m_p[1]))
                    return {};
            }
            ++m_p;
        }
        return QByteArrayView(s, m_p - s);
    }
    // Prefix("x:c") is "x" and Local("x:c") is "c"; for "c" the prefix is a null view and the
    // local name is the whole name.
    static QByteArrayView Prefix(QByteArrayView qname)
    {
        const qsizetype c = qname.indexOf(':');
        return c < 0 ? QByteArrayView() : qname.first(c);
    }
    static QByteArrayView Local(QByteArrayView qname)
    {
        const qsizetype c = qname.indexOf(':');
        return c < 0 ? qname : qname.sliced(c + 1);
    }
    // The unprefixed name and the reserved prefix "xml" need no declaration. Any other prefix must
    // have been declared by the current element or one of its ancestors.
    bool declared(QByteArrayView prefix) const
    {
        if (prefix.isEmpty() || prefix == "xml")
            return true;
        for (qsizetype i = m_prefixes.size() - 1; i >= 0; --i)
            if (m_prefixes[i] == prefix)
                return true;
        return false;
    }
    // Closes the innermost element. Its namespace declarations go out of scope by truncating
    // m_prefixes back to the count recorded when it opened.
    void pop()
    {
        m_stack.removeLast();
        // Once the root element has closed, next() treats any further start tag as Bad and accepts
        // end of input as Eof.
        m_prefixes.resize(m_prefixMarks.takeLast());
        if (m_stack.isEmpty())
            m_rootClosed = true;
    }

    // Checks a run of character data (or an attribute value): characters XML allows, well-formed
    // UTF-8, known entities. Appends what it stands for to *out when out is given.
    static bool Decode(QByteArrayView raw, bool cdata, bool attribute, QString *out)
    {
        // Decoding is done in place: out is grown to the worst case, written through a raw
        // pointer, and trimmed to the units written at the end. With out null, the same pass only
        // validates.
        const char *p = raw.data();
        const char *const end = p + raw.size();
        char16_t *w = nullptr;
        qsizetype start = 0;
        if (out) {
            start = out->size();
            // One byte of UTF-8 gives at most one UTF-16 unit, a four-byte sequence gives two, and
            // an entity such as "&#x1F600;" gives at most two units from nine bytes, so this size
            // is never exceeded.
            out->resize(start + raw.size());   // UTF-16 never takes more units than UTF-8 bytes
            w = reinterpret_cast<char16_t *>(out->data()) + start;
        }
        char16_t *const w0 = w;
        // Code points above the BMP become a surrogate pair. For example, U+1F600 minus 0x10000 is
        // 0xF600; 0xF600>>10 gives 0x3D, hence 0xD83D; 0xF600&0x3FF gives 0x200, hence 0xDE00.
        auto put = [&](char32_t u) {
            if (!w)
                return;
            if (u >= 0x10000) {
                *w++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
                *w++ = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
            } else {
                *w++ = char16_t(u);
            }
        };
        // The Char production of XML 1.0: tab, newline and carriage return, plus the ranges that
        // leave out the other controls, the surrogates and U+FFFE/U+FFFF.
        auto allowed = [](char32_t u) {
            return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF)
                   || (u >= 0xE000 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0x10FFFF);
        };
        while (p != end) {
            const unsigned char c = static_cast<unsigned char>(*p);
            // Printable ASCII is the fast path. The three characters that can change meaning in
            // markup are sent on to the checks below.
            if (c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != ']') {
                put(c);
                ++p;
                continue;
            }
            if (c == '\t' || c == '\n') {
                // Attribute values are stored as raw bytes and are not normalised, so the scanner
                // refuses anything normalisation would change rather than return a different value
                // than QXmlStreamReader.
                if (attribute)
                    return false;   // would be normalised to a space
                put(c);
                ++p;
                continue;
            }
            if (c == ']') {
                // The sequence "]]>" is not allowed in character data. Inside CDATA the section
                // has already ended at the first "]]>", so a bracket here is literal.
                if (!cdata && end - p >= 3 && p[1] == ']' && p[2] == '>')
                    return false;
                put(c);
                ++p;
                continue;
            }
            // Outside CDATA a '<' would start markup; inside an attribute value XML forbids it
            // altogether.
            if (c == '<') {
                if (!cdata)
                    return false;
                put(c);
                ++p;
                continue;
            }
            // Only the five predefined entities and character references are known. Any other name
            // may have been declared in a document type, so it makes the text unsure.
            if (c == '&' && !cdata) {
                const char *semi = static_cast<const char *>(memchr(p, ';', end - p));
                if (!semi)
                    return false;
                // The entity name runs from after the '&' up to the first ';' in the rest of the
                // run, so "&amp;" gives "amp".
                const QByteArrayView ent(p + 1, semi - p - 1);
                char32_t u = 0;
                if (ent == "amp")
                    u = '&';
                else if (ent == "lt")
                    u = '<';
                else if (ent == "gt")
                    u = '>';
                else if (ent == "quot")
                    u = '"';
                else if (ent == "apos")
                    u = '\'';
                else if (ent.size() >= 2 && ent[0] == '#') {
                    // Only a lowercase x introduces a hexadecimal reference, so "&#x41;" is 0x41.
                    // "&#65;" is read as decimal 65 and gives the same 'A'.
                    const bool hex = ent[1] == 'x';
                    const QByteArrayView digits = ent.sliced(hex ? 2 : 1);
                    // With eight digits at most, the value fits in 32 bits (0xFFFFFFFF or
                    // 99999999) before allowed() range-checks it.
                    if (digits.isEmpty() || digits.size() > 8)
                        return false;
                    for (char d : digits) {
                        int n;
                        if (d >= '0' && d <= '9')
                            n = d - '0';
                        else if (hex && d >= 'a' && d <= 'f')
                            n = d - 'a' + 10;
                        else if (hex && d >= 'A' && d <= 'F')
                            n = d - 'A' + 10;
                        else
                            return false;
                        u = u * (hex ? 16 : 10) + char32_t(n);
                    }
                    if (!allowed(u))
                        return false;
                } else {
                    return false;
                }
                put(u);
                p = semi + 1;
                continue;
            }
            if (c == '&') {   // in CDATA
                put(c);
                ++p;
                continue;
            }
            // Left over below 0x80 are the control characters, carriage return among them.
            if (c < 0x80)
                return false;   // control characters; a carriage return the reader would fold
            // UTF-8 sequence, strictly: no overlong forms, no surrogates.
            int len;
            char32_t u;
            // Lead bytes 0xC0 and 0xC1 and anything above 0xF4 are rejected at once. For example,
            // C3 A9 gives (0x03<<6)|0x29 = 0xE9, "é".
            if (c >= 0xC2 && c <= 0xDF) {
                len = 2;
                u = c & 0x1F;
            } else if (c >= 0xE0 && c <= 0xEF) {
                len = 3;
                u = c & 0x0F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                len = 4;
                u = c & 0x07;
            } else {
                return false;
            }
            // A sequence cut off by the end of the run is malformed.
            if (end - p < len)
                return false;
            for (int i = 1; i < len; ++i) {
                const unsigned char cc = static_cast<unsigned char>(p[i]);
                if ((cc & 0xC0) != 0x80)
                    return false;
                u = (u << 6) | (cc & 0x3F);
            }
            // Overlong three- and four-byte forms are refused here. allowed() also removes encoded
            // surrogates and values above U+10FFFF.
            if ((len == 3 && u < 0x800) || (len == 4 && u < 0x10000) || !allowed(u))
                return false;
            put(u);
            p += len;
        }
        // Trims the worst-case buffer to the units actually written.
        if (out)
            out->resize(start + (w - w0));
        return true;
    }

    // The next token; comments and processing instructions are passed over.
    TKind next()
    {
        // A self-closing tag is reported as Start and then, on the next call, as End, so callers
        // treat <c/> and <c></c> alike.
        if (m_pendingEnd) {
            m_pendingEnd = false;
            pop();
            return End;
        }
        for (;;) {
            // Input that ends inside an element, or before any root, is Bad rather than Eof.
            if (m_p == m_end)
                return m_stack.isEmpty() && m_rootClosed ? Eof : Bad;
            if (*m_p != '<') {
                const char *s = m_p;
                const void *lt = memchr(m_p, '<', m_end - m_p);
                m_p = lt ? static_cast<const char *>(lt) : m_end;
                m_text = QByteArrayView(s, m_p - s);
                m_cdata = false;
                // Outside the root only white space may appear, and it produces no token.
                if (m_stack.isEmpty()) {
                    for (char c : m_text)
                        if (!Space(c))
                            return Bad;
                    continue;
                }
                // Text is checked here without being converted; text() converts it again only when
                // a value is wanted.
                if (!Decode(m_text, false, false, nullptr))
                    return Bad;
                return Text;
            }
            if (m_end - m_p < 2)
                return Bad;
            const char c = m_p[1];
            if (c == '/') {
                m_p += 2;
                const QByteArrayView n = name();
                while (m_p != m_end && Space(*m_p))
                    ++m_p;
                // An end tag must repeat the exact qualified name of the innermost open element,
                // prefix included; white space may come before the '>'.
                if (n.isEmpty() || m_p == m_end || *m_p != '>' || m_stack.isEmpty() || m_stack.last() != n)
                    return Bad;
                ++m_p;
                pop();
                return End;
            }
            if (c == '!') {
                const QByteArrayView rest(m_p, m_end - m_p);
                if (rest.startsWith("<!--")) {
                    // The first "--" must be the one before '>', because XML allows no "--" inside
                    // a comment. The body is checked only for allowed characters, like CDATA.
                    const QByteArrayView dashes = Find(m_p + 4, m_end, "--");
                    if (dashes.isNull() || dashes.data() + 2 == m_end || dashes.data()[2] != '>'
                        || !Decode(QByteArrayView(m_p + 4, dashes.data() - m_p - 4), true, false, nullptr))
                        return Bad;
                    m_p = dashes.data() + 3;
                    continue;
                }
                // CDATA is returned as Text with m_cdata set, so Decode later takes its '<', '&'
                // and ']' literally.
                if (rest.startsWith("<![CDATA[") && !m_stack.isEmpty()) {
                    const QByteArrayView close = Find(m_p + 9, m_end, "]]>");
                    if (close.isNull())
                        return Bad;
                    m_text = QByteArrayView(m_p + 9, close.data() - m_p - 9);
                    m_cdata = true;
                    m_p = close.data() + 3;
                    if (!Decode(m_text, true, false, nullptr))
                        return Bad;
                    return Text;
                }
                // A document type may declare entities and defaults the scanner cannot apply,
                // hence Bad.
                return Bad;   // a document type, or CDATA outside the root
            }
            if (c == '?') {
                m_p += 2;
                const QByteArrayView target = name();
                const QByteArrayView close = Find(m_p, m_end, "?>");
                // A second XML declaration, a target reserved as "xml" in any case, an
                // unterminated instruction or a target with a colon is Bad; any other instruction
                // is passed over.
                if (target.isEmpty() || target.toByteArray().toLower() == "xml" || close.isNull()
                    || target.contains(':'))
                    return Bad;
                m_p = close.data() + 2;
                continue;
            }
            // A start tag.
            ++m_p;
            const QByteArrayView n = name();
            // A start tag after the root has closed would be a second root.
            if (n.isEmpty() || m_rootClosed)
                return Bad;
            // Attributes are kept only until the next start tag, so attr() answers for the most
            // recent Start alone.
            m_attrs.clear();
            bool selfClosing = false;
            for (;;) {
                const char *before = m_p;
                while (m_p != m_end && Space(*m_p))
                    ++m_p;
                if (m_p == m_end)
                    return Bad;
                if (*m_p == '>') {
                    ++m_p;
                    break;
                }
                if (*m_p == '/') {
                    if (m_end - m_p < 2 || m_p[1] != '>')
                        return Bad;
                    m_p += 2;
                    selfClosing = true;
                    break;
                }
                // When no white space was skipped before a name, two attributes run together, as
                // in a="1"b="2".
                if (m_p == before)
                    return Bad;   // attributes are separated by white space
                const QByteArrayView an = name();
                while (m_p != m_end && Space(*m_p))
                    ++m_p;
                if (an.isEmpty() || m_p == m_end || *m_p != '=')
                    return Bad;
                ++m_p;
                while (m_p != m_end && Space(*m_p))
                    ++m_p;
                if (m_p == m_end || (*m_p != '"' && *m_p != '\''))
                    return Bad;
                // The value ends at the next matching quote. Quote marks of the other kind inside
                // it are ordinary characters, and '<' is refused by Decode.
                const char quote = *m_p++;
                const void *q = memchr(m_p, quote, m_end - m_p);
                if (!q)
                    return Bad;
                const QByteArrayView value(m_p, static_cast<const char *>(q) - m_p);
                m_p = static_cast<const char *>(q) + 1;
                if (!Decode(value, false, true, nullptr))
                    return Bad;
                // Qualified names are compared, so a duplicate spelled with different prefixes
                // bound to one namespace is not caught here.
                for (const TAttr &a : m_attrs)
                    if (a.name == an)
                        return Bad;   // the same attribute twice
                m_attrs.append(TAttr{an, value});
            }
            // The element is pushed before the namespace checks, so its own xmlns declarations are
            // in scope for its name and attributes.
            m_stack.append(n);
            // Records how many prefixes were declared before this element; pop() truncates back to
            // that count.
            m_prefixMarks.append(m_prefixes.size());
            for (const TAttr &a : m_attrs)
                if (Prefix(a.name) == "xmlns") {
                    // An empty value for a prefixed declaration is not allowed in XML 1.0
                    // namespaces, so it is Bad.
                    if (a.value.isEmpty())
                        return Bad;
                    m_prefixes.append(Local(a.name));
                }
            // Element and attribute prefixes must resolve; an undeclared "x:c" is Bad rather than
            // being read as "c".
            if (!declared(Prefix(n)))
                return Bad;
            for (const TAttr &a : m_attrs)
                if (Prefix(a.name) != "xmlns" && !declared(Prefix(a.name)))
                    return Bad;
            // Callers test elements by this local name, so "x:c" and "c" are handled alike.
            m_local = Local(n);
            m_pendingEnd = selfClosing;
            return Start;
        }
    }

    // The next child element of the current one (Start), or its end (End).
    TKind nextStart()
    {
        // Character data between child elements, usually indentation, is passed over. Eof inside
        // an element is Bad.
        for (;;) {
            const TKind k = next();
            if (k == Start || k == End)
                return k;
            if (k != Text)
                return Bad;
        }
    }
    bool skip()
    {
        // Depth starts at 1 because the start tag being skipped has already been read. Each nested
        // Start adds one, and the matching End brings depth back to zero.
        for (int depth = 1;;) {
            const TKind k = next();
            if (k == Start)
                ++depth;
            else if (k == End) {
                if (--depth == 0)
                    return true;
            } else if (k != Text) {
                return false;
            }
        }
    }
    // The text of the current element, which holds no elements, as readElementText() gives it.
    bool text(QString &out)
    {
        // Text and CDATA pieces are decoded and appended in order until the element's end. A child
        // element makes it fail, and the whole sheet is then read again.
        for (;;) {
            const TKind k = next();
            if (k == End)
                return true;
            // m_cdata comes from the same token, so a CDATA piece keeps its '<' and '&' literal.
            if (k != Text || !Decode(m_text, m_cdata, false, &out))
                return false;
        }
    }
    // <is>: its <t>, and the <t> of its runs <r>; the rest (phonetic guides) left out.
    bool inlineText(QString &out)
    {
        for (;;) {
            // Direct t children and the t inside r runs are appended in document order. rPh, rPr
            // and any other element are skipped with all their content.
            TKind k = nextStart();
            if (k == End)
                return true;
            if (k == Bad)
                return false;
            if (m_local == "t") {
                if (!text(out))
                    return false;
            } else if (m_local == "r") {
                // Inside a run, only t contributes text. The loop ends on the run's own End; a Bad
                // token fails the whole cell.
                while ((k = nextStart()) == Start) {
                    if (m_local == "t" ? !text(out) : !skip())
                        return false;
                }
                if (k == Bad)
                    return false;
            } else if (!skip()) {
                return false;
            }
        }
    }
    // The value of the attribute of that local name (namespace declarations aside); empty
    // when there is none.
    bool attr(QByteArrayView local, QString &out) const
    {
        // Returns false only when the value does not decode, for example a tab or an unknown
        // entity. An absent attribute leaves out empty and returns true.
        out.resize(0);   // keeps the buffer for the next cell
        for (const TAttr &a : m_attrs) {
            const QByteArrayView prefix = Prefix(a.name);
            // Namespace declarations, whether xmlns:p or the default xmlns, are never taken for an
            // attribute named by its local part.
            if (prefix == "xmlns" || (prefix.isEmpty() && a.name == "xmlns"))
                continue;
            // The first attribute with this local name wins, whatever its prefix, just as Attr()
            // does for the general reader.
            if (Local(a.name) == local)
                return Decode(a.value, false, true, &out);
        }
        return true;
    }

    // Bounds and cursor over the caller's bytes. All the views below point into this range.
    const char *m_begin;
    const char *m_p;
    const char *m_end;
    // Local name of the start tag last returned; valid until the next call to next().
    QByteArrayView m_local;
    QByteArrayView m_text;
    bool m_cdata = false;
    // Set by a self-closing start tag so that the next call to next() reports its End.
    bool m_pendingEnd = false;
    // Once set, another start tag is Bad, and end of input becomes Eof.
    bool m_rootClosed = false;
    QVarLengthArray<TAttr, 8> m_attrs;
    // Qualified names of the open elements, innermost last; end tags are matched against the last
    // one.
    QVector<QByteArrayView> m_stack;
    // Prefixes declared by the open elements, in scope order; a lookup searches from the innermost
    // outward.
    QVector<QByteArrayView> m_prefixes;
    // One entry per open element: the size m_prefixes had before that element's declarations.
    QVector<qsizetype> m_prefixMarks;
};

} // namespace

// Appends sheet index's rows to rows. Returns false on a broken part, when the progress callback
// cancels, or when rowAllowed() or columnAllowed() refuse. In every case the reason is recorded by
// fail() or cancel() or by those checks.
bool TXlsxReader::readRows(int index, QVector<TRawRow> &rows, const TReadProgress &progress)
{
    QByteArray xml;
    // When entry() already worded an error, such as a bad checksum, that message is kept. A part
    // that is simply missing is reported as a broken workbook.
    if (!entry(m_sheetParts.value(index), xml))
        return fail(m_error.isEmpty() ? Broken(m_path) : m_error);
    const QString sheet = m_sheets.value(index);
    // Never zero, so that the permille division in takeRow is defined even for an empty part.
    const qint64 total = std::max<qint64>(1, xml.size());
    // Points at rows.last(). It is taken again after every append because append may reallocate,
    // and it stays null until the first row, so cells before any row are ignored.
    TRawRow *row = nullptr;
    int nextCol = 0;
    int counted = 0;

    // A <row> begins (permille: how much of the part has been read).
    auto takeRow = [&](QStringView r, qint64 offset) {
        // Progress is reported every 1000th row as permille of the part read; for example, offset
        // 5 000 000 of 20 000 000 bytes gives 250.
        if (progress && ++counted % 1000 == 0 && !progress(int(offset * 1000 / total)))
            return cancel();
        if (!rowAllowed(sheet, rows.size()))
            return false;
        // A row without r follows the previous one; the first such row is number 1. For example,
        // rows r="4" then no r become 4 and 5.
        const int number = r.isEmpty() ? (rows.isEmpty() ? 1 : rows.last().number + 1) : r.toInt();
        rows.append(TRawRow{number, {}});
        row = &rows.last();
        nextCol = 0;
        return true;
    };
    // A <c> of the current row: its attributes r, t and s, whether it has a formula, its value.
    auto takeCell = [&](QStringView ref, QStringView type, QStringView styleText, bool formula,
                        bool hasValue, const QString &v) {
        // A cell without a reference takes the column after the previous cell of the row. For
        // example, after "C7" it gets column 3, which is D.
        int col = ColumnOf(ref);
        if (col < 0)
            col = nextCol;
        nextCol = col + 1;
        // 16384 columns (A to XFD) is the limit of the file format, so a larger column means a
        // damaged part.
        if (col > 16383)
            return fail(Broken(m_path));
        // Style 0 is used when s is absent; an index beyond m_styleFormats gets a
        // default-constructed format from value().
        const int style = styleText.isEmpty() ? 0 : styleText.toInt();
        // A formula without a stored result (or with the 0 that a program which leaves the
        // calculation to the spreadsheet writes) has no value that can be known.
        const bool numeric = type.isEmpty() || type == QLatin1String("n");
        // fullCalcOnLoad marks a workbook whose results were left for the spreadsheet to compute,
        // so a numeric 0 stored with a formula there is not trusted as a result.
        if (formula && (!hasValue || (m_calcOnLoad && numeric && v.trimmed() == QLatin1String("0")))) {
            if (!columnAllowed(sheet, row->number, col))
                return false;
            row->cells.set(col, QVariant::fromValue(TCellError::NoResult()));
            return true;
        }
        // A cell with only a style, and neither a value nor a formula, adds nothing to the row.
        if (!hasValue)
            return true;

        QVariant value;
        // Dispatch on the cell type t. An index out of range of m_shared, or one that is not an
        // integer, counts as damage. Inline and formula texts are kept as they stand. Booleans
        // accept "1" or "true". Everything else is tried as a number.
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
            // ISO dates at midnight become a QDate and others a QDateTime. Text that does not
            // parse stays text. For example, "2020-01-31T00:00:00" gives a date only.
            const QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
            value = !dt.isValid() ? QVariant(v)
                    : dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        } else {
            bool ok = false;
            const double d = v.toDouble(&ok);
            // The style's number format decides between a number and a date, in the 1900 or the
            // 1904 system; text that is no number is kept as it stands.
            value = ok ? m_styleFormats.value(style).Cell(d, m_date1904) : QVariant(v);
        }
        // Only a value that is not null is checked against the column limits.
        if (!value.isNull() && !columnAllowed(sheet, row->number, col))
            return false;
        row->cells.set(col, std::move(value));
        return true;
    };

    // Records for the caller whether the scanner had to give way on this sheet; it is cleared on
    // each call.
    m_scannerUnsure = false;
    // When m_referenceParser is set, only the general reader below is used.
    if (!m_referenceParser) {
        TSheetScanner scan(xml);
        const auto result = scan.Run(
            [&](const QString &r) { return takeRow(r, scan.Offset()); },
            [&](const TSheetScanner::TCell &c) {
                return takeCell(c.ref, c.type, c.style, c.formula, c.hasValue, c.v);
            });
        // Stopped means takeRow or takeCell already returned false, so their recorded reason
        // stands and the sheet is not read again.
        if (result == TSheetScanner::Done)
            return true;
        if (result == TSheetScanner::Stopped)
            return false;
        // Read again from the start by the general reader.
        m_scannerUnsure = true;
        // Rows from the partial scan are discarded so the second reading starts from an empty
        // list; takeRow resets nextCol for each row, and the row counter restarts so that progress
        // is reported every 1000 rows again.
        rows.clear();
        row = nullptr;
        counted = 0;
    }

    // The general path hands the same attributes and values to takeRow and takeCell as the scanner
    // does, so both produce the same rows.
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("row")) {
            // characterOffset counts characters read, which serves as the progress position on
            // this path.
            if (!takeRow(Attr(x.attributes(), QLatin1StringView("r")), x.characterOffset()))
                return false;
            continue;
        }
        // As in the scanner, a c before the first row is ignored.
        if (x.name() != QLatin1String("c") || !row)
            continue;
        const QXmlStreamAttributes a = x.attributes();
        QString v;
        bool hasValue = false;
        bool formula = false;
        // Children of c: f only marks a formula, a later v replaces an earlier one, and is joins
        // its t texts and those of its runs. Everything else is skipped.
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
        // Attr() gives null views for absent attributes, which takeCell treats as empty: a column
        // after the previous one, a numeric type, style 0.
        if (!takeCell(Attr(a, QLatin1StringView("r")), Attr(a, QLatin1StringView("t")),
                      Attr(a, QLatin1StringView("s")), formula, hasValue, v))
            return false;
    }
    // A stopping callback returns from the loop above, so this branch is reached only when the XML
    // itself ends in error; the message names the sheet and includes the reader's own description
    // of the error.
    if (x.hasError())
        return fail(QStringLiteral("工作表\"%1\"的内容已损坏(%2), 无法读取.")
                        .arg(sheet, x.errorString()));
    return true;
}
