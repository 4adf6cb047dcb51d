#include "payroll/GzAmountWords.h"

#include "payroll/GzFormula.h"

#include <cmath>

namespace {

const QChar Digits[] = {u'零', u'壹', u'贰', u'叁', u'肆', u'伍', u'陆', u'柒', u'捌', u'玖'};
const QChar Places[] = {QChar(), u'拾', u'佰', u'仟'};

// 0 < group < 10000: 壹仟零伍, 贰佰叁拾 (zeros between digits said once, none at the end).
QString groupWords(int group)
{
    QString out;
    bool zero = false;
    static const int tens[] = {1, 10, 100, 1000};
    for (int place = 3; place >= 0; --place) {
        const int d = group / tens[place] % 10;
        if (d == 0) {
            zero = !out.isEmpty();
            continue;
        }
        if (zero)
            out += Digits[0];
        zero = false;
        out += Digits[d];
        if (place > 0)
            out += Places[place];
    }
    return out;
}

// Whole yuan in words, 0 < yuan < 10^12, by groups of four digits (亿, 万, units).
QString yuanWords(qint64 yuan)
{
    const int groups[] = {int(yuan / 100000000), int(yuan / 10000 % 10000), int(yuan % 10000)};
    const QString units[] = {QStringLiteral("亿"), QStringLiteral("万"), QString()};
    QString out;
    bool gap = false;   // zeros since the last digit said
    for (int i = 0; i < 3; ++i) {
        const int g = groups[i];
        if (g == 0) {
            gap = !out.isEmpty();
            continue;
        }
        // 壹拾万零壹拾, 壹仟万零伍仟: zeros between two digits said are read once as 零.
        if (!out.isEmpty() && (gap || g < 1000))
            out += Digits[0];
        out += groupWords(g) + units[i];
        gap = g % 10 == 0;
    }
    // Ten to nineteen yuan read 拾, 拾伍 (the leading 壹 is not said on its own).
    if (yuan >= 10 && yuan < 20)
        out.remove(0, 1);
    return out;
}

} // namespace

QString GzAmountInWords(double amount)
{
    if (!std::isfinite(amount))
        return {};
    const double rounded = RoundShown(amount, 2);
    const qint64 cents = std::llround(std::fabs(rounded) * 100);
    const qint64 yuan = cents / 100;
    if (yuan >= 1000000000000LL)
        return {};
    const int jiao = int(cents / 10 % 10);
    const int fen = int(cents % 10);
    if (cents == 0)
        return QStringLiteral("零元整");
    QString out = rounded < 0 ? QStringLiteral("负") : QString();
    if (yuan > 0) {
        out += yuanWords(yuan) + QStringLiteral("元");
        if (jiao == 0 && fen == 0)
            return out + QStringLiteral("整");
    }
    if (jiao > 0)
        out += Digits[jiao] + QStringLiteral("角");
    else if (yuan > 0)
        out += Digits[0];   // 壹佰元零伍分
    if (fen > 0)
        out += Digits[fen] + QStringLiteral("分");
    return out;
}
