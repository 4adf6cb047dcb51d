#pragma once
// ThxImgBtn: a picture button of the navigation desk. It holds a normal and a hover picture,
// a code, a hint; while its hover flag is set, the pointer over it shows the hover picture and
// reports the hint.
#include <QLabel>
#include <QPixmap>

class ThxImgBtn : public QLabel {
    Q_OBJECT
public:
    explicit ThxImgBtn(QWidget *parent = nullptr);

    QString Code() const { return m_code; }
    void SetCode(const QString &code) { m_code = code; }
    QString Hint() const { return m_hint; }
    void SetHint(const QString &hint) { m_hint = hint; }
    bool Hover() const { return m_hover; }
    void SetHover(bool on) { m_hover = on; }
    QPixmap NormalPicture() const { return m_normal; }
    QPixmap HoverPicture() const { return m_hoverPic; }
    void SetPictures(const QPixmap &normal, const QPixmap &hover);
    void ShowNormal();
    void ShowHover();
    bool Hovering() const { return m_inside; }

Q_SIGNALS:
    void Clicked(ThxImgBtn *button);
    // The pointer entered a hover button (its hint is to be shown) or left it.
    void HintEnter(ThxImgBtn *button);
    void HintLeave(ThxImgBtn *button);

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QString m_code, m_hint;
    QPixmap m_normal, m_hoverPic;
    bool m_hover = true;
    bool m_inside = false;
};
