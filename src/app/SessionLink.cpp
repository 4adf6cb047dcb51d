/*
 * Forwards the shell's session calls to the operator module: login id, right checks, login dialog
 * and loading rights.
 */
#include "SessionLink.h"

#include "session/Operator.h"
#include "session/OperatorRightSet.h"
#include "session/forms/LoginFrm.h"

QString CurrentLoginId() { return CurrentOperator.LoginId; }
void RequireRight(int no) { CheckRight(no, true); }
bool HoldsRight(int no) { return HasRight(no); }
bool RunLoginDialog(QWidget *parent) { return TLoginFrm::Login(parent); }
void LoadOperatorRights() { LoadCurrentOperatorRight(CurrentOperator.LoginId); }
