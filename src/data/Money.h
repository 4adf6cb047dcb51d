#pragma once
// Amounts of money as the system shows them: rounded to their decimals on the decimal value
// that is shown, with thousands separators in grids, footers, exports and prints
// ("#,##0.00"). Values are stored and calculated as plain numbers; only the text is grouped.
#include <QString>

// Money rounding of a result to `places` decimals, half away from zero, on the decimal value
// that is shown (2.675 -> 2.68, 1.005 -> 1.01, -2.5 -> -3), not on the binary double.
double RoundShown(double value, int places);
// The text a numeric item shows for a value: "0." pattern with `places` zeros (no decimal
// point for 0 places), rounded as RoundShown.
QString FormatShown(double value, int places);
// FormatShown with thousands separators: 1234567.5 with 2 places is "1,234,567.50".
QString MoneyText(double value, int places);
// A plain number text ("-1234567.50") with separators in its whole part ("-1,234,567.50");
// any other text is returned as it is.
QString GroupThousands(const QString &plain);
// A typed number with or without thousands separators: "1,234,567.5" gives "1234567.5".
// False when a separator stands where none belongs ("1,5", "12,34.5", "1,234.5,6").
bool UngroupNumber(const QString &typed, QString *plain);
