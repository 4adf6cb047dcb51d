#include "DeskPictures.h"

#include <QDir>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

const QList<TDeskPicture> &DeskPictures()
{
    static const QList<TDeskPicture> list = [] {
        QList<TDeskPicture> l;
        auto module = [&](const char *code, const char *caption, QColor c) {
            l.append({QString::fromLatin1(code), QString::fromUtf8(caption), QSize(110, 110), 0, c});
        };
        module("100", "职员列表", QColor(0x2f, 0x6f, 0xb5));
        module("101", "招聘", QColor(0x3a, 0x8f, 0x5c));
        module("102", "调职", QColor(0x8a, 0x5a, 0xb0));
        module("103", "离职", QColor(0xb0, 0x5a, 0x4a));
        module("105", "奖惩", QColor(0xc0, 0x8a, 0x20));
        module("106", "考核", QColor(0x2a, 0x8a, 0x9a));
        module("107", "休假", QColor(0x5a, 0x9a, 0x3a));
        module("108", "证照", QColor(0x6a, 0x6a, 0xaa));
        module("109", "合同", QColor(0x2f, 0x5f, 0x9f));
        module("110", "培训", QColor(0xa0, 0x6a, 0x3a));
        module("201", "账套设置", QColor(0x2f, 0x6f, 0xb5));
        module("202", "员工账套", QColor(0x3a, 0x8f, 0x5c));
        module("203", "工资表", QColor(0xc0, 0x8a, 0x20));
        module("204", "工资明细", QColor(0x8a, 0x5a, 0xb0));
        module("205", "月份统计", QColor(0x2a, 0x8a, 0x9a));
        module("206", "项目统计", QColor(0xb0, 0x5a, 0x4a));
        l.append({QStringLiteral("001"), QStringLiteral("退出"), QSize(64, 64), 2, QColor(0xc0, 0x40, 0x40)});
        // 002 has no command of its own; its pictures keep the set complete.
        l.append({QStringLiteral("002"), QStringLiteral("桌面"), QSize(64, 64), 2, QColor(0x40, 0x70, 0xb0)});
        l.append({QStringLiteral("003"), QStringLiteral("人事管理"), QSize(140, 44), 1, QColor(0x2f, 0x6f, 0xb5)});
        l.append({QStringLiteral("004"), QStringLiteral("工资管理"), QSize(140, 44), 1, QColor(0x2f, 0x6f, 0xb5)});
        l.append({QStringLiteral("901"), QStringLiteral("人事管理"), QSize(360, 48), 3, QColor(0x2f, 0x6f, 0xb5)});
        l.append({QStringLiteral("902"), QStringLiteral("工资管理"), QSize(360, 48), 3, QColor(0x2f, 0x6f, 0xb5)});
        l.append({QStringLiteral("banner"), QStringLiteral("澄岳人力资源管理系统"), QSize(1280, 90), 4, QColor(0x1f, 0x4f, 0x8f)});
        l.append({QStringLiteral("bottom"), QString(), QSize(1280, 110), 5, QColor(0xe8, 0xf0, 0xfa)});
        return l;
    }();
    return list;
}

static QFont captionFont(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("WenQuanYi Zen Hei"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// A simple emblem per module: a stack of cards, a person, a coin ... drawn from the code.
static void drawEmblem(QPainter &p, const QRect &r, const QString &code, const QColor &fg)
{
    p.save();
    p.setPen(QPen(fg, 3));
    p.setBrush(Qt::NoBrush);
    const int n = code.toInt();
    const QPoint c = r.center();
    switch (n % 4) {
    case 0: // person
        p.drawEllipse(QPoint(c.x(), r.top() + 12), 9, 9);
        p.drawArc(QRect(c.x() - 18, r.top() + 24, 36, 30), 0, 180 * 16);
        break;
    case 1: // document
        p.drawRect(QRect(c.x() - 14, r.top() + 2, 28, 36));
        for (int i = 0; i < 3; ++i)
            p.drawLine(c.x() - 8, r.top() + 12 + i * 8, c.x() + 8, r.top() + 12 + i * 8);
        break;
    case 2: // chart
        p.drawLine(c.x() - 18, r.top() + 38, c.x() + 18, r.top() + 38);
        p.drawRect(QRect(c.x() - 14, r.top() + 22, 7, 16));
        p.drawRect(QRect(c.x() - 3, r.top() + 12, 7, 26));
        p.drawRect(QRect(c.x() + 8, r.top() + 4, 7, 34));
        break;
    default: // calendar
        p.drawRoundedRect(QRect(c.x() - 17, r.top() + 4, 34, 32), 4, 4);
        p.drawLine(c.x() - 17, r.top() + 13, c.x() + 17, r.top() + 13);
        p.drawLine(c.x() - 8, r.top() + 1, c.x() - 8, r.top() + 7);
        p.drawLine(c.x() + 8, r.top() + 1, c.x() + 8, r.top() + 7);
        break;
    }
    p.restore();
}

QImage DrawDeskPicture(const TDeskPicture &pic, bool hover)
{
    QImage img(pic.size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect all(QPoint(0, 0), pic.size);
    switch (pic.kind) {
    case 0: {
        const QColor base = hover ? pic.colour.lighter(125) : pic.colour;
        QRect tile = all.adjusted(4, 4, -4, -4);
        if (hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xff, 0xe8, 0x9a));
            p.drawRoundedRect(all.adjusted(1, 1, -1, -1), 14, 14);
        }
        QLinearGradient g(tile.topLeft(), tile.bottomLeft());
        g.setColorAt(0, base.lighter(130));
        g.setColorAt(1, base);
        p.setBrush(g);
        p.setPen(QPen(base.darker(130), 1));
        p.drawRoundedRect(tile, 12, 12);
        drawEmblem(p, QRect(tile.left(), tile.top() + 12, tile.width(), 44), pic.code, Qt::white);
        p.setPen(Qt::white);
        p.setFont(captionFont(16, true));
        p.drawText(QRect(tile.left(), tile.bottom() - 38, tile.width(), 30), Qt::AlignCenter, pic.caption);
        break;
    }
    case 1: {
        const QColor base = hover ? QColor(0xf5, 0x9a, 0x23) : pic.colour;
        QLinearGradient g(all.topLeft(), all.bottomLeft());
        g.setColorAt(0, base.lighter(135));
        g.setColorAt(1, base);
        p.setBrush(g);
        p.setPen(QPen(base.darker(130), 1));
        p.drawRoundedRect(all.adjusted(1, 1, -1, -1), 8, 8);
        p.setPen(Qt::white);
        p.setFont(captionFont(18, true));
        p.drawText(all, Qt::AlignCenter, pic.caption);
        break;
    }
    case 2: {
        // Sits on the right end of the banner: the same background.
        img.fill(QColor(0x1f, 0x4f, 0x8f).lighter(170));
        const QColor base = hover ? pic.colour.lighter(130) : pic.colour;
        p.setBrush(base);
        p.setPen(QPen(base.darker(140), 2));
        p.drawEllipse(all.adjusted(3, 3, -3, -3));
        p.setPen(Qt::white);
        p.setFont(captionFont(17, true));
        p.drawText(all, Qt::AlignCenter, pic.caption);
        break;
    }
    case 3: {
        p.setPen(Qt::NoPen);
        p.setBrush(pic.colour);
        p.drawRect(QRect(0, 8, 8, pic.size.height() - 16));
        p.setPen(pic.colour.darker(120));
        p.setFont(captionFont(26, true));
        p.drawText(all.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, pic.caption);
        p.setPen(QPen(pic.colour.lighter(160), 2));
        p.drawLine(20, pic.size.height() - 4, pic.size.width() - 4, pic.size.height() - 4);
        break;
    }
    case 4: {
        QLinearGradient g(all.topLeft(), all.topRight());
        g.setColorAt(0, pic.colour);
        g.setColorAt(1, pic.colour.lighter(170));
        p.fillRect(all, g);
        p.setPen(Qt::white);
        p.setFont(captionFont(32, true));
        p.drawText(all.adjusted(30, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, pic.caption);
        break;
    }
    default: {
        QLinearGradient g(all.topLeft(), all.bottomLeft());
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, pic.colour);
        p.fillRect(all, g);
        p.setPen(QPen(pic.colour.darker(115), 1));
        p.drawLine(0, 0, pic.size.width(), 0);
        break;
    }
    }
    return img;
}

bool GenerateDeskPictures(const QString &dir, QString *error)
{
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("无法创建目录 %1").arg(dir);
        return false;
    }
    const QDir d(dir);
    for (const TDeskPicture &pic : DeskPictures()) {
        const bool button = pic.kind <= 2;
        QList<QPair<QString, bool>> files;
        if (button)
            files = {{pic.code + QLatin1Char('A'), false}, {pic.code + QLatin1Char('B'), true}};
        else
            files = {{pic.code, false}};
        for (const auto &[name, hover] : files) {
            if (!DrawDeskPicture(pic, hover).save(d.filePath(name), "JPG", 92)) {
                if (error)
                    *error = QStringLiteral("无法写入 %1").arg(d.filePath(name));
                return false;
            }
        }
    }
    return true;
}
