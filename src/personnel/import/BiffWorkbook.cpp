/*
 * Reads cell values from a binary Excel workbook held in a compound document. TCompoundFile parses
 * the container's header, allocation tables and directory so that a named stream can be pulled out
 * whole. TRecords then walks the type-and-length records of the Workbook stream. Open loads the
 * whole file and takes that stream; readGlobals collects the date mode, format codes, XF format
 * ids and sheet offsets, and then readSheet walks each sheet from its offset. Formula results of
 * every kind are kept, but plain numeric cells are kept only when their format is numeric and not
 * general. Files that cannot be used get explanatory messages.
 */
#include "personnel/import/BiffWorkbook.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace {

quint16 U16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 U32(const char *p) { return qFromLittleEndian<quint32>(p); }
// Reinterprets eight little-endian bytes as a double through memcpy, which avoids type-punning
// through pointers.
double F64(const char *p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QString Damaged(const QString &path)
{
    return QStringLiteral("工作簿%1已损坏或格式无法识别, 无法读取. 请在Excel中打开并另存后再导入.").arg(path);
}

// The streams of a compound document.
class TCompoundFile {
public:
    // The file's bytes are held for the object's lifetime; sector() and chain() return views into
    // them.
    explicit TCompoundFile(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // Must succeed before stream() is called, because it loads the allocation tables, the
    // directory entries and the small-stream area that stream() depends on.
    bool open()
    {
        const char *h = m_bytes.constData();
        // A file shorter than one 512-byte header, or one without the eight-byte signature, is
        // rejected.
        if (m_bytes.size() < 512 || QByteArray(h, 8) != QByteArray::fromHex("D0CF11E0A1B11AE1"))
            return false;
        // The header stores the sector size as a power of two. Only 512-byte (shift 9) and
        // 4096-byte (shift 12) sectors are accepted.
        const int shift = U16(h + 0x1E);
        if (shift != 9 && shift != 12)
            return false;
        m_sectorSize = 1 << shift;
        m_major = U16(h + 0x1A);
        m_miniCutoff = U32(h + 0x38);
        // Each table sector holds sector-size/4 entries of four bytes each; for example, a
        // 512-byte sector holds 128 entries.
        const quint32 perSector = quint32(m_sectorSize / 4);
        // The sectors of the allocation table: 109 in the header, the rest in a chain of DIFAT
        // sectors.
        QVector<quint32> fatSectors;
        // The header's list stops at the first special value, so a short table leaves its trailing
        // slots unused.
        for (int i = 0; i < 109; ++i) {
            const quint32 s = U32(h + 0x4C + 4 * i);
            if (s >= Special)
                break;
            fatSectors << s;
        }
        quint32 difat = U32(h + 0x44);
        // Each DIFAT sector holds perSector-1 table-sector numbers, and its last entry links to
        // the next DIFAT sector. A chain with more links than the file has sectors is treated as a
        // loop and fails.
        for (quint32 n = 0; difat < Special; ++n) {
            const char *p = sector(difat);
            if (!p || n > quint32(sectorCount()))
                return false;
            for (quint32 i = 0; i + 1 < perSector; ++i) {
                const quint32 s = U32(p + 4 * i);
                if (s < Special)
                    fatSectors << s;
            }
            difat = U32(p + 4 * (perSector - 1));
        }
        // The allocation table is the concatenation of every table sector's entries, so entry s
        // gives the sector that follows sector s.
        for (quint32 s : fatSectors) {
            const char *p = sector(s);
            if (!p)
                return false;
            for (quint32 i = 0; i < perSector; ++i)
                m_fat << U32(p + 4 * i);
        }
        QByteArray dir;
        // The directory stream's length is not recorded anywhere, so the whole chain is read (size
        // -1).
        if (!chain(U32(h + 0x30), -1, m_fat, dir, false))
            return false;
        // Directory entries are 128 bytes each; a trailing fragment shorter than that is ignored.
        for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
            const char *e = dir.constData() + at;
            // The stored name length counts bytes including the terminating null. With the cap of
            // 64 bytes, at most 31 characters are taken; for example, a stored length of 18 gives
            // 8 characters.
            const int nameBytes = std::min<int>(U16(e + 0x40), 64);
            TEntry entry;
            entry.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(e), std::max(0, nameBytes / 2 - 1));
            entry.type = quint8(e[0x42]);
            entry.start = U32(e + 0x74);
            // Version 3 files keep only a 32-bit size, so the upper half of the field is not read
            // for them.
            entry.size = m_major == 3 ? U32(e + 0x78) : qFromLittleEndian<quint64>(e + 0x78);
            m_entries << entry;
        }
        // The first directory entry must be the root (type 5), because its stream holds the
        // small-stream area.
        if (m_entries.isEmpty() || m_entries[0].type != 5)
            return false;
        // The small streams live in the root entry's stream, in 64-byte sectors chained by the
        // small allocation table.
        QByteArray miniFat;
        if (!chain(U32(h + 0x3C), -1, m_fat, miniFat, false))
            return false;
        for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
            m_miniFat << U32(miniFat.constData() + i);
        // The small-stream area is read through the regular allocation table and must be loaded
        // before any mini chain, since chain() reads small sectors from m_miniStream.
        return chain(m_entries[0].start, qint64(m_entries[0].size), m_fat, m_miniStream, false);
    }

    bool has(const QString &name) const { return find(name) >= 0; }

    // The content of a stream; false when there is none such or it is damaged.
    bool stream(const QString &name, QByteArray &out) const
    {
        const int i = find(name);
        if (i < 0)
            return false;
        const TEntry &e = m_entries[i];
        // A declared size of more than twice the file's length is rejected as damage before any
        // chain is walked.
        if (e.size > quint64(m_bytes.size()) * 2)
            return false;
        // Streams below the cutoff (4096 by default) live in 64-byte small sectors chained through
        // the small allocation table; larger ones use whole sectors and the main table.
        return chain(e.start, qint64(e.size), e.size < m_miniCutoff ? m_miniFat : m_fat, out, e.size < m_miniCutoff);
    }

private:
    // Sector numbers from this value upward are markers rather than positions, so any of them ends
    // a chain.
    static constexpr quint32 Special = 0xFFFFFFFA;   // end of chain, free, table sectors
    struct TEntry {
        QString name;
        quint8 type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };

    qsizetype sectorCount() const { return m_bytes.size() / m_sectorSize; }
    const char *sector(quint32 s) const
    {
        // The header occupies the first sector-sized block, so sector s begins at (s+1) × sector
        // size. A sector that runs past the end of the file yields null.
        const qint64 at = (qint64(s) + 1) * m_sectorSize;
        return at + m_sectorSize <= m_bytes.size() ? m_bytes.constData() + at : nullptr;
    }
    int find(const QString &name) const
    {
        // Only stream entries (type 2) match, and names are compared without regard to case.
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].type == 2 && m_entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Follows a chain of sectors (or of small sectors in the small-stream area); size -1 takes
    // the whole chain. A chain that loops or leaves the file is damage.
    bool chain(quint32 s, qint64 size, const QVector<quint32> &table, QByteArray &out, bool mini) const
    {
        out.clear();
        const int unit = mini ? 64 : m_sectorSize;
        qsizetype steps = 0;
        // The walk stops at an end marker or once enough bytes have been gathered, whichever comes
        // first.
        while (s < Special && (size < 0 || out.size() < size)) {
            // A link outside the table fails, and so does taking more steps than the table has
            // entries. For example, with a 128-entry table, a 129th step can only mean the chain
            // loops.
            if (s >= quint32(table.size()) || ++steps > table.size())
                return false;
            if (mini) {
                // Small sector s lies at offset s × 64 within the small-stream area.
                const qint64 at = qint64(s) * 64;
                if (at + 64 > m_miniStream.size())
                    return false;
                out.append(m_miniStream.constData() + at, 64);
            } else {
                const char *p = sector(s);
                if (!p)
                    return false;
                out.append(p, unit);
            }
            s = table[s];
        }
        // A chain that ends before the declared size is damage. Otherwise the last sector's
        // padding is cut off: a 700-byte stream in 512-byte sectors reads 1024 bytes and keeps
        // 700.
        if (size >= 0) {
            if (out.size() < size)
                return false;
            out.truncate(size);
        }
        return true;
    }

    QByteArray m_bytes;
    int m_sectorSize = 512;
    int m_major = 3;
    // Default values, replaced in open() by the values from the header.
    quint32 m_miniCutoff = 4096;
    QVector<quint32> m_fat;
    QVector<quint32> m_miniFat;
    QVector<TEntry> m_entries;
    QByteArray m_miniStream;
};

enum : quint16 {
    BOF = 0x0809, EOF_ = 0x000A, CONTINUE = 0x003C, FILEPASS = 0x002F, DATEMODE = 0x0022,
    FORMAT = 0x041E, XF = 0x00E0, BOUNDSHEET = 0x0085, FORMULA = 0x0006, STRING = 0x0207,
    NUMBER = 0x0203, RK = 0x027E, MULRK = 0x00BD,
};

// The records of the stream from a position on.
class TRecords {
public:
    // Keeps a reference to the stream, so the stream must outlive the reader.
    TRecords(const QByteArray &stream, qsizetype at) : m_s(stream), m_pos(at) {}
    // The next record; false at the end of the stream or at a record that runs past it.
    bool next(quint16 &type, QByteArrayView &data)
    {
        if (m_pos + 4 > m_s.size())
            return false;
        type = U16(m_s.constData() + m_pos);
        const quint16 length = U16(m_s.constData() + m_pos + 2);
        // Each record is a four-byte header of type and length followed by the data. A record
        // whose length runs past the end of the stream stops the walk.
        if (m_pos + 4 + length > m_s.size())
            return false;
        data = QByteArrayView(m_s.constData() + m_pos + 4, length);
        m_pos += 4 + length;
        return true;
    }
    // The CONTINUE record right after the current one, taken.
    bool continued(QByteArrayView &data)
    {
        // Looks at the next record's type without consuming it; only a CONTINUE record is taken.
        if (m_pos + 4 > m_s.size() || U16(m_s.constData() + m_pos) != CONTINUE)
            return false;
        quint16 type;
        return next(type, data);
    }

private:
    const QByteArray &m_s;
    qsizetype m_pos;
};

// A text of the records: its length (of 1 or 2 bytes), a flags byte (bit 0: two bytes per
// character, else one), the characters, which may go on in CONTINUE records that each begin
// with a flags byte of their own.
QString RecordText(QByteArrayView data, qsizetype at, int lengthBytes, TRecords *records)
{
    // Without room for the length and the flags byte, the text is empty.
    if (at + lengthBytes + 1 > data.size())
        return QString();
    const int count = lengthBytes == 2 ? U16(data.data() + at) : quint8(data[at]);
    at += lengthBytes;
    bool wide = data[at++] & 1;
    QString out;
    // When the record runs out, the rest of the characters come from the following CONTINUE
    // record. For example, with count 10 and six one-byte characters in the record, a CONTINUE
    // with flags 1 supplies the remaining four as two-byte characters.
    while (out.size() < count) {
        const qsizetype available = (data.size() - at) / (wide ? 2 : 1);
        const qsizetype take = std::min<qsizetype>(available, count - out.size());
        for (qsizetype i = 0; i < take; ++i)
            out += wide ? QChar(U16(data.data() + at + 2 * i)) : QChar(quint8(data[at + i]));
        at += take * (wide ? 2 : 1);
        if (out.size() < count) {
            // With no reader or no CONTINUE record, the characters read so far are returned as a
            // shorter text. The data view is swapped for the continuation's data.
            if (!records || !records->continued(data) || data.isEmpty())
                break;
            wide = data[0] & 1;
            // Each continuation begins with its own flags byte, so its characters start at offset
            // 1 and may differ in width from those before.
            at = 1;
        }
    }
    return out;
}

// Unpacks a 32-bit packed number. Bit 1 selects a signed integer in the upper 30 bits; otherwise
// those bits form the top of a double whose remaining bits are zero. Bit 0 divides the result by
// 100, so 495 = (123<<2)|3 gives 1.23.
double RkNumber(quint32 rk)
{
    double d;
    if (rk & 2) {
        d = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return rk & 1 ? d / 100 : d;
}

// Maps a cell's error byte to the error text shown in sheets; an unknown byte gives #ERROR!.
QString ErrorCode(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#ERROR!");
    }
}

} // namespace

// Every failure returns null with a message in *error; success returns the workbook with all of
// its sheets already read.
std::unique_ptr<TBiffWorkbook> TBiffWorkbook::Open(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件%1: %2").arg(path, f.errorString());
        return nullptr;
    }
    // The whole file is read into memory, and the compound document works on that copy.
    TCompoundFile file(f.readAll());
    f.close();
    if (!file.open()) {
        *error = Damaged(path);
        return nullptr;
    }
    QByteArray stream;
    if (!file.stream(QStringLiteral("Workbook"), stream)) {
        // Without a Workbook stream, the other streams present decide which message is given: an
        // older-format book, a password-encrypted package, or some other document.
        if (file.has(QStringLiteral("Book")))
            *error = QStringLiteral("工作簿%1是Excel 95或更早版本的格式, 无法可靠读取. "
                                    "请在Excel中打开它, 另存为\"Excel工作簿(*.xlsx)\"后再导入.").arg(path);
        else if (file.has(QStringLiteral("EncryptedPackage")))
            *error = QStringLiteral("工作簿%1设有打开密码, 无法读取. "
                                    "请在Excel中打开它, 取消密码后另存为\"Excel工作簿(*.xlsx)\"再导入.").arg(path);
        else
            *error = QStringLiteral("文件%1不是Excel工作簿(也许是其他程序的文档). "
                                    "请在Excel中打开它, 另存为\"Excel工作簿(*.xlsx)\"后再导入.").arg(path);
        return nullptr;
    }
    std::unique_ptr<TBiffWorkbook> book(new TBiffWorkbook);
    book->m_path = path;
    if (!book->readGlobals(stream, error))
        return nullptr;
    // Any sheet that cannot be walked to its EOF fails the whole workbook as damaged.
    for (TSheet &sheet : book->m_sheets)
        if (!book->readSheet(stream, sheet)) {
            *error = Damaged(path);
            return nullptr;
        }
    return book;
}

bool TBiffWorkbook::readGlobals(const QByteArray &stream, QString *error)
{
    TRecords records(stream, 0);
    quint16 type = 0;
    QByteArrayView data;
    // The globals must start with a BOF record carrying at least four bytes of data.
    if (!records.next(type, data) || type != BOF || data.size() < 4) {
        *error = Damaged(m_path);
        return false;
    }
    // Any version word other than 0x0600 gets the older-format message rather than being read.
    if (U16(data.data()) != 0x0600) {
        *error = QStringLiteral("工作簿%1是Excel 95或更早版本的格式, 无法可靠读取. "
                                "请在Excel中打开它, 另存为\"Excel工作簿(*.xlsx)\"后再导入.").arg(m_path);
        return false;
    }
    // The globals end at their EOF record; running out of records before reaching it counts as
    // damage.
    while (records.next(type, data)) {
        switch (type) {
        case EOF_:
            return true;
        case FILEPASS:
            *error = QStringLiteral("工作簿%1设有密码保护(已加密), 无法读取. "
                                    "请在Excel中打开它, 取消密码后另存为\"Excel工作簿(*.xlsx)\"再导入.").arg(m_path);
            return false;
        case DATEMODE:
            // Only a value of 1 switches on the 1904 date system; a short record leaves it off.
            m_date1904 = data.size() >= 2 && U16(data.data()) == 1;
            break;
        case FORMAT:
            // A format record starts with its id, followed by the code as a text with a two-byte
            // length that may continue into CONTINUE records.
            if (data.size() >= 5)
                m_formatCodes.insert(U16(data.data()), RecordText(data, 2, 2, &records));
            break;
        // XF records are appended in order, so the list index is the XF number used by cells, and
        // each entry keeps that XF's format id.
        case XF:
            if (data.size() >= 4)
                m_xfFormats << U16(data.data() + 2);
            break;
        case BOUNDSHEET:
            // Each sheet record gives the stream offset of the sheet's BOF, then a name with a
            // one-byte length starting at offset 6.
            if (data.size() >= 8) {
                TSheet sheet;
                sheet.offset = U32(data.data());
                sheet.name = RecordText(data, 6, 1, nullptr);
                m_sheets << sheet;
            }
            break;
        default:
            break;
        }
    }
    *error = Damaged(m_path);
    return false;
}

TNumberFormat TBiffWorkbook::formatOf(int xf) const
{
    // An unknown XF maps to format id 0, and an id with no FORMAT record gets an empty code.
    const int id = m_xfFormats.value(xf, 0);
    return TNumberFormat(id, m_formatCodes.value(id));
}

int TBiffWorkbook::IndexOf(const QString &name) const
{
    for (int i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].name == name)
            return i;
    return -1;
}

void TBiffWorkbook::put(TSheet &sheet, int row, int column, QVariant value)
{
    // A later value for the same cell replaces the earlier one; the row and column counts grow to
    // cover the cell, so a cell at row 4 makes rows at least 5.
    sheet.cells.insert(Key(row, column), std::move(value));
    sheet.rows = std::max(sheet.rows, row + 1);
    sheet.columns = std::max(sheet.columns, column + 1);
}

bool TBiffWorkbook::readSheet(const QByteArray &stream, TSheet &sheet)
{
    TRecords records(stream, sheet.offset);
    quint16 type = 0;
    QByteArrayView data;
    if (!records.next(type, data) || type != BOF)
        return false;
    int depth = 0;      // charts inside the sheet are runs of their own, from BOF to EOF
    int textRow = -1;   // a formula whose text result the next STRING record holds
    int textColumn = -1;
    // Numeric cells are kept only when the format is numeric and not general, and only when
    // converting them gives a shown number. All other plain numbers are left out of the sheet.
    auto number = [&](int row, int column, int xf, double value) {
        const TNumberFormat format = formatOf(xf);
        if (format.kind() == TNumberFormat::Kind::Number && !format.general()) {
            QVariant v = format.Cell(value, m_date1904);
            if (v.typeId() == qMetaTypeId<TShownNumber>())
                put(sheet, row, column, std::move(v));
        }
    };
    // A formula whose text result never arrived in a STRING record is stored as having no result,
    // instead of being lost.
    auto textLost = [&] {
        if (textRow >= 0)
            put(sheet, textRow, textColumn, QVariant::fromValue(TCellError::NoResult()));
        textRow = -1;
    };
    while (records.next(type, data)) {
        const char *p = data.data();
        // A nested BOF starts an embedded run such as a chart; its records are skipped until the
        // matching EOF.
        if (type == BOF) {
            ++depth;
            continue;
        }
        if (type == EOF_) {
            // Only the EOF at depth 0 ends the sheet, and it first settles any pending formula
            // text.
            if (depth-- == 0) {
                textLost();
                return true;
            }
            continue;
        }
        if (depth > 0)
            continue;
        switch (type) {
        case FORMULA: {
            textLost();
            // A formula record shorter than 20 bytes fails the sheet.
            if (data.size() < 20)
                return false;
            const int row = U16(p), column = U16(p + 2), xf = U16(p + 4);
            const quint16 options = U16(p + 14);
            // When the last two bytes of the result are 0xFFFF, the eight bytes describe a
            // non-numeric result, with its kind in byte 6 and any value in byte 8.
            if (U16(p + 12) == 0xFFFF) {
                switch (quint8(p[6])) {
                case 0:   // text: in the STRING record that follows
                    textRow = row;
                    textColumn = column;
                    break;
                case 1:
                    // A boolean result is stored as true for any non-zero byte.
                    put(sheet, row, column, p[8] != 0);
                    break;
                case 2:
                    put(sheet, row, column, QVariant::fromValue(TCellError{ErrorCode(quint8(p[8]))}));
                    break;
                default:   // an empty text
                    break;
                }
                break;
            }
            // A numeric formula result goes through the cell's format whether or not that format
            // is general, unlike plain number records.
            const double value = F64(p + 6);
            // A program that writes formulas without calculating them stores 0 and asks for a
            // calculation on opening: the result is not known.
            if ((options & 0x0002) && value == 0)
                put(sheet, row, column, QVariant::fromValue(TCellError::NoResult()));
            else
                put(sheet, row, column, formatOf(xf).Cell(value, m_date1904));
            break;
        }
        case STRING:
            // A STRING record counts only right after a text formula; at any other point it is
            // ignored.
            if (textRow >= 0) {
                put(sheet, textRow, textColumn, RecordText(data, 0, 2, &records));
                textRow = -1;
            }
            break;
        case NUMBER:
            if (data.size() >= 14)
                number(U16(p), U16(p + 2), U16(p + 4), F64(p + 6));
            break;
        case RK:
            if (data.size() >= 10)
                number(U16(p), U16(p + 2), U16(p + 4), RkNumber(U32(p + 6)));
            break;
        case MULRK:
            if (data.size() >= 6) {
                const int row = U16(p), first = U16(p + 2);
                // A MULRK record holds a row, a first column, one six-byte pair of XF and packed
                // number per cell, and a trailing last column. For example, 24 data bytes give
                // (24-6)/6 = 3 cells in consecutive columns.
                const qsizetype n = (data.size() - 6) / 6;
                for (qsizetype i = 0; i < n; ++i)
                    number(row, first + int(i), U16(p + 4 + 6 * i), RkNumber(U32(p + 6 + 6 * i)));
            }
            break;
        default:
            break;
        }
    }
    // Reaching the end of the stream without the sheet's closing EOF counts as damage.
    return false;
}
