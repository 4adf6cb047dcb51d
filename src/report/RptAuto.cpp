/*
 * Builds the automatic table template for a data set. Columns come from the options or the set's
 * visible fields and are widened to their measured contents. The page is portrait or landscape; a
 * table still too wide is scaled down to at most 70 % and then split into column sets. The result
 * has a page header with title, company and captions, one master data band with a field expression
 * per column, a summary with the row count (or a no-data note) and a page footer with date and
 * pages. All widths are millimetres.
 */
#include "report/RptAuto.h"

#include "data/records/DataSet.h"
#include "data/records/FieldDef.h"
#include "report/RptEngine.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

constexpr double kFontSize = 9;          // points, before scaling
constexpr double kMinScale = 0.7;        // smaller is no longer readable on paper
constexpr double kMaxWidth = 90;         // mm: a wider column wraps its texts
constexpr double kPad = 1.4;             // mm: the cell's padding and a little air
constexpr int kMeasuredRows = 5000;      // beyond these rows a wider text shrinks to fit

// Working state of one printed column between measuring, scaling and placing.
struct Column {
    TField *field = nullptr;
    QString caption;
    double width = 0;                    // mm at 100 %
    bool wrap = false;
    bool repeated = false;               // printed in every column set
    int set = 0;                         // 1-based column set (0: every set)
};

// Fields that say whose row it is: kept at the left of every column set.
bool identifies(const TField *f)
{
    static const QStringList names{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("EmpCode"),
                                   QStringLiteral("EmpName")};
    // Compared with the field's name, not its caption, ignoring case.
    return names.contains(f->FieldName(), Qt::CaseInsensitive);
}

QList<Column> columnsOf(const TDataSet *set, const TRptAutoOptions &options)
{
    QList<Column> out;
    if (!set)
        return out;
    // Screen pixels become millimetres by 25.4 / 96, so a 96-pixel width is 25.4 mm. Requested
    // fields missing from the set are skipped, and a width of 0 falls back to the field's display
    // width.
    if (options.columns.isEmpty()) {
        for (TField *f : set->VisibleFields())
            out.append({f, f->DisplayName(), f->DisplayWidth() * 25.4 / 96.0});
        return out;
    }
    for (const TRptAutoColumn &c : options.columns) {
        TField *f = set->FindField(c.field);
        if (!f)
            continue;
        out.append({f, c.caption.isEmpty() ? f->DisplayName() : c.caption,
                    (c.width > 0 ? c.width : f->DisplayWidth()) * 25.4 / 96.0});
    }
    return out;
}

// Widens each column to its widest value and its caption (in the report's font at 100 %).
void measure(const TDataSet *set, QList<Column> &cols)
{
    // The probe only carries the font size, so measuring uses the same font choice as printing;
    // its bold copy measures the captions.
    TRptObject probe = RptText(0, 0, 10, 6, QString(), kFontSize);
    const QFontMetricsF fm(TRptDocument::ObjectFont(probe));
    probe.bold = true;
    const QFontMetricsF head(TRptDocument::ObjectFont(probe));
    // A null or inactive set measures captions only. Rows past kMeasuredRows are not read; the
    // engine's font fitting shrinks their wider values when printed.
    const int rows = set && set->Active() ? qMin(set->RecordCount(), kMeasuredRows) : 0;
    for (Column &c : cols) {
        double widest = 0;
        for (int r = 0; r < rows; ++r) {
            const QString text = c.field->FormattedText(set->CellValue(r, c.field->Index()));
            if (!text.isEmpty())
                widest = qMax(widest, fm.boundingRect(QRectF(0, 0, 1e7, 1e7), 0, text).width());
        }
        // A caption may take two lines of the header.
        const double caption = head.horizontalAdvance(c.caption);
        // A caption wider than 250 units is allowed two header lines: half its width plus one wide
        // character. For example, a 300-unit caption needs 150 units plus one character.
        const double need = qMax(widest, caption > 250 ? caption / 2 + head.horizontalAdvance(QStringLiteral("国")) : caption);
        // Font pixels are tenths of a millimetre, so dividing by 10 gives mm. For example, 300
        // units become 30 + 1.4 = 31.4 mm. A column never gets narrower than its given width or 8
        // mm.
        c.width = qMax(c.width, need / 10.0 + kPad);
        c.width = qMax(c.width, 8.0);
        if (c.width > kMaxWidth) {
            c.width = kMaxWidth;
            c.wrap = true;
        }
    }
}

} // namespace

TRptTemplate RptAutoTemplate(const TDataSet *set, const QString &title, const TRptAutoOptions &options,
                             const QString &dataSetName)
{
    TRptTemplate t;
    t.title = title;
    t.page.top = t.page.bottom = 8;
    QList<Column> cols = columnsOf(set, options);
    measure(set, cols);
    double total = 0;
    for (const Column &c : cols)
        total += c.width;

    // Paper: portrait when the table fits, else landscape, scaled down, then column sets.
    if (options.landscape || total > t.page.BodyWidth())
        t.page.SetLandscape(true);
    double body = t.page.BodyWidth();
    // Scaling only shrinks, and never below kMinScale. For example, 400 mm of columns on a 270 mm
    // body gives 0.675, which is raised to 0.7; the resulting 280 mm still needs column sets.
    double k = total > body ? qMax(kMinScale, body / total) : 1.0;
    for (Column &c : cols)
        c.width *= k;
    total *= k;
    int sets = 1;
    if (total > body + 1e-6) {
        // The leading identifying columns repeat; the others fill sets one after the other.
        double keyWidth = 0;
        // At most three leading identifying columns count, stopping at the first that is not one.
        // If they would take over 40 % of the body, nothing repeats.
        for (int i = 0; i < cols.size() && i < 3 && identifies(cols[i].field); ++i)
            keyWidth += cols[i].width;
        if (keyWidth > body * 0.4)
            keyWidth = 0;
        int lead = 0;
        if (keyWidth > 0) {
            while (lead < cols.size() && lead < 3 && identifies(cols[lead].field)) {
                cols[lead].repeated = true;
                ++lead;
            }
        }
        double used = keyWidth;
        for (int i = lead; i < cols.size(); ++i) {
            // A new set starts only once the current one holds a non-key column. A column wider
            // than the room left therefore gets a set of its own instead of opening sets forever.
            if (used + cols[i].width > body + 1e-6 && used > keyWidth) {
                ++sets;
                used = keyWidth;
            }
            cols[i].set = sets;
            used += cols[i].width;
        }
        // When everything fitted one set after all, set 0 prints each column on every page.
        if (sets == 1)
            for (Column &c : cols)
                c.set = 0;
    }
    // The font shrinks with the columns, so text keeps its measured proportion to its cell.
    const double fontSize = kFontSize * k;

    // Heights: the title block and the column captions on every page, the rows below.
    const double titleH = 9, companyH = 6, captionH = 8, footH = 6;
    // The font's line height in tenths of a mm becomes mm, plus 1.2 mm of air. With rowsPerPage,
    // the body height left after the header and footer blocks and 1 mm slack is shared evenly
    // instead.
    double rowH = std::ceil(QFontMetricsF(TRptDocument::ObjectFont(RptText(0, 0, 10, 6, QString(), fontSize))).height()) / 10.0 + 1.2;
    if (options.rowsPerPage > 0)
        rowH = (t.page.BodyHeight() - titleH - companyH - captionH - footH - 1) / options.rowsPerPage;

    // Without columns the header holds only the title and the company lines.
    TRptBand head = RptBand(TRptBandType::PageHeader, titleH + companyH + (cols.isEmpty() ? 0 : captionH));
    TRptObject caption = RptText(0, 0, body, titleH, QStringLiteral("[Title]"), 15, Qt::AlignCenter);
    caption.bold = true;
    head.objects.push_back(caption);
    head.objects.push_back(RptText(0, titleH, body, companyH, QStringLiteral("[u_Company]"), 10, Qt::AlignCenter));

    if (cols.isEmpty()) {
        t.bands.push_back(head);
        TRptBand none = RptBand(TRptBandType::Summary, 10);
        none.objects.push_back(RptText(0, 2, body, 6, QStringLiteral("没有可打印的数据."), 10, Qt::AlignCenter));
        t.bands.push_back(none);
    } else {
        TRptBand data = RptBand(TRptBandType::MasterData, rowH);
        data.dataSet = dataSetName;
        // A single set is centred; column sets start at the left like spreadsheet pages.
        const double x0 = sets == 1 && total < body ? (body - total) / 2 : 0;
        double keyRight = x0;
        for (const Column &c : cols)
            if (c.repeated)
                keyRight += c.width;
        double x = x0;
        int currentSet = -1;
        bool anyWrap = false;
        for (const Column &c : cols) {
            if (!c.repeated && c.set != currentSet) {
                currentSet = c.set;
                // Each new set restarts right after the repeated key columns. The key columns
                // advance x from x0 and share keyRight's span, so they sit at the left of every
                // set.
                x = c.set > 0 ? keyRight : x;
            }
            TRptObject cap = RptText(x, titleH + companyH, c.width, captionH, c.caption, fontSize, Qt::AlignCenter);
            cap.bold = true;
            cap.borders = QStringLiteral("ltrb");
            cap.fill = QColor(0xe8, 0xe8, 0xe8);
            cap.wordWrap = true;
            cap.columnSet = c.set;
            head.objects.push_back(cap);
            const Qt::Alignment align = (c.field->RightAligned() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            // The field name is quoted; the engine removes the quotes after the first dot, so
            // names containing dots still resolve.
            TRptObject v = RptText(x, 0, c.width, rowH, QStringLiteral("[%1.\"%2\"]").arg(dataSetName, c.field->FieldName()),
                                   fontSize, align);
            v.borders = QStringLiteral("ltrb");
            v.wordWrap = c.wrap;
            // Rows grow with wrapped text only when row height is free; with a fixed rowsPerPage
            // the text wraps inside the fixed height.
            v.stretch = c.wrap && options.rowsPerPage <= 0;
            anyWrap = anyWrap || v.stretch;
            v.columnSet = c.set;
            data.objects.push_back(v);
            x += c.width;
        }
        data.stretch = anyWrap;
        t.bands.push_back(head);
        t.bands.push_back(data);
        TRptBand sum = RptBand(TRptBandType::Summary, 7);
        // The count starts where the table starts, also when the table is centred.
        sum.objects.push_back(RptText(x0, 1, body - x0, 6, QStringLiteral("共 [COUNT()] 条记录"), 9));
        t.bands.push_back(sum);
    }
    TRptBand foot = RptBand(TRptBandType::PageFooter, footH);
    foot.objects.push_back(RptText(0, 1, body / 2, 5, QStringLiteral("打印日期: [Date]"), 8));
    foot.objects.push_back(RptText(body / 2, 1, body / 2, 5, QStringLiteral("第 [Page] 页 / 共 [TotalPages] 页"), 8,
                                   Qt::AlignRight | Qt::AlignVCenter));
    t.bands.push_back(foot);
    // Bands are sorted into the template's band order before returning.
    t.SortBands();
    return t;
}
