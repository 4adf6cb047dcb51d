/*
 * Paints each section of a vertical header as its 1-based position, with the model's header
 * colours and an optional triangle on the current row; the view calls paintSection for each
 * visible section and sizes the header by sizeHint. The setters store the flag and repaint, and
 * the two display switches also ask for a new layout since the width depends on them.
 */
#include "ui/grid/GridRowHeader.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

TGridRowHeader::TGridRowHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setHighlightSections(true);
    setDefaultAlignment(Qt::AlignCenter);
    setMinimumSectionSize(12);
}

void TGridRowHeader::SetShowIndicator(bool show)
{
    m_indicator = show;
    updateGeometry();
    viewport()->update();
}

void TGridRowHeader::SetShowNumbers(bool show)
{
    m_numbers = show;
    updateGeometry();
    viewport()->update();
}

void TGridRowHeader::SetCurrentRow(int row)
{
    // m_current is tracked even while the indicator is off, so turning it on marks the right row;
    // only the old and new sections are repainted.
    if (row == m_current)
        return;
    const int old = m_current;
    m_current = row;
    if (!m_indicator)
        return;
    if (old >= 0)
        updateSection(old);
    if (row >= 0)
        updateSection(row);
}

QSize TGridRowHeader::sizeHint() const
{
    // At least 30 pixels; wider when the largest row number needs it.
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    // Without numbers the header is a 14-pixel strip for the indicator alone.
    if (!m_numbers)
        return {14, defaultSectionSize()};
    // With 1234 rows the width is the advance of "1234" plus 10, plus 12 for the marker, and never
    // less than 30.
    const int text = fontMetrics().horizontalAdvance(QString::number(qMax(rows, 1))) + 10;
    const int marker = m_indicator ? 12 : 0;
    return {qMax(30, text + marker), defaultSectionSize()};
}

void TGridRowHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.textAlignment = Qt::AlignCenter;
    opt.text = m_numbers ? QString::number(logicalIndex + 1) : QString();
    opt.position = QStyleOptionHeader::Middle;
    if (selectionModel() && selectionModel()->isRowSelected(logicalIndex, rootIndex()))
        opt.state |= QStyle::State_On;
    // A row the model marks (one that cannot be calculated) shows its colours here too.
    const QVariant fg = model() ? model()->headerData(logicalIndex, Qt::Vertical, Qt::ForegroundRole) : QVariant();
    const QVariant bg = model() ? model()->headerData(logicalIndex, Qt::Vertical, Qt::BackgroundRole) : QVariant();
    if (fg.canConvert<QBrush>())
        opt.palette.setBrush(QPalette::ButtonText, qvariant_cast<QBrush>(fg));
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    // The colour fills inside the section's 1-pixel edge, after the section is drawn and before
    // the label, so it never hides the number.
    if (bg.canConvert<QBrush>())
        painter->fillRect(rect.adjusted(1, 1, -1, -1), qvariant_cast<QBrush>(bg));
    if (m_indicator && m_numbers)
        opt.rect.setLeft(opt.rect.left() + 10);
    style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
    painter->restore();

    if (m_indicator && logicalIndex == m_current) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // On a 20-pixel row s is 8: the triangle runs from left+4 to a tip at left+8.8, 8 pixels
        // tall around the row's centre.
        const int s = qMin(rect.height() - 6, 8);
        const QPointF tip(rect.left() + 4 + s * 0.6, rect.center().y() + 0.5);
        QPainterPath path;
        path.moveTo(rect.left() + 4, tip.y() - s / 2.0);
        path.lineTo(tip);
        path.lineTo(rect.left() + 4, tip.y() + s / 2.0);
        path.closeSubpath();
        painter->fillPath(path, palette().color(QPalette::WindowText));
        painter->restore();
    }
}
