#pragma once
// ThxImage: a picture that can fit itself into its parent (certificate and photo previews).
#include <QLabel>
#include <QPixmap>

class ThxImage : public QLabel {
    Q_OBJECT
public:
    explicit ThxImage(QWidget *parent = nullptr);
    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap &picture);
    // Scales the picture to the parent's width (or height, when that is the limit) keeping its
    // ratio, 10 pixels smaller in both directions, placed at (2, 2). Without a picture the
    // control takes the picture's natural size.
    void FitToParent();
    // The size FitToParent gives a picture inside a parent of the given size.
    static QSize FittedSize(const QSize &picture, const QSize &parent);
private:
    QPixmap m_picture;
};
