#pragma once
// Account sets and items for payroll tests, stored through the data layer as the windows
// store them.
#include "data/hxLib.h"
#include "payroll/GzAccountSet.h"

#include <gtest/gtest.h>

// The messages recorded so far, to say why a save failed.
inline std::string RecordedMessages()
{
    const auto *r = dynamic_cast<TRecordingMessages *>(MessageHandler());
    return r ? r->texts().join(QLatin1Char(' ')).toStdString() : std::string();
}

inline RgzAccount NewTestAccount(const QString &name, bool active = true)
{
    TgzAccountSet s;
    s.Open();
    RgzAccount a;
    a.AcountName = name;
    a.Active = active;
    EXPECT_TRUE(s.SaveAccount(a)) << name.toStdString() << " " << RecordedMessages();
    return a;
}

inline RgzAccountfield NewTestItem(const RgzAccount &a, const QString &label, const QString &formula = QString(),
                                   int xiaoshu = 2, bool total = false, int type = gzNumeric)
{
    TgzAccountfieldsSet s;
    s.OpenItems(a.Id);
    RgzAccountfield f;
    f.AcountId = a.Id;
    f.FieldLabel = label;
    f.FieldFormula = formula;
    f.Xiaoshu = xiaoshu;
    f.IsTotal = total;
    f.FieldType = type;
    EXPECT_TRUE(s.SaveItem(f)) << label.toStdString() << " " << RecordedMessages();
    return f;
}
