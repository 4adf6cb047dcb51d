#pragma once
// ThxImageBox: a horizontally scrolling box of picture frames (the employee's pictures), with
// single selection by mouse, a frame menu on the right button and double-click reporting.
#include <QList>
#include <QPixmap>
#include <QScrollArea>

class QMenu;
class ThxPhoto;

class ThxImageBox : public QScrollArea {
    Q_OBJECT
public:
    explicit ThxImageBox(QWidget *parent = nullptr);

    // Creates a hidden frame with the picture (the application icon when the picture cannot
    // be shown), caption, number and extension; ArrangePhotos shows it.
    ThxPhoto *AddPhoto(const QPixmap &picture, const QString &caption, int number, const QString &ext);
    ThxPhoto *AddPhoto(const QByteArray &bytes, const QString &caption, int number, const QString &ext);
    // Left to right at top 10, from left 10, 20 pixels apart; then shows them all.
    void ArrangePhotos();

    QList<ThxPhoto *> Photos() const { return m_photos; }
    ThxPhoto *SelectedPhoto() const;
    void SelectAll(bool on);
    void DeletePhoto(ThxPhoto *photo);
    void DeleteAll();

    // The menu the right button opens over a frame.
    void SetPhotoMenu(QMenu *menu) { m_menu = menu; }

Q_SIGNALS:
    void SelectionChanged();
    void PhotoDblClick(ThxPhoto *photo);

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    void photoMouseDown(ThxPhoto *photo, Qt::MouseButton button, const QPoint &pos);
    QWidget *m_canvas;
    QList<ThxPhoto *> m_photos;
    QMenu *m_menu = nullptr;
};
