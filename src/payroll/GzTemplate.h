#pragma once
// Ready item lists for a new account set. The wage-tax template is a complete Chinese monthly
// payroll: pay items, the employee's shares of social insurance and housing fund, the 专项附加扣除 and the wage tax under the cumulative withholding method. The set is
// edited like any other afterwards.
#include "payroll/GzAccountSet.h"

#include <QStringList>

enum TgzTemplate { gzTemplateEmpty = 0, gzTemplateWageTax = 1 };

// The names offered by "新建账套", in TgzTemplate order: "空账套", "工资账套 (含个税, 累计预扣法)".
QStringList GzTemplateNames();
// Adds the template's items to a set that has none yet, all or nothing. *typed receives the
// items without formula, in order. Refused with a message (false) when an item cannot be saved.
bool GzAddTemplateItems(const RgzAccount &a, int tpl, RgzAccountfields *typed = nullptr);
// Stores a new set (r.Id 0) with the template's items, all or nothing; r comes back as stored.
// On failure the open list of sets is read again (its new row is gone) and false is returned.
bool GzCreateAccount(TgzAccountSet &sets, RgzAccount &r, int tpl);
// Stores items (label, formula, type, decimals, total flag) into the set in order, all or
// nothing; the items come back with their keys and *typed receives those without formula.
bool GzAddItems(const RgzAccount &a, RgzAccountfields &items, RgzAccountfields *typed = nullptr);
