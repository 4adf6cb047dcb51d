#pragma once
// Tool links: operator-defined entries at the bottom of the "工具(&T)" menu that open a web
// page, a document or a program. They live in the shared database (table link), so a link
// written on one workstation runs on every other: a program is started with its file and its
// arguments split like a command line, never through a shell, so nothing in the parameters is
// ever run as a command.
#include "data/records/RecordSet.h"

#include <QString>
#include <QStringList>
#include <functional>

class QUrl;

// The links in key order (the menu order).
class TLinkSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TLinkSet(QObject *parent = nullptr);
    void Reopen();
};

class TLink {
public:
    static inline const QString WebFile = QStringLiteral("IEXPLORE.EXE");   // lpFile of a web link

    int Id = -1;          // -1: not stored yet
    int GroupId = 0;
    QString Title;
    QString lpFile;
    QString lpParameters;
    QString Note;

    bool IsWebLink() const { return lpFile == WebFile; }

    // "select * from link where Id=:Id"; true when one row came back.
    bool LoadLink(int id);
    // Each true when exactly one row was affected; the new key (max+1) goes into Id.
    bool InsertLink();
    bool UpdateLink();
    bool DeleteLink();

    // What running the link does: open an address or a document with the desktop, or start a
    // program with arguments.
    struct TLaunch {
        enum Kind { OpenUrl, StartProgram } kind = OpenUrl;
        QString target;        // the address / document, or the program
        QStringList arguments; // for a program
    };
    TLaunch Launch() const;
    // Runs the link. A link that cannot be opened shows a message naming it; false then.
    bool RunLink() const;

    // How the desktop opens an address or a document (the windows install QDesktopServices;
    // the default asks xdg-open).
    using TDesktopOpener = std::function<bool(const QUrl &)>;
    static void SetDesktopOpener(TDesktopOpener opener);

    // "http://" or "https://" followed by a host.
    static bool IsWebAddress(const QString &text);
};
