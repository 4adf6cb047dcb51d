/*
 * Lays out and paints a report. TRptDocument takes a template and its data (named data sets plus
 * variables), splits the rows into pages the first time pages are needed, then draws any page
 * through a QPainter. Painting works in tenths of a millimetre, while band positions are
 * millimetres. Object text is built by replacing each bracketed expression with its value: a
 * field, a variable, a page number or an aggregate over the rows a placed band covers. Column sets
 * multiply the pages: page p shows row page p mod the row page count and column set p divided by
 * it, plus one.
 */
#include "report/RptEngine.h"

#include "data/Money.h"
#include "data/records/DataSet.h"
#include "data/records/FieldDef.h"
#include "report/RptBarcode.h"

#include <QDate>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTime>
#include <cmath>

namespace {

// Layout works in tenths of a millimetre so that fonts can be given in whole pixels.
constexpr double kUnit = 10.0;

// Font pixels are tenths of a millimetre: 72 points make 25.4 mm, or 254 units. For example, 9 pt
// gives 31.75, rounded to 32, and never less than 1.
int fontPixels(double points)
{
    return qMax(1, int(std::lround(points * 254.0 / 72.0)));
}

QString numberText(double v)
{
    // Whole values below 1e15 print without decimals (12.0 gives "12"); the others print with two
    // ("2.50").
    if (std::fabs(v - std::round(v)) < 1e-9 && std::fabs(v) < 1e15)
        return QString::number(qint64(std::llround(v)));
    return QString::number(v, 'f', 2);
}

int textFlags(const TRptObject &o)
{
    int f = int(o.align);
    // Stretching text also wraps, so bandHeight and drawing measure it the same way.
    if (o.wordWrap || o.stretch)
        f |= Qt::TextWordWrap;
    return f;
}

} // namespace

TDataSet *TRptData::DataSet(const QString &name) const
{
    // Data set names match ignoring case; the first registered match wins.
    for (const auto &s : m_sets)
        if (s.first.compare(name, Qt::CaseInsensitive) == 0)
            return s.second;
    return nullptr;
}

void TRptData::SetVariable(const QString &name, const QString &value)
{
    // The existing value is replaced only for an exact-case name, otherwise a pair is appended.
    // Variable looks names up ignoring case and returns the first match.
    for (auto &v : m_vars) {
        if (v.first == name) {
            v.second = value;
            return;
        }
    }
    m_vars.append({name, value});
}

bool TRptData::Variable(const QString &name, QString *value) const
{
    for (const auto &v : m_vars) {
        if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
            *value = v.second;
            return true;
        }
    }
    return false;
}

TRptDocument::TRptDocument(TRptTemplate tpl, TRptData data) : m_tpl(std::move(tpl)), m_data(std::move(data))
{
    // Bands are sorted so the first MasterData band found becomes the master, whose rows define
    // pages and group changes. m_sets is raised to the highest column set any object names.
    m_tpl.SortBands();
    for (size_t i = 0; i < m_tpl.bands.size(); ++i) {
        if (m_tpl.bands[i].type == TRptBandType::MasterData && m_master < 0)
            m_master = int(i);
        for (const TRptObject &o : m_tpl.bands[i].objects)
            m_sets = qMax(m_sets, o.columnSet);
    }
}

TRptDocument::~TRptDocument() = default;

QString TRptDocument::DefaultFontFamily()
{
    return QStringLiteral("WenQuanYi Zen Hei");
}

namespace {

// Whether a family has a face of its own at bold weight (asked once per family).
bool hasRealBold(const QString &family)
{
    // Results are cached per family, so the font database is queried once per family.
    static QHash<QString, bool> known;
    auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    bool bold = false;
    for (const QString &style : QFontDatabase::styles(family))
        bold = bold || QFontDatabase::weight(family, style) >= QFont::DemiBold;
    known.insert(family, bold);
    return bold;
}

} // namespace

QFont TRptDocument::ObjectFont(const TRptObject &o)
{
    const QString family = o.fontFamily.isEmpty() ? DefaultFontFamily() : o.fontFamily;
    QFont f(family);
    f.setPixelSize(fontPixels(o.fontSize));
    // Bold is only asked for when the family has a real bold face, so a family without one prints
    // at regular weight.
    f.setBold(o.bold && hasRealBold(family));
    f.setItalic(o.italic);
    f.setUnderline(o.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont TRptDocument::FittingFont(const TRptObject &o, const QString &text, double width, double height)
{
    QFont f = ObjectFont(o);
    if (text.isEmpty())
        return f;
    // The flags match drawing, so the measured wrap equals the printed one.
    const int flags = textFlags(o);
    auto fits = [&](const QFont &font) {
        const QRectF need = QFontMetricsF(font).boundingRect(QRectF(0, 0, qMax(1.0, width), 1e7), flags, text);
        return need.width() <= width + 0.01 && need.height() <= height + 0.01;
    };
    if (fits(f))
        return f;
    // First the size the measured overflow asks for, then smaller steps until it fits.
    const QFontMetricsF fm(f);
    const QRectF need = fm.boundingRect(QRectF(0, 0, qMax(1.0, width), 1e7), flags, text);
    // k first follows the measured overflow. For wrapped text, shrinking also fits more words per
    // line, so the height ratio is square-rooted: needing 4 times the height gives k = 0.5, not
    // 0.25.
    double k = 1;
    if (need.width() > width)
        k = qMin(k, width / need.width());
    if (need.height() > height)
        k = qMin(k, (o.wordWrap || o.stretch) ? std::sqrt(height / need.height()) : height / need.height());
    int px = qMax(1, int(std::floor(f.pixelSize() * k)));
    f.setPixelSize(px);
    // Then 10 % steps down until the text fits, stopping at 1 pixel.
    while (px > 1 && !fits(f))
        f.setPixelSize(px = qMax(1, int(px * 0.9)));
    return f;
}

// Bands other than master data read the first master band's set, so their fields and aggregates
// follow its rows.
TDataSet *TRptDocument::bandSet(int band) const
{
    const TRptBand &b = m_tpl.bands[size_t(band)];
    if (b.type == TRptBandType::MasterData)
        return m_data.DataSet(b.dataSet);
    return m_master >= 0 ? m_data.DataSet(m_tpl.bands[size_t(m_master)].dataSet) : nullptr;
}

int TRptDocument::PageCount()
{
    layout();
    // Each row page is printed once for every column set.
    return int(m_pages.size()) * m_sets;
}

int TRptDocument::RowPageCount()
{
    layout();
    return int(m_pages.size());
}

const std::vector<TRptPlaced> &TRptDocument::PageBands(int page)
{
    layout();
    // PageCount also triggers layout. The modulo turns a page number within any column set back
    // into its row page.
    if (page < 0 || page >= PageCount())
        throw std::out_of_range("report page");
    return m_pages[size_t(page) % m_pages.size()];
}

int TRptDocument::PageColumnSet(int page)
{
    layout();
    return page / int(m_pages.size()) + 1;
}

bool TRptDocument::Shows(const TRptObject &o, int page)
{
    // Set 0 prints everywhere, and a report with one set shows every object.
    return o.columnSet == 0 || m_sets == 1 || o.columnSet == PageColumnSet(page);
}

// Only text objects that stretch, or wrap inside a stretching band, can grow a band. Each one is
// measured at its width minus 0.5 mm padding per side. For example, an object at y 2 needing 90
// units of text reaches 2 + (90 + 10) / 10 = 12 mm.
double TRptDocument::bandHeight(int band, const TRptPlaced &at)
{
    const TRptBand &b = m_tpl.bands[size_t(band)];
    double h = b.height;
    bool any = b.stretch;
    for (const auto &o : b.objects)
        any = any || (o.type == TRptObjectType::Text && o.stretch);
    if (!any)
        return h;
    for (const auto &o : b.objects) {
        if (o.type != TRptObjectType::Text || !(o.stretch || b.stretch) || !(o.stretch || o.wordWrap))
            continue;
        // The text is evaluated as page 0, because a band's page is not known while it is being
        // measured.
        const QString text = ObjectText(o, at, 0);
        if (text.isEmpty())
            continue;
        const QFontMetricsF fm(ObjectFont(o));
        const double pad = 2 * 0.5 * kUnit;
        const QRectF r = fm.boundingRect(QRectF(0, 0, qMax(1.0, o.w * kUnit - pad), 1e7), textFlags(o), text);
        h = qMax(h, o.y + (r.height() + pad) / kUnit);
    }
    return h;
}

// Runs only once per document. Each placed band records its index, y, height, current row and the
// first..last rows its aggregates cover.
void TRptDocument::layout()
{
    if (m_laidOut)
        return;
    m_laidOut = true;
    m_pages.clear();
    const TRptPage &pg = m_tpl.page;
    auto bandsOf = [&](TRptBandType t) {
        std::vector<int> out;
        for (size_t i = 0; i < m_tpl.bands.size(); ++i)
            if (m_tpl.bands[i].type == t)
                out.push_back(int(i));
        return out;
    };
    const std::vector<int> titles = bandsOf(TRptBandType::ReportTitle);
    const std::vector<int> headers = bandsOf(TRptBandType::PageHeader);
    const std::vector<int> footers = bandsOf(TRptBandType::PageFooter);
    const std::vector<int> colFooters = bandsOf(TRptBandType::ColumnFooter);
    const std::vector<int> masters = bandsOf(TRptBandType::MasterData);
    const std::vector<int> groupHeads = bandsOf(TRptBandType::GroupHeader);
    std::vector<int> groupFoots = bandsOf(TRptBandType::GroupFooter);
    std::reverse(groupFoots.begin(), groupFoots.end());   // innermost group's footer first in the template
    const std::vector<int> summaries = bandsOf(TRptBandType::Summary);

    // rowCount counts the master's rows only; these rows decide the page ranges and summary
    // aggregates.
    TDataSet *master = m_master >= 0 ? bandSet(m_master) : nullptr;
    const int rowCount = master && master->Active() ? master->RecordCount() : 0;

    double footerH = 0;
    for (int b : footers)
        footerH += m_tpl.bands[size_t(b)].height;
    double colFooterH = 0;
    for (int b : colFooters)
        colFooterH += m_tpl.bands[size_t(b)].height;
    // Footers are pinned so their bottom meets the bottom margin; masterless pages still get them.
    const double paperBottom = pg.height - pg.bottom;

    std::vector<TRptPlaced> *page = nullptr;
    double y = 0;
    int pageFirst = 0, pageLast = -1;     // rows of the master band on this page
    bool pageHasContent = false;

    auto put = [&](int band, TRptPlaced at, double h) {
        at.band = band;
        at.y = y;
        at.h = h;
        page->push_back(at);
        y += h;
    };
    // Column footers follow the last band directly, then page footers jump to the paper bottom.
    // Their row is the page's last master row, or 0 when no master row reached the page but rows
    // exist.
    auto closePage = [&]() {
        TRptPlaced at;
        at.first = pageFirst;
        at.last = pageLast;
        at.row = pageLast >= 0 ? pageLast : (rowCount > 0 ? 0 : -1);
        for (int b : colFooters)
            put(b, at, bandHeight(b, at));
        y = paperBottom - footerH;
        for (int b : footers)
            put(b, at, m_tpl.bands[size_t(b)].height);
    };
    auto openPage = [&]() {
        if (page)
            closePage();
        m_pages.emplace_back();
        page = &m_pages.back();
        y = pg.top;
        // Rows continue from the previous page's last master row; for example, after rows 0..39
        // the next page starts at 40.
        pageFirst = pageLast + 1;
        pageHasContent = false;
        TRptPlaced at;
        at.first = 0;
        at.last = rowCount - 1;
        // The report title prints on the first page only, and its aggregates cover every row. Page
        // headers cover rows from the page's first row to the end of the set.
        at.row = pageFirst < rowCount ? pageFirst : -1;
        if (m_pages.size() == 1) {
            for (int b : titles)
                put(b, at, bandHeight(b, at));
        }
        at.first = pageFirst;
        for (int b : headers)
            put(b, at, bandHeight(b, at));
    };
    // Places a band, first starting a new page when it does not fit (a band taller than a
    // whole page is clipped on a page of its own rather than looping).
    auto place = [&](int band, const TRptPlaced &at) {
        const double h = bandHeight(band, at);
        // The room ends above both page and column footers. An empty page accepts any band, so an
        // oversized band is clipped instead of opening pages forever.
        if (y + h > paperBottom - footerH - colFooterH + 1e-6 && pageHasContent)
            openPage();
        put(band, at, h);
        pageHasContent = true;
    };

    openPage();

    // Group values per level for the first master band.
    std::vector<QString> current(groupHeads.size());
    std::vector<int> groupStart(groupHeads.size(), 0);
    // A group's value is its header's condition evaluated at a row of the master band.
    auto groupValue = [&](size_t level, int row) {
        TRptPlaced at;
        at.row = row;
        at.band = m_master;
        return Evaluate(m_tpl.bands[size_t(groupHeads[level])].condition, at, 0);
    };
    auto closeGroups = [&](size_t fromLevel, int lastRow) {
        // Footers close the innermost group first.
        for (size_t lv = groupHeads.size(); lv-- > fromLevel;) {
            if (lv < groupFoots.size()) {
                TRptPlaced at;
                at.row = lastRow;
                at.first = groupStart[lv];
                at.last = lastRow;
                place(groupFoots[lv], at);
            }
        }
    };

    for (int mb : masters) {
        TDataSet *set = bandSet(mb);
        const int n = set && set->Active() ? set->RecordCount() : 0;
        // Group bands apply only to the master band; other master data bands print their rows
        // ungrouped.
        const bool grouped = mb == m_master && !groupHeads.empty();
        for (int r = 0; r < n; ++r) {
            if (grouped) {
                size_t changed = groupHeads.size();
                for (size_t lv = 0; lv < groupHeads.size(); ++lv) {
                    const QString v = groupValue(lv, r);
                    // changed is the outermost level whose value differs; every level inside it
                    // restarts too. The first row opens all levels.
                    if (r == 0 || v != current[lv]) {
                        changed = lv;
                        break;
                    }
                }
                if (changed < groupHeads.size()) {
                    if (r > 0)
                        closeGroups(changed, r - 1);
                    for (size_t lv = changed; lv < groupHeads.size(); ++lv) {
                        current[lv] = groupValue(lv, r);
                        groupStart[lv] = r;
                        const TRptBand &gh = m_tpl.bands[size_t(groupHeads[lv])];
                        // A page break before a group is skipped on an empty page and at the first
                        // row, so it never leaves a blank page.
                        if (gh.pageBreak && pageHasContent && r > 0)
                            openPage();
                        TRptPlaced at;
                        at.row = r;
                        at.first = r;
                        at.last = r;
                        // The header's sums cover its group: find where the group ends.
                        int end = r;
                        // The scan goes forward while this level and all outer levels keep their
                        // values. For example, a group starting at row 3 whose value changes at
                        // row 8 gives the header rows 3..7.
                        while (end + 1 < n) {
                            bool same = true;
                            for (size_t k = 0; k <= lv && same; ++k)
                                same = groupValue(k, end + 1) == current[k];
                            if (!same)
                                break;
                            ++end;
                        }
                        at.last = end;
                        place(groupHeads[lv], at);
                    }
                }
            }
            TRptPlaced at;
            at.row = r;
            at.first = r;
            at.last = r;
            // line is the 1-based row number that [Line] prints.
            at.line = r + 1;
            place(mb, at);
            // Only master rows move the page range, so other master bands do not shift pageFirst.
            if (mb == m_master)
                pageLast = r;
        }
        if (grouped && n > 0)
            closeGroups(0, n - 1);
    }
    for (int b : summaries) {
        TRptPlaced at;
        at.first = 0;
        at.last = rowCount - 1;
        // Summaries cover every master row; with no rows their row is -1.
        at.row = rowCount > 0 ? rowCount - 1 : -1;
        place(b, at);
    }
    closePage();
}

bool TRptDocument::splitField(const QString &expr, QString *set, QString *field) const
{
    // The split is at the first dot, and the quotes around a field name are removed. For example,
    // d0."A.B" gives set d0 and field A.B. A leading dot or an empty part fails.
    const qsizetype dot = expr.indexOf(u'.');
    if (dot <= 0)
        return false;
    *set = expr.left(dot).trimmed();
    QString f = expr.mid(dot + 1).trimmed();
    if (f.size() >= 2 && f.startsWith(u'"') && f.endsWith(u'"'))
        f = f.mid(1, f.size() - 2);
    *field = f;
    return !set->isEmpty() && !field->isEmpty();
}

QString TRptDocument::fieldText(TDataSet *set, const QString &field, int row)
{
    TField *f = set->FindField(field);
    if (!f)
        return QString();
    // Rows outside the set print empty instead of reading past its end.
    if (row < 0 || row >= set->RecordCount())
        return QString();
    return f->FormattedText(set->CellValue(row, f->Index()));
}

QString TRptDocument::aggregate(const QString &fn, const QString &arg, const TRptPlaced &at)
{
    // The count is the placed band's row range, for example first 3 and last 7 give 5. An inverted
    // range counts 0.
    const int count = at.last >= at.first ? at.last - at.first + 1 : 0;
    if (fn == u"COUNT")
        return QString::number(count);
    QString setName, fieldName;
    if (!splitField(arg, &setName, &fieldName))
        return QString();
    TDataSet *set = m_data.DataSet(setName);
    TField *f = set ? set->FindField(fieldName) : nullptr;
    // A missing field or an empty range prints 0 for SUM and nothing for the others.
    if (!f || count == 0)
        return fn == u"SUM" ? QStringLiteral("0") : QString();
    // A sum of covered values would tell what they hide.
    if (f->Masked())
        return FieldMask::Cover(f->Mask(), QStringLiteral("0"));
    double sum = 0, lo = 0, hi = 0;
    int n = 0;
    // Null and non-numeric values are skipped, and so are rows beyond the set's end. n counts only
    // the values used.
    for (int r = at.first; r <= at.last && r < set->RecordCount(); ++r) {
        const QVariant v = set->CellValue(r, f->Index());
        if (v.isNull())
            continue;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            continue;
        sum += d;
        lo = n == 0 ? d : qMin(lo, d);
        hi = n == 0 ? d : qMax(hi, d);
        ++n;
    }
    // Money sums print as the money cells above them do ("#,##0.00").
    const auto text = [f](double v) { return f->IsMoney() ? MoneyText(v, f->MoneyDecimals()) : numberText(v); };
    if (fn == u"SUM")
        return text(sum);
    // AVG, MIN and MAX with no numeric values print nothing.
    if (n == 0)
        return QString();
    if (fn == u"AVG")
        return text(sum / n);
    return text(fn == u"MIN" ? lo : hi);
}

QString TRptDocument::Evaluate(const QString &exprIn, const TRptPlaced &at, int page)
{
    const QString expr = exprIn.trimmed();
    const qsizetype paren = expr.indexOf(u'(');
    // Only a name before '(' with a closing ')' at the end is taken as a call, and only the five
    // aggregate names are recognised.
    if (paren > 0 && expr.endsWith(u')')) {
        const QString fn = expr.left(paren).trimmed().toUpper();
        if (fn == u"SUM" || fn == u"COUNT" || fn == u"AVG" || fn == u"MIN" || fn == u"MAX")
            return aggregate(fn, expr.mid(paren + 1, expr.size() - paren - 2).trimmed(), at);
    }
    if (expr.compare(u"Page", Qt::CaseInsensitive) == 0)
        return QString::number(page + 1);
    if (expr.compare(u"TotalPages", Qt::CaseInsensitive) == 0)
        return QString::number(PageCount());
    if (expr.compare(u"Date", Qt::CaseInsensitive) == 0)
        return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (expr.compare(u"Time", Qt::CaseInsensitive) == 0)
        return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    if (expr.compare(u"Line", Qt::CaseInsensitive) == 0)
        return QString::number(at.line);
    if (expr.compare(u"Title", Qt::CaseInsensitive) == 0)
        return m_tpl.title;
    QString value;
    QString setName, fieldName;
    if (splitField(expr, &setName, &fieldName)) {
        // The set name "u" reads variables; an unknown variable prints its own name.
        if (setName.compare(u"u", Qt::CaseInsensitive) == 0)   // the variables' data set
            return m_data.Variable(fieldName, &value) ? value : fieldName;
        TDataSet *set = m_data.DataSet(setName);
        if (set && set->Active()) {
            // The band's own set uses the placed row. Any other set uses its current row, never
            // below 0.
            const bool isBandSet = at.band >= 0 && size_t(at.band) < m_tpl.bands.size() && bandSet(at.band) == set;
            const int row = isBandSet ? at.row : qMax(0, set->CurrentRow());
            return fieldText(set, fieldName, row);
        }
        // An inactive set prints empty; an unknown set name falls through to variables.
        if (set)
            return QString();
    }
    if (m_data.Variable(expr, &value))
        return value;
    // An unresolved expression stays in the text in its brackets, exactly as written.
    return QLatin1Char('[') + exprIn + QLatin1Char(']');
}

QString TRptDocument::ObjectText(const TRptObject &o, const TRptPlaced &at, int page)
{
    const QString &t = o.text;
    if (!t.contains(u'['))
        return t;
    QString out;
    out.reserve(t.size() + 16);
    qsizetype i = 0;
    while (i < t.size()) {
        const qsizetype open = t.indexOf(u'[', i);
        if (open < 0) {
            out += QStringView(t).mid(i);
            break;
        }
        out += QStringView(t).mid(i, open - i);
        // RptExpressionEnd gives the bracket closing this expression. Without one, the rest of the
        // text is copied literally.
        const qsizetype j = RptExpressionEnd(t, open);
        if (j < 0) {
            out += QStringView(t).mid(open);
            break;
        }
        out += Evaluate(t.mid(open + 1, j - open - 1), at, page);
        i = j + 1;
    }
    return out;
}

QImage TRptDocument::pictureOf(const TRptObject &o, const TRptPlaced &at)
{
    if (!o.field.isEmpty()) {
        QString setName, fieldName;
        if (splitField(o.field, &setName, &fieldName)) {
            TDataSet *set = m_data.DataSet(setName);
            TField *f = set && set->Active() ? set->FindField(fieldName) : nullptr;
            if (f) {
                // A picture in the band's own set uses the placed row; any other set uses its
                // current row.
                const int row = bandSet(at.band) == set ? at.row : qMax(0, set->CurrentRow());
                if (row >= 0 && row < set->RecordCount()) {
                    const QByteArray bytes = set->CellValue(row, f->Index()).toByteArray();
                    QImage img;
                    if (!bytes.isEmpty() && img.loadFromData(bytes))
                        return img;
                }
            }
        }
    }
    if (!o.file.isEmpty()) {
        auto it = m_fileImages.find(o.file);
        // File images are cached per path, including ones that fail to load, so each file is read
        // once per document.
        if (it == m_fileImages.end())
            it = m_fileImages.insert(o.file, QImage(o.file));
        return *it;
    }
    return QImage();
}

void TRptDocument::DrawObject(QPainter &p, const TRptObject &o, const QRectF &r, const TRptPlaced &at, int page)
{
    // Line widths are millimetres, so they are scaled to painter units.
    QPen pen(o.color, qMax(0.0, o.lineWidth * kUnit));
    pen.setCapStyle(Qt::FlatCap);
    switch (o.type) {
    case TRptObjectType::Text: {
        if (o.fill.isValid())
            p.fillRect(r, o.fill);
        const QString text = ObjectText(o, at, page);
        if (!text.isEmpty()) {
            // 0.5 mm of padding per side, the same as bandHeight subtracts.
            const double pad = 0.5 * kUnit;
            const QRectF box = r.adjusted(pad, 0, -pad, 0);
            p.setFont(FittingFont(o, text, box.width(), box.height()));
            p.setPen(o.color);
            p.drawText(box, textFlags(o), text);
        }
        break;
    }
    case TRptObjectType::Picture: {
        const QImage img = pictureOf(o, at);
        if (!img.isNull()) {
            QRectF target = r;
            if (o.keepAspect) {
                QSizeF s = img.size();
                s.scale(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
            }
            p.drawImage(target, img);
        }
        break;
    }
    case TRptObjectType::Line:
        p.setPen(pen);
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case TRptObjectType::Rect:
        p.setPen(o.lineWidth > 0 ? pen : QPen(Qt::NoPen));
        p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
        break;
    case TRptObjectType::Barcode:
        RptDrawBarcode(p, r, o.symbology, ObjectText(o, at, page), o.showText, o.color);
        break;
    }
    // Border letters l, t, r and b each draw one side. Lines and rectangles use their own pen for
    // outlines instead.
    if (!o.borders.isEmpty() && o.type != TRptObjectType::Line && o.type != TRptObjectType::Rect) {
        p.setPen(pen);
        if (o.borders.contains(u'l')) p.drawLine(r.topLeft(), r.bottomLeft());
        if (o.borders.contains(u't')) p.drawLine(r.topLeft(), r.topRight());
        if (o.borders.contains(u'r')) p.drawLine(r.topRight(), r.bottomRight());
        if (o.borders.contains(u'b')) p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

void TRptDocument::RenderPage(int page, QPainter &p, double scale)
{
    if (page < 0 || page >= PageCount())
        return;
    p.save();
    // Painter units are tenths of a millimetre; scale is device units per millimetre.
    p.scale(scale / kUnit, scale / kUnit);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double left = m_tpl.page.left;
    for (const TRptPlaced &at : PageBands(page)) {
        const TRptBand &b = m_tpl.bands[size_t(at.band)];
        const QRectF clip(0, at.y * kUnit, m_tpl.page.width * kUnit, at.h * kUnit + 0.5);
        p.save();
        // The clip reaches 1 mm above and below the band, so borders lying on the band edges are
        // not cut off.
        p.setClipRect(clip.adjusted(0, -kUnit, 0, kUnit));
        for (const TRptObject &o : b.objects) {
            if (!Shows(o, page))
                continue;
            double h = o.h;
            // Objects that reach the band's bottom follow it when the band stretches, so
            // the borders of a table row stay closed.
            if (at.h > b.height && std::fabs(o.y + o.h - b.height) < 0.01 && o.type != TRptObjectType::Line)
                h = at.h - o.y;
            // x is offset by the left margin; y already includes the top margin through the band's
            // placed position.
            const QRectF r((left + o.x) * kUnit, (at.y + o.y) * kUnit, o.w * kUnit, h * kUnit);
            DrawObject(p, o, r, at, page);
        }
        p.restore();
    }
    p.restore();
}

QImage TRptDocument::PageImage(int page, double dpi)
{
    // Pixels per millimetre; for example, a 210 mm wide page at 150 dpi gives 1240 px.
    const double scale = dpi / 25.4;
    QImage img(qMax(1, int(std::lround(m_tpl.page.width * scale))), qMax(1, int(std::lround(m_tpl.page.height * scale))),
               QImage::Format_RGB32);
    // The resolution is stored in dots per metre (dpi / 0.0254).
    img.setDotsPerMeterX(int(dpi / 0.0254));
    img.setDotsPerMeterY(int(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    RenderPage(page, p, scale);
    return img;
}
