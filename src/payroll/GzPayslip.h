#pragma once
// What payslips print, taken from a salary sheet as it shows its rows: one row per employee
// with every item the payslip shows (Slips, for the strip layout), and one row per item with a
// value (Lines, for a page per employee), both carrying the gross and the net pay with their
// amounts in words. Items marked "不在工资条显示" are left out.
#include "data/records/ClientDataSet.h"

#include <QString>
#include <QVector>
#include <memory>

class TgzAccountableSet;

class TgzPayslipData {
public:
    // rows: 0-based rows of the sheet, in order; empty = every row.
    TgzPayslipData(const TgzAccountableSet &sheet, QVector<int> rows = {});

    // d0: EmpCode, EmpName, DeptName, YearX, MonthX, f<item>..., Gross, Net, GrossWords, NetWords
    std::unique_ptr<THxClientDataSet> Slips;
    // d1: EmpCode, EmpName, DeptName, YearX, MonthX, ItemLabel, ItemValue, Gross, Net, GrossWords, NetWords
    std::unique_ptr<THxClientDataSet> Lines;

    // The items on the payslips: field name in Slips and label, in the sheet's order.
    struct TItem {
        QString Field;
        QString Label;
    };
    QVector<TItem> Items;
    QString GrossLabel;       // "应发合计"; empty when the set has no total item
    QString NetLabel;         // "实发工资"

    int Count() const { return Slips->RecordCount(); }
    // The file of one employee's payslip: "00012_张三_2026年12月工资条.pdf" (characters that a
    // file name cannot hold become "_").
    QString FileName(int slip) const;
};
