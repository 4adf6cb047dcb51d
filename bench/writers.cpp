// Several workstations saving into one SQLite file at the same moment: each process saves
// records as the program does (one transaction: a new key by max+1, an insert, an update of
// the same row) as fast as it can. Prints the saves, the failures and the time.
//
//   bench_writers [PROCESSES [SAVES]]        (default 3 processes x 200 saves)
#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "data/records/QuerySet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

// Runs in each child process and returns the number of failed saves, which becomes the child's
// exit code. If the connection fails, it prints the recorded messages and reports every save as
// failed.
static int runChild(const QString &file, int saves, int worker)
{
    // Messages are recorded rather than shown, so a failed connection can print its texts to
    // stderr.
    TRecordingMessages msgs;
    SetMessageHandler(&msgs);
    if (!Session.Connect(DefaultConnectionString(file))) {
        std::fprintf(stderr, "%s\n", qPrintable(msgs.texts().join(u'\n')));
        return saves;
    }
    int failed = 0;
    for (int i = 0; i < saves; ++i) {
        try {
            // The insert and the update of the same row share one transaction. An exception from
            // either step counts that save once, and the loop goes on with the next save.
            InTransaction([&] {
                const int id = TQuerySet::InsertWithNewKey(QStringLiteral("employee"), QStringLiteral("Id"), [&](int key) {
                    return Session.Execute(QStringLiteral("insert into employee (Id, Name) values (:Id, :Name)"),
                                           {MakeParam(QStringLiteral("Id"), key),
                                            MakeParam(QStringLiteral("Name"), QStringLiteral("职员%1-%2").arg(worker).arg(i))});
                });
                ExecuteOneRow(QStringLiteral("update employee set OtherNote = :Memo where Id = :Id"),
                              {MakeParam(QStringLiteral("Memo"), QStringLiteral("保存 %1").arg(i)), MakeParam(QStringLiteral("Id"), id)},
                              QStringLiteral("没有保存"));
            });
        } catch (const std::exception &e) {
            ++failed;
            std::fprintf(stderr, "worker %d save %d: %s\n", worker, i, e.what());
        }
    }
    return failed;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The parent starts copies of this same program with "--child FILE SAVES WORKER", and those
    // take this branch.
    if (args.size() == 5 && args[1] == u"--child")
        return runChild(args[2], args[3].toInt(), args[4].toInt());

    // Arguments that are not numbers turn into 0 through toInt.
    const int processes = args.size() > 1 ? args[1].toInt() : 3;
    const int saves = args.size() > 2 ? args[2].toInt() : 200;
    // The temporary directory and the database file in it are removed when dir goes out of scope
    // at the end of main.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shared.mdb"));
    QString err;
    if (!CreateDatabaseFile(file, &err))
        qFatal("%s", qPrintable(err));
    QElapsedTimer t;
    t.start();
    QList<QProcess *> children;
    for (int p = 0; p < processes; ++p) {
        auto *proc = new QProcess(&app);
        // Children's stderr, including their failure lines, is forwarded to this process's stderr.
        proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc->start(app.applicationFilePath(),
                    {QStringLiteral("--child"), file, QString::number(saves), QString::number(p)});
        children << proc;
    }
    int failed = 0;
    for (QProcess *proc : children) {
        proc->waitForFinished(-1);
        // A child that crashes is counted as failing all its saves.
        failed += proc->exitStatus() == QProcess::NormalExit ? proc->exitCode() : saves;
    }
    const qint64 ms = t.elapsed();
    // The parent connects only after every child has finished. It counts rows whose OtherNote is
    // set, which means saves whose update was committed.
    TRecordingMessages msgs;
    SetMessageHandler(&msgs);
    Session.Connect(DefaultConnectionString(file));
    const int rows = VarToInt(Session.SelectValue(QStringLiteral("select count(*) from employee where OtherNote is not null")));
    // The rate uses stored rows, not attempted saves; the ms > 0 check avoids dividing by zero.
    std::printf("%d processes x %d saves: %d stored, %d failed, %lld ms (%.1f saves/s)\n", processes, saves, rows, failed,
                ms, ms > 0 ? rows * 1000.0 / ms : 0.0);
    // Exits with 0 only when no save failed and exactly PROCESSES x SAVES rows were stored.
    return failed == 0 && rows == processes * saves ? 0 : 1;
}
