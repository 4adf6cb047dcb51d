#include "ui/windows/HelpFrm.h"

#include "ui/windows/aFrm.h"
#include "data/hxLib.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QPointer<THelpFrm> g_instance;
}

THelpFrm *THelpFrm::Instance()
{
    if (!g_instance)
        g_instance = new THelpFrm;
    return g_instance;
}

THelpFrm::THelpFrm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpFrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("帮助 - %1").arg(AppTitleText));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({HelpFolder()});
    lay->addWidget(m_browser);
    resize(640, 480);
}

QString THelpFrm::TopicFile(const QString &topic)
{
    return QDir(HelpFolder()).filePath(topic + QStringLiteral(".htm"));
}

QString THelpFrm::MissingNote()
{
    return QStringLiteral("这个窗口的帮助页面暂时没有提供。请在下面的帮助目录中查找相关内容，"
                          "或者按 Esc 关闭帮助窗口。");
}

void THelpFrm::followModalDialog()
{
    // A window outside the modal dialog would be blocked by it: become the dialog's own window
    // (kept above it by the window manager). Without a dialog the help stands on its own.
    QWidget *owner = QApplication::activeModalWidget();
    if (owner == this)
        owner = nullptr;
    if (parentWidget() == owner)
        return;
    const QSize size = this->size();
    setParent(owner, Qt::Window);
    resize(size);
    if (owner) {
        // Beside the dialog where there is room, so both can be read.
        const QRect d = owner->frameGeometry();
        const QScreen *scr = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect area = scr ? scr->availableGeometry() : QRect(0, 0, 1280, 800);
        QPoint at(d.right() + 10, d.top());
        if (at.x() + size.width() > area.right())
            at.setX(qMax(area.left(), area.right() - size.width() - 10));
        if (at.y() + size.height() > area.bottom())
            at.setY(qMax(area.top(), area.bottom() - size.height() - 30));
        move(at);
    }
}

void THelpFrm::ShowTopic(const QString &topic)
{
    followModalDialog();
    m_topic = topic.isEmpty() ? QStringLiteral("index") : topic;
    const QString file = TopicFile(m_topic);
    m_missing = !QFileInfo::exists(file);
    if (!m_missing) {
        m_browser->setSource(QUrl::fromLocalFile(file));
    } else {
        // The index with a note on top; the window's internal name is nobody's business.
        QString index;
        QFile f(TopicFile(QStringLiteral("index")));
        if (f.open(QIODevice::ReadOnly))
            index = QString::fromUtf8(f.readAll());
        const QString note = QStringLiteral("<p style=\"color:#a03000;\"><b>%1</b></p>").arg(MissingNote());
        const int body = index.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
        const int bodyEnd = body < 0 ? -1 : index.indexOf(QLatin1Char('>'), body);
        if (bodyEnd >= 0)
            index.insert(bodyEnd + 1, note);
        else
            index = QStringLiteral("<h3>%1</h3>%2").arg(AppTitleText, note);
        // Relative links of the index resolve against the help folder.
        m_browser->setSource(QUrl());
        m_browser->document()->setBaseUrl(QUrl::fromLocalFile(HelpFolder() + QLatin1Char('/')));
        m_browser->setHtml(index);
    }
    show();
    raise();
    activateWindow();
}

void THelpFrm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
