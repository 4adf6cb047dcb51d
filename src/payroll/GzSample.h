#pragma once
// Sample payroll data: the 30-item set of the benchmarks (20 items calculated: work-age pay,
// overtime, leave deductions, social insurance, 专项附加扣除, income tax
// withheld under the cumulative method, net pay), and plausible monthly values for it and for
// a set made from the wage-tax template (the demo company's payroll).
#include "payroll/GzAccountSet.h"
#include "payroll/GzMonthSet.h"

#include <QRandomGenerator>

// Stores the set with its items (one transaction each, inside the caller's). Returns the set;
// *typed receives the items without formula, in order.
RgzAccount CreateSampleAccount(const QString &name, RgzAccountfields *typed);
// Types plausible values into every salary row of the set's table (one prepared statement).
// Returns the number of rows.
int FillSampleValues(const RgzAccount &a, const RgzAccountfields &typed, QRandomGenerator &rng);
// Types one month's values into the set's salary rows of that month: a row without a base
// salary (new this month) gets a full set of plausible values; the others keep their pay
// (raised by `raise`, 0.05 for 5%) and get this month's attendance, overtime, leave days,
// allowance, deduction and note. Returns the number of rows.
int FillSampleMonth(const RgzAccount &a, const RgzAccountfields &typed, const TYearMonth &ym, QRandomGenerator &rng,
                    double raise = 0);
// The same for a set made from the wage-tax template (its typed items found by label): a new
// row gets base and post pay (a quarter of them below the tax threshold in every month, the rest
// above it), insurance and housing-fund bases (a fifth of them a fund rate of 8% instead of the
// item's default), the others keep them (base pay raised by `raise`); every row gets this
// month's performance pay, overtime, allowance and deduction. Returns the number of rows.
int FillWageTaxMonth(const RgzAccount &a, const RgzAccountfields &typed, const TYearMonth &ym, QRandomGenerator &rng,
                     double raise = 0);
