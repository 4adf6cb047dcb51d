/*
 * Converts report templates to and from their XML text and supplies the name tables and small
 * builders used with them. ToXml walks the bands and their objects in stored order and writes, for
 * each object, only the attributes that belong to its type. FromXml first checks the root with
 * LooksLikeTemplate, then reads every element in one flat loop and keeps a pointer to the band
 * opened last, so each object element lands in that band. Every numeric attribute passes through
 * number, which fills in defaults and throws ERptError on bad values, so a load either returns a
 * whole template or throws.
 */
#include "report/RptTemplate.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {

// All eight band types are listed; the name lookups below scan this table in order and return an
// empty string for a type they do not find.
struct BandName { TRptBandType type; const char *name; const char *caption; };
const BandName kBands[] = {
    {TRptBandType::ReportTitle, "ReportTitle", "报表标题"},
    {TRptBandType::PageHeader, "PageHeader", "页眉"},
    {TRptBandType::GroupHeader, "GroupHeader", "分组页眉"},
    {TRptBandType::MasterData, "MasterData", "主数据"},
    {TRptBandType::GroupFooter, "GroupFooter", "分组页脚"},
    {TRptBandType::ColumnFooter, "ColumnFooter", "栏脚"},
    {TRptBandType::PageFooter, "PageFooter", "页脚"},
    {TRptBandType::Summary, "Summary", "报表合计"},
};

// ToXml writes "text" for a type missing from this table, and FromXml rejects any object element
// whose name is not listed here.
struct ObjName { TRptObjectType type; const char *name; };
const ObjName kObjects[] = {
    {TRptObjectType::Text, "text"}, {TRptObjectType::Picture, "picture"}, {TRptObjectType::Line, "line"},
    {TRptObjectType::Rect, "rect"}, {TRptObjectType::Barcode, "barcode"},
};

// Six significant digits: 0.2 is written as "0.2" and 210 as "210", but 1234.5678 becomes
// "1234.57", so finer values are rounded on save.
QString num(double v) { return QString::number(v, 'g', 6); }

QString alignName(Qt::Alignment a)
{
    // Checked in the order center, right, justify, left; the vertical part falls back to "middle",
    // so AlignRight|AlignVCenter gives "right middle".
    QString h = (a & Qt::AlignHCenter) ? QStringLiteral("center") : (a & Qt::AlignRight) ? QStringLiteral("right")
              : (a & Qt::AlignJustify) ? QStringLiteral("justify") : QStringLiteral("left");
    QString v = (a & Qt::AlignTop) ? QStringLiteral("top") : (a & Qt::AlignBottom) ? QStringLiteral("bottom")
              : QStringLiteral("middle");
    return h + u' ' + v;
}

// The inverse of alignName: the words may come in any order and unknown words are ignored; a
// missing horizontal word means left and a missing vertical one means centred, so "right" alone
// gives AlignRight|AlignVCenter.
Qt::Alignment alignFrom(const QString &text)
{
    Qt::Alignment a;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    a |= parts.contains(QStringLiteral("center")) ? Qt::AlignHCenter : parts.contains(QStringLiteral("right"))
         ? Qt::AlignRight : parts.contains(QStringLiteral("justify")) ? Qt::AlignJustify : Qt::AlignLeft;
    a |= parts.contains(QStringLiteral("top")) ? Qt::AlignTop : parts.contains(QStringLiteral("bottom"))
         ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

bool flag(const QXmlStreamAttributes &a, const char *name, bool def = false)
{
    const QString v = a.value(QLatin1String(name)).toString();
    // Only "1" and "true" count as true, so "yes" or "TRUE" read as false even when the default is
    // true.
    return v.isEmpty() ? def : (v == u"1" || v == u"true");
}

// A missing or empty attribute returns def without any range check; a present value must parse and
// lie in [lo, hi] inclusive, so width="5" against lo 20 throws.
double number(const QXmlStreamAttributes &a, const char *name, double def, double lo, double hi)
{
    const QString v = a.value(QLatin1String(name)).toString();
    if (v.isEmpty())
        return def;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!ok || !(d >= lo && d <= hi))
        throw ERptError(QStringLiteral("报表模板中的数值 %1=\"%2\" 无效.").arg(QLatin1String(name), v));
    return d;
}

} // namespace

QString RptBandTypeName(TRptBandType t)
{
    for (const auto &b : kBands)
        if (b.type == t)
            return QLatin1String(b.name);
    return QString();
}

QString RptBandCaption(TRptBandType t)
{
    for (const auto &b : kBands)
        if (b.type == t)
            return QString::fromUtf8(b.caption);
    return QString();
}

// The match is exact and case-sensitive; out is left untouched when no name fits.
bool RptBandTypeFromName(const QString &name, TRptBandType *out)
{
    for (const auto &b : kBands) {
        if (name == QLatin1String(b.name)) {
            *out = b.type;
            return true;
        }
    }
    return false;
}

void TRptPage::SetLandscape(bool on)
{
    // Swaps only when the flag changes, so two calls with true swap once; width and height are
    // assumed to match the old orientation.
    if (on != landscape) {
        std::swap(width, height);
        landscape = on;
    }
}

const TRptBand *TRptTemplate::FindBand(TRptBandType t) const
{
    for (const auto &b : bands)
        if (b.type == t)
            return &b;
    return nullptr;
}

int TRptTemplate::BandOrder(TRptBandType t)
{
    // Print order is the enum's declaration order, so reordering TRptBandType reorders printing.
    return int(t);
}

void TRptTemplate::SortBands()
{
    // A stable sort keeps several bands of one type, such as nested group headers, in template
    // order, which decides their nesting.
    std::stable_sort(bands.begin(), bands.end(),
                     [](const TRptBand &a, const TRptBand &b) { return BandOrder(a.type) < BandOrder(b.type); });
}

// Bands are written in vector order as they stand; nothing here sorts them.
QByteArray TRptTemplate::ToXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QString::number(Version));
    w.writeAttribute(QStringLiteral("title"), title);
    // The attributes that follow belong to this empty page element.
    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("width"), num(page.width));
    w.writeAttribute(QStringLiteral("height"), num(page.height));
    w.writeAttribute(QStringLiteral("orientation"), page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), num(page.left));
    w.writeAttribute(QStringLiteral("top"), num(page.top));
    w.writeAttribute(QStringLiteral("right"), num(page.right));
    w.writeAttribute(QStringLiteral("bottom"), num(page.bottom));
    for (const TRptBand &b : bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), RptBandTypeName(b.type));
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        // dataset is saved only for master data and condition/pagebreak only for group headers, so
        // these fields on other band types are dropped on save.
        if (b.type == TRptBandType::MasterData)
            w.writeAttribute(QStringLiteral("dataset"), b.dataSet);
        if (b.type == TRptBandType::GroupHeader) {
            w.writeAttribute(QStringLiteral("condition"), b.condition);
            if (b.pageBreak)
                w.writeAttribute(QStringLiteral("pagebreak"), QStringLiteral("1"));
        }
        if (b.stretch)
            w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("1"));
        for (const TRptObject &o : b.objects) {
            const char *name = "text";
            for (const auto &n : kObjects)
                if (n.type == o.type)
                    name = n.name;
            w.writeStartElement(QLatin1String(name));
            w.writeAttribute(QStringLiteral("x"), num(o.x));
            w.writeAttribute(QStringLiteral("y"), num(o.y));
            w.writeAttribute(QStringLiteral("w"), num(o.w));
            w.writeAttribute(QStringLiteral("h"), num(o.h));
            // A set of 0 is left out; FromXml reads the missing attribute back as 0.
            if (o.columnSet > 0)
                w.writeAttribute(QStringLiteral("set"), QString::number(o.columnSet));
            switch (o.type) {
            case TRptObjectType::Text:
                if (!o.fontFamily.isEmpty())
                    w.writeAttribute(QStringLiteral("font"), o.fontFamily);
                w.writeAttribute(QStringLiteral("size"), num(o.fontSize));
                if (o.bold) w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
                if (o.italic) w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
                if (o.underline) w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
                w.writeAttribute(QStringLiteral("align"), alignName(o.align));
                if (o.wordWrap) w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
                if (o.stretch) w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("1"));
                if (!o.borders.isEmpty()) w.writeAttribute(QStringLiteral("border"), o.borders);
                w.writeAttribute(QStringLiteral("width"), num(o.lineWidth));
                // Colour is written only when not black and fill only when valid, the same values
                // FromXml assumes when the attributes are absent.
                if (o.color != QColor(Qt::black)) w.writeAttribute(QStringLiteral("color"), o.color.name());
                if (o.fill.isValid()) w.writeAttribute(QStringLiteral("fill"), o.fill.name());
                // writeCharacters escapes the text, so quotes and brackets of expressions survive
                // a round trip.
                w.writeCharacters(o.text);
                break;
            case TRptObjectType::Picture:
                w.writeAttribute(QStringLiteral("field"), o.field);
                w.writeAttribute(QStringLiteral("file"), o.file);
                w.writeAttribute(QStringLiteral("keepaspect"), o.keepAspect ? QStringLiteral("1") : QStringLiteral("0"));
                if (!o.borders.isEmpty()) w.writeAttribute(QStringLiteral("border"), o.borders);
                break;
            case TRptObjectType::Line:
            case TRptObjectType::Rect:
                w.writeAttribute(QStringLiteral("width"), num(o.lineWidth));
                if (o.color != QColor(Qt::black)) w.writeAttribute(QStringLiteral("color"), o.color.name());
                if (o.fill.isValid()) w.writeAttribute(QStringLiteral("fill"), o.fill.name());
                break;
            case TRptObjectType::Barcode:
                w.writeAttribute(QStringLiteral("symbology"), o.symbology);
                w.writeAttribute(QStringLiteral("showtext"), o.showText ? QStringLiteral("1") : QStringLiteral("0"));
                w.writeCharacters(o.text);
                break;
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Only the first start element is examined and reading stops there, so XML broken further on still
// passes; FromXml reports those errors.
bool TRptTemplate::LooksLikeTemplate(const QByteArray &bytes)
{
    QXmlStreamReader r(bytes);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement)
            return r.name() == u"report" && !r.attributes().value(QStringLiteral("version")).isEmpty();
    }
    return false;
}

TRptTemplate TRptTemplate::FromXml(const QByteArray &bytes)
{
    if (!LooksLikeTemplate(bytes))
        throw ERptError(QStringLiteral("该文件不是本系统的报表模板, 无法打开."));
    TRptTemplate t;
    QXmlStreamReader r(bytes);
    // Points into t.bands; it is reassigned to back() right after every push_back, so a
    // reallocation never leaves it stale while objects are added.
    TRptBand *band = nullptr;
    TRptObject *obj = nullptr;
    while (!r.atEnd()) {
        const auto tok = r.readNext();
        if (tok == QXmlStreamReader::StartElement) {
            const auto a = r.attributes();
            const auto name = r.name();
            if (name == u"report") {
                // A non-numeric version reads as 0 and is rejected like any version below 1 or
                // above Version.
                const int v = a.value(QStringLiteral("version")).toInt();
                if (v < 1 || v > Version)
                    throw ERptError(QStringLiteral("报表模板的版本(%1)不受支持, 请升级本系统.").arg(a.value(QStringLiteral("version"))));
                t.title = a.value(QStringLiteral("title")).toString();
            } else if (name == u"page") {
                t.page.width = number(a, "width", 210, 20, 2000);
                t.page.height = number(a, "height", 297, 20, 2000);
                // Only the flag is taken; width and height are kept as written because they are
                // stored as printed.
                t.page.landscape = a.value(QStringLiteral("orientation")) == u"landscape";
                t.page.left = number(a, "left", 10, 0, 200);
                t.page.top = number(a, "top", 10, 0, 200);
                t.page.right = number(a, "right", 10, 0, 200);
                t.page.bottom = number(a, "bottom", 10, 0, 200);
                // For example width 210 with left 100 and right 105 leaves a 5 mm body and throws.
                if (t.page.BodyWidth() < 10 || t.page.BodyHeight() < 10)
                    throw ERptError(QStringLiteral("报表模板的页边距过大."));
            } else if (name == u"band") {
                TRptBand b;
                if (!RptBandTypeFromName(a.value(QStringLiteral("type")).toString(), &b.type))
                    throw ERptError(QStringLiteral("报表模板中有未知的区域类型 \"%1\".").arg(a.value(QStringLiteral("type"))));
                b.height = number(a, "height", 6, 0, 2000);
                // Without a dataset attribute the band keeps its default data set "d0".
                if (a.hasAttribute(QStringLiteral("dataset")))
                    b.dataSet = a.value(QStringLiteral("dataset")).toString();
                b.condition = a.value(QStringLiteral("condition")).toString();
                b.pageBreak = flag(a, "pagebreak");
                b.stretch = flag(a, "stretch");
                t.bands.push_back(std::move(b));
                band = &t.bands.back();
            } else if (band) {
                TRptObject o;
                bool known = false;
                for (const auto &n : kObjects) {
                    if (name == QLatin1String(n.name)) {
                        o.type = n.type;
                        known = true;
                    }
                }
                if (!known)
                    throw ERptError(QStringLiteral("报表模板中有未知的对象 \"%1\".").arg(name));
                o.x = number(a, "x", 0, -2000, 2000);
                o.y = number(a, "y", 0, -2000, 2000);
                o.w = number(a, "w", 30, 0, 2000);
                o.h = number(a, "h", 6, 0, 2000);
                // Read as a number in 0..100 and truncated, so set="2.7" gives set 2.
                o.columnSet = int(number(a, "set", 0, 0, 100));
                o.fontFamily = a.value(QStringLiteral("font")).toString();
                o.fontSize = number(a, "size", 9, 1, 200);
                o.bold = flag(a, "bold");
                o.italic = flag(a, "italic");
                o.underline = flag(a, "underline");
                if (a.hasAttribute(QStringLiteral("align")))
                    o.align = alignFrom(a.value(QStringLiteral("align")).toString());
                o.wordWrap = flag(a, "wrap");
                o.stretch = flag(a, "stretch");
                o.borders = a.value(QStringLiteral("border")).toString();
                // Every attribute is read whatever the object's type, with defaults equal to
                // TRptObject's, so attributes belonging to another type are kept in memory.
                o.lineWidth = number(a, "width", 0.2, 0, 20);
                if (a.hasAttribute(QStringLiteral("color")))
                    o.color = QColor(a.value(QStringLiteral("color")).toString());
                if (a.hasAttribute(QStringLiteral("fill")))
                    o.fill = QColor(a.value(QStringLiteral("fill")).toString());
                o.field = a.value(QStringLiteral("field")).toString();
                o.file = a.value(QStringLiteral("file")).toString();
                o.keepAspect = flag(a, "keepaspect", true);
                if (a.hasAttribute(QStringLiteral("symbology")))
                    o.symbology = a.value(QStringLiteral("symbology")).toString();
                o.showText = flag(a, "showtext", true);
                // readElementText consumes the element up to its end tag, so text and barcode
                // content is taken here; the other types leave their end element to the loop.
                if (o.type == TRptObjectType::Text || o.type == TRptObjectType::Barcode)
                    o.text = r.readElementText();
                band->objects.push_back(std::move(o));
                obj = &band->objects.back();
            } else {
                throw ERptError(QStringLiteral("报表模板中的 \"%1\" 不在任何区域内.").arg(name));
            }
        } else if (tok == QXmlStreamReader::EndElement && r.name() == u"band") {
            band = nullptr;
        }
    }
    (void)obj;
    // An XML error ends the loop through atEnd; it is checked only afterwards, and throwing
    // discards the bands read so far.
    if (r.hasError())
        throw ERptError(QStringLiteral("报表模板已损坏(第%1行: %2).").arg(r.lineNumber()).arg(r.errorString()));
    return t;
}

// Every field not set here keeps TRptObject's defaults: no borders, black, no wrap, default font.
TRptObject RptText(double x, double y, double w, double h, const QString &text, double size, Qt::Alignment align)
{
    TRptObject o;
    o.type = TRptObjectType::Text;
    o.x = x;
    o.y = y;
    o.w = w;
    o.h = h;
    o.text = text;
    o.fontSize = size;
    o.align = align;
    return o;
}

TRptBand RptBand(TRptBandType type, double height, const QString &dataSet)
{
    TRptBand b;
    b.type = type;
    b.height = height;
    b.dataSet = dataSet;
    return b;
}

// Each double quote toggles the quoted state and only an unquoted "]" ends the expression; for
// [d0."a]b"] with open 0 the "]" at 6 is quoted and 9 is returned. A "[" inside is not counted as
// nesting.
qsizetype RptExpressionEnd(const QString &text, qsizetype open)
{
    // Brackets inside quoted field names do not end the expression.
    bool quoted = false;
    for (qsizetype j = open + 1; j < text.size(); ++j) {
        if (text.at(j) == u'"')
            quoted = !quoted;
        else if (text.at(j) == u']' && !quoted)
            return j;
    }
    return -1;
}
