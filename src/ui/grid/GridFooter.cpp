/*
 * Draws a text per logical column in a strip under a QTableView, taking each column's place from
 * the view's horizontal header on every paint; the constructor repaints on each header or scroll
 * change that can move a column. Texts are kept in a hash keyed by logical column, so moved
 * columns need no bookkeeping. FormatSum turns a sum into the text shown.
 */
#include "ui/grid/GridFooter.h"

#include "ui/grid/GridView.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <algorithm>
#include <cmath>

TGridFooter::TGridFooter(QTableView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    QHeaderView *h = view->horizontalHeader();
    auto repaint = [this] { update(); };
    connect(h, &QHeaderView::sectionResized, this, repaint);
    connect(h, &QHeaderView::sectionMoved, this, repaint);
    connect(h, &QHeaderView::geometriesChanged, this, repaint);
    connect(h, &QHeaderView::sectionCountChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    // The vertical header's geometry decides where the columns start, since the row-number column
    // can change width.
    connect(view->verticalHeader(), &QHeaderView::geometriesChanged, this, repaint);
}

void TGridFooter::SetText(int logicalColumn, const QString &text)
{
    // Both checks are needed: value() gives "" for a column with no entry, so an empty text for a
    // new column is still stored.
    if (m_texts.value(logicalColumn) == text && m_texts.contains(logicalColumn))
        return;
    m_texts.insert(logicalColumn, text);
    update();
}

void TGridFooter::ClearTexts()
{
    m_texts.clear();
    update();
}

QSize TGridFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

void TGridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);

    QHeaderView *h = m_view->horizontalHeader();
    QHeaderView *v = m_view->verticalHeader();
    // The footer spans the view's width; columns start after the frame and the row numbers.
    const QPoint origin = mapFromGlobal(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
    const int left = origin.x();
    // "合计" under the row numbers only where it fits (a bare row indicator is too narrow) and
    // where no column of the footer says it already ("合计:" under the item column).
    const bool captioned = std::any_of(m_texts.constBegin(), m_texts.constEnd(),
                                       [](const QString &t) { return t.startsWith(QStringLiteral("合计")); });
    if (!captioned && v->isVisible() && fontMetrics().horizontalAdvance(QStringLiteral("合计")) + 4 <= v->width()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(origin.x() - v->width(), 1, v->width(), height() - 1), Qt::AlignCenter,
                   QStringLiteral("合计"));
    }
    p.setClipRect(QRect(left, 0, m_view->viewport()->width(), height()));
    // Texts under frozen columns stay where those columns stay, over what scrolls beneath.
    const auto *grid = qobject_cast<const TGridView *>(m_view);
    const QList<int> frozen = grid && grid->FrozenWidth() > 0 ? grid->FrozenColumns() : QList<int>();
    auto drawCell = [&](int logical, const QString &text) {
        // Frozen columns use their unscrolled position, the others their position after horizontal
        // scrolling.
        const int x = frozen.contains(logical) ? h->sectionPosition(logical) : h->sectionViewportPosition(logical);
        const QRect cell(left + x, 1, h->sectionSize(logical), height() - 1);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(cell.adjusted(0, 1, -1, -2));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(cell.adjusted(3, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                   fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 7));
    };
    for (auto it = m_texts.constBegin(); it != m_texts.constEnd(); ++it) {
        const int logical = it.key();
        // Frozen columns are skipped here and drawn last, over the frozen strip refilled with the
        // background, so scrolled texts never show through them. Columns beyond the header, hidden
        // columns and empty texts draw nothing.
        if (it.value().isEmpty() || logical >= h->count() || h->isSectionHidden(logical) || frozen.contains(logical))
            continue;
        drawCell(logical, it.value());
    }
    if (!frozen.isEmpty()) {
        p.fillRect(QRect(left, 1, grid->FrozenWidth(), height() - 1), palette().color(backgroundRole()));
        for (int logical : frozen)
            if (logical < h->count() && !h->isSectionHidden(logical) && !m_texts.value(logical).isEmpty())
                drawCell(logical, m_texts.value(logical));
    }
}

QString TGridFooter::FormatSum(double value, bool integerField)
{
    // Infinity and NaN keep QString::number's text; the digit walk below needs a decimal point.
    if (!std::isfinite(value))
        return QString::number(value);
    const int decimals = integerField ? 0 : 2;
    // Round the decimal text of the value, not the binary double (2.675 is 2.67499... in binary).
    const QString exact = QString::number(std::fabs(value), 'f', 9);
    const qsizetype dot = exact.indexOf(u'.');
    QByteArray digits = (exact.left(dot) + exact.mid(dot + 1, decimals)).toLatin1();
    // Rounds half up on the digit string: 2.675 gives "2.675000000", digits "267" and next digit
    // '5', so "268" and the text "2.68". A carry through nines adds a digit: 9.995 gives "999",
    // then "000", then "1000", shown as "10".
    if (exact.at(dot + 1 + decimals) >= u'5') {
        int i = int(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0)
            digits.prepend('1');
    }
    // The last decimals digits are the fraction; trailing zeros are dropped, so 1.50 shows "1.5"
    // and 3.00 shows "3".
    QString text = QString::fromLatin1(digits.left(digits.size() - decimals));
    QString frac = QString::fromLatin1(digits.right(decimals));
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (!frac.isEmpty())
        text += u'.' + frac;
    // A value that rounds to all zeros, such as -0.001, shows "0" without a minus sign.
    const bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
    if (value < 0 && !zero)
        text.prepend(u'-');
    return text;
}
