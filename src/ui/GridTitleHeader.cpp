/*
 * A horizontal header with word-wrapped captions and per-column up or down markers. Markers are
 * kept in m_marks in the order they were set. MarkedColumns returns that order, and it is also
 * drawn as a number when more than one column is marked. Each marker change repaints the viewport,
 * and the section height grows to fit the wrapped caption.
 */
#include "GridTitleHeader.h"

#include <QPainter>
#include <QPainterPath>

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
    // Changing an existing column's marker keeps its place in the order, NoMarker removes it, and
    // a new column is appended last; NoMarker on an unmarked column changes nothing but still
    // repaints.
    for (qsizetype i = 0; i < m_marks.size(); ++i) {
        if (m_marks[i].logical != logical)
            continue;
        if (marker == NoMarker)
            m_marks.removeAt(i);
        else
            m_marks[i].marker = marker;
        viewport()->update();
        return;
    }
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
    // Eight pixels of padding are taken off but at least 20 are kept: a 100-pixel column wraps at
    // 92, a 10-pixel one at 20.
    const int width = qMax(20, sectionSize(logicalIndex) - 8);
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, width, 10000), Qt::AlignCenter | Qt::TextWordWrap, text);
    // The height only grows past the base size, with 8 pixels added to the wrapped text height.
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
    // Leave the right edge to the marker.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int s = 7;
    // The triangle's centre sits 8 pixels in from the right edge; with s = 7 it spans 3.5 pixels
    // each side and from 3.5 above to about 2.3 below the centre.
    const QPointF c(rect.right() - 8, rect.center().y());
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
    // A single marker gets no number; with several, the number is the column's place in m_marks
    // plus one, drawn just left of the triangle in the upper half.
    if (m_marks.size() > 1) {
        int order = 0;
        // This loop ends because a marker other than NoMarker was found for this column, so it is
        // in m_marks.
        while (m_marks[order].logical != logicalIndex)
            ++order;
        QFont f = painter->font();
        f.setPointSizeF(f.pointSizeF() * 0.75);
        painter->setFont(f);
        painter->drawText(QRectF(c.x() - 16, rect.top() + 1, 10, rect.height() / 2.0), Qt::AlignCenter,
                          QString::number(order + 1));
    }
    painter->restore();
}
