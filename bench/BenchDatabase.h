#pragma once
// The SQLite database a benchmark program works on: made once per program in a temporary
// folder, connected as Session and filled in one transaction. Messages are recorded, so a
// failure to create it can say why instead of waiting on a dialog.
#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"

#include <QTemporaryDir>

// Creates the database and runs fill() on the first call; later calls do nothing.
template <class Fill>
void PrepareBenchDatabase(Fill &&fill)
{
    static QTemporaryDir *dir = nullptr;
    static TRecordingMessages msgs;
    if (dir)
        return;
    dir = new QTemporaryDir;
    SetMessageHandler(&msgs);
    const QString file = dir->filePath(QStringLiteral("bench.mdb"));
    QString err;
    if (!CreateDatabaseFile(file, &err) || !Session.Connect(DefaultConnectionString(file)))
        qFatal("cannot create the benchmark database: %s", qPrintable(err + msgs.texts().join(u'\n')));
    InTransaction(std::forward<Fill>(fill));
}

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// main() of a benchmark program that needs Qt's application object (paths, plugins).
#define ORGBOOK_BENCH_MAIN()                                                                  \
    int main(int argc, char **argv)                                                           \
    {                                                                                         \
        QCoreApplication app(argc, argv);                                                     \
        benchmark::Initialize(&argc, argv);                                                   \
        benchmark::RunSpecifiedBenchmarks();                                                  \
        benchmark::Shutdown();                                                                \
        return 0;                                                                             \
    }

// main() of a benchmark program that paints (fonts, widgets): offscreen unless a platform is
// given. The program includes <QApplication>.
#define ORGBOOK_BENCH_GUI_MAIN()                                                              \
    int main(int argc, char **argv)                                                           \
    {                                                                                         \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                   \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                          \
        QApplication app(argc, argv);                                                         \
        benchmark::Initialize(&argc, argv);                                                   \
        benchmark::RunSpecifiedBenchmarks();                                                  \
        benchmark::Shutdown();                                                                \
        return 0;                                                                             \
    }
