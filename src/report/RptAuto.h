#pragma once
// The report a template prints before anyone has designed it: a table of the visible columns
// of a data set with their captions and widths, the title, the company name, page numbers and
// the row count. Landscape when the columns do not fit across a portrait page; narrower
// columns and a smaller font when they do not fit across a landscape page either.
#include "report/RptTemplate.h"

class TDataSet;

// dataSetName is the name the set is registered under ("d0"). A null set gives the title,
// the company and a note that there is no data.
TRptTemplate RptAutoTemplate(const TDataSet *set, const QString &title, const QString &dataSetName = QStringLiteral("d0"));
