#pragma once
// Windows that `orgbook-cli screenshots DIR` renders. Each area registers its windows in a file
// of its own under src/cli/shots/ (part of the tool itself, so the registrations are linked):
//
//   static TScreenshotRegistrar reg(QStringLiteral("login"), [] { return new TLoginFrm; });
//
// The factory runs after the throwaway demo database is connected and "sa" is logged in; the
// widget is shown offscreen at its own size (or the size it sets), grabbed to DIR/<name>.png
// and deleted.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

struct TScreenshotEntry {
    QString name;
    std::function<QWidget *()> make;
};

std::vector<TScreenshotEntry> &ScreenshotRegistry();

struct TScreenshotRegistrar {
    TScreenshotRegistrar(const QString &name, std::function<QWidget *()> make)
    {
        ScreenshotRegistry().push_back({name, std::move(make)});
    }
};
