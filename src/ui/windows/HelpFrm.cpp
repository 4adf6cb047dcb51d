#include "ui/windows/HelpFrm.h"

#include "ui/windows/aFrm.h"
#include "data/hxLib.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

THelpFrm *THelpFrm::Instance()
{
    static QPointer<THelpFrm> instance;
    if (!instance)
        instance = new THelpFrm;
    return instance;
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

void THelpFrm::ShowTopic(const QString &topic)
{
    m_topic = topic.isEmpty() ? QStringLiteral("index") : topic;
    const QString file = TopicFile(m_topic);
    if (QFileInfo::exists(file)) {
        m_browser->setSource(QUrl::fromLocalFile(file));
    } else {
        m_browser->setHtml(QStringLiteral("<h3>%1</h3><p>没有找到帮助主题 \"%2\"。</p><p><a href=\"index.htm\">帮助目录</a></p>")
                               .arg(AppTitleText, m_topic.toHtmlEscaped()));
    }
    show();
    raise();
    activateWindow();
}
