/*
 * Turns the bytes of a comma-separated file into rows of cells for the workbook import. Decode
 * settles the encoding from a byte-order mark, then strict UTF-8, then GB18030. readRows reads the
 * whole file again on each call, picks the separator from the title line and splits the text in
 * one pass. columnAllowed and rowAllowed can stop it cell by cell and row by row. Open only checks
 * that the file can be opened; nothing is read there.
 */
#include "personnel/import/CsvReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <iconv.h>

namespace {

QString FromGbk(const QByteArray &bytes)
{
    // GB18030 is the superset of GBK that Chinese Windows writes; glibc converts it.
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    // Twice the input is enough room: one byte gives one UTF-8 byte, a two-byte pair at most
    // three, a four-byte sequence at most four.
    QByteArray out(bytes.size() * 2 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == size_t(-1)) {
            if (errno == E2BIG)
                break;   // cannot happen: every GBK byte pair gives at most three UTF-8 bytes
            // An undecodable byte: keep going with a replacement character.
            ++in;
            --inLeft;
            // The replacement mark is written only while there is room for it; otherwise the bad
            // byte is dropped silently.
            if (outLeft >= 3) {
                memcpy(dst, "\xEF\xBF\xBD", 3);
                dst += 3;
                outLeft -= 3;
            }
        }
    }
    iconv_close(cd);
    // Only the bytes iconv wrote are kept: the buffer's unused tail is what outLeft still counts.
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

} // namespace

QString TCsvReader::Decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
        return dec.decode(bytes.mid(2));
    }
    // Without a mark, the text must be valid UTF-8 throughout. A single bad sequence sends the
    // whole file to GB18030 instead.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromGbk(bytes);
}

std::unique_ptr<TCsvReader> TCsvReader::Open(const QString &path, QString *error)
{
    std::unique_ptr<TCsvReader> r(new TCsvReader);
    r->m_path = path;
    // The sheet is named after the file without its last suffix, so "staff.a.csv" gives "staff.a".
    r->m_name = QFileInfo(path).completeBaseName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件%1: %2").arg(path, f.errorString());
        return nullptr;
    }
    return r;
}

bool TCsvReader::readRows(int, QVector<TRawRow> &rows, const TReadProgress &progress)
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法打开文件%1: %2").arg(m_path, f.errorString()));
    const QByteArray bytes = f.readAll();
    // A zero byte only belongs in UTF-16 text; anywhere else the file is taken as binary and
    // refused.
    if (bytes.contains('\0') && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF"))
        return fail(QStringLiteral("文件%1不是文本文件, 无法作为逗号分隔的文本读取.").arg(m_path));
    const QString text = Decode(bytes);

    // The separator that the title line uses most (outside quotes).
    QChar sep = u',';
    {
        int comma = 0, semi = 0, tab = 0;
        bool quoted = false;
        for (QChar ch : text) {
            if (ch == u'"')
                quoted = !quoted;
            else if (!quoted && (ch == u'\n' || ch == u'\r'))
                break;
            else if (!quoted && ch == u',')
                ++comma;
            else if (!quoted && ch == u';')
                ++semi;
            else if (!quoted && ch == u'\t')
                ++tab;
        }
        // The comma wins ties. The semicolon needs strictly more than the comma and at least as
        // many as the tab, and the tab needs strictly more than both. For example, "a;b;c,d"
        // counts 2 semicolons and 1 comma, which gives ';'.
        if (semi > comma && semi >= tab)
            sep = u';';
        else if (tab > comma && tab > semi)
            sep = u'\t';
    }

    const qsizetype n = text.size();
    const QString sheet = SheetNames().value(0);
    // A row's number is the line on which it begins, counting the breaks inside quoted cells. Row
    // 1 is the title line.
    TRawRow row{1, {}};
    QString cell;
    int column = 0;
    bool quoted = false;       // inside a quoted cell
    bool wasQuoted = false;    // the cell began with a quote
    int quoteLine = 0;         // where the quoted cell began
    int line = 1;
    bool refused = false;
    auto endCell = [&] {
        // An empty unquoted cell becomes null, while a quoted "" stays an empty text.
        QVariant v = cell.isEmpty() && !wasQuoted ? QVariant() : QVariant(cell);
        if (!v.isNull() && !refused && !columnAllowed(sheet, row.number, column))
            refused = true;
        row.cells.set(column++, std::move(v));
        cell.clear();
        wasQuoted = false;
    };
    auto endRow = [&] {
        endCell();
        // The row limit is checked with the count of rows taken before this one. The refused row
        // is still appended before readRows returns false.
        if (!refused && !rowAllowed(sheet, rows.size()))
            refused = true;
        rows.append(std::move(row));
        row = TRawRow{};
        column = 0;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (ch == u'\n')
                    ++line;
                cell += ch;
            }
        } else if (ch == u'"' && cell.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
            quoteLine = line;
        } else if (ch == sep) {
            endCell();
            if (refused)
                return false;
        } else if (ch == u'\r' || ch == u'\n') {
            // CR LF counts as one break, and a lone CR is also a break.
            if (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            endRow();
            if (refused)
                return false;
            row.number = ++line;
            // Every 2000 lines the progress callback gets the share of characters read, in
            // thousandths. A false answer cancels the read.
            if (progress && line % 2000 == 0 && !progress(int(i * 1000 / n)))
                return cancel();
        } else {
            cell += ch;
        }
    }
    // A quote that never closes swallows the rest of the file into one cell: the file was cut
    // off (or the quote is a typing error), and nothing of it is taken.
    if (quoted)
        return fail(QStringLiteral("文件%1第%2行的引号没有结束(文件可能不完整), 没有导入任何数据. "
                                   "请检查该行后再导入.")
                        .arg(m_path).arg(quoteLine));
    // This takes a last row that has no line break after it. A file ending in a break has nothing
    // left here, so no empty row is added.
    if (!cell.isEmpty() || wasQuoted || column > 0)
        endRow();
    return !refused;
}
