#pragma once
// Payslips through the report engine: report group 60000 + account set key, whose data are
// the payslip data of the sheet (d0 one row per employee, d1 one row per item with a value).
// Two layouts come with the group and print until someone designs them in the designer:
// "工资条" (a strip per employee: the item labels, his values, a blank line to cut along) and
// "工资单(每人一页)" (a page per employee with the items that have a value and the gross and
// net pay in words). A stored design of either title is used instead.
#include "report/RptTemplate.h"
#include "system/GridExport.h"

#include <QString>
#include <QVector>

class TDataSet;
class TgzAccountableSet;

constexpr int GzPayslipGroupBase = 60000;
inline int GzPayslipGroup(int accountId) { return GzPayslipGroupBase + accountId; }
extern const QString GzPayslipStripTitle;   // "工资条"
extern const QString GzPayslipPageTitle;    // "工资单(每人一页)"

TRptTemplate GzPayslipStripLayout(const TDataSet *slips);
TRptTemplate GzPayslipPageLayout(const TDataSet *lines);
// Lists the two layouts among the group's templates when the group has none yet, so that the
// print dialog offers them and the designer can change them.
void GzEnsurePayslipTemplates(int group);

// The payslips of the sheet's rows (0-based, in order; empty = all) in the template of that
// title: one PDF of all of them.
TExportResult GzPayslipsToPdf(const TgzAccountableSet &sheet, const QVector<int> &rows, const QString &title,
                              const QString &fileName, const TExportProgress &progress = {});
// The same, one PDF per employee into a folder, named as TgzPayslipData::FileName; progress
// counts employees and may cancel (the files written so far stay, none half-written).
TExportResult GzPayslipFiles(const TgzAccountableSet &sheet, const QVector<int> &rows, const QString &title,
                             const QString &folder, const TExportProgress &progress = {});
