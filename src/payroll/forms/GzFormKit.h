#pragma once
// Pieces the payroll windows share: the text tool bar along the top (its drop-down buttons come
// from AddMenuAction in ui/controls/hxMenus.h), the large subject line, number edits for years
// and months, the bottom line with its progress bar, the hourglass while a computation runs, and
// window actions that run guarded.
#include "data/ActionGuard.h"

#include <QString>
#include <functional>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QVBoxLayout;
class QWidget;
class ThxCustomGrid;
class ThxEdit;

// The window's outer layout (no margins) with a text-only tool bar at the top.
QToolBar *AddTextToolBar(QWidget *window, QVBoxLayout **root);
// The line of fields under the tool bar: a widget added to root now; returns its layout (the
// widget is the layout's parentWidget()).
QHBoxLayout *AddHeadLine(QWidget *window, QVBoxLayout *root);
// The subject line above a grid (large, bold).
QLabel *NewSubjectLabel(const QString &text, QWidget *parent);
// A whole-number edit for a year (4) or a month (2); Enter does not move on.
ThxEdit *NewNumberEdit(QWidget *parent, int maxLength);
// "caption [from] 至 [to]" added to a head line.
void AddRangeEdits(QHBoxLayout *line, const QString &caption, QWidget *from, QWidget *to);
// The bottom line: the hint at the left (may be null), the progress bar at the right, 20
// pixels from the window's edge; the bar is hidden until a computation shows it.
QProgressBar *AddBottomLine(QWidget *window, QVBoxLayout *root, QLabel *hint = nullptr);
// A progress handler (count, position) that drives the bar, visible while position < count; it
// moves the bar in a hundred steps, not once for each of 10,000 rows.
std::function<void(int, int)> ProgressTo(QProgressBar *bar);
// The "导出" and "设置" drop-downs of a window with a grid on each tab, refilled for the grid
// shown (may be null): its export, column and style entries, then "选项" (may be null).
void FillGridMenus(ThxCustomGrid *grid, QMenu *exportMenu, QMenu *settingsMenu, QAction *options);
// A filter box over a pick list: the empty first entry (no filter), then the list's entries.
void FillPickFilter(QComboBox *box, int list);

// The hourglass, and the progress bar (may be null) shown, while a computation runs: both end
// with the scope, also when the computation throws.
class TgzBusy {
public:
    explicit TgzBusy(QProgressBar *bar = nullptr);
    ~TgzBusy();
    TgzBusy(const TgzBusy &) = delete;
    TgzBusy &operator=(const TgzBusy &) = delete;

private:
    QProgressBar *m_bar;
};

// A window's action run guarded: a database error is shown and ends it.
template <class W>
std::function<void()> Guarded(W *window, void (W::*action)())
{
    return [window, action] { RunGuarded([window, action] { (window->*action)(); }); };
}
