#pragma once
// The report a template prints before anyone has designed it: a table of columns of a data
// set with their captions, the title and the company name on every page, page numbers and the
// row count.
//
// Columns keep the order and widths they are given (the grid's, or the set's visible fields),
// each at least as wide as its widest value and caption; a column that would need more than a
// third of a landscape page wraps its texts instead. The page is portrait when the table fits
// across it, otherwise landscape; a table wider than landscape paper is scaled down to 70 % at
// most, and what still does not fit prints in column sets on the following pages (like a
// spreadsheet), the leading columns that say whose row it is (档案号, 姓名) repeated in
// every set.
#include "report/RptTemplate.h"

#include <QList>

class TDataSet;
class TField;

struct TRptAutoColumn {
    QString field;               // field name in the set
    QString caption;             // empty: the field's display name
    int width = 0;               // screen pixels (96 a inch); 0: the field's display width
};

struct TRptAutoOptions {
    QList<TRptAutoColumn> columns;   // empty: the set's visible fields in field order
    bool landscape = false;          // landscape also when the table fits a portrait page
    int rowsPerPage = 0;             // > 0: rows of one height so that this many fill a page
};

// dataSetName is the name the set is registered under ("d0"). A null set gives the title,
// the company and a note that there is no data.
TRptTemplate RptAutoTemplate(const TDataSet *set, const QString &title, const TRptAutoOptions &options = {},
                             const QString &dataSetName = QStringLiteral("d0"));
