#pragma once
// THttper: posts the feedback form to the maker's server. One blocking request with a time-out
// on the user-interface thread (the form shows the wait cursor meanwhile).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class THttper {
public:
    using TFields = QList<QPair<QString, QString>>;

    // The endpoint: [feedback] "Url" of cfg.ini when set, else the maker's page.
    static QString DefaultEndpoint(const QString &cfgIniPath);
    static inline const QString MakerEndpoint = QStringLiteral("http://www.chengyue.example/back.asp");

    // The form body: name=value pairs joined by "&", each value in GBK and percent-encoded
    // (spaces as "+"), as the server page reads them.
    static QByteArray EncodeForm(const TFields &fields);

    // Posts the fields; *reply receives the reply text (empty on any transport error or
    // time-out). True only when the reply is exactly "ok".
    bool PostForm(const TFields &fields, const QString &endpoint, QString *reply, int timeoutMs = DefaultTimeoutMs);
    static constexpr int DefaultTimeoutMs = 20000;
};

// The feedback message: six contact lines, "Note:", a rule, the comment, a rule; every line
// ends with CR LF.
struct RFeedback {
    QString Company, Address, Zip, Linkman, LinkTel, Email, Comment;
    QString Message() const;
};
