#pragma once
// Pieces the employee windows share: drop-down boxes filled from the pick lists and the fixed
// choice lists of the employee fields.
#include <QString>

class QWidget;
class ThxComboBox;

// An editable drop-down offering the lines of a list text (free text is accepted).
ThxComboBox *NewPickBox(const QString &items, QWidget *parent = nullptr);
// The entries of the pick list at a position / with a label, one per line.
QString PickListText(int index);
QString PickListTextByLabel(const QString &label);
// The columns an employee grid shows until the operator saves a layout of his own: the
// list's (with leaving columns) or the pick dialog's shorter one. 档案号 and 姓名 stay at the
// left while the grid scrolls sideways.
class ThxCustomGrid;
void LoadEmployeeLayout(ThxCustomGrid *grid, int key, bool full);
// Fixed choices.
QString MiliviceItems();
QString BloodtypeItems();
QString ReligionItems();
