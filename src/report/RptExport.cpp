/*
 * Writes a laid-out report to files in several formats and sends it to a printer. PDF, PNG/JPEG
 * and positioned HTML paint the document's own pages through RenderPage, PageImage and DrawObject,
 * so they match the preview. The HTML table, ODT and xlsx formats go through TRptTable instead: it
 * takes the text objects of the data band as columns and every placed band that is not page
 * furniture or the title as a row. RptExportFile picks the writer by format id, and
 * RptFormatOfFile maps a file suffix to one of the ids in RptExportFormats. Each writer reports
 * progress through TExportProgress, and a false return from it cancels the export.
 */
#include "report/RptExport.h"

#include "report/RptBarcode.h"
#include "report/RptEngine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <algorithm>
#include <cmath>

namespace {

// Resolution of the PDF writer; RenderPage receives 600 / 25.4 ≈ 23.6 device units per millimetre.
constexpr double kPdfDpi = 600;
// Resolution of exported page pictures: a 210 mm wide page comes out at 210 / 25.4 × 150 ≈ 1240
// dots across.
constexpr double kImageDpi = 150;

// A missing callback means carry on; otherwise the callback's false return stops the export.
bool progressed(const TExportProgress &progress, int done, int total)
{
    return !progress || progress(done, total);
}

TExportResult failed(const QString &why)
{
    TExportResult r;
    r.error = why;
    return r;
}

TExportResult cancelled()
{
    TExportResult r;
    r.cancelled = true;
    return r;
}

// Page 0 keeps the chosen name and later pages get a 1-based suffix before the extension, in the
// same directory: "out.png" at page index 1 gives "out-2.png", and "a.b.png" gives "a.b-2.png"
// because completeBaseName keeps every dot but the last.
QString pageFileName(const QString &fileName, int page)
{
    if (page == 0)
        return fileName;
    const QFileInfo fi(fileName);
    return fi.dir().filePath(QStringLiteral("%1-%2.%3").arg(fi.completeBaseName()).arg(page + 1).arg(fi.suffix()));
}

// A hidden scratch name next to the target, made distinct by the process id and a random number so
// that two exports to the same name do not write the same scratch file: "out.png" becomes
// ".out.png-<pid>-<random>.part".
QString partName(const QString &fileName)
{
    const QFileInfo fi(fileName);
    return fi.absoluteDir().filePath(QStringLiteral(".%1.%2-%3.part")
                                         .arg(fi.fileName())
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(QRandomGenerator::global()->generate()));
}

TExportResult toPdf(TRptDocument &doc, const QString &fileName, const TExportProgress &progress)
{
    // QSaveFile writes to a temporary file and replaces fileName only on commit, so a failed or
    // cancelled PDF leaves any existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(QStringLiteral("无法创建文件 %1\r\n%2").arg(fileName, file.errorString()));
    const int pages = doc.PageCount();
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(int(kPdfDpi));
        pdf.setCreator(QStringLiteral("澄岳人力资源管理系统"));
        pdf.setTitle(doc.Template().title);
        const QSizeF mm = doc.PageSizeMm();
        // The paper is exactly the template's width and height with no margins, so RenderPage's
        // origin at the paper's top left is the page corner.
        pdf.setPageLayout(QPageLayout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
        QPainter p;
        if (!p.begin(&pdf)) {
            file.cancelWriting();
            return failed(QStringLiteral("无法创建文件 %1").arg(fileName));
        }
        // newPage only comes between pages; calling it before the first page would add an empty
        // leading page.
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                pdf.newPage();
            doc.RenderPage(i, p, kPdfDpi / 25.4);
            // Progress is reported after each page; on cancel the painter is ended before the
            // temporary file is discarded.
            if (!progressed(progress, i + 1, pages)) {
                p.end();
                file.cancelWriting();
                return cancelled();
            }
        }
        p.end();
    }
    if (!file.commit())
        return failed(QStringLiteral("无法写入文件 %1\r\n%2").arg(fileName, file.errorString()));
    TExportResult r;
    r.ok = true;
    // Page formats report the number of pages in the rows count.
    r.rows = pages;
    return r;
}

TExportResult toImages(TRptDocument &doc, const QString &fileName, const char *format,
                       const TExportProgress &progress)
{
    const int pages = doc.PageCount();
    QStringList parts;
    auto dropParts = [&]() {
        for (const QString &p : parts)
            QFile::remove(p);
    };
    // Every page is first saved under its own scratch name, so a failure or cancel part way
    // deletes those scratch files and replaces no finished file.
    for (int i = 0; i < pages; ++i) {
        const QString part = partName(pageFileName(fileName, i));
        parts << part;
        const QImage img = doc.PageImage(i, kImageDpi);
        QFile f(part);
        // 90 is the quality handed to the image writer; the flush pushes buffered bytes out so a
        // write error shows up here and not unnoticed at close.
        if (!f.open(QIODevice::WriteOnly) || !img.save(&f, format, 90) || !f.flush()) {
            // The error text is taken before close, which could otherwise reset it.
            const QString why = f.errorString();
            f.close();
            dropParts();
            return failed(QStringLiteral("无法写入文件 %1\r\n%2").arg(pageFileName(fileName, i), why));
        }
        f.close();
        if (!progressed(progress, i + 1, pages)) {
            dropParts();
            return cancelled();
        }
    }
    // Every page is complete: only now the chosen names are replaced.
    for (int i = 0; i < pages; ++i) {
        const QString target = pageFileName(fileName, i);
        // An existing file is removed first because QFile::rename does not overwrite its
        // destination.
        if (QFile::exists(target))
            QFile::remove(target);
        if (!QFile::rename(parts[i], target)) {
            // Pages already renamed keep their new names; removing their old scratch names just
            // fails, and the scratch files still left are deleted.
            dropParts();
            return failed(QStringLiteral("无法创建文件 %1").arg(target));
        }
    }
    TExportResult r;
    r.ok = true;
    r.rows = pages;
    return r;
}

// Millimetres as a CSS length with two decimals: 12.3 becomes "12.30mm".
QString css(double mm) { return QString::number(mm, 'f', 2) + QStringLiteral("mm"); }

// The picture is encoded as PNG and embedded as a base64 data URI, so the HTML page needs no extra
// files.
QByteArray imageDataUri(const QImage &img)
{
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return "data:image/png;base64," + png.toBase64();
}

// Each page becomes a relatively positioned div of the paper's size, and each object becomes an
// absolutely positioned div placed in millimetres, so the layout matches the painted pages.
TExportResult toHtml(TRptDocument &doc, const QString &fileName, const TExportProgress &progress)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(QStringLiteral("无法创建文件 %1\r\n%2").arg(fileName, file.errorString()));
    const int pages = doc.PageCount();
    const TRptTemplate &tpl = doc.Template();
    QByteArray out;
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    out += TGridExport::HtmlEscape(tpl.title).toUtf8();
    out += "</title>\n<style>\nbody{background:#888;margin:0;padding:8px}\n"
           ".p{position:relative;background:#fff;margin:8px auto;overflow:hidden;font-family:'";
    out += TRptDocument::DefaultFontFamily().toUtf8();
    out += "',sans-serif}\n.o{position:absolute;box-sizing:border-box;display:flex;overflow:hidden;"
           "padding:0 0.5mm;line-height:1.15}\n@media print{body{background:none;padding:0}.p{margin:0;"
           "page-break-after:always}}\n</style>\n</head>\n<body>\n";
    // Writes the buffered HTML and empties the buffer; a short write returns false.
    auto flush = [&]() {
        if (file.write(out) != out.size())
            return false;
        out.clear();
        return true;
    };
    for (int pg = 0; pg < pages; ++pg) {
        out += QStringLiteral("<div class=\"p\" style=\"width:%1;height:%2\">\n")
                   .arg(css(tpl.page.width), css(tpl.page.height)).toUtf8();
        for (const TRptPlaced &at : doc.PageBands(pg)) {
            const TRptBand &band = tpl.bands[size_t(at.band)];
            for (const TRptObject &o : band.objects) {
                if (!doc.Shows(o, pg))
                    continue;
                double h = o.h;
                // An object that reaches the bottom edge of its band (within 0.01 mm) grows with a
                // stretched band, so boxes and borders continue to the new bottom: band height 8,
                // object y 2 and h 6, placed height 14 give h = 14 − 2 = 12. Lines keep their
                // height.
                if (at.h > band.height && std::fabs(o.y + o.h - band.height) < 0.01 && o.type != TRptObjectType::Line)
                    h = at.h - o.y;
                // The left position adds the page's left margin; the top is the band's y plus the
                // object's y, both measured from the paper's top.
                QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                    .arg(css(tpl.page.left + o.x), css(at.y + o.y), css(o.w), css(h));
                // Borders are never thinner than 0.1 mm, so a zero line width still shows.
                const QString bw = css(qMax(0.1, o.lineWidth));
                auto border = [&](const char *side) {
                    style += QStringLiteral("border-%1:%2 solid %3;").arg(QLatin1String(side), bw, o.color.name());
                };
                // The object's borders string is read letter by letter: l, t, r and b each add
                // that side.
                if (o.borders.contains(u'l')) border("left");
                if (o.borders.contains(u't')) border("top");
                if (o.borders.contains(u'r')) border("right");
                if (o.borders.contains(u'b')) border("bottom");
                QString inner;
                switch (o.type) {
                case TRptObjectType::Text: {
                    style += QStringLiteral("font-size:%1pt;color:%2;").arg(o.fontSize).arg(o.color.name());
                    if (o.bold) style += QStringLiteral("font-weight:bold;");
                    if (o.italic) style += QStringLiteral("font-style:italic;");
                    if (o.underline) style += QStringLiteral("text-decoration:underline;");
                    if (o.fill.isValid()) style += QStringLiteral("background:%1;").arg(o.fill.name());
                    // Horizontal alignment uses both flex justification and text-align; with
                    // neither centre nor right set, the text stays at the left.
                    style += (o.align & Qt::AlignHCenter) ? QStringLiteral("justify-content:center;text-align:center;")
                           : (o.align & Qt::AlignRight) ? QStringLiteral("justify-content:flex-end;text-align:right;")
                           : QString();
                    // Without a top or bottom flag the text is centred vertically.
                    style += (o.align & Qt::AlignTop) ? QStringLiteral("align-items:flex-start;")
                           : (o.align & Qt::AlignBottom) ? QStringLiteral("align-items:flex-end;")
                           : QStringLiteral("align-items:center;");
                    // Text that neither wraps nor stretches stays on one line and is clipped by
                    // the box's hidden overflow.
                    if (!(o.wordWrap || o.stretch)) style += QStringLiteral("white-space:nowrap;");
                    inner = TGridExport::HtmlEscape(doc.ObjectText(o, at, pg)).replace(u'\n', QStringLiteral("<br>"));
                    break;
                }
                case TRptObjectType::Line:
                    // A line replaces the style built so far, dropping any border rules, and gets
                    // at least 0.1 mm each way so a purely horizontal or vertical line still has a
                    // box.
                    style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                .arg(css(tpl.page.left + o.x), css(at.y + o.y), css(qMax(o.w, 0.1)), css(qMax(h, 0.1)));
                    // The SVG runs from the box's top left to its bottom right, with a viewBox in
                    // millimetres stretched to the box by preserveAspectRatio none.
                    inner = QStringLiteral("<svg width=\"100%\" height=\"100%\" viewBox=\"0 0 %1 %2\" preserveAspectRatio=\"none\">"
                                           "<line x1=\"0\" y1=\"0\" x2=\"%1\" y2=\"%2\" stroke=\"%3\" stroke-width=\"%4\"/></svg>")
                                .arg(qMax(o.w, 0.1)).arg(qMax(h, 0.1)).arg(o.color.name()).arg(qMax(0.1, o.lineWidth) * 2);
                    style += QStringLiteral("padding:0;");
                    break;
                case TRptObjectType::Rect:
                    style += QStringLiteral("border:%1 solid %2;padding:0;").arg(bw, o.color.name());
                    if (o.fill.isValid()) style += QStringLiteral("background:%1;").arg(o.fill.name());
                    break;
                case TRptObjectType::Picture:
                case TRptObjectType::Barcode: {
                    // Drawn like on paper, at 300 dpi, as an embedded picture.
                    const double scale = 300 / 25.4;
                    QImage img(qMax(1, int(o.w * scale)), qMax(1, int(h * scale)), QImage::Format_ARGB32);
                    img.fill(Qt::transparent);
                    QPainter p(&img);
                    p.scale(scale / 10, scale / 10);
                    // The borders are dropped from this copy because the CSS rules above already
                    // draw them.
                    TRptObject alone = o;
                    alone.borders.clear();
                    doc.DrawObject(p, alone, QRectF(0, 0, o.w * 10, h * 10), at, pg);
                    p.end();
                    style += QStringLiteral("padding:0;");
                    inner = QStringLiteral("<img src=\"%1\" style=\"width:100%;height:100%;object-fit:contain\">")
                                .arg(QString::fromLatin1(imageDataUri(img)));
                    break;
                }
                }
                out += "<div class=\"o\" style=\"" + style.toUtf8() + "\">" + inner.toUtf8() + "</div>\n";
            }
        }
        out += "</div>\n";
        // The buffer is written out once it passes 1 MiB, which keeps memory use bounded for long
        // reports.
        if (out.size() > (1 << 20) && !flush()) {
            file.cancelWriting();
            return failed(QStringLiteral("无法写入文件 %1\r\n%2").arg(fileName, file.errorString()));
        }
        if (!progressed(progress, pg + 1, pages)) {
            file.cancelWriting();
            return cancelled();
        }
    }
    out += "</body>\n</html>\n";
    if (!flush() || !file.commit())
        return failed(QStringLiteral("无法写入文件 %1\r\n%2").arg(fileName, file.errorString()));
    TExportResult r;
    r.ok = true;
    r.rows = pages;
    return r;
}

// One table of the report's rows: the title as its caption, the column captions as its head.
TExportResult toHtmlTable(TRptDocument &doc, const QString &fileName, const TExportProgress &progress)
{
    // Building the table lays out the document and collects its rows before anything is written.
    TRptTable table(doc);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(QStringLiteral("无法创建文件 %1\r\n%2").arg(fileName, file.errorString()));
    const QString title = TGridExport::HtmlEscape(doc.Template().title);
    QByteArray out;
    // The mso-number-format rule makes spreadsheet programs that open the file keep cell texts as
    // text, not as numbers or dates.
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + title.toUtf8() +
           "</title>\n<style>\ntable{border-collapse:collapse;font-family:'" + TRptDocument::DefaultFontFamily().toUtf8() +
           "',sans-serif;font-size:10pt}\ncaption{font-size:14pt;font-weight:bold;padding:4px}\n"
           "th,td{border:1px solid #888;padding:2px 6px;white-space:nowrap;mso-number-format:'\\@'}\n"
           "th{background:#e8e8e8}\n</style>\n</head>\n<body>\n<table>\n<caption>" + title.toUtf8() +
           "</caption>\n<thead><tr>";
    for (int c = 0; c < table.ColumnCount(); ++c)
        out += "<th>" + TGridExport::HtmlEscape(table.Caption(c)).toUtf8() + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    const int rows = table.RowCount();
    for (int r = 0; r < rows; ++r) {
        out += "<tr>";
        for (int c = 0; c < table.ColumnCount(); ++c)
            out += "<td>" + TGridExport::HtmlEscape(table.Text(r, c)).replace(u'\n', QStringLiteral("<br>")).toUtf8() + "</td>";
        out += "</tr>\n";
        // Rows are written out in chunks of about 1 MiB, as in the page HTML.
        if (out.size() > (1 << 20)) {
            if (file.write(out) != out.size()) {
                file.cancelWriting();
                return failed(QStringLiteral("无法写入文件 %1\r\n%2").arg(fileName, file.errorString()));
            }
            out.clear();
        }
        // Progress is reported every 256 rows: 1000 rows report at 256, 512 and 768, but not at
        // 1000.
        if ((r + 1) % 256 == 0 && !progressed(progress, r + 1, rows)) {
            file.cancelWriting();
            return cancelled();
        }
    }
    out += "</tbody>\n</table>\n</body>\n</html>\n";
    if (file.write(out) != out.size() || !file.commit())
        return failed(QStringLiteral("无法写入文件 %1\r\n%2").arg(fileName, file.errorString()));
    TExportResult r;
    r.ok = true;
    r.rows = rows;
    return r;
}

// The whole document is built in memory as a QTextDocument and written out only at the end, so a
// cancel leaves no file behind.
TExportResult toOdt(TRptDocument &doc, const QString &fileName, const TExportProgress &progress)
{
    TRptTable table(doc);
    QTextDocument text;
    QTextCursor c(&text);
    QTextCharFormat titleFormat;
    titleFormat.setFontPointSize(16);
    titleFormat.setFontWeight(QFont::Bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText(doc.Template().title, titleFormat);
    c.insertBlock(QTextBlockFormat());
    // At least one column is requested so the table is valid; it gets one head row plus one row
    // per report row.
    const int cols = qMax(1, table.ColumnCount());
    QTextTableFormat tf;
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setCellPadding(2);
    tf.setCellSpacing(0);
    tf.setHeaderRowCount(1);
    QTextTable *t = c.insertTable(table.RowCount() + 1, cols, tf);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int col = 0; col < table.ColumnCount(); ++col)
        t->cellAt(0, col).firstCursorPosition().insertText(table.Caption(col), bold);
    for (int r = 0; r < table.RowCount(); ++r) {
        for (int col = 0; col < table.ColumnCount(); ++col)
            t->cellAt(r + 1, col).firstCursorPosition().insertText(table.Text(r, col));
        if ((r + 1) % 256 == 0 && !progressed(progress, r + 1, table.RowCount()))
            return cancelled();
    }
    // The writer closes its device, which a QSaveFile must not be: write to memory first.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // "odf" selects the OpenDocument writer of QTextDocumentWriter.
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&text))
        return failed(QStringLiteral("无法生成文件 %1").arg(fileName));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(QStringLiteral("无法创建文件 %1\r\n%2").arg(fileName, file.errorString()));
    // The buffered document is copied into the save file and goes live only on commit.
    if (file.write(buffer.data()) != buffer.data().size() || !file.commit())
        return failed(QStringLiteral("无法写入文件 %1\r\n%2").arg(fileName, file.errorString()));
    TExportResult r;
    r.ok = true;
    r.rows = table.RowCount();
    return r;
}

} // namespace

// Built once on first call; the first field of each entry is the id that RptExportFile dispatches
// on. "html" and "table" share the html suffix, so a suffix alone can only select the page HTML.
const QList<TRptExportFormat> &RptExportFormats()
{
    static const QList<TRptExportFormat> formats = {
        {QStringLiteral("pdf"), QStringLiteral("PDF文档"), QStringLiteral("pdf"), QStringLiteral("PDF文档 (*.pdf)")},
        {QStringLiteral("xlsx"), QStringLiteral("Excel工作簿"), QStringLiteral("xlsx"), QStringLiteral("Excel工作簿 (*.xlsx)")},
        {QStringLiteral("html"), QStringLiteral("Html网页"), QStringLiteral("html"), QStringLiteral("Html网页 (*.html *.htm)")},
        {QStringLiteral("table"), QStringLiteral("Html表格"), QStringLiteral("html"), QStringLiteral("Html表格 (*.html *.htm)")},
        {QStringLiteral("odt"), QStringLiteral("OpenDocument文本"), QStringLiteral("odt"), QStringLiteral("OpenDocument文本 (*.odt)")},
        {QStringLiteral("png"), QStringLiteral("PNG图片"), QStringLiteral("png"), QStringLiteral("PNG图片 (*.png)")},
        {QStringLiteral("jpg"), QStringLiteral("JPEG图片"), QStringLiteral("jpg"), QStringLiteral("JPEG图片 (*.jpg *.jpeg)")},
    };
    return formats;
}

// Case-insensitive suffix to format id: "Report.JPEG" gives "jpg", "x.htm" gives "html". An empty
// string means no id matches.
QString RptFormatOfFile(const QString &fileName)
{
    QString s = QFileInfo(fileName).suffix().toLower();
    if (s == u"jpeg")
        s = QStringLiteral("jpg");
    if (s == u"htm")
        s = QStringLiteral("html");
    for (const auto &f : RptExportFormats())
        if (f.id == s)
            return s;
    return QString();
}

QString RptTableFormat()
{
    return QStringLiteral("table");
}

// Dispatch by id; an unknown id returns a failure carrying its name.
TExportResult RptExportFile(TRptDocument &doc, const QString &fileName, const QString &format,
                            const TExportProgress &progress)
{
    if (format == RptTableFormat())
        return toHtmlTable(doc, fileName, progress);
    if (format == u"pdf")
        return toPdf(doc, fileName, progress);
    if (format == u"png")
        return toImages(doc, fileName, "PNG", progress);
    if (format == u"jpg")
        return toImages(doc, fileName, "JPEG", progress);
    if (format == u"html")
        return toHtml(doc, fileName, progress);
    if (format == u"odt")
        return toOdt(doc, fileName, progress);
    // xlsx is written from the same row-and-column table as the HTML table and ODT formats.
    if (format == u"xlsx") {
        TRptTable table(doc);
        return TGridExport::ToXlsx(table, fileName, progress);
    }
    return failed(QStringLiteral("不支持的文件格式: %1").arg(format));
}

// first and last are 1-based and inclusive. A non-positive first means page 1, and a last that is
// non-positive or past the end means the last page: with 5 pages, first 0 and last 9 print pages 1
// to 5. Returns false only when the painter cannot start on the printer.
bool RptPrint(TRptDocument &doc, QPrinter &printer, int first, int last)
{
    const int pages = doc.PageCount();
    first = first <= 0 ? 1 : first;
    last = last <= 0 || last > pages ? pages : last;
    // Full-page mode puts the painter's origin at the paper's corner, which is what RenderPage
    // expects.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(doc.PageSizeMm(), QPageSize::Millimeter), QPageLayout::Portrait,
                                      QMarginsF()));
    QPainter p;
    if (!p.begin(&printer))
        return false;
    // Device units per millimetre from the printer's resolution: 600 dpi gives about 23.6.
    const double scale = printer.resolution() / 25.4;
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        doc.RenderPage(i - 1, p, scale);
    }
    p.end();
    return true;
}

// Columns come from text objects sorted by column set and then by x. Captions are the fixed
// page-header texts, each one given to the column it overlaps most. Rows are (page, index)
// references into the first column set's pages, and the document produces their text on demand.
TRptTable::TRptTable(TRptDocument &doc) : m_doc(doc)
{
    const TRptTemplate &tpl = doc.Template();
    // Columns: the data band's texts across the page (or, without one, the first band's),
    // set by set: those of every set first, then the first set's, the second set's ...
    const TRptBand *source = tpl.FindBand(TRptBandType::MasterData);
    // Without a master data band, the first band supplies the columns.
    if (!source && !tpl.bands.empty())
        source = &tpl.bands.front();
    if (source) {
        std::vector<const TRptObject *> texts;
        for (const auto &o : source->objects)
            if (o.type == TRptObjectType::Text)
                texts.push_back(&o);
        // Set 0 sorts first, so objects that print in every set lead, followed by each numbered
        // set left to right; stable sorting keeps template order for equal x.
        std::stable_sort(texts.begin(), texts.end(), [](auto *a, auto *b) {
            return a->columnSet != b->columnSet ? a->columnSet < b->columnSet : a->x < b->x;
        });
        for (auto *o : texts)
            m_cols.push_back({o->columnSet, o->x, o->x + o->w});
    }
    // A template with no text objects still gets one column spanning the page body.
    if (m_cols.empty())
        m_cols.push_back({0, 0, tpl.page.BodyWidth()});
    for (size_t i = 0; i < m_cols.size(); ++i)
        m_captions << QString();
    if (const TRptBand *head = tpl.FindBand(TRptBandType::PageHeader)) {
        for (const auto &o : head->objects) {
            // Texts containing '[' hold expressions, which are data and not captions.
            if (o.type != TRptObjectType::Text || o.text.contains(u'['))
                continue;
            const int c = columnOf(o);
            // When several header texts fall on one column, the first one in template order wins.
            if (c >= 0 && m_captions[c].isEmpty())
                m_captions[c] = o.text;
        }
    }
    // The rows: every set prints the same bands, so the first set's pages give them all.
    const int pages = doc.RowPageCount();
    for (int pg = 0; pg < pages; ++pg) {
        const auto &placed = doc.PageBands(pg);
        for (int i = 0; i < int(placed.size()); ++i) {
            const TRptBandType t = tpl.bands[size_t(placed[size_t(i)].band)].type;
            // Page headers and footers, column footers and the report title are page furniture;
            // every other placed band, data or not, becomes one row.
            if (t == TRptBandType::PageHeader || t == TRptBandType::PageFooter || t == TRptBandType::ColumnFooter ||
                t == TRptBandType::ReportTitle)
                continue;
            m_rows.push_back({pg, i});
        }
    }
}

// The column an object belongs to: the one of its set it overlaps most (an object printed in
// every set may belong to any).
int TRptTable::columnOf(const TRptObject &o) const
{
    // Only a positive overlap counts, so an object that merely touches a column's edge matches
    // nothing and -1 is returned. Example: an object at x 10 and width 20 overlaps a column from 0
    // to 15 by 5 and one from 15 to 40 by 15, so it belongs to the second.
    int best = -1;
    double bestOverlap = 0;
    for (size_t c = 0; c < m_cols.size(); ++c) {
        // Set 0 on either side matches any set; otherwise the sets must be equal.
        if (o.columnSet != 0 && m_cols[c].set != 0 && m_cols[c].set != o.columnSet)
            continue;
        const double overlap = qMin(o.x + o.w, m_cols[c].right) - qMax(o.x, m_cols[c].left);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = int(c);
        }
    }
    return best;
}

QString TRptTable::Text(int row, int col) const
{
    // row must be below RowCount and col below ColumnCount.
    const RowRef &ref = m_rows[size_t(row)];
    const TRptPlaced &at = m_doc.PageBands(ref.page)[size_t(ref.index)];
    const TRptBand &band = m_doc.Template().bands[size_t(at.band)];
    QStringList parts;
    for (const auto &o : band.objects) {
        if (o.type != TRptObjectType::Text)
            continue;
        int c = columnOf(o);
        // Texts that match no column are placed in the first column instead of being lost.
        if (c < 0)
            c = 0;
        // Several texts can fall into one column; their non-empty results are joined with single
        // spaces in template order.
        if (c == col) {
            const QString t = m_doc.ObjectText(o, at, ref.page);
            if (!t.isEmpty())
                parts << t;
        }
    }
    return parts.join(u' ');
}
