#include "personnel/forms/LeavePrint.h"

#include "data/hxLib.h"
#include "personnel/Department.h"
#include "system/EmpLabels.h"
#include "ui/windows/HtmlPrint.h"

void PrintLeaving(const REmpback &r, QWidget *parent)
{
    auto row = [](const QString &label, const QString &value) {
        return QStringLiteral("<tr><th align=left>%1</th><td>%2</td></tr>").arg(label.toHtmlEscaped(), value.toHtmlEscaped());
    };
    auto date = [](const QVariant &v) { return DateText(VarToDate(v)); };
    QString html = QStringLiteral("<h3>%1</h3><table border=1 cellspacing=0 cellpadding=4>").arg(QString::fromUtf8("离职记录"));
    html += row(EmpLabels.Caption(QStringLiteral("Code")), r.EmpCode) + row(QString::fromUtf8("姓名"), r.EmpName)
            + row(QString::fromUtf8("部门"), DeptSet.PathOf(r.OutDeptId)) + row(QString::fromUtf8("职务"), r.OutDuty)
            + row(QString::fromUtf8("入职日期"), date(r.OutDutydate)) + row(QString::fromUtf8("离职日期"), date(r.Disdate))
            + row(QString::fromUtf8("离职原因"), r.Distype) + row(QString::fromUtf8("批准人"), r.Disman)
            + row(QString::fromUtf8("离职描述"), r.Dismarks);
    if (r.JoutId > 0)
        html += row(QString::fromUtf8("复职日期"), date(r.Backdate)) + row(QString::fromUtf8("复职部门"), DeptSet.PathOf(r.BackDeptId))
                + row(QString::fromUtf8("复职职务"), r.BackDuty) + row(QString::fromUtf8("复职批准"), r.Backman)
                + row(QString::fromUtf8("复职描述"), r.Backmarks);
    PrintHtml(html + QStringLiteral("</table>"), parent);
}
