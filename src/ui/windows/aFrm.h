#pragma once
// The base windows every window of the system derives from (library orgui, folder src/ui):
//
//   TaFrm         F1 opens the window's help page; a free-standing window is placed at the mouse
//                 pointer; borderless windows get resize handles.
//   TADlgFrm      modal dialog: "确定(&O)" (OkClick, accepts), "取消" (also Esc), "帮助".
//   TAInfoDlgFrm  information dialog: "关闭" (also Esc) and "帮助", centred on the main window.
//   TBasicFrm     child window of the main window (MDI), shown maximised, freed when closed;
//                 it may contribute menus that the main window merges in by group number.
//
// All four build on QDialog so that dialogs keep exec()/accept()/reject(); a TBasicFrm placed
// into the main window's MDI area is an ordinary child widget there (Esc does not close it).
//
// Help: the topic is the window's name less its last three characters ("mainFrm" -> "main");
// the name is the object name, or the class name without its "T" (TLoginFrm -> "LoginFrm").
// The page is help/<topic>.htm next to the program, shown in the help window.
//
// Keyboard, for every window built on these bases: Enter on a focused push button presses it
// (Enter on a tick box moves on, as in the fields); a window opens with the focus in its first
// field unless it put the focus somewhere itself; the standard button row comes after the
// fields in the Tab order.
#include <QDialog>
#include <QList>
#include <QPointer>

class QHBoxLayout;
class QLayout;
class QMenu;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Opens the help page of a topic in the system's help window (one window for the session).
void ShowHelpTopic(const QString &topic);
// The topic of a window: its name less the last three characters ("gzDeskFrm" -> "gzDesk").
QString HelpTopicOf(const QObject *window);
// The folder with the help pages (help/ next to the program).
QString HelpFolder();

class TaFrm : public QDialog {
    Q_OBJECT
public:
    explicit TaFrm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // Shows the help page of the topic; an empty topic means this window's own (HelpTopicOf).
    virtual void ShowHelp(const QString &topic = QString());

    // Where a free-standing window goes: its centre at the pointer, kept 20 pixels inside the
    // left, top and right screen edges and 50 pixels above the bottom edge.
    static QPoint PointerPlacement(const QSize &window, const QPoint &pointer, const QRect &screen);

    // Which placement applies when the window is first shown.
    enum class TPlacement { AtPointer, CentreOnOwner, CentreOnMainWindow, CentreOnScreen, None };
    void SetPlacement(TPlacement p) { m_placement = p; }
    TPlacement Placement() const { return m_placement; }

    // The first control that takes the focus with Tab and is not in the button row (nullptr: none).
    QWidget *FirstField() const;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    // The row of standard buttons: Tab reaches them after every field.
    void SetButtonRow(QLayout *row) { m_buttonRow = row; }

private:
    Qt::Edges edgesAt(const QPoint &pos) const;
    QList<QWidget *> focusChain() const;
    QList<QWidget *> rowWidgets() const;
    void prepareFocus();
    QLayout *m_buttonRow = nullptr;
    TPlacement m_placement = TPlacement::AtPointer;
    bool m_placed = false;
};

// A dialog with the standard button row. Subclasses put their controls into Body() and
// override OkClick to validate before calling accept().
class TADlgFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TADlgFrm(QWidget *parent = nullptr);

    QWidget *Body() const { return m_body; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }
    QPushButton *HelpButton() const { return m_help; }

protected:
    // "确定(&O)": by default accepts.
    virtual void OkClick();
    QHBoxLayout *ButtonRow() const { return m_buttons; }

private:
    QWidget *m_body;
    QHBoxLayout *m_buttons;
    QPushButton *m_ok, *m_cancel, *m_help;
};

// An information window with "关闭" and "帮助".
class TAInfoDlgFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TAInfoDlgFrm(QWidget *parent = nullptr);
    QWidget *Body() const { return m_body; }
    QPushButton *CloseButton() const { return m_close; }
    QPushButton *HelpButton() const { return m_help; }
protected:
    QHBoxLayout *ButtonRow() const { return m_buttons; }
private:
    QWidget *m_body;
    QHBoxLayout *m_buttons;
    QPushButton *m_close, *m_help;
};

// A menu a child window contributes to the main window's menu bar. Menus of the main window
// with the same group are replaced while the child is active; the others keep their place,
// ordered by group (the main window's "文件(&F)" is group 0, "工具"/"窗口"/"帮助" group 4).
struct TMergeMenu {
    QPointer<QMenu> menu;
    int group = 1;
};

class TBasicFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TBasicFrm(QWidget *parent = nullptr);

    const QList<TMergeMenu> &MergeMenus() const { return m_menus; }

    // The size the window takes when it is not maximised ("全部还原", "重叠", restoring it from
    // minimised): what its layout asks for, at least 640 by 440, at most the MDI area's.
    QSize sizeHint() const override;

    // Called by the main window each time this window becomes the active child.
    virtual void ActivateFrm() { Q_EMIT Activated(); }

Q_SIGNALS:
    void Activated();

protected:
    // Adds a menu (owned by this window) to be merged while the window is active.
    QMenu *AddMergeMenu(const QString &title, int group = 1);
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QList<TMergeMenu> m_menus;
};
