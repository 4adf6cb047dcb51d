#include "personnel/forms/EmpFormKit.h"

#include "system/hxProj.h"
#include "ui/controls/hxComboBox.h"
#include "ui/grid/hxDBGrids.h"

ThxComboBox *NewPickBox(const QString &items, QWidget *parent)
{
    auto *c = new ThxComboBox(parent);
    c->setEditable(true);
    c->SetItemsText(items);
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
    if (grid->LoadLayout(key))
        return;
    QString text = QStringLiteral("Code=True70\r\nName=True70\r\nSex=True40\r\nDutyDeptPath=True160\r\n"
                                  "DutyName=True80\r\nJoindate=True85\r\n");
    if (full)
        text += QStringLiteral("AgeOfWork=True40\r\nBirthday=True85\r\nAge=True40\r\nDiploma=True80\r\n"
                               "JobTitle=True80\r\nParty=True70\r\nEmployType=True70\r\n");
    text += QStringLiteral("Tel=True100\r\nIdCode=True150\r\n");
    if (full)
        text += QStringLiteral("Native=True60\r\nSchool=True100\r\nDisDate=True85\r\nDisType=True70\r\n");
    grid->SetLayout(text);
}
