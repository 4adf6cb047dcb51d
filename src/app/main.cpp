#include "app/AppTexts.h"
#include "app/Startup.h"
#include "ui/windows/GuiMessages.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orgbook"));
    LoadQtTranslations();
    TGuiMessages messages;
    SetMessageHandler(&messages);
    TStartup startup;
    const int rc = startup.Run();
    SetMessageHandler(nullptr);
    return rc;
}
