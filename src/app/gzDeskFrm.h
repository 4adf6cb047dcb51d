#pragma once
// TgzDeskFrm ("桌面"): the navigation desk, the first child window after every login. Two pages
// of picture buttons (personnel and payroll), a banner, a page title, an exit button, a hint
// line that explains the button under the pointer, and the reminder strip along the bottom.
// On screens at most 800 pixels wide only the page buttons and pages are shown. In a window too
// small for all of it the buttons wrap into more rows and the desk scrolls; the banner keeps
// its proportions (cut at the right, never squeezed).
#include "ui/windows/aFrm.h"

#include <QMap>

class QLabel;
class QScrollArea;
class THintFra;
class ThxImgBtn;

class TgzDeskFrm : public TBasicFrm {
    Q_OBJECT
public:
    explicit TgzDeskFrm(QWidget *parent = nullptr);

    // The page shown: 0 personnel, 1 payroll.
    int CurrentPage() const { return m_page; }
    void ShowPage(int page);

    // Hides or shows the decorations for a screen of that width (800 or less: hidden).
    void ApplyScreenWidth(int width);
    static bool IsNarrowScreen(int width) { return width <= 800; }

    ThxImgBtn *Button(const QString &code) const { return m_buttons.value(code); }
    QLabel *HintLabel() const { return m_hint; }
    QLabel *Banner() const { return m_banner; }
    QLabel *PageTitle() const { return m_title; }
    QLabel *BottomPicture() const { return m_bottom; }
    THintFra *ReminderStrip() const { return m_remind; }
    QWidget *Page(int i) const { return i == 0 ? m_personnel : m_payroll; }
    QScrollArea *ScrollArea() const { return m_scroll; }

    // Runs the command of a button code, as a click would.
    void RunButton(const QString &code);
    // Recomputes the reminder strip (each time the desk becomes active).
    void RefreshReminders();
    void ActivateFrm() override;

    // Folder "a" next to the program; tests point it elsewhere ("" = back to the default).
    static void SetPictureFolder(const QString &dir);
    static QString PictureFolder();

    // The hint shown while the pointer is over no button.
    QString WelcomeText() const;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    ThxImgBtn *addButton(QWidget *parent, const QString &code, const QString &hint);
    void loadPictures(ThxImgBtn *b);
    void layoutDesk();
    int placeContents(int width, int minHeight);
    void buildMenus();
    QMap<QString, ThxImgBtn *> m_buttons;
    QLabel *m_banner, *m_title, *m_bottom, *m_hint;
    QWidget *m_personnel, *m_payroll;
    THintFra *m_remind;
    QScrollArea *m_scroll;
    QWidget *m_canvas;
    int m_page = -1;
    bool m_narrow = false;
    bool m_widthApplied = false;
};
