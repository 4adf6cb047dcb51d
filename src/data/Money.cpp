#include "data/Money.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Money rounding

namespace {
// 10^places: every amount of a sheet is rounded, so the usual places come from a table.
double powerOfTen(int places)
{
    static constexpr double table[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    return places >= 0 && places <= 12 ? table[places] : std::pow(10.0, places);
}
} // namespace

double RoundShown(double value, int places)
{
    if (!std::isfinite(value))
        return value;
    const double scale = powerOfTen(places);
    const double s = value * scale;
    if (std::fabs(s) >= 9007199254740992.0)   // beyond exact whole numbers: nothing to round
        return value;
    const double fl = std::floor(s);
    if (std::fabs(s - fl - 0.5) > 1e-6) {
        const double r = std::round(s);
        return places >= 0 ? r / scale : r * std::pow(10.0, -places);
    }
    // Close to a half: decide on the decimal text that is shown (15 significant digits), not
    // on the binary double, which holds 2.675 as 2.67499999...
    const QString t = QString::number(value, 'e', 14);   // d.dddddddddddddde±x
    const int ePos = int(t.indexOf(QLatin1Char('e')));
    const bool neg = t.startsWith(QLatin1Char('-'));
    QString digits = t.left(ePos);
    digits.remove(QLatin1Char('-'));
    digits.remove(QLatin1Char('.'));
    const int exp10 = t.mid(ePos + 1).toInt();
    // value = 0.d1d2... * 10^(exp10+1); keep exp10+1+places digits.
    const int keep = exp10 + 1 + places;
    double whole = 0;
    if (keep >= 0) {
        for (int i = 0; i < keep && i < digits.size(); ++i)
            whole = whole * 10 + digits.at(i).digitValue();
        for (int i = int(digits.size()); i < keep; ++i)
            whole *= 10;
        if (keep < digits.size() && digits.at(keep).digitValue() >= 5)
            whole += 1;
    }
    if (neg)
        whole = -whole;
    return places >= 0 ? whole / scale : whole * std::pow(10.0, -places);
}

QString FormatShown(double value, int places)
{
    places = std::clamp(places, 0, 12);
    double r = RoundShown(value, places);
    if (r == 0)
        r = 0;   // no "-0"
    // A double holds 15 significant digits: the decimals past them would show binary noise
    // (1e12 + 0.1 as 1000000000000.099975585938), so they show as zeros.
    const int whole = r == 0 || !std::isfinite(r) ? 1 : std::max(1, int(std::floor(std::log10(std::fabs(r)))) + 1);
    const int exact = std::clamp(15 - whole, 0, places);
    QString text = QString::number(r, 'f', exact);
    if (exact < places)
        text += (exact == 0 ? QStringLiteral(".") : QString()) + QString(places - exact, QLatin1Char('0'));
    return text;
}

QString GroupThousands(const QString &plain)
{
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d+)(\\.\\d*)?$"));
    const QRegularExpressionMatch m = number.match(plain);
    if (!m.hasMatch())
        return plain;
    const QString whole = m.captured(2);
    QString grouped;
    grouped.reserve(whole.size() + whole.size() / 3);
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += whole.at(i);
    }
    return m.captured(1) + grouped + m.captured(3);
}

QString MoneyText(double value, int places)
{
    return GroupThousands(FormatShown(value, places));
}

bool UngroupNumber(const QString &typed, QString *plain)
{
    const QString s = typed.trimmed();
    if (!s.contains(QLatin1Char(','))) {
        *plain = s;
        return true;
    }
    // One to three digits, then groups of exactly three, separators only before the point.
    static const QRegularExpression grouped(QStringLiteral("^([+-]?)(\\d{1,3}(?:,\\d{3})+)(\\.\\d*)?$"));
    const QRegularExpressionMatch m = grouped.match(s);
    if (!m.hasMatch())
        return false;
    *plain = m.captured(1) + m.captured(2).remove(QLatin1Char(',')) + m.captured(3);
    return true;
}
