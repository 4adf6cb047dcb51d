#pragma once
// The text shown when connecting fails: the fixed first line, then in Chinese what usually
// causes such a failure (the likeliest cause first when the driver's text names it), then the
// driver's own text, which is English and for whoever sets the installation up.
#include <QString>

QString ConnectFailureText(bool server, const QString &driverText);
