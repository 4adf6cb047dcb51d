/*
 * Shows a picture at its natural size, or scales it into the parent with its ratio kept, using the
 * size FittedSize computes.
 */
#include "ui/controls/hxImage.h"

ThxImage::ThxImage(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ThxImage::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    setScaledContents(false);
    setPixmap(picture);
    if (!picture.isNull())
        resize(picture.size());
}

QSize ThxImage::FittedSize(const QSize &picture, const QSize &parent)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return picture;
    QSize s;
    // Width-limited unless the height at parent width would overflow.
    const int hAtWidth = int(double(picture.height()) * parent.width() / picture.width() + 0.5);
    if (hAtWidth <= parent.height())
        s = QSize(parent.width(), hAtWidth);
    else
        s = QSize(int(double(picture.width()) * parent.height() / picture.height() + 0.5), parent.height());
    return QSize(std::max(1, s.width() - 10), std::max(1, s.height() - 10));
}

void ThxImage::FitToParent()
{
    setScaledContents(false);
    if (m_picture.isNull() || !parentWidget()) {
        adjustSize();
        return;
    }
    resize(m_picture.size());
    const QSize s = FittedSize(m_picture.size(), parentWidget()->size());
    // Scaled contents stretch the pixmap to the geometry set next.
    setScaledContents(true);
    setGeometry(2, 2, s.width(), s.height());
}
