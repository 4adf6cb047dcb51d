/*
 * Builds the fixed 386 by 271 splash window: a picture area above a 24-pixel status line, centred
 * on the primary screen.
 */
#include "SplashFrm.h"

#include "AppTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TSplashFrm::TSplashFrm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashFrm"));
    setFixedSize(386, 271);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_picture = new QLabel(this);
    m_picture->setAlignment(Qt::AlignCenter);
    const QString file = QDir(ProgramDir()).filePath(QStringLiteral("splash.jpg"));
    QPixmap pm;
    if (QFileInfo::exists(file) && pm.load(file)) {
        // Scaled to the 247 pixels left above the status line; expanding fills the whole area, and
        // the centred label shows the middle when the picture is larger.
        m_picture->setPixmap(pm.scaled(386, 271 - 24, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    } else {
        // Without the picture the title stands in, so the window never looks broken.
        m_picture->setText(AppTitle);
        m_picture->setStyleSheet(QStringLiteral("background:#1f4f8f; color:white; font-size:24px; font-weight:bold;"));
    }
    m_picture->setScaledContents(false);
    lay->addWidget(m_picture, 1);
    m_status = new QLabel(QStringLiteral("正在创建数据连接..."), this);
    m_status->setFixedHeight(24);
    m_status->setContentsMargins(8, 0, 8, 0);
    m_status->setStyleSheet(QStringLiteral("background:#c0c0c0; color:black;"));   // silver
    lay->addWidget(m_status);
    // With no primary screen the window stays at its default position.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TSplashFrm::SetStatus(const QString &text)
{
    m_status->setText(text);
    // Painted at once instead of queued, because the start-up steps between updates keep the event
    // loop from running.
    m_status->repaint();
}

QString TSplashFrm::Status() const { return m_status->text(); }
