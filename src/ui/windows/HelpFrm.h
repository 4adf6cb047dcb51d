#pragma once
// The system's help window: one browser window for the session that shows the HTML help
// page of a topic (help/<topic>.htm next to the program). Links between pages work inside it.
#include <QWidget>

class QTextBrowser;

class THelpFrm : public QWidget {
    Q_OBJECT
public:
    static THelpFrm *Instance();
    // Shows the page of the topic, or a short note when the page is missing.
    void ShowTopic(const QString &topic);
    QString CurrentTopic() const { return m_topic; }
    // The page file of a topic.
    static QString TopicFile(const QString &topic);

private:
    explicit THelpFrm(QWidget *parent = nullptr);
    QTextBrowser *m_browser;
    QString m_topic;
};
