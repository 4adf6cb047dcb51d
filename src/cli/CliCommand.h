#pragma once
// Subcommands of orgbook-cli register themselves here (one file per subcommand).
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

struct TCliContext {
    QString connectionString;   // what --db / --conn chose (already connected unless noConnect)
    QString dbFile;             // the SQLite file, when the database is a file
    QStringList args;           // the subcommand's own arguments
};

struct TCliCommand {
    QString name;
    QString usage;              // one line: "name ARGS   what it does"
    bool needsConnection = true;
    bool needsGui = false;      // runs with a QApplication (offscreen when no display)
    std::function<int(TCliContext &)> run;
    // Are the arguments usable? Checked before anything is connected or created, so that a
    // usage error changes nothing; null = the command checks them itself.
    std::function<bool(const QStringList &args)> argsOk;
    // A database file named with --db that does not exist yet is created first, as init does
    // (commands that fill a new database); otherwise a missing file is an error.
    bool createsDatabase = false;
    // Needs a QApplication only for some of its arguments (rendering pages, say).
    std::function<bool(const QStringList &args)> needsGuiFor;
};

std::map<QString, TCliCommand> &CliCommands();

struct TCliRegistrar {
    explicit TCliRegistrar(TCliCommand cmd) { CliCommands()[cmd.name] = std::move(cmd); }
};

// Writes UTF-8 text to stdout / stderr.
void CliOut(const QString &text);
void CliErr(const QString &text);
