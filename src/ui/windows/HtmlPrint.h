#pragma once
// Printing a simple page (a heading and a table) through the printer dialog, for windows whose
// report group has no designed template.
#include <QString>
#include <QStringList>

class QWidget;
class TDataSet;

// Asks for the printer and prints the HTML; false when the user cancelled.
bool PrintHtml(const QString &html, QWidget *parent);
// A heading and the visible fields of every row of the set as an HTML table.
QString DataSetHtml(const QString &title, const TDataSet &set);
