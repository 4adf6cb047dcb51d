/*
 * Sends feedback as a URL-encoded GBK form over HTTP and waits for the reply in a local event
 * loop. The endpoint is read from cfg.ini, and the message text is composed from RFeedback's
 * fields.
 */
#include "system/Httper.h"

#include "config/IniFile.h"
#include "data/hxLib.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

QString THttper::DefaultEndpoint(const QString &cfgIniPath)
{
    const TIniFile ini(cfgIniPath);
    const QString url = ini.ReadString(QStringLiteral("feedback"), QStringLiteral("Url")).trimmed();
    return url.isEmpty() ? MakerEndpoint : url;
}

QByteArray THttper::EncodeForm(const TFields &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // toPercentEncoding leaves spaces alone so they can become "+". For example {"Note", "a
        // b&c"} gives "Note=a+b%26c".
        body += ToAnsi(name).toPercentEncoding() + '=' + ToAnsi(value).toPercentEncoding(" ").replace(' ', '+');
    }
    return body;
}

bool THttper::PostForm(const TFields &fields, const QString &endpoint, QString *reply, int timeoutMs)
{
    // The reply is cleared first, so every return, the early one included, leaves no stale text.
    reply->clear();
    const QUrl url(endpoint);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded; charset=GBK"));
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *r = nam.post(request, EncodeForm(fields));
    QEventLoop loop;
    // abort() also emits finished, so the time-out ends the loop too. The timer is tied to the
    // loop, so it cannot fire after this call returns.
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer time-out counts idle time only; this bounds the whole request.
    QTimer::singleShot(timeoutMs, &loop, [r] { r->abort(); });
    if (!r->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (r->error() == QNetworkReply::NoError)
        *reply = FromAnsi(r->readAll());
    // The reply is freed before the manager goes out of scope.
    delete r;
    return *reply == u"ok";
}

QString RFeedback::Message() const
{
    const QString rule = QStringLiteral("---------------------------------------------");
    QString comment = Comment;
    // CR LF and lone CR become LF, and then the lines are rejoined with CR LF, so every comment
    // line ends the same way.
    comment.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = {
        QStringLiteral("      Company: ") + Company, QStringLiteral("      Address: ") + Address,
        QStringLiteral("          Zip: ") + Zip,     QStringLiteral("      Linkman: ") + Linkman,
        QStringLiteral("      LinkTel: ") + LinkTel, QStringLiteral("        Email: ") + Email,
        QStringLiteral("         Note: "),           rule,
        comment.split(QLatin1Char('\n')).join(QLatin1String("\r\n")), rule};
    return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}
