#include "SessionLink.h"

#include "session/Operator.h"
#include "session/OperatorRightSet.h"

QString CurrentLoginId() { return CurrentOperator.LoginId; }
void RequireRight(int no) { CheckRight(no, true); }
bool HoldsRight(int no) { return HasRight(no); }
// Until the login dialog is part of the program the session starts as the superuser.
bool RunLoginDialog(QWidget *)
{
    CurrentOperator.LoadOperator(QStringLiteral("sa"));
    return true;
}
void LoadOperatorRights() { LoadCurrentOperatorRight(CurrentOperator.LoginId); }
