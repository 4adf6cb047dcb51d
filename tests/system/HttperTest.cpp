// The feedback post against a local HTTP server: wire format, encoding, the "ok" answer.
#include "data/hxLib.h"
#include "support/LocalHttpServer.h"
#include "system/Httper.h"

#include <gtest/gtest.h>

namespace {

RFeedback sample()
{
    // The sample holds an ampersand, spaces, '+', '=' and a line break in Comment, so form
    // encoding and line conversion both get exercised.
    RFeedback f;
    f.Company = QStringLiteral("澄岳机械 & 子公司");
    f.Address = QStringLiteral("文三路 100 号");
    f.Zip = QStringLiteral("310012");
    f.Linkman = QStringLiteral("王建国");
    f.LinkTel = QStringLiteral("0571-88886666");
    f.Email = QStringLiteral("wang@example.org");
    f.Comment = QStringLiteral("第一行\n第二行 a+b=c");
    return f;
}

TEST(HttperTest, FeedbackTravelsAsOneGbkFieldOfCrLfLines)
{
    TLocalServer server("ok");
    QString reply;
    // The whole message travels as a single form field named Data.
    ASSERT_TRUE(THttper().PostForm({{QStringLiteral("Data"), sample().Message()}}, server.url(), &reply));
    EXPECT_EQ(reply, QStringLiteral("ok"));
    EXPECT_TRUE(server.request.startsWith("POST /back.asp "));
    EXPECT_TRUE(server.request.contains("application/x-www-form-urlencoded"));
    ASSERT_TRUE(server.body.startsWith("Data="));
    // Percent-decoding gives GBK bytes (a Chinese character is two bytes), not UTF-8.
    const QByteArray raw = QByteArray::fromPercentEncoding(server.body.mid(5).replace('+', ' '));
    EXPECT_TRUE(raw.contains(ToAnsi(QStringLiteral("澄岳机械"))));
    EXPECT_FALSE(raw.contains(QStringLiteral("澄岳机械").toUtf8()));
    // The comment's own "\n" comes back as CRLF, the labels are right-aligned to one width, and
    // the trailing CRLF leaves a last empty string.
    const QStringList lines = FromAnsi(raw).split(QStringLiteral("\r\n"));
    const QStringList expected = {
        QStringLiteral("      Company: 澄岳机械 & 子公司"), QStringLiteral("      Address: 文三路 100 号"),
        QStringLiteral("          Zip: 310012"),          QStringLiteral("      Linkman: 王建国"),
        QStringLiteral("      LinkTel: 0571-88886666"),   QStringLiteral("        Email: wang@example.org"),
        QStringLiteral("         Note: "),                QStringLiteral("---------------------------------------------"),
        QStringLiteral("第一行"),                          QStringLiteral("第二行 a+b=c"),
        QStringLiteral("---------------------------------------------"), QString()};
    EXPECT_EQ(lines, expected);
}

TEST(HttperTest, OnlyExactlyOkCountsAsReceived)
{
    // Only the exact text "ok" counts as received. A different case, a trailing CRLF or any other
    // text fails, yet reply holds the decoded answer in every case.
    const struct { QByteArray answer; bool ok; } cases[] = {{"ok", true}, {"OK", false}, {"ok\r\n", false}, {"数据库忙", false}};
    for (const auto &c : cases) {
        // The server answers in the ANSI encoding, so reply shows that the answer is decoded back
        // from it.
        TLocalServer server(ToAnsi(QString::fromUtf8(c.answer)));
        QString reply;
        EXPECT_EQ(THttper().PostForm({{QStringLiteral("Data"), QStringLiteral("x")}}, server.url(), &reply), c.ok) << c.answer.constData();
        EXPECT_EQ(reply, QString::fromUtf8(c.answer));
    }
}

TEST(HttperTest, TransportFailuresGiveAnEmptyReply)
{
    TLocalServer silent("ok", true);
    // A failed post must clear a reply that already holds text.
    QString reply = QStringLiteral("stale");
    EXPECT_FALSE(THttper().PostForm({{QStringLiteral("Data"), QStringLiteral("x")}}, silent.url(), &reply, 500));
    EXPECT_TRUE(reply.isEmpty());

    QString url;
    {
        // Leaving the scope destroys the server, so its address is no longer served when the post
        // is made.
        TLocalServer gone("ok");
        url = gone.url();
    }
    EXPECT_FALSE(THttper().PostForm({{QStringLiteral("Data"), QStringLiteral("x")}}, url, &reply, 2000));
    EXPECT_TRUE(reply.isEmpty());
}

} // namespace
