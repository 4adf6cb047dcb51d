/*
 * Starts the GUI program: installs the style, translations and a GUI message handler, runs the
 * startup sequence, then clears the handler and, if a restart was requested, launches a fresh copy
 * with the same arguments before returning startup's exit code.
 */
#include "app/AppTexts.h"
#include "app/Startup.h"
#include "ui/controls/AppStyle.h"
#include "ui/windows/GuiMessages.h"
#include "ui/windows/ShellHooks.h"

#include <QProcess>

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orgbook"));
    TAppStyle::Install();
    LoadQtTranslations();
    TGuiMessages messages;
    SetMessageHandler(&messages);
    TStartup startup;
    const int rc = startup.Run();
    // Cleared while messages is still alive, so the handler's address is never kept past its
    // lifetime.
    SetMessageHandler(nullptr);
    // Restored or cleared data: the program starts afresh on them.
    if (ShellHooks::RestartRequested())
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    return rc;
}
