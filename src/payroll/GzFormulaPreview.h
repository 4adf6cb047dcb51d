#pragma once
// The preview of a formula while it is being written: item k of an item list (as it will be
// once saved) calculated on one stored salary row of the set, the latest month's first row the
// operator may see, with the items before it calculated as the sheet would, and the year-to-date
// words (累计, 上月累计, 本年月数, 专项附加扣除) from that employee's stored earlier months and
// deductions.
#include "payroll/GzAccountSet.h"

#include <QHash>
#include <QVariant>

struct TgzFormulaPreview {
    bool HasSample = false;   // false: the set has no stored row; every value counted as 0
    QString EmpName;
    int Year = 0, Month = 0;
    QString Inputs;           // "基本工资=3000, [AgeOfWork]=5": the values the formula reads
    QString Result;           // the value as the sheet shows it ("" when empty)
    QString Problem;          // compile or evaluation problem; empty when it calculated
    int ProblemItem = -1;     // the item whose formula has the problem
    bool ProblemOfValues = false;   // it is the sample's values (a division by zero), not the text

    // One line for the dialog.
    QString Text() const;
};

// The stored row a preview calculates on, read once per dialog.
struct TgzPreviewSample {
    bool Found = false;
    QString EmpName;
    int Year = 0, Month = 0;
    QVariant Joindate;
    QString Duty, EmployType;
    QHash<int, QVariant> Values;   // item Id -> stored value
    int EarlierMonths = 0;         // the employee's rows in this set's earlier months of the year
    QHash<int, double> Earlier;    // item Id -> sum over those months
    double Deduction = 0;          // 专项附加扣除 of the month
};
TgzPreviewSample LoadPreviewSample(const RgzAccount &account);

TgzFormulaPreview PreviewFormula(const TgzPreviewSample &sample, const RgzAccountfields &items, int k);
