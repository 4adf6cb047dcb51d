/*
 * Gives the shell and the windows one shared THooks, built on first use by hooks(). ToolItems asks
 * the installed source again on each call, and RunExitSteps runs the steps in the order they were
 * added.
 */
#include "ui/windows/ShellHooks.h"

namespace {
// Function-local: modules install their hooks from static initialisers of other files.
struct THooks {
    ShellHooks::TToolItemsSource source;
    QList<std::function<void()>> exitSteps;
    std::function<void()> closer;
    bool restart = false;
};
THooks &hooks()
{
    static THooks h;
    return h;
}
} // namespace

namespace ShellHooks {

void SetToolItemsSource(TToolItemsSource source) { hooks().source = std::move(source); }
QList<TToolMenuItem> ToolItems() { return hooks().source ? hooks().source() : QList<TToolMenuItem>{}; }

void AddExitStep(std::function<void()> step) { hooks().exitSteps.append(std::move(step)); }
void RunExitSteps()
{
    for (const auto &step : hooks().exitSteps)
        step();
}

void SetSessionCloser(std::function<void()> closer) { hooks().closer = std::move(closer); }
void RequestRestart()
{
    // The flag is set before the closer runs, so the shut-down the closer starts already sees
    // RestartRequested() as true.
    hooks().restart = true;
    if (hooks().closer)
        hooks().closer();
}
bool RestartRequested() { return hooks().restart; }
void ClearRestart() { hooks().restart = false; }

} // namespace ShellHooks
