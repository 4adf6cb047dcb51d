/*
 * Swaps between the normal and hover pictures as the pointer enters and leaves (while the hover
 * flag is on), reports the hint on those crossings, and emits Clicked on a left release inside the
 * button.
 */
#include "ui/controls/hxImgBtn.h"

#include <QMouseEvent>

ThxImgBtn::ThxImgBtn(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void ThxImgBtn::SetPictures(const QPixmap &normal, const QPixmap &hover)
{
    m_normal = normal;
    m_hoverPic = hover;
    setPixmap(normal);
    if (!normal.isNull())
        resize(normal.size());
}

void ThxImgBtn::ShowNormal() { setPixmap(m_normal); }
// Without a hover picture, the normal one stays.
void ThxImgBtn::ShowHover() { setPixmap(m_hoverPic.isNull() ? m_normal : m_hoverPic); }

void ThxImgBtn::enterEvent(QEnterEvent *e)
{
    // Hovering is tracked even when the hover flag is off.
    m_inside = true;
    if (m_hover) {
        ShowHover();
        Q_EMIT HintEnter(this);
    }
    QLabel::enterEvent(e);
}

void ThxImgBtn::leaveEvent(QEvent *e)
{
    m_inside = false;
    if (m_hover) {
        ShowNormal();
        Q_EMIT HintLeave(this);
    }
    QLabel::leaveEvent(e);
}

void ThxImgBtn::mouseReleaseEvent(QMouseEvent *e)
{
    // Dragging off the button before releasing cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT Clicked(this);
    QLabel::mouseReleaseEvent(e);
}
