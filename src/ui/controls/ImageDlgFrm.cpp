/*
 * Builds a picture dialog that keeps three pieces of state together: the file bytes, a pixmap
 * decoded from them and the file extension. SetPicture and LoadFile fill them, Clear empties them,
 * and SaveFile writes the bytes back unchanged. Every change ends in showPicture, which puts the
 * pixmap into a label inside a scroll area at its natural size. The OK button passes bytes and
 * extension to the caller's function, whose answer decides accept or reject.
 */
#include "ui/controls/ImageDlgFrm.h"

#include "data/hxLib.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

TImageDlgFrm::TImageDlgFrm(QWidget *parent) : TaFrm(parent)
{
    SetPlacement(TPlacement::CentreOnOwner);
    setObjectName(QStringLiteral("ImageDlgFrm"));
    setWindowTitle(QStringLiteral("图像"));
    auto *lay = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_image = new QLabel;
    m_image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setWidget(m_image);
    // The scroll area does not resize the label, so the label's own size sets the scrolled area.
    // showPicture and Zoom resize it directly.
    m_scroll->setWidgetResizable(false);
    lay->addWidget(m_scroll, 1);
    auto *row = new QHBoxLayout;
    auto button = [&](const QString &text) {
        auto *b = new QPushButton(text, this);
        // A focused button does not become the default, so Enter does not press whichever button
        // last had focus.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    m_load = button(QStringLiteral("载入    "));
    m_save = button(QStringLiteral("输出"));
    m_clear = button(QStringLiteral("清除"));
    m_zoomIn = button(QStringLiteral("放大"));
    m_zoomOut = button(QStringLiteral("缩小"));
    // The zoom buttons are created and connected but hidden; Zoom stays callable as a public
    // method.
    m_zoomIn->hide();
    m_zoomOut->hide();
    row->addStretch(1);
    m_cancel = button(QStringLiteral("取消"));
    m_ok = button(QStringLiteral("确定"));
    lay->addLayout(row);
    resize(460, 360);

    connect(m_load, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), JpegFilter());
        // A cancelled file dialog gives an empty name and nothing happens. A file that fails to
        // open or decode keeps the current picture and shows a message.
        if (!file.isEmpty() && !LoadFile(file))
            InfoMessage(QStringLiteral("无法载入图像 %1").arg(file));
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        // With no bytes there is nothing to write, so no file dialog opens.
        if (m_bytes.isEmpty())
            return;
        const QString file = QFileDialog::getSaveFileName(this, QString(), QString(), JpegFilter());
        if (!file.isEmpty() && !SaveFile(file))
            InfoMessage(QStringLiteral("无法写入文件 %1").arg(file));
    });
    connect(m_clear, &QPushButton::clicked, this, &TImageDlgFrm::Clear);
    connect(m_zoomIn, &QPushButton::clicked, this, [this] { Zoom(10); });
    connect(m_zoomOut, &QPushButton::clicked, this, [this] { Zoom(-10); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &TImageDlgFrm::okClick);
}

QString TImageDlgFrm::JpegFilter()
{
    return QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)");
}

void TImageDlgFrm::SetPicture(const QByteArray &bytes, const QString &ext)
{
    m_bytes = bytes;
    m_ext = ext;
    // The pixmap is reset first, so empty bytes leave no old picture behind. The bytes are stored
    // whether or not they decode.
    m_picture = QPixmap();
    if (!bytes.isEmpty())
        m_picture.loadFromData(bytes);
    showPicture();
}

bool TImageDlgFrm::LoadFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    QPixmap pm;
    // State changes only after the bytes decode, so a failed load keeps the previous bytes,
    // picture and extension.
    if (!pm.loadFromData(bytes))
        return false;
    m_bytes = bytes;
    m_picture = pm;
    // For example, "Photo.JPG" gives ".jpg".
    m_ext = QLatin1Char('.') + QFileInfo(file).suffix().toLower();
    showPicture();
    // Grow the window to show the whole picture when it is smaller.
    const int w = std::max(width(), pm.width() + 30);
    // The window never shrinks. For example, a 460x360 window and an 800x300 picture give 830x400.
    const int h = std::max(height(), pm.height() + 100);
    resize(w, h);
    return true;
}

bool TImageDlgFrm::SaveFile(const QString &file) const
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Success requires the whole array to be written; a short write returns false.
    return f.write(m_bytes) == m_bytes.size();
}

void TImageDlgFrm::Clear()
{
    m_bytes.clear();
    m_picture = QPixmap();
    m_ext.clear();
    showPicture();
}

void TImageDlgFrm::Zoom(int delta)
{
    if (m_picture.isNull())
        return;
    const QSize s = m_image->size() + QSize(delta, delta);
    // Both sides change by delta, so the aspect ratio is not kept. For example, a 100x50 label
    // zoomed by -10 four times reaches 60x10, and a fifth step is refused because the height would
    // be 0.
    if (s.width() < 10 || s.height() < 10)
        return;
    // Scaled contents stretches the pixmap to the label's new size.
    m_image->setScaledContents(true);
    m_image->resize(s);
}

void TImageDlgFrm::showPicture()
{
    // Undoes any zoom, so the picture shows at its natural size again.
    m_image->setScaledContents(false);
    m_image->setPixmap(m_picture);
    // A null picture shrinks the label to 1x1 instead of keeping the previous picture's size.
    m_image->resize(m_picture.isNull() ? QSize(1, 1) : m_picture.size());
}

void TImageDlgFrm::okClick()
{
    // With no function set the dialog just accepts, and its bytes and extension stay readable
    // through the getters.
    if (m_accept) {
        if (m_accept(m_bytes, m_ext))
            accept();
        else
            reject();
        return;
    }
    accept();
}
