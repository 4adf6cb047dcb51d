/*
 * Pulls single parts out of the workbook's zip archive with minizip, then reads them in three
 * passes: the shared-string table, the list that maps each cell style index to a number format id,
 * and last the first worksheet, whose cells are looked up against both tables. ReadXlsx is the
 * entry point; XlsxPart and XlsxColumn serve it. The result's ok stays false when the worksheet
 * part is missing or empty, and also when its XML fails to parse. A missing shared-string or style
 * part only leaves its table empty.
 */
#pragma once
// Reads an exported workbook back for the tests: the first sheet's cells with their type
// attribute and whether their style is the text number format ("@", id 49).
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <unzip.h>

struct TXlsxCell {
    QString text;
    QString type;        // the t attribute: "s", "inlineStr", "str", "" for numbers
    // True when the cell's style index maps to number format 49 in the style table.
    bool textFormat = false;
};

struct TXlsxSheet {
    bool ok = false;
    QList<QList<TXlsxCell>> rows;   // rows[r][c], r and c from 0
    QString at(int r, int c) const
    {
        // Positions past the end give an empty string, so a test can check a cell the sheet never
        // wrote.
        return r < rows.size() && c < rows[r].size() ? rows[r][c].text : QString();
    }
};

// Returns the whole decompressed part, or an empty array when the archive cannot be opened, the
// part is not found or it cannot be opened; a read error ends the loop and keeps what was already
// read.
inline QByteArray XlsxPart(const QString &file, const char *part)
{
    QByteArray out;
    unzFile z = unzOpen(QFile::encodeName(file).constData());
    if (!z)
        return out;
    if (unzLocateFile(z, part, 0) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
        char buf[65536];
        int n;
        // unzReadCurrentFile returns 0 at the end of the part and a negative value on error; both
        // end the loop.
        while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0)
            out.append(buf, n);
        unzCloseCurrentFile(z);
    }
    unzClose(z);
    return out;
}

// "A1" -> column 0, "AB7" -> column 27.
inline int XlsxColumn(const QString &ref)
{
    int col = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        // Letters count in base 26 from 1, case-insensitively: for "AB7", A gives 1, then B gives
        // 1*26+2 = 28, and the digit 7 stops the loop.
        col = col * 26 + (ch.toUpper().unicode() - 'A' + 1);
    }
    // A reference with no leading letter gives -1.
    return col - 1;
}

inline TXlsxSheet ReadXlsx(const QString &file)
{
    TXlsxSheet sheet;
    const QByteArray sheetXml = XlsxPart(file, "xl/worksheets/sheet1.xml");
    if (sheetXml.isEmpty())
        return sheet;

    QStringList shared;
    {
        QXmlStreamReader x(XlsxPart(file, "xl/sharedStrings.xml"));
        QString cur;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            // Each si becomes one list entry in file order, so a cell's index finds it; an si with
            // several t runs is joined into one string.
            if (x.isStartElement() && x.name() == u"si") { inSi = true; cur.clear(); }
            else if (x.isEndElement() && x.name() == u"si") { inSi = false; shared << cur; }
            else if (inSi && x.isStartElement() && x.name() == u"t") cur += x.readElementText();
        }
    }
    // Style index -> number format id (cellXfs order).
    QList<int> xfFormats;
    {
        QXmlStreamReader x(XlsxPart(file, "xl/styles.xml"));
        bool inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            // Only xf elements inside cellXfs count; xf elements elsewhere in the part would shift
            // the indexes cells refer to.
            if (x.isStartElement() && x.name() == u"cellXfs") inXfs = true;
            else if (x.isEndElement() && x.name() == u"cellXfs") inXfs = false;
            else if (inXfs && x.isStartElement() && x.name() == u"xf")
                xfFormats << x.attributes().value(QLatin1String("numFmtId")).toInt();
        }
    }

    QXmlStreamReader x(sheetXml);
    int row = -1;
    TXlsxCell cell;
    int col = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"row") {
            // Row numbers in the file start at 1. Padding with empty rows keeps a skipped row
            // number at its own index.
            row = x.attributes().value(QLatin1String("r")).toInt() - 1;
            while (sheet.rows.size() <= row)
                sheet.rows.append(QList<TXlsxCell>());
        } else if (x.isStartElement() && x.name() == u"c") {
            cell = TXlsxCell();
            col = XlsxColumn(x.attributes().value(QLatin1String("r")).toString());
            cell.type = x.attributes().value(QLatin1String("t")).toString();
            // A cell with no s attribute reads as 0, so it takes style index 0.
            const int s = x.attributes().value(QLatin1String("s")).toInt();
            // A style index past the end of the table counts as not text.
            cell.textFormat = s < xfFormats.size() && xfFormats.at(s) == 49;
        } else if (x.isStartElement() && (x.name() == u"v" || x.name() == u"t")) {
            const QString v = x.readElementText();
            // For an s cell, v holds an index into the shared strings, and an index out of range
            // gives an empty string. For other cells, v or t texts are appended, which joins the
            // runs of an inline string.
            cell.text = cell.type == u"s" ? shared.value(v.toInt()) : cell.text + v;
        } else if (x.isEndElement() && x.name() == u"c") {
            // The cell is stored at its end tag, after its v or t has been read, and the row is
            // padded with empty cells up to its column.
            auto &cells = sheet.rows[row];
            while (cells.size() <= col)
                cells.append(TXlsxCell());
            cells[col] = cell;
        }
    }
    // Only the worksheet pass decides ok; errors in the other two parts do not show here.
    sheet.ok = !x.hasError();
    return sheet;
}
