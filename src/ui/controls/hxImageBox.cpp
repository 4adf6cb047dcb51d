/*
 * Holds picture frames on a fixed-size canvas inside a scroll area; the frames are children of the
 * canvas and are deleted here when removed. Frames are added hidden, then placed and shown by
 * ArrangePhotos, which also sizes the canvas so the scroll bars cover them. A mouse press on a
 * frame selects only that frame and may open the frame menu, and a left press on the empty area
 * clears the selection. Selection changes are reported through SelectionChanged.
 */
#include "ui/controls/hxImageBox.h"
#include "ui/icons/AppIcons.h"

#include "ui/controls/hxPhoto.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

ThxImageBox::ThxImageBox(QWidget *parent) : QScrollArea(parent)
{
    m_canvas = new QWidget;
    m_canvas->resize(10, 10);
    setWidget(m_canvas);
    // Not resizable: the canvas keeps the size ArrangePhotos gives it, so a row wider than the
    // view scrolls.
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setTracking(true);
    setBackgroundRole(QPalette::Base);
}

ThxPhoto *ThxImageBox::AddPhoto(const QPixmap &picture, const QString &caption, int number, const QString &ext)
{
    auto *photo = new ThxPhoto(m_canvas);
    // Stays hidden until ArrangePhotos places it, so it does not first appear at the canvas
    // origin.
    photo->hide();
    QPixmap shown = picture;
    if (shown.isNull()) {
        shown = AppIcons::Icon(QStringLiteral("insert-image")).pixmap(64, 64);
        if (shown.isNull())
            shown = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64);
    }
    photo->SetPicture(shown);
    photo->SetCaption(caption);
    photo->SetNumber(number);
    photo->SetExt(ext);
    connect(photo, &ThxPhoto::MouseDown, this, &ThxImageBox::photoMouseDown);
    connect(photo, &ThxPhoto::DblClick, this, &ThxImageBox::PhotoDblClick);
    m_photos.append(photo);
    return photo;
}

ThxPhoto *ThxImageBox::AddPhoto(const QByteArray &bytes, const QString &caption, int number, const QString &ext)
{
    QPixmap pm;
    // Bytes that do not decode leave the pixmap null, so the placeholder icon is used.
    pm.loadFromData(bytes);
    return AddPhoto(pm, caption, number, ext);
}

void ThxImageBox::ArrangePhotos()
{
    int left = 10, bottom = 10;
    for (ThxPhoto *p : m_photos) {
        p->move(left, 10);
        left += p->width() + 20;
        bottom = std::max(bottom, 10 + p->height());
    }
    // Example: two 120x100 frames sit at left 10 and 150; left ends at 290 and bottom at 110. The
    // canvas is therefore at least 290x120, and never smaller than the viewport.
    m_canvas->resize(std::max(left, viewport()->width()), std::max(bottom + 10, viewport()->height()));
    for (ThxPhoto *p : m_photos)
        p->show();
}

ThxPhoto *ThxImageBox::SelectedPhoto() const
{
    for (ThxPhoto *p : m_photos)
        if (p->Selected())
            return p;
    return nullptr;
}

void ThxImageBox::SelectAll(bool on)
{
    for (ThxPhoto *p : m_photos)
        p->SetSelected(on);
    Q_EMIT SelectionChanged();
}

void ThxImageBox::DeletePhoto(ThxPhoto *photo)
{
    // A frame not in the list is left alone.
    if (!m_photos.removeOne(photo))
        return;
    delete photo;
    ArrangePhotos();
    m_canvas->update();
    Q_EMIT SelectionChanged();
}

void ThxImageBox::DeleteAll()
{
    qDeleteAll(m_photos);
    // The list is emptied before ArrangePhotos runs, so the layout pass does not touch deleted
    // frames.
    m_photos.clear();
    ArrangePhotos();
    Q_EMIT SelectionChanged();
}

void ThxImageBox::photoMouseDown(ThxPhoto *photo, Qt::MouseButton button, const QPoint &pos)
{
    // Pressing an already selected frame keeps the selection and emits nothing.
    if (!photo->Selected()) {
        for (ThxPhoto *p : m_photos)
            p->SetSelected(p == photo);
        Q_EMIT SelectionChanged();
    }
    if (button == Qt::RightButton && m_menu)
        m_menu->popup(photo->mapToGlobal(pos + QPoint(10, 15)));
}

void ThxImageBox::mousePressEvent(QMouseEvent *e)
{
    // Frames accept their own presses, so only presses on the empty canvas arrive here.
    if (e->button() == Qt::LeftButton)
        SelectAll(false);
    QScrollArea::mousePressEvent(e);
}
