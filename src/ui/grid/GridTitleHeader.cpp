/*
 * Draws and sizes the grid's column titles and keeps a list of sort marks in the order columns
 * were marked. SetMarker, ClearMarkers and MarkedColumns change or read that list, and each change
 * repaints the viewport. paintSection reads the list to draw a triangle at a marked column's right
 * edge and, when two or more columns are marked, the column's 1-based place in the list.
 * sectionSizeFromContents makes a title tall enough for its caption wrapped to the column's width.
 */
#include "ui/grid/GridTitleHeader.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

TGridTitleHeader::TGridTitleHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    setTextElideMode(Qt::ElideRight);
    setMinimumSectionSize(8);
}

TGridTitleHeader::TMarker TGridTitleHeader::Marker(int logical) const
{
    for (const Mark &m : m_marks)
        if (m.logical == logical)
            return m.marker;
    return NoMarker;
}

void TGridTitleHeader::SetMarker(int logical, TMarker marker)
{
    for (qsizetype i = 0; i < m_marks.size(); ++i) {
        if (m_marks[i].logical != logical)
            continue;
        // Removing the mark keeps the others in order, so each later column's shown number drops
        // by one.
        if (marker == NoMarker)
            m_marks.removeAt(i);
        else
            m_marks[i].marker = marker;
        viewport()->update();
        return;
    }
    // NoMarker on an unmarked column adds nothing, but the viewport is still repainted.
    if (marker != NoMarker)
        m_marks.append({logical, marker});
    viewport()->update();
}

void TGridTitleHeader::ClearMarkers()
{
    m_marks.clear();
    viewport()->update();
}

QList<int> TGridTitleHeader::MarkedColumns() const
{
    QList<int> out;
    for (const Mark &m : m_marks)
        out << m.logical;
    return out;
}

QSize TGridTitleHeader::sectionSizeFromContents(int logicalIndex) const
{
    // Room for the caption wrapped to the column's width, plus the marker.
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // The caption wraps 8 pixels inside the column, at 20 pixels at least, so a 100-pixel column
    // wraps at 92. The 10000-pixel-high rectangle keeps the measured height from being cut off.
    const int width = qMax(20, sectionSize(logicalIndex) - 8);
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, width, 10000), Qt::AlignCenter | Qt::TextWordWrap, text);
    // The title never gets shorter than the style's own size; the 8 pixels are padding.
    size.setHeight(qMax(size.height(), r.height() + 8));
    return size;
}

void TGridTitleHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const TMarker marker = Marker(logicalIndex);
    if (marker == NoMarker) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The caption leaves the right edge to the marker (and its place in the sort order).
    const bool numbered = m_marks.size() > 1;
    // With a number, the reserved strip widens from 12 to 20 pixels so the digit fits left of the
    // triangle.
    const int markerWidth = numbered ? 20 : 12;
    QStyleOptionHeader opt;
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    opt.rect = rect.adjusted(0, 0, -markerWidth, 0);
    style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
    painter->restore();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int s = 7;
    // With s = 7, the triangle spans from rect.right() - 10.5 to rect.right() - 3.5.
    const QPointF c(rect.right() - 7, rect.center().y());
    QPainterPath path;
    if (marker == UpMarker) {
        path.moveTo(c.x() - s / 2.0, c.y() + s / 3.0);
        path.lineTo(c.x() + s / 2.0, c.y() + s / 3.0);
        path.lineTo(c.x(), c.y() - s / 2.0);
    } else {
        path.moveTo(c.x() - s / 2.0, c.y() - s / 3.0);
        path.lineTo(c.x() + s / 2.0, c.y() - s / 3.0);
        path.lineTo(c.x(), c.y() + s / 2.0);
    }
    path.closeSubpath();
    painter->fillPath(path, palette().color(QPalette::WindowText));
    if (numbered) {
        int order = 0;
        // This loop ends because only a marked column reaches this point, so its entry is in
        // m_marks.
        while (m_marks[order].logical != logicalIndex)
            ++order;
        QFont f = painter->font();
        f.setPointSizeF(f.pointSizeF() * 0.75);
        painter->setFont(f);
        painter->setPen(palette().color(QPalette::WindowText));
        // The digit's 8-pixel box runs from rect.right() - 19 to rect.right() - 11, just left of
        // the triangle.
        painter->drawText(QRectF(rect.right() - 19, rect.top(), 8, rect.height()), Qt::AlignCenter,
                          QString::number(order + 1));
    }
    painter->restore();
}
