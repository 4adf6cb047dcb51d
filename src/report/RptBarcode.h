#pragma once
// Barcodes of report templates, encoded by libzint and drawn as vectors (sharp in PDF and
// on paper at any size).
#include <QColor>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

// The symbology names a template may use ("code128", "qr", ...), in the designer's order.
QStringList RptBarcodeSymbologies();
// Draws the symbol for data into r; an empty or unencodable text draws its error text instead.
// Returns false in that case (error receives zint's message).
bool RptDrawBarcode(QPainter &p, const QRectF &r, const QString &symbology, const QString &data, bool showText,
                    const QColor &color, QString *error = nullptr);
