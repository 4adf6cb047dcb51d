/*
 * Prints HTML through the printer dialog and builds a simple page: a heading and a bordered table
 * of a data set's visible fields, with a header cell per field and a row per record.
 */
#include "ui/windows/HtmlPrint.h"

#include "data/records/DataSet.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

bool PrintHtml(const QString &html, QWidget *parent)
{
    QPrinter printer;
    QPrintDialog dlg(&printer, parent);
    // When the dialog is cancelled, no document is built and nothing is printed.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    QTextDocument doc;
    doc.setHtml(html);
    doc.print(&printer);
    return true;
}

QString DataSetHtml(const QString &title, const TDataSet &set)
{
    const QList<TField *> fields = set.VisibleFields();
    // The title, field names and cell texts are all HTML-escaped, so markup characters in the data
    // print as text.
    QString html = QStringLiteral("<h3>%1</h3><table border=1 cellspacing=0 cellpadding=3><tr>").arg(title.toHtmlEscaped());
    for (const TField *f : fields)
        html += QStringLiteral("<th>%1</th>").arg(f->DisplayName().toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (int row = 0; row < set.RecordCount(); ++row) {
        html += QStringLiteral("<tr>");
        for (const TField *f : fields)
            html += QStringLiteral("<td>%1</td>").arg(set.CellText(row, f->Index()).toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}
