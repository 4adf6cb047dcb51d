/*
 * Fetches the remote connection information with one blocking HTTP(S) GET. RequestUrl builds the
 * address with the URL-encoded user, and Fetch checks the scheme and host, then waits in a local
 * event loop under two time-outs. SplitLines turns the body into lines for DBConfig's five-line
 * check.
 */
#include "DipClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

QUrl TDipClient::RequestUrl(const QString &address, const QString &user)
{
    // StrictMode makes a malformed address invalid rather than repaired; Fetch then rejects it
    // through isValid.
    QUrl url(address.trimmed(), QUrl::StrictMode);
    QUrlQuery query(url);
    // Percent-encoded before being added, so "a b&c" travels as "a%20b%26c" and cannot add query
    // items of its own.
    query.addQueryItem(QStringLiteral("user"), QString::fromLatin1(QUrl::toPercentEncoding(user)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

QStringList TDipClient::SplitLines(const QByteArray &body)
{
    QString text = QString::fromUtf8(body);
    // CR LF is replaced first, so it becomes one line end rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    // Only one final line end is dropped: "a\n\n" gives ["a", ""], and an empty body gives no
    // lines.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

bool TDipClient::Fetch(const QString &address, const QString &user, QStringList *lines, QString *error, int timeoutMs)
{
    // error must not be null: the invalid-address path below writes through it directly.
    const QUrl url = RequestUrl(address, user);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        *error = QStringLiteral("地址无效: %1").arg(address);
        return false;
    }
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = nam.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer time-out only counts idle time; this one bounds the whole request.
    QTimer::singleShot(timeoutMs, &loop, [reply] { reply->abort(); });
    // Guards against a reply already finished, whose finished signal would otherwise have fired
    // before the loop started and left it waiting.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const bool ok = reply->error() == QNetworkReply::NoError;
    if (ok)
        *lines = SplitLines(reply->readAll());
    else
        *error = reply->errorString();
    // Deleted while nam is still alive; nam goes out of scope only when Fetch returns.
    delete reply;
    return ok;
}
