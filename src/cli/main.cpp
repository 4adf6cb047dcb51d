/*
 * Runs the command-line tool. Commands sit in a name-keyed map, and main looks one up, runs it and
 * turns the result into the exit code. Before any Qt application exists, argv is pre-scanned for
 * the command name, so a widget application is made only for commands that need one. The arguments
 * are then parsed again in order: leading options, the command, its help and argument check, the
 * database file and connection string, and finally, for commands that need it, a connection as sa.
 * Exit codes are 0 for help, 2 for usage errors, 1 for failures, otherwise the command's own
 * value.
 */
#include "CliCommand.h"

#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "session/Operator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>

// A function-local static is built on first use, so entries can be added while other files are
// still being statically initialized; std::map keeps names sorted, which sets the order usage
// lists them in.
std::map<QString, TCliCommand> &CliCommands()
{
    static std::map<QString, TCliCommand> commands;
    return commands;
}

// Writes the UTF-8 bytes unchanged and adds no newline; every caller appends its own.
void CliOut(const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, b.size(), stdout);
}

void CliErr(const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, b.size(), stderr);
}

static void usage()
{
    QString text = QStringLiteral(
        "用法: orgbook-cli [--db FILE | --conn \"CONNECTION STRING\"] COMMAND [ARGS]\n"
        "Without --db/--conn the program's own default database is used.\n\nCommands:\n");
    for (const auto &[name, cmd] : CliCommands())
        text += QStringLiteral("  %1\n").arg(cmd.usage);
    CliOut(text);
}

int main(int argc, char **argv)
{
    // Decide first whether a window system is needed (screenshots and the like).
    QString commandName;
    QStringList commandArgs;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (!commandName.isEmpty()) { commandArgs << a; continue; }
        if (a == u"--db" || a == u"--conn") { ++i; continue; }
        // The first argument without -- is the command and all later ones go to commandArgs; e.g.
        // "--db a.db X y" gives command X with args [y], because the value after --db is skipped.
        if (!a.startsWith(QLatin1String("--"))) commandName = a;
    }
    const auto found = CliCommands().find(commandName);
    const bool gui = found != CliCommands().end()
                  && (found->second.needsGui || (found->second.needsGuiFor && found->second.needsGuiFor(commandArgs)));
    std::unique_ptr<QCoreApplication> app;
    if (gui) {
        // With neither variable set there is no display, so the offscreen platform lets widgets be
        // built and rendered anyway; a platform already chosen is left alone.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("orgbook"));

    TConsoleMessages console(false);
    SetMessageHandler(&console);

    QStringList args = QCoreApplication::arguments().mid(1);
    TCliContext ctx;
    QString db, conn;
    // Only leading options are consumed; the loop stops at the first argument without --, which is
    // taken as the command.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == u"--help" || opt == u"-h") {
            usage();
            return 0;
        }
        if ((opt == u"--db" || opt == u"--conn") && args.isEmpty()) {
            CliErr(QStringLiteral("%1 需要一个参数\n").arg(opt));
            return 2;
        }
        if (opt == u"--db")
            db = args.takeFirst();
        else if (opt == u"--conn")
            conn = args.takeFirst();
        else {
            CliErr(QStringLiteral("未知选项 %1\n").arg(opt));
            return 2;
        }
    }
    if (args.isEmpty()) {
        usage();
        return 2;
    }
    const QString name = args.takeFirst();
    const auto it = CliCommands().find(name);
    if (it == CliCommands().end()) {
        CliErr(QStringLiteral("未知命令 %1 (orgbook-cli --help)\n").arg(name));
        return 2;
    }
    // Help and usage errors come before anything is connected (or created).
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        CliOut(QStringLiteral("用法: orgbook-cli [--db FILE | --conn \"CONNECTION STRING\"] %1\n").arg(it->second.usage));
        return 0;
    }
    if (it->second.argsOk && !it->second.argsOk(args)) {
        CliErr(QStringLiteral("用法: orgbook-cli %1\n").arg(it->second.usage));
        return 2;
    }
    ctx.args = args;
    // --conn wins over --db. The probe only learns whether the dialect keeps its data in a file;
    // if so the data source becomes an absolute dbFile, otherwise dbFile stays empty.
    if (!conn.isEmpty()) {
        ctx.connectionString = conn;
        TDatabase probe;
        probe.SetConnectionString(conn);
        if (probe.Dialect().FileDatabase())
            ctx.dbFile = QFileInfo(probe.DataSourceValue().trimmed()).absoluteFilePath();
    } else {
        // The program's own default database, which lies next to "orgbook" (this tool's sibling).
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orgbook"));
        ctx.dbFile = QFileInfo(db.isEmpty() ? DefaultDatabasePath(program) : db).absoluteFilePath();
        ctx.connectionString = DefaultConnectionString(ctx.dbFile);
    }
    if (it->second.needsConnection) {
        // The file is ensured only for the default database or a command that creates one; an
        // explicit --db for any other command goes straight to Connect.
        if (conn.isEmpty() && (db.isEmpty() || it->second.createsDatabase)) {
            QString err;
            if (!EnsureDatabaseFile(ctx.dbFile, &err)) {
                CliErr(err + QLatin1Char('\n'));
                return 1;
            }
        }
        if (!Session.Connect(ctx.connectionString))
            return 1;
        // The command-line tool works as the superuser: every right, and its changes are sa's
        // in the history.
        CurrentOperator.LoadOperator(QStringLiteral("sa"));
        CurrentOperator.LoginId = QStringLiteral("sa");
    }
    // rc stays 1 if run throws; the database error is caught first so its own message is printed.
    int rc = 1;
    try {
        rc = it->second.run(ctx);
    } catch (const EDatabaseError &e) {
        CliErr(e.message() + QLatin1Char('\n'));
        rc = 1;
    } catch (const std::exception &e) {
        CliErr(QString::fromUtf8(e.what()) + QLatin1Char('\n'));
        rc = 1;
    }
    // Reached whether run returned or threw; every earlier return happens before a connection
    // exists.
    Session.SetConnected(false);
    return rc;
}
