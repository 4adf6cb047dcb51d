#pragma once
// The system's help window: one browser window for the session that shows the HTML help
// page of a topic (help/<topic>.htm next to the program). Links between pages work inside it.
// Asked for from a modal dialog, it opens above that dialog and stays usable while the dialog
// waits; Esc closes it.
#include <QWidget>

class QTextBrowser;

class THelpFrm : public QWidget {
    Q_OBJECT
public:
    static THelpFrm *Instance();
    // Shows the page of the topic; a missing page shows a note and the help index.
    void ShowTopic(const QString &topic);
    QString CurrentTopic() const { return m_topic; }
    // Whether the shown page is the index standing in for a missing one.
    bool ShowsMissingNote() const { return m_missing; }
    QTextBrowser *Browser() const { return m_browser; }
    // The page file of a topic.
    static QString TopicFile(const QString &topic);
    // The text shown above the index when a window has no page.
    static QString MissingNote();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    explicit THelpFrm(QWidget *parent = nullptr);
    void followModalDialog();
    QTextBrowser *m_browser;
    QString m_topic;
    bool m_missing = false;
};
