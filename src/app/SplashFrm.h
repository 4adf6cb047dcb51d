#pragma once
// TSplashFrm: the borderless window shown while the program connects: splash.jpg from the
// program's folder on top (when present), a silver status line below.
#include <QWidget>

class QLabel;

class TSplashFrm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashFrm(QWidget *parent = nullptr);
    // Shows the text at once (the steps between updates block the event loop).
    void SetStatus(const QString &text);
    QString Status() const;
    QLabel *Picture() const { return m_picture; }
private:
    QLabel *m_picture;
    QLabel *m_status;
};
