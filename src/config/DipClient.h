#pragma once
// The remote connection-information service: an HTTP(S) GET whose answer is five lines
// (server, port, login name, password, database). One blocking request with a time-out; the
// user text travels URL-encoded in the query.
#include <QString>
#include <QStringList>
#include <QUrl>

class TDipClient {
public:
    // "<address>?user=<user>", the user encoded; an address that already has a query keeps it.
    static QUrl RequestUrl(const QString &address, const QString &user);
    // The reply's lines as the service meant them: CR LF, LF or CR end a line; a line end after
    // the last line adds no empty line.
    static QStringList SplitLines(const QByteArray &body);
    // Sends the request and waits at most timeoutMs. On success returns true with the reply
    // lines; on any failure (bad address, no network, HTTP error, time-out) returns false with
    // the reason in *error.
    static bool Fetch(const QString &address, const QString &user, QStringList *lines, QString *error,
                      int timeoutMs = DefaultTimeoutMs);
    static constexpr int DefaultTimeoutMs = 15000;
};
