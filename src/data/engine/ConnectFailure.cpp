#include "data/engine/ConnectFailure.h"

#include <QStringList>

namespace {
struct THint { const char *needle; const char *cause; };

// Pieces of the server driver's messages and what they mean for the person at the desk.
const THint kServerHints[] = {
    {"password authentication failed", "登陆名或密码不正确."},
    {"no password supplied", "没有填写密码."},
    {"does not exist", "数据库名或登陆名在服务器上不存在."},
    {"connection refused", "服务器没有启动, 或者端口不对 (数据库服务器通常使用端口 5432)."},
    {"could not translate host name", "服务器名称写错了, 或者网络找不到这台服务器."},
    {"timeout expired", "服务器没有响应: 请检查网络是否畅通."},
    {"no route to host", "网络不通: 请检查网络连接."},
    {"no pg_hba.conf entry", "服务器不允许这台电脑连接, 请联系数据库管理员."},
};
}

// The system's own messages (a missing file, a database of another program) already say
// what is wrong in Chinese; only the driver's English needs explaining.
static bool isOwnText(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x2E80)
            return true;
    return false;
}

QString ConnectFailureText(bool server, const QString &driverText)
{
    QStringList lines{QStringLiteral("连接时失败,提示如下:")};
    if (isOwnText(driverText)) {
        lines << driverText.trimmed();
        return lines.join(QStringLiteral("\r\n"));
    }
    if (server) {
        const QString lower = driverText.toLower();
        for (const THint &h : kServerHints)
            if (lower.contains(QLatin1String(h.needle))) {
                lines << QStringLiteral("最可能的原因: %1").arg(QString::fromUtf8(h.cause));
                break;
            }
        lines << QStringLiteral("常见的原因有:")
              << QStringLiteral("  1. 数据库服务器没有启动, 或者服务器名称、端口不对 (默认端口 5432);")
              << QStringLiteral("  2. 登陆名或密码不正确;")
              << QStringLiteral("  3. 数据库名不存在;")
              << QStringLiteral("  4. 网络不通, 或者服务器不允许这台电脑连接.");
    } else {
        lines << QStringLiteral("常见的原因有: 数据库文件不存在、已被移走或损坏, 或者没有读写该文件的权限.");
    }
    lines << QString() << QStringLiteral("系统描述如下:");
    // The driver indents its continuation lines with tabs, which the message box would turn
    // into wide gaps.
    for (const QString &line : driverText.trimmed().split(QLatin1Char('\n')))
        lines << line.trimmed();
    return lines.join(QStringLiteral("\r\n"));
}
