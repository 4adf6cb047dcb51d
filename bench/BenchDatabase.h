#pragma once
// The SQLite database a benchmark program works on: made once per program in a temporary
// folder, connected as Session and filled in one transaction. Messages are recorded, so a
// failure to create it can say why instead of waiting on a dialog.
#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

// The messages a benchmark program's database work showed (recorded, never a dialog).
inline TRecordingMessages &BenchMessages()
{
    static TRecordingMessages msgs;
    return msgs;
}

// Creates the database and runs fill() on the first call; later calls do nothing.
template <class Fill>
void PrepareBenchDatabase(Fill &&fill)
{
    static QTemporaryDir *dir = nullptr;
    if (dir)
        return;
    dir = new QTemporaryDir;
    SetMessageHandler(&BenchMessages());
    const QString file = dir->filePath(QStringLiteral("bench.mdb"));
    QString err;
    if (!CreateDatabaseFile(file, &err) || !Session.Connect(DefaultConnectionString(file)))
        qFatal("cannot create the benchmark database: %s", qPrintable(err + BenchMessages().texts().join(u'\n')));
    InTransaction(std::forward<Fill>(fill));
}

// Connects Session to the engine a benchmark names: the PostgreSQL server in ORGBOOK_TEST_PG
// (server), or a SQLite database `file` in a temporary folder made once per program and created
// on first use. Messages go to BenchMessages(). False when there is no such server or the file fails.
inline bool ConnectBenchEngine(bool server, const QString &file)
{
    static QTemporaryDir *dir = nullptr;
    SetMessageHandler(&BenchMessages());
    if (server) {
        const QString conn = qEnvironmentVariable("ORGBOOK_TEST_PG");
        return !conn.isEmpty() && Session.Connect(conn);
    }
    if (!dir)
        dir = new QTemporaryDir;
    const QString path = dir->filePath(file);
    QString err;
    if (!QFile::exists(path) && !CreateDatabaseFile(path, &err))
        return false;
    return Session.Connect(DefaultConnectionString(path));
}

// Replaces the employees with `count` in service (Id 1..count, codes E00001 on), spread over the
// departments 01, 0101, 0102, 02, 0201 and 03, with a duty, an employment type (every third one
// 临时工) and a join date. Runs inside the caller's transaction.
inline void FillBenchEmployees(int count)
{
    Session.Execute(QStringLiteral("delete from empjoin"));
    Session.Execute(QStringLiteral("delete from employee"));
    static const char *const depts[] = {"01", "0101", "0102", "02", "0201", "03"};
    static const char *const duties[] = {"经理", "主管", "技术员", "操作工", "文员"};
    for (int i = 1; i <= count; ++i) {
        Session.Execute(QStringLiteral("insert into employee (Id, Name) values (:Id, :Name)"),
                        {MakeParam(QStringLiteral("Id"), i), MakeParam(QStringLiteral("Name"), QStringLiteral("职员%1").arg(i))});
        Session.Execute(QStringLiteral("insert into empjoin (EmpId, Code, DutyDeptId, DutyName, EmployType, JoinDate) "
                                       "values (:Id, :Code, :Dept, :Duty, :Type, :Join)"),
                        {MakeParam(QStringLiteral("Id"), i), MakeParam(QStringLiteral("Code"), QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0'))),
                         MakeParam(QStringLiteral("Dept"), QString::fromLatin1(depts[i % 6])),
                         MakeParam(QStringLiteral("Duty"), QString::fromUtf8(duties[i % 5])),
                         MakeParam(QStringLiteral("Type"), i % 3 ? QStringLiteral("合同工") : QStringLiteral("临时工")),
                         MakeParam(QStringLiteral("Join"), QDate(1995 + i % 30, 1 + i % 12, 1))});
    }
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
