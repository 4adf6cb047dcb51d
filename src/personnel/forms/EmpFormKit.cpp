/*
 * Builds the drop-downs and choice texts the employee windows share, and gives employee grids
 * their built-in column order. The choice lists are newline-separated texts, either fixed here or
 * read from the global pick lists. NewPickBox turns such a text into an editable box that starts
 * with nothing chosen.
 */
#include "personnel/forms/EmpFormKit.h"

#include "system/hxProj.h"
#include "ui/controls/hxComboBox.h"
#include "ui/grid/hxDBGrids.h"

ThxComboBox *NewPickBox(const QString &items, QWidget *parent)
{
    auto *c = new ThxComboBox(parent);
    c->setEditable(true);
    c->SetItemsText(items);
    // Index -1 together with an empty edit text leaves the box blank, so a new form does not show
    // the first item as if it had been chosen.
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    return c;
}

QString PickListText(int index) { return PickLists.ListByIndex(index); }

QString PickListTextByLabel(const QString &label) { return PickLists.ListByLabel(label); }

QString MiliviceItems() { return QStringLiteral("未服兵役\n现役\n退役"); }

QString BloodtypeItems() { return QStringLiteral("A\nB\nAB\nO"); }

QString ReligionItems()
{
    return QStringLiteral("犹太教\n基督教\n天主教 \n东正教\n摩门教\n佛教\n伊斯兰教\n印度教\n儒教\n道教");
}

void LoadEmployeeLayout(ThxCustomGrid *grid, int key, bool full)
{
    // The frozen columns are set before a saved layout is tried, so they apply whether or not
    // LoadLayout finds one.
    grid->SetFrozenFields({QStringLiteral("Code"), QStringLiteral("Name")});
    if (grid->LoadLayout(key))
        return;
    // Built in: the order only; the widths fit the contents.
    QStringList fields = {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Sex"),
                          QStringLiteral("DutyDeptPath"), QStringLiteral("DutyName"), QStringLiteral("Joindate")};
    if (full)
        fields << QStringLiteral("AgeOfWork") << QStringLiteral("Birthday") << QStringLiteral("Age")
               << QStringLiteral("Diploma") << QStringLiteral("JobTitle") << QStringLiteral("Party")
               << QStringLiteral("EmployType");
    fields << QStringLiteral("Tel") << QStringLiteral("IdCode");
    if (full)
        fields << QStringLiteral("Native") << QStringLiteral("School") << QStringLiteral("DisDate")
               << QStringLiteral("DisType");
    grid->SetDefaultOrder(fields);
}
