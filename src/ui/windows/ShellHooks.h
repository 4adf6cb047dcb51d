#pragma once
// What windows contribute to the program's shell without the shell naming them: the items at
// the bottom of the "工具(&T)" menu, the steps of the shut-down after the main window closed,
// and a restart of the program (after the data were restored or cleared, every open window
// holds data that no longer exist).
#include <QList>
#include <QString>
#include <functional>

struct TToolMenuItem {
    QString Title;
    QString Hint;
    std::function<void()> Run;
};

namespace ShellHooks {

using TToolItemsSource = std::function<QList<TToolMenuItem>()>;
void SetToolItemsSource(TToolItemsSource source);
// The items the source gives now (none without a source).
QList<TToolMenuItem> ToolItems();

// Shut-down steps, run in the order of registration after the feedback form.
void AddExitStep(std::function<void()> step);
void RunExitSteps();

// Ends the session the normal way (main window closed, shut-down steps) and starts the program
// again afterwards. The shell installs how the session ends.
void SetSessionCloser(std::function<void()> closer);
void RequestRestart();
bool RestartRequested();
void ClearRestart();

} // namespace ShellHooks
