#include "data/Database.h"
#include "data/Schema.h"
#include "data/hxLib.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString file = DefaultDatabasePath();
    QString err;
    if (!EnsureDatabaseFile(file, &err)) {
        InfoMessage(err);
        return 1;
    }
    if (!Session.Connect(DefaultConnectionString(file)))
        return 1;
    QMainWindow w;
    w.setWindowTitle(AppTitleText);
    w.setCentralWidget(new QLabel(file));
    w.resize(800, 600);
    w.show();
    return app.exec();
}
