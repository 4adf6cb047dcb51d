#pragma once
// Small fixtures of the report tests: a staff list over departments, and PDF text.
#include "data/records/ClientDataSet.h"

#include <QString>
#include <memory>

// Name, Dept, Pay (visible, with Chinese captions), Photo (blob, hidden); rows sorted by Dept.
// rows = -1 gives the seven rows of the fixture; more rows are numbered 员工1, 员工2 ...
std::unique_ptr<THxClientDataSet> StaffSet(int rows = -1);

// pdftotext of a file (layout kept) without spaces; "" when the tool fails.
QString PdfText(const QString &pdf);
// Number of pages pdfinfo reports (-1 on failure).
int PdfPages(const QString &pdf);
