/*
 * Reads, writes and runs the tool links stored in table link. TLinkSet lists every link in key
 * order for the menu. TLink loads one row by key, inserts it under a newly allocated key, and
 * updates or deletes it inside a transaction that throws when more than one row is hit. To run a
 * link, Launch() first resolves it into a web address, a document or an executable with split
 * arguments. RunLink then either starts the program directly or passes the address or file to the
 * replaceable desktop opener, whose default is xdg-open.
 */
#include "system/Link.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "data/records/QuerySet.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QUrl>

namespace {

// The default desktop opener passes a local file URL as a plain path and anything else as its full
// text. It returns true when the detached process could be started, which does not show that the
// page or document actually opened.
bool xdgOpen(const QUrl &url)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.isLocalFile() ? url.toLocalFile() : url.toString()});
}

// A function-local static, so the opener is set up on first use. SetDesktopOpener assigns through
// this reference, and RunLink calls whatever it holds at that moment.
TLink::TDesktopOpener &desktopOpener()
{
    static TLink::TDesktopOpener opener = xdgOpen;
    return opener;
}

// The five column parameters shared by insert and update. Each caller appends Id itself: insert
// takes it from the key allocator, update from the loaded row.
TDBParameters linkParams(const TLink &l)
{
    return {MakeParam(QStringLiteral("GroupId"), l.GroupId), MakeParam(QStringLiteral("Title"), l.Title),
            MakeParam(QStringLiteral("lpFile"), l.lpFile), MakeParam(QStringLiteral("lpParameters"), l.lpParameters),
            MakeParam(QStringLiteral("Note"), l.Note)};
}

} // namespace

TLinkSet::TLinkSet(QObject *parent) : TRecordSet(parent)
{
    SetName(QStringLiteral("LinkSet"));
    AddField(ftInteger, QStringLiteral("Id"), -1, false, QStringLiteral("Id"));
    AddField(ftInteger, QStringLiteral("GroupId"), -1, false, QStringLiteral("GroupId"));
    AddField(ftWideString, QStringLiteral("Title"), 50, true, QStringLiteral("标题"));
    AddField(ftWideString, QStringLiteral("lpFile"), 255, true, QStringLiteral("文件"));
    AddField(ftWideString, QStringLiteral("lpParameters"), 255, true, QStringLiteral("参数"));
    AddField(ftWideString, QStringLiteral("Note"), 255, true, QStringLiteral("说明"));
    // The rows are read at once, so a new set can be used as soon as it is constructed.
    Reopen();
}

void TLinkSet::Reopen()
{
    // The column list matches the fields added in the constructor, in the same order.
    Open(QStringLiteral("select Id,GroupId,Title,lpFile,lpParameters,[Note] from link order by Id"));
}

bool TLink::LoadLink(int id)
{
    QSqlQuery q = Session.Select(QStringLiteral("select Id,GroupId,Title,lpFile,lpParameters,[Note] from link where Id=:Id"),
                                 {MakeParam(QStringLiteral("Id"), id)});
    // When no row comes back, every member stays as it was, so a failed load keeps the values of
    // the link loaded before.
    if (!q.next())
        return false;
    Id = VarToInt(q.value(0));
    GroupId = VarToInt(q.value(1));
    Title = VarToStr(q.value(2));
    lpFile = VarToStr(q.value(3));
    lpParameters = VarToStr(q.value(4));
    Note = VarToStr(q.value(5));
    return true;
}

// InsertWithNewKey hands the lambda a fresh key and returns the key that was used. A result of 0
// is taken as failure and leaves Id unchanged, -1 for a new link.
bool TLink::InsertLink()
{
    // Keys are allocated like every other key: the server engine generates none.
    const int key = TQuerySet::InsertWithNewKey(QStringLiteral("link"), QStringLiteral("Id"), [this](int k) {
        TDBParameters p = linkParams(*this);
        p.append(MakeParam(QStringLiteral("Id"), k));
        return Session.Execute(QStringLiteral("insert into link(Id,GroupId,Title,lpFile,lpParameters,[Note])"
                                              "values(:Id,:GroupId,:Title,:lpFile,:lpParameters,:Note)"),
                               p);
    });
    if (key == 0)
        return false;
    Id = key;
    return true;
}

bool TLink::UpdateLink()
{
    TDBParameters p = linkParams(*this);
    p.append(MakeParam(QStringLiteral("Id"), Id));
    // The row count is checked inside the transaction, so throwing on n = 2 reaches the caller
    // with a message saying the change was undone. n = 0, a row already deleted elsewhere, is
    // simply false.
    return InTransaction([&] {
        const int n = Session.Execute(QStringLiteral("update link set GroupId=:GroupId,Title=:Title,lpFile=:lpFile,"
                                                     "lpParameters=:lpParameters,[Note]=:Note where Id=:Id"),
                                      p);
        if (n > 1)
            throw EDatabaseError(QStringLiteral("修改工具链接时影响了 %1 行,已撤销.").arg(n));
        return n == 1;
    });
}

bool TLink::DeleteLink()
{
    // Same rule as UpdateLink: one row gives true, none gives false, and more than one throws from
    // inside the transaction.
    return InTransaction([&] {
        const int n = Session.Execute(QStringLiteral("delete from link where Id=:Id"), {MakeParam(QStringLiteral("Id"), Id)});
        if (n > 1)
            throw EDatabaseError(QStringLiteral("删除工具链接时影响了 %1 行,已撤销.").arg(n));
        return n == 1;
    });
}

bool TLink::IsWebAddress(const QString &text)
{
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) && !t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    const QUrl url(t, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

// A web link keeps its address in lpParameters, because lpFile holds WebFile. An existing
// executable file becomes StartProgram with its absolute path and the parameters split by QProcess
// command-line rules, so `-a "b c"` gives two arguments. Anything else, including a missing file,
// stays OpenUrl with lpFile as written, for RunLink to check.
TLink::TLaunch TLink::Launch() const
{
    TLaunch l;
    if (IsWebLink()) {
        l.target = lpParameters.trimmed();
        return l;
    }
    const QFileInfo fi(lpFile);
    if (fi.isFile() && fi.isExecutable()) {
        l.kind = TLaunch::StartProgram;
        l.target = fi.absoluteFilePath();
        l.arguments = QProcess::splitCommand(lpParameters);
        return l;
    }
    l.target = lpFile;
    return l;
}

// An empty function brings back the xdg-open default, so the opener is never left empty.
void TLink::SetDesktopOpener(TDesktopOpener opener) { desktopOpener() = opener ? std::move(opener) : TDesktopOpener(xdgOpen); }

bool TLink::RunLink() const
{
    const TLaunch l = Launch();
    bool ok = false;
    if (l.kind == TLaunch::StartProgram) {
        // The program runs detached, and failure to start it is the only error caught here.
        ok = QProcess::startDetached(l.target, l.arguments);
    } else if (IsWebLink()) {
        // The address is checked again because lpParameters is free text, so invalid text is never
        // handed to the opener.
        ok = IsWebAddress(l.target) && desktopOpener()(QUrl(l.target));
    } else {
        // A document must exist on this workstation. Its path is made absolute before it becomes a
        // file URL.
        ok = QFileInfo::exists(l.target) && desktopOpener()(QUrl::fromLocalFile(QFileInfo(l.target).absoluteFilePath()));
    }
    // One message covers all three paths and names the title together with the stored address or
    // file.
    if (!ok)
        InfoMessage(QStringLiteral("不能打开工具链接 \"%1\" (%2).").arg(Title, IsWebLink() ? lpParameters : lpFile));
    return ok;
}
