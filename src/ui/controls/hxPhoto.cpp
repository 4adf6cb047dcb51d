/*
 * Draws one picture frame: a bordered area with the picture fitted and centred inside it, and an
 * elided caption strip kCaptionHeight pixels high beneath it. The area is highlighted when the
 * frame is selected and outlined when it has focus. Mouse presses report MouseDown (and RightClick
 * for the right button) to the owning box. Click needs a left press and release both on the
 * picture, or anywhere on the frame in click-anywhere mode, where Enter and Space also click.
 */
#include "ui/controls/hxPhoto.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

static constexpr int kCaptionHeight = 18;

ThxPhoto::ThxPhoto(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    resize(120, 100);
}

void ThxPhoto::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void ThxPhoto::SetCaption(const QString &caption)
{
    m_caption = caption;
    setToolTip(caption);
    update();
}

void ThxPhoto::SetClickAnywhere(bool on)
{
    m_clickAnywhere = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ThxPhoto::SetSelected(bool on)
{
    m_selected = on;
    update();
}

QRect ThxPhoto::BorderRect() const
{
    // One pixel in from the edges and above the caption strip; a 120x100 frame gives 118x80 at (1,
    // 1).
    return QRect(1, 1, width() - 2, height() - 2 - kCaptionHeight);
}

QRect ThxPhoto::FitRect(const QSize &picture, const QRect &border)
{
    // A null picture, or a border too small for the margins, gives an empty rectangle at the
    // border's centre.
    if (picture.isEmpty() || border.width() <= 4 || border.height() <= 4)
        return QRect(border.center(), QSize(0, 0));
    // Fill the border less 16 pixels in the limiting direction, keep the ratio.
    const double sx = double(border.width() - 16) / picture.width();
    const double sy = double(border.height() - 16) / picture.height();
    // Example: a 640x480 picture in a 118x80 border gives sx 0.159 and sy 0.133. The smaller
    // scale, 0.133, makes the picture 85x64, placed at (17, 9).
    const double s = std::min(sx, sy);
    QSize size(std::max(1, int(picture.width() * s + 0.5)), std::max(1, int(picture.height() * s + 0.5)));
    // The bound keeps at least a 2-pixel gap on each side, even when rounding or the 1-pixel
    // minimum overshoots.
    size = size.boundedTo(QSize(border.width() - 4, border.height() - 4));
    const QPoint topLeft(border.left() + (border.width() - size.width()) / 2,
                         border.top() + (border.height() - size.height()) / 2);
    return QRect(topLeft, size);
}

QRect ThxPhoto::ImageRect() const { return FitRect(m_picture.size(), BorderRect()); }

void ThxPhoto::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect border = BorderRect();
    p.setPen(QColor(192, 192, 192));   // silver
    p.setBrush(m_selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Window));
    // The pen draws one pixel past the rectangle's right and bottom edges, hence the -1.
    p.drawRect(border.adjusted(0, 0, -1, -1));
    if (!m_picture.isNull())
        p.drawPixmap(ImageRect(), m_picture);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(border.adjusted(2, 2, -3, -3));
    }
    const QRect strip(1, border.bottom() + 1, width() - 2, kCaptionHeight);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(strip, Qt::AlignCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(m_caption, Qt::ElideRight, strip.width() - 4));
}

void ThxPhoto::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    // Remembers whether the press began on the target, so a release there clicks only if the press
    // did too.
    m_pressedOnImage = (m_clickAnywhere ? rect() : ImageRect()).contains(pos);
    // Sent for every button, before the right-button signal.
    Q_EMIT MouseDown(this, e->button(), pos);
    if (e->button() == Qt::RightButton)
        Q_EMIT RightClick(this, pos);
    e->accept();
}

void ThxPhoto::mouseReleaseEvent(QMouseEvent *e)
{
    const QRect target = m_clickAnywhere ? rect() : ImageRect();
    if (e->button() == Qt::LeftButton && m_pressedOnImage && target.contains(e->position().toPoint()))
        Q_EMIT Click(this);
    m_pressedOnImage = false;
    e->accept();
}

void ThxPhoto::keyPressEvent(QKeyEvent *e)
{
    const bool press = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
    // Only in click-anywhere mode, where the frame takes keyboard focus, and only with no
    // modifiers held.
    if (m_clickAnywhere && press && e->modifiers() == Qt::NoModifier) {
        e->accept();
        Q_EMIT Click(this);
        return;
    }
    QFrame::keyPressEvent(e);
}

void ThxPhoto::mouseDoubleClickEvent(QMouseEvent *e)
{
    Q_EMIT DblClick(this);
    e->accept();
}
