#pragma once
// TImageDlgFrm ("图像"): shows a picture at its natural size, loads it from and saves it to a
// JPEG file, clears it; "确定" hands the picture to the caller's function when there is one.
#include "ui/windows/aFrm.h"

#include <QByteArray>
#include <QPixmap>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

class TImageDlgFrm : public TaFrm {
    Q_OBJECT
public:
    // The function receives the picture's file bytes and extension; its result decides whether
    // the dialog closes as accepted.
    using TAcceptFn = std::function<bool(const QByteArray &bytes, const QString &ext)>;

    explicit TImageDlgFrm(QWidget *parent = nullptr);

    void SetPicture(const QByteArray &bytes, const QString &ext);
    QByteArray PictureBytes() const { return m_bytes; }
    QPixmap Picture() const { return m_picture; }
    QString Ext() const { return m_ext; }
    void SetAcceptFn(TAcceptFn fn) { m_accept = std::move(fn); }

    // File-dialog filter of "载入" and "输出".
    static QString JpegFilter();

    // The steps behind the buttons (the file name already chosen).
    bool LoadFile(const QString &file);
    bool SaveFile(const QString &file) const;
    void Clear();
    void Zoom(int delta);

    QPushButton *LoadButton() const { return m_load; }
    QPushButton *OkButton() const { return m_ok; }

private:
    void showPicture();
    void okClick();
    QScrollArea *m_scroll;
    QLabel *m_image;
    QPushButton *m_load, *m_save, *m_clear, *m_cancel, *m_ok, *m_zoomIn, *m_zoomOut;
    QByteArray m_bytes;
    QPixmap m_picture;
    QString m_ext;
    TAcceptFn m_accept;
};
