#pragma once
// ThxPhoto: a picture with a caption (raised frame, silver border, the image fitted inside,
// a caption strip below). ThxImageBox holds a row of them for the employee pictures.
#include <QByteArray>
#include <QFrame>
#include <QPixmap>

class ThxPhoto : public QFrame {
    Q_OBJECT
public:
    explicit ThxPhoto(QWidget *parent = nullptr);

    QPixmap Picture() const { return m_picture; }
    // Assigns and fits the picture (keeps its aspect ratio).
    void SetPicture(const QPixmap &picture);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    // The picture's file extension, kept for saving it back.
    QString Ext() const { return m_ext; }
    void SetExt(const QString &ext) { m_ext = ext; }
    // The number the owner gave the picture (its key).
    int Number() const { return m_number; }
    void SetNumber(int n) { m_number = n; }
    // The whole frame answers a click, and Enter or Space while it has the focus (a frame that
    // stands for an action, such as the profile's photo, which may still be empty).
    void SetClickAnywhere(bool on);
    bool Selected() const { return m_selected; }
    void SetSelected(bool on);

    // Where a picture of the size goes inside the border: it fills the border less 16 pixels in
    // the limiting direction, keeps its aspect ratio and is centred with at least 2 pixels margin.
    static QRect FitRect(const QSize &picture, const QRect &border);
    QRect BorderRect() const;
    QRect ImageRect() const;

Q_SIGNALS:
    void Click(ThxPhoto *photo);
    void DblClick(ThxPhoto *photo);
    void RightClick(ThxPhoto *photo, const QPoint &pos);
    void MouseDown(ThxPhoto *photo, Qt::MouseButton button, const QPoint &pos);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override { QFrame::focusInEvent(e); update(); }
    void focusOutEvent(QFocusEvent *e) override { QFrame::focusOutEvent(e); update(); }

private:
    QPixmap m_picture;
    QString m_caption, m_ext;
    int m_number = 0;
    bool m_selected = false;
    bool m_pressedOnImage = false;
    bool m_clickAnywhere = false;
};
