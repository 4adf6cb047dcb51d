#pragma once
// Account sets and items for payroll tests, stored through the data layer as the windows
// store them.
#include "payroll/GzAccountSet.h"

#include <gtest/gtest.h>

inline RgzAccount NewTestAccount(const QString &name, bool active = true)
{
    TgzAccountSet s;
    s.Open();
    RgzAccount a;
    a.AcountName = name;
    a.Active = active;
    EXPECT_TRUE(s.SaveAccount(a)) << name.toStdString();
    return a;
}

inline RgzAccountfield NewTestItem(const RgzAccount &a, const QString &label, const QString &formula = QString(),
                                   int type = gzNumeric)
{
    TgzAccountfieldsSet s;
    s.OpenItems(a.Id);
    RgzAccountfield f;
    f.AcountId = a.Id;
    f.FieldLabel = label;
    f.FieldFormula = formula;
    f.FieldType = type;
    EXPECT_TRUE(s.SaveItem(f)) << label.toStdString();
    return f;
}
