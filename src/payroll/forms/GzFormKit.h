#pragma once
// Pieces the payroll windows share: the text tool bar along the top, drop-down buttons on it,
// the large subject line, number edits for years and months, the bottom line with its progress
// bar, and window actions that run guarded.
#include "data/ActionGuard.h"

#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QVBoxLayout;
class QWidget;
class ThxEdit;

// The window's outer layout (no margins) with a text-only tool bar at the top.
QToolBar *AddTextToolBar(QWidget *window, QVBoxLayout **root);
// A tool bar button that drops the menu down when clicked.
QAction *AddDropDown(QToolBar *bar, const QString &text, QMenu *menu);
// The subject line above a grid (large, bold).
QLabel *NewSubjectLabel(const QString &text, QWidget *parent);
// A whole-number edit for a year (4) or a month (2); Enter does not move on.
ThxEdit *NewNumberEdit(QWidget *parent, int maxLength);
// The bottom line: the hint at the left (may be null), the progress bar at the right, 20
// pixels from the window's edge; the bar is hidden until a computation shows it.
QProgressBar *AddBottomLine(QWidget *window, QVBoxLayout *root, QLabel *hint = nullptr);
// A progress handler (count, position) that drives the bar, visible while position < count.
std::function<void(int, int)> ProgressTo(QProgressBar *bar);

// A window's action run guarded: a database error is shown and ends it.
template <class W>
std::function<void()> Guarded(W *window, void (W::*action)())
{
    return [window, action] { RunGuarded([window, action] { (window->*action)(); }); };
}
