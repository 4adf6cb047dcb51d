#pragma once
// What the two salary sheet windows share: a tab per active account set, each holding a sheet
// grid over a sheet set of its own; the heading label; the toolbar's "导出", "打印", "设置" and
// "退出" (the drop-downs follow the current tab); the hint line and the progress bar at the
// bottom. The monthly sheet (TgzSheetFrm) types and saves, the history (TgzHistoryFrm) only
// shows stored values.
#include "payroll/GzAccountableSet.h"
#include "ui/windows/aFrm.h"

#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class TGzGrid;

class TgzSheetBaseFrm : public TBasicFrm {
    Q_OBJECT
public:
    struct TSheetPage {
        RgzAccount Account;
        std::unique_ptr<TgzAccountableSet> Set;
        TGzGrid *Grid = nullptr;
        bool Modified = false;   // a value was typed since the sheet was read or saved
    };

    int PageCount() const { return int(m_pages.size()); }
    TSheetPage &Page(int i) { return *m_pages.at(size_t(i)); }
    const TSheetPage &Page(int i) const { return *m_pages.at(size_t(i)); }
    // The page of the current tab (nullptr without tabs).
    TSheetPage *CurrentPage();
    // Selects the tab of an account set; false when it has none.
    bool SelectAccount(int accountId);

    QString Heading() const;
    QTabWidget *Tabs() const { return m_tabs; }
    QToolBar *ToolBar() const { return m_toolbar; }
    QLabel *HeadingLabel() const { return m_heading; }
    QLabel *HintLabel() const { return m_hint; }
    QProgressBar *ProgressBar() const { return m_progress; }
    QAction *ActExport = nullptr, *ActPrint = nullptr, *ActSettings = nullptr, *ActOptions = nullptr,
            *ActExit = nullptr;

    // "打印": the current sheet through its report group.
    void PrintClick();

protected:
    // editable: the monthly sheet's grids; layoutBase / reportBase: 20000 / 20000 for the
    // monthly sheet, 30000 / 50000 for the history (its layout falls back to the sheet's).
    TgzSheetBaseFrm(bool editable, int layoutBase, int reportBase, QWidget *parent = nullptr);

    // Builds a tab per active set. False after "请先至少设置一个工资账套再打开." when there is
    // no account set at all.
    bool BuildPages();
    // Where subclasses put their panels (between the heading and the tabs).
    QVBoxLayout *TopArea() const { return m_topArea; }
    // The standard toolbar entries, appended where the subclass wants them.
    void AddOutputActions();
    void SetHeading(const QString &text);
    // Called when the current tab changes (the drop-downs are rebuilt first).
    virtual void TabChanged() {}
    // Called for each new page once its grid is built.
    virtual void PageBuilt(TSheetPage &) {}

private:
    void rebuildDropDowns();

    bool m_editable;
    int m_layoutBase, m_reportBase;
    std::vector<std::unique_ptr<TSheetPage>> m_pages;
    QToolBar *m_toolbar;
    QLabel *m_heading, *m_hint;
    QVBoxLayout *m_topArea;
    QTabWidget *m_tabs;
    QProgressBar *m_progress;
    QMenu *m_exportMenu, *m_settingsMenu;
};
