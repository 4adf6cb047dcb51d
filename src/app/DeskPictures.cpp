/*
 * Builds a fixed table of desk pictures (code, caption, pixel size, kind, colour) and paints each
 * one with QPainter into a white RGB32 image, with its layout chosen by kind. Kind 0 is a 110x110
 * module tile with an emblem, 1 a wide rounded button, 2 a round button, 3 a heading with a side
 * bar, 4 the banner, and anything else the bottom strip. GenerateDeskPictures walks the table and
 * saves each picture as a JPEG; kinds 0 to 2 get a normal and a hover image. DrawDeskEmblem paints
 * only a module's emblem, in black.
 */
#include "DeskPictures.h"

#include <cmath>

#include <QDir>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

const QList<TDeskPicture> &DeskPictures()
{
    // Built on the first call only, as a function-local static, and the returned reference stays
    // valid for the rest of the program.
    static const QList<TDeskPicture> list = [] {
        QList<TDeskPicture> l;
        // Every module tile shares kind 0 and the 110x110 size; only the code, caption and colour
        // vary.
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
        // Kind 2 is a 64x64 round button.
        l.append({QStringLiteral("001"), QStringLiteral("退出"), QSize(64, 64), 2, QColor(0xc0, 0x40, 0x40)});
        // 002 has no command of its own; its pictures keep the set complete.
        l.append({QStringLiteral("002"), QStringLiteral("桌面"), QSize(64, 64), 2, QColor(0x40, 0x70, 0xb0)});
        // Kind 1 is a 140x44 button.
        l.append({QStringLiteral("003"), QStringLiteral("人事管理"), QSize(140, 44), 1, QColor(0x2f, 0x6f, 0xb5)});
        l.append({QStringLiteral("004"), QStringLiteral("工资管理"), QSize(140, 44), 1, QColor(0x2f, 0x6f, 0xb5)});
        // Kind 3 is a 360x48 heading. It reuses the captions of 003 and 004 under different codes.
        l.append({QStringLiteral("901"), QStringLiteral("人事管理"), QSize(360, 48), 3, QColor(0x2f, 0x6f, 0xb5)});
        l.append({QStringLiteral("902"), QStringLiteral("工资管理"), QSize(360, 48), 3, QColor(0x2f, 0x6f, 0xb5)});
        l.append({QStringLiteral("banner"), QStringLiteral("澄岳人力资源管理系统"), QSize(1280, 90), 4, QColor(0x1f, 0x4f, 0x8f)});
        // The empty caption is harmless, because the default branch of DrawDeskPicture draws no
        // text.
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

// One emblem per module, so that no two buttons of the desk look alike. Drawn in a box of
// about 44 pixels high at the top of the tile.
static void drawEmblem(QPainter &p, const QRect &r, const QString &code, const QColor &fg)
{
    p.save();
    p.setPen(QPen(fg, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Every emblem is placed from the box's horizontal centre and top edge only. The box height is
    // never used and nothing is clipped to it, so shapes may reach a little past 44 pixels.
    const int cx = r.center().x(), t = r.top();
    // The head is a circle of radius s whose top touches y. The shoulders are the upper half of an
    // ellipse starting 3 pixels below the head; Qt arc angles are in sixteenths of a degree, so 0
    // to 180*16 is the upper half. With s = 7 the head spans y to y+14 and the arc box starts at
    // y+17, 28 wide and 23 high.
    auto person = [&](int x, int y, int s) {   // head and shoulders, s = head radius
        p.drawEllipse(QPoint(x, y + s), s, s);
        p.drawArc(QRect(x - 2 * s, y + 2 * s + 3, 4 * s, 3 * s + 2), 0, 180 * 16);
    };
    // The top-right corner is cut by 8 pixels along each edge to show the fold.
    auto page = [&](int x, int y, int w, int h) {   // a sheet with a folded corner
        QPainterPath path;
        path.moveTo(x, y);
        path.lineTo(x + w - 8, y);
        path.lineTo(x + w, y + 8);
        path.lineTo(x + w, y + h);
        path.lineTo(x, y + h);
        path.closeSubpath();
        p.drawPath(path);
    };
    // Codes are matched as numbers. Non-numeric codes such as "banner" give 0, and "001" gives 1,
    // so both fall to the default calendar.
    switch (code.toInt()) {
    case 100:   // employee list: a person beside list lines
        person(cx - 12, t + 2, 7);
        for (int i = 0; i < 3; ++i)
            p.drawLine(cx + 4, t + 10 + i * 10, cx + 22, t + 10 + i * 10);
        break;
    case 101:   // recruitment: a magnifying glass over a person
        person(cx - 6, t + 4, 6);
        p.drawEllipse(QPoint(cx + 8, t + 14), 10, 10);
        p.drawLine(cx + 15, t + 21, cx + 24, t + 32);
        break;
    case 102:   // transfer: two opposite arrows
        p.drawLine(cx - 20, t + 12, cx + 18, t + 12);
        p.drawLine(cx + 10, t + 4, cx + 18, t + 12);
        p.drawLine(cx + 10, t + 20, cx + 18, t + 12);
        p.drawLine(cx + 20, t + 30, cx - 18, t + 30);
        p.drawLine(cx - 10, t + 22, cx - 18, t + 30);
        p.drawLine(cx - 10, t + 38, cx - 18, t + 30);
        break;
    case 103:   // leaving: a door and an arrow going out
        p.drawRect(QRect(cx - 20, t + 2, 20, 36));
        p.drawPoint(cx - 5, t + 21);
        p.drawLine(cx + 4, t + 20, cx + 22, t + 20);
        p.drawLine(cx + 15, t + 13, cx + 22, t + 20);
        p.drawLine(cx + 15, t + 27, cx + 22, t + 20);
        break;
    case 105: {   // rewards and penalties: a star
        QPolygonF star;
        // Ten points, 36 degrees apart, starting straight up. Even points lie on the outer radius
        // 19 and odd points on the inner radius 8, centred 20 pixels below the top.
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double rad = i % 2 == 0 ? 19 : 8;
            star << QPointF(cx + rad * std::cos(a), t + 20 + rad * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case 106:   // assessment: a check list with ticks
        p.drawRect(QRect(cx - 16, t + 2, 32, 36));
        for (int i = 0; i < 3; ++i) {
            const int y = t + 12 + i * 10;
            p.drawLine(cx - 10, y, cx - 7, y + 3);
            p.drawLine(cx - 7, y + 3, cx - 2, y - 3);
            p.drawLine(cx + 2, y, cx + 11, y);
        }
        break;
    case 107:   // vacation: a sun over a wave
        p.drawEllipse(QPoint(cx, t + 14), 8, 8);
        // Eight rays, one every 45 degrees, each running from radius 12 to radius 17 around the
        // sun's centre.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(cx + 12 * std::cos(a), t + 14 + 12 * std::sin(a)),
                       QPointF(cx + 17 * std::cos(a), t + 14 + 17 * std::sin(a)));
        }
        // The wave is the upper half of one 22x10 ellipse followed by the lower half of the next,
        // side by side.
        p.drawArc(QRect(cx - 22, t + 30, 22, 10), 0, 180 * 16);
        p.drawArc(QRect(cx, t + 30, 22, 10), 180 * 16, 180 * 16);
        break;
    case 108:   // certificates: a card with a seal and a ribbon
        p.drawRoundedRect(QRect(cx - 22, t + 4, 44, 28), 3, 3);
        p.drawEllipse(QPoint(cx + 10, t + 18), 6, 6);
        p.drawLine(cx + 6, t + 24, cx + 4, t + 38);
        p.drawLine(cx + 14, t + 24, cx + 16, t + 38);
        p.drawLine(cx - 16, t + 13, cx - 2, t + 13);
        p.drawLine(cx - 16, t + 21, cx - 4, t + 21);
        break;
    case 109:   // contract: a sheet and a pen signing it
        page(cx - 18, t + 2, 28, 36);
        p.drawLine(cx - 12, t + 12, cx + 2, t + 12);
        p.drawLine(cx - 12, t + 20, cx + 2, t + 20);
        p.drawLine(cx + 20, t + 8, cx + 4, t + 34);
        p.drawLine(cx + 4, t + 34, cx + 3, t + 39);
        break;
    case 110: {   // training: a graduation cap
        QPolygon cap;
        cap << QPoint(cx, t + 4) << QPoint(cx + 24, t + 14) << QPoint(cx, t + 24) << QPoint(cx - 24, t + 14);
        p.drawPolygon(cap);
        p.drawArc(QRect(cx - 14, t + 14, 28, 20), 180 * 16, 180 * 16);
        p.drawLine(cx + 20, t + 16, cx + 20, t + 32);
        break;
    }
    case 201:   // account sets: a gear
        p.drawEllipse(QPoint(cx, t + 20), 11, 11);
        p.drawEllipse(QPoint(cx, t + 20), 4, 4);
        // The teeth are eight short spokes from the rim at radius 11 out to 17.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(cx + 11 * std::cos(a), t + 20 + 11 * std::sin(a)),
                       QPointF(cx + 17 * std::cos(a), t + 20 + 17 * std::sin(a)));
        }
        break;
    case 202:   // employee account sets: a person and a coin
        person(cx - 10, t + 2, 7);
        p.drawEllipse(QPoint(cx + 14, t + 26), 10, 10);
        p.drawLine(cx + 14, t + 20, cx + 14, t + 32);
        break;
    case 203:   // salary sheet: a table
        p.drawRect(QRect(cx - 22, t + 4, 44, 34));
        // The two inner lines at 11-pixel spacing (t+15 and t+26) split the 34-pixel-high table
        // into three rows.
        for (int i = 1; i < 3; ++i)
            p.drawLine(cx - 22, t + 4 + i * 11, cx + 22, t + 4 + i * 11);
        p.drawLine(cx - 6, t + 4, cx - 6, t + 38);
        p.drawLine(cx + 8, t + 4, cx + 8, t + 38);
        break;
    case 204:   // salary details: a sheet under a magnifying glass
        page(cx - 20, t + 2, 26, 34);
        p.drawEllipse(QPoint(cx + 8, t + 22), 8, 8);
        p.drawLine(cx + 14, t + 28, cx + 22, t + 37);
        break;
    case 205:   // monthly totals: bars
        p.drawLine(cx - 20, t + 38, cx + 20, t + 38);
        p.drawRect(QRect(cx - 16, t + 22, 7, 16));
        p.drawRect(QRect(cx - 4, t + 12, 7, 26));
        p.drawRect(QRect(cx + 8, t + 4, 7, 34));
        break;
    case 206:   // item totals: a pie
        p.drawEllipse(QPoint(cx, t + 20), 17, 17);
        p.drawLine(cx, t + 20, cx, t + 3);
        p.drawLine(cx, t + 20, cx + 15, t + 28);
        p.drawLine(cx, t + 20, cx - 12, t + 32);
        break;
    // Module 104, the non-module codes and any unknown code all get this calendar.
    default:   // a plain calendar
        p.drawRoundedRect(QRect(cx - 17, t + 4, 34, 32), 4, 4);
        p.drawLine(cx - 17, t + 13, cx + 17, t + 13);
        break;
    }
    // Restores the pen and brush saved on entry, so the caller's painter keeps its own settings.
    p.restore();
}

QImage DrawDeskEmblem(const QString &code)
{
    // The 44-pixel emblem box starts 2 pixels down, leaving 2 pixels of white above and below in
    // the 48-pixel image.
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    drawEmblem(p, QRect(0, 2, 64, 44), code, Qt::black);
    return img;
}

QImage DrawDeskPicture(const TDeskPicture &pic, bool hover)
{
    // A fresh QImage holds undefined pixels, hence the white fill. RGB32 has no alpha channel,
    // matching the JPEG files written later.
    QImage img(pic.size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect all(QPoint(0, 0), pic.size);
    switch (pic.kind) {
    case 0: {
        const QColor base = hover ? pic.colour.lighter(125) : pic.colour;
        // The tile is inset 4 pixels so the yellow hover halo, drawn first at a 1-pixel inset,
        // shows as a rim around it.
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
        // QRect bottom() is top + height - 1. For a 110x110 picture the tile spans 4 to 105, so
        // the emblem box starts at 16 and the 30-pixel caption box runs from 67 to 97.
        drawEmblem(p, QRect(tile.left(), tile.top() + 12, tile.width(), 44), pic.code, Qt::white);
        p.setPen(Qt::white);
        p.setFont(captionFont(16, true));
        p.drawText(QRect(tile.left(), tile.bottom() - 38, tile.width(), 30), Qt::AlignCenter, pic.caption);
        break;
    }
    case 1: {
        // On hover the module colour is replaced by a fixed orange instead of being lightened.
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
        // The side bar is 8 pixels wide and inset 8 pixels at top and bottom; at a height of 48 it
        // covers y 8 to 39.
        p.drawRect(QRect(0, 8, 8, pic.size.height() - 16));
        p.setPen(pic.colour.darker(120));
        p.setFont(captionFont(26, true));
        p.drawText(all.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, pic.caption);
        p.setPen(QPen(pic.colour.lighter(160), 2));
        // The underline runs 4 pixels above the bottom edge, from x 20 to 4 pixels short of the
        // right edge.
        p.drawLine(20, pic.size.height() - 4, pic.size.width() - 4, pic.size.height() - 4);
        break;
    }
    case 4: {
        // Left to right: from the banner colour to the same colour lightened by 170.
        QLinearGradient g(all.topLeft(), all.topRight());
        g.setColorAt(0, pic.colour);
        g.setColorAt(1, pic.colour.lighter(170));
        p.fillRect(all, g);
        p.setPen(Qt::white);
        p.setFont(captionFont(32, true));
        p.drawText(all.adjusted(30, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, pic.caption);
        break;
    }
    // Kind 5 and any other kind get a vertical fade from white to the colour, with a darker line
    // along the top.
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
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("无法创建目录 %1").arg(dir);
        return false;
    }
    const QDir d(dir);
    for (const TDeskPicture &pic : DeskPictures()) {
        // Kinds 0 to 2 are buttons: code + "A" is the normal image and code + "B" the hover image.
        // Other kinds are written once, under the bare code.
        const bool button = pic.kind <= 2;
        QList<QPair<QString, bool>> files;
        if (button)
            files = {{pic.code + QLatin1Char('A'), false}, {pic.code + QLatin1Char('B'), true}};
        else
            files = {{pic.code, false}};
        for (const auto &[name, hover] : files) {
            // The names have no extension, so the JPG format is given explicitly, at quality 92.
            // The first failed write stops the run, and files already written stay on disk.
            if (!DrawDeskPicture(pic, hover).save(d.filePath(name), "JPG", 92)) {
                if (error)
                    *error = QStringLiteral("无法写入 %1").arg(d.filePath(name));
                return false;
            }
        }
    }
    return true;
}
