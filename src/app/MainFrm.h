#pragma once
// TmainFrm: the main window, a frame for every list and edit window of the system (MDI). It
// owns the menus ("文件(&F)" group 0; "工具(&T)", "窗口(&W)", "帮助(&H)" group 4) and merges the
// active child's menus in by group, keeps the window list, the four status panels, re-login
// and the close sequence of the children.
#include "gzDeskFrm.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

class TmainFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TmainFrm(QWidget *parent = nullptr);
    ~TmainFrm() override;

    QMdiArea *MdiArea() const { return m_area; }
    QMenu *FileMenu() const { return m_file; }
    QMenu *ToolsMenu() const { return m_tools; }
    QMenu *WindowMenu() const { return m_window; }
    QMenu *HelpMenu() const { return m_help; }
    QLabel *StatusPanel(int i) const { return m_panels.value(i); }

    // Shows the login dialog; on success closes every child window, loads the operator's
    // department rights, shows the login name and opens a new desk. Cancel changes nothing.
    bool Relogin();
    // The login step (tests replace the dialog).
    void SetLoginFn(std::function<bool(QWidget *)> fn) { m_login = std::move(fn); }

    // Removes every "工具(&T)" item after the five fixed ones and adds the stored tool links.
    void FillToolsMenu();
    // Refreshes the window list (also done each time "窗口(&W)" opens).
    void UpdateWindowList();
    // Rebuilds the menu bar: own menus plus the active child's, ordered by group.
    void MergeMenus();
    // Asks every child window to close; false when one refuses.
    bool CloseChildren();
    // Help for a topic ("" = "main").
    void ShowHelp(const QString &topic = QString());

    TgzDeskFrm *Desk() const { return m_desk; }

    // The menu commands (also run by the start-up and the desk).
    void CompanyInfo();
    void TipOfTheDay();
    // The tip of the day as start-up shows it: nothing until the tips exist (no message then).
    void StartupTip();
    void OpenNotepad();
    void OpenCalculator();

    // Desktop programs for "记事本" and "计算器", first found on PATH.
    static QString FindProgram(const QStringList &candidates);
    static const QStringList &EditorPrograms();
    static const QStringList &CalculatorPrograms();

Q_SIGNALS:
    // The window closed for good (children closed, window hidden): shut-down continues.
    void Closed();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildMenus();
    void subWindowActivated(QMdiSubWindow *sub);
    void tile(Qt::Orientation orientation);
    QMenu *m_file, *m_tools, *m_window, *m_help;
    QMdiArea *m_area;
    QList<QLabel *> m_panels;
    QPointer<TgzDeskFrm> m_desk;
    std::function<bool(QWidget *)> m_login;
    int m_fixedWindowItems = 0;
};

// The one main window of the program (null before start-up creates it).
TmainFrm *MainForm();
