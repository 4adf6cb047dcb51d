/*
 * Listens on the loopback address on a port the system picks, and for each connection gathers
 * bytes until the header and the body named by Content-Length have arrived. It then records the
 * body and writes one fixed response before closing. The request buffer is shared by all
 * connections and never cleared.
 */
#pragma once
// A local HTTP server for tests that post: answers every request with a fixed body (or never,
// when silent) and keeps the last request and its body.
#include <QTcpServer>
#include <QTcpSocket>

class TLocalServer : public QObject {
public:
    explicit TLocalServer(QByteArray body, bool silent = false) : m_body(std::move(body)), m_silent(silent)
    {
        // Without a port, listen binds port 0, so the system chooses one and url() reads it back.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = m_server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
        });
    }
    // The path in the URL is fixed; the server never checks it.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/back.asp").arg(m_server.serverPort()); }
    QByteArray request, body;

private:
    void onRead(QTcpSocket *s)
    {
        request += s->readAll();
        const int end = request.indexOf("\r\n\r\n");
        // Without the blank line that ends the header, the method waits for the next readyRead.
        if (end < 0)
            return;
        int length = 0;
        for (const QByteArray &line : request.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toInt();
        if (request.size() < end + 4 + length)
            return;
        body = request.mid(end + 4, length);
        // A silent server sends nothing and keeps the connection open, so the client never gets a
        // reply.
        if (m_silent)
            return;
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                 "\r\n\r\n" + m_body);
        s->disconnectFromHost();
    }
    QTcpServer m_server;
    QByteArray m_body;
    bool m_silent;
};
