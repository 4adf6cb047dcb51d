/*
 * Maps the symbology names templates use to libzint symbologies, encodes the data with zint into
 * its vector output and paints that output with QPainter. The output's rectangles, hexagons,
 * circles and texts are scaled from zint's units into the target rectangle. Square symbologies
 * keep their aspect ratio and are centred; linear ones stretch to fill their box. Except for empty
 * data, failures draw a red framed message in the box and return false, and the zint symbol is
 * deleted on every path after it is created.
 */
#include "report/RptBarcode.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <cmath>
#include <zint.h>

namespace {

// square marks two-dimensional symbols that must keep equal x and y scale; for linear ones the
// digits may get a strip of their own.
struct Symbology { const char *name; int zint; bool square; };
const Symbology kSymbologies[] = {
    {"code128", BARCODE_CODE128, false},
    {"qr", BARCODE_QRCODE, true},
    {"datamatrix", BARCODE_DATAMATRIX, true},
    {"pdf417", BARCODE_PDF417, false},
    {"code39", BARCODE_CODE39, false},
    {"code93", BARCODE_CODE93, false},
    {"ean13", BARCODE_EANX, false},
    {"upca", BARCODE_UPCA, false},
    {"itf14", BARCODE_ITF14, false},
    {"codabar", BARCODE_CODABAR, false},
    {"gs1-128", BARCODE_GS1_128, false},
    {"aztec", BARCODE_AZTEC, true},
    {"microqr", BARCODE_MICROQR, true},
    {"hanxin", BARCODE_HANXIN, true},
    {"maxicode", BARCODE_MAXICODE, true},
};

const Symbology *find(const QString &name)
{
    for (const auto &s : kSymbologies)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

void drawError(QPainter &p, const QRectF &r, const QString &text)
{
    p.save();
    p.setPen(QPen(Qt::red, 0));
    p.drawRect(r);
    QFont f = p.font();
    f.setPixelSize(qMax(1, int(qMin(r.height() / 3, 25.0))));
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
    p.restore();
}

} // namespace

QStringList RptBarcodeSymbologies()
{
    QStringList out;
    for (const auto &s : kSymbologies)
        out << QLatin1String(s.name);
    return out;
}

bool RptDrawBarcode(QPainter &p, const QRectF &r, const QString &symbology, const QString &data, bool showText,
                    const QColor &color, QString *error)
{
    const Symbology *sym = find(symbology);
    bool numOk = false;
    // A name that is not in the table but is a number zint accepts selects that symbology
    // directly. It counts as not square, so its bars stretch to the box.
    const int number = symbology.toInt(&numOk);   // any other zint symbology by its number
    if (data.isEmpty() || (!sym && !(numOk && ZBarcode_ValidID(number)))) {
        if (error)
            *error = data.isEmpty() ? QStringLiteral("条码内容为空") : QStringLiteral("未知的条码类型");
        // Empty data draws nothing; an unknown type frames the type name as it was given.
        if (!data.isEmpty())
            drawError(p, r, symbology);
        return false;
    }
    const bool square = sym ? sym->square : false;
    // A linear code's digits get a strip of their own below the bars, in a font sized to the
    // strip (zint's own text would be squeezed with the bars into whatever box it gets).
    const bool strip = showText && !square;
    // The bars lose 30 % of the height to the digit strip. For example, a 20 mm box gives 14 mm of
    // bars and 6 mm of digits.
    const QRectF bars = strip ? r.adjusted(0, 0, 0, -r.height() * 0.3) : r;
    zint_symbol *s = ZBarcode_Create();
    s->symbology = sym ? sym->zint : number;
    s->input_mode = UNICODE_MODE;
    // zint renders its own human-readable text only for square symbols asked to show text, since
    // linear ones use the strip.
    s->show_hrt = showText && !strip ? 1 : 0;
    const QByteArray utf8 = data.toUtf8();
    int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char *>(utf8.constData()), utf8.size());
    // Return codes below ZINT_ERROR are warnings, so encoding continues to the vector output.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(s, 0);
    if (rc >= ZINT_ERROR || !s->vector) {
        const QString msg = QString::fromLatin1(s->errtxt);
        if (error)
            *error = msg;
        ZBarcode_Delete(s);
        drawError(p, r, msg);
        return false;
    }
    const zint_vector *v = s->vector;
    // Linear codes scale x and y separately to fill the bars box; square codes take the smaller
    // factor so modules stay square.
    double sx = bars.width() / v->width, sy = bars.height() / v->height;
    if (square)
        sx = sy = qMin(sx, sy);
    // The symbol is centred in the box, which only moves it when a square code leaves spare width
    // or height.
    const double ox = bars.left() + (bars.width() - v->width * sx) / 2;
    const double oy = bars.top() + (bars.height() - v->height * sy) / 2;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const zint_vector_rect *rc2 = v->rectangles; rc2; rc2 = rc2->next)
        p.drawRect(QRectF(ox + rc2->x * sx, oy + rc2->y * sy, rc2->width * sx, rc2->height * sy));
    for (const zint_vector_hexagon *h = v->hexagons; h; h = h->next) {
        QPainterPath path;
        const double rad = h->diameter / 2;
        for (int k = 0; k < 6; ++k) {
            // Vertices at 60° steps starting from 30°, turned by the hexagon's rotation in
            // degrees.
            const double a = (M_PI / 3) * k + M_PI / 6 + h->rotation * M_PI / 180;
            const QPointF pt(ox + (h->x + rad * std::cos(a)) * sx, oy + (h->y + rad * std::sin(a)) * sy);
            k == 0 ? path.moveTo(pt) : path.lineTo(pt);
        }
        path.closeSubpath();
        p.drawPath(path);
    }
    for (const zint_vector_circle *c = v->circles; c; c = c->next) {
        const double rad = c->diameter / 2;
        // Circles with a width are stroked rings of that width; others are filled discs. A
        // non-zero colour paints white instead of the bar colour.
        if (c->width > 0) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(c->colour ? QColor(Qt::white) : color, c->width * sx));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(c->colour ? QColor(Qt::white) : color);
        }
        p.drawEllipse(QPointF(ox + c->x * sx, oy + c->y * sy), rad * sx, rad * sy);
    }
    if (strip) {
        // zint's text is trimmed; if it is empty, the raw data is printed instead.
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(s->text)).trimmed();
        const QRectF box(r.left(), bars.bottom(), r.width(), r.bottom() - bars.bottom());
        QFont f = p.font();
        // Starts at 90 % of the strip height and shrinks by 10 % until the text fits the width or
        // reaches 1 px. For example, 60 px is followed by 54 and then 48.
        int px = qMax(1, int(box.height() * 0.9));
        f.setPixelSize(px);
        while (px > 1 && QFontMetricsF(f).horizontalAdvance(text) > box.width())
            f.setPixelSize(px = qMax(1, int(px * 0.9)));
        p.setFont(f);
        p.setPen(color);
        p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, text.isEmpty() ? data : text);
        // This early return restores the painter and frees the symbol, like the path below.
        p.restore();
        ZBarcode_Delete(s);
        return true;
    }
    p.setPen(color);
    for (const zint_vector_string *t = v->strings; t; t = t->next) {
        QFont f = p.font();
        f.setPixelSize(qMax(1, int(std::lround(t->fsize * sy))));
        p.setFont(f);
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(t->text));
        const double w = qMax(t->width * sx, 1.0);
        const double cx = ox + t->x * sx;
        const double baseline = oy + t->y * sy;
        // halign 1 is left-aligned and 2 right-aligned from x; any other value centres on x. The
        // box rises one font size above the baseline and is 1.2 font sizes tall.
        const QRectF box(t->halign == 1 ? cx : t->halign == 2 ? cx - w : cx - w / 2, baseline - t->fsize * sy, w,
                         t->fsize * sy * 1.2);
        p.drawText(box, (t->halign == 1 ? Qt::AlignLeft : t->halign == 2 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignTop,
                   text);
    }
    p.restore();
    ZBarcode_Delete(s);
    return true;
}
