#pragma once
// The shell's links to the operator session: who is logged in, the right check and the login
// dialog. Kept in one place so the main window, the desk and the start-up share them.
#include <QString>

class QWidget;

QString CurrentLoginId();
// CheckRight with abort: a refusal shows the message and stops the running action.
void RequireRight(int no);
bool HoldsRight(int no);
// Shows the login dialog; true when an operator logged in (the current operator changed).
bool RunLoginDialog(QWidget *parent);
// After a login: the operator's department rights.
void LoadOperatorRights();
