#include "SessionLink.h"

// Stand-ins until the operator session is part of the program.
QString CurrentLoginId() { return QStringLiteral("sa"); }
void RequireRight(int) {}
bool HoldsRight(int) { return true; }
bool RunLoginDialog(QWidget *) { return true; }
void LoadOperatorRights() {}
