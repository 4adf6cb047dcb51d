// Filter records and in-memory tables without a database.
#include "RecordSetExample.h"

#include <gtest/gtest.h>

TEST(CustomWhereTest, WideStringSizesFollowTheDeclarationRule)
{
    THxClientDataSet t;
    const struct { int declared, length; } cases[] = {{300, 140}, {141, 140}, {50, 50}, {21, 21}, {20, 20}, {10, 20}};
    for (const auto &c : cases) {
        const QString name = QStringLiteral("S%1").arg(c.declared);
        EXPECT_EQ(t.AddFieldDef(ftWideString, name, c.declared)->Size(), c.length) << c.declared;
        EXPECT_EQ(t.FieldDefs().last().Size, c.declared);   // the definition keeps what was declared
    }
}

TEST(CustomWhereTest, NewRecordHasOneEmptyRowInInsertState)
{
    TTestContractWhere w;
    EXPECT_EQ(w.RecordCount(), 1);
    EXPECT_EQ(w.State(), TDataSetState::Insert);
    EXPECT_TRUE(w.EmpNameFld->IsNull());
}

TEST(CustomWhereTest, ResetDiscardsPendingAndPostedCriteria)
{
    TTestContractWhere w;
    int flushes = 0;
    QObject::connect(&w, &TDataSet::flushRequested, [&] { ++flushes; });
    w.EmpNameFld->SetValue(QStringLiteral("张"));
    w.IdFld->SetValue(3);
    w.Reset();
    EXPECT_EQ(w.RecordCount(), 1);
    EXPECT_TRUE(w.EmpNameFld->IsNull());
    EXPECT_TRUE(w.IdFld->IsNull());

    w.EmpNameFld->SetValue(QStringLiteral("李"));
    w.Post();
    EXPECT_EQ(flushes, 1);   // posting pulls pending control values first
    w.Reset();
    EXPECT_EQ(w.RecordCount(), 1);
    EXPECT_EQ(w.State(), TDataSetState::Insert);
    EXPECT_TRUE(w.EmpNameFld->IsNull());
}

TEST(CustomWhereTest, FieldsRefuseValuesOutsideEditAndOfTheWrongType)
{
    THxClientDataSet t;
    TField *n = t.AddFieldDef(ftInteger, QStringLiteral("N"), 0);
    TField *d = t.AddFieldDef(ftDateTime, QStringLiteral("D"), 0);
    t.CreateDataSet();
    t.Append();
    EXPECT_THROW(n->SetValue(QStringLiteral("abc")), EConvertError);
    n->SetValue(QStringLiteral(" 12 "));
    d->SetValue(QStringLiteral("2024-02-29"));
    t.Post();
    EXPECT_EQ(n->AsInteger(), 12);
    EXPECT_EQ(d->AsDate(), QDate(2024, 2, 29));
    EXPECT_EQ(d->DisplayText(), QStringLiteral("2024-02-29"));
    EXPECT_THROW(n->SetValue(1), EDataSetError);   // browse state
}

TEST(CustomWhereTest, LocateSortAndLookups)
{
    THxClientDataSet depts;
    depts.AddFieldDef(ftWideString, QStringLiteral("Code"), 50);
    depts.AddFieldDef(ftWideString, QStringLiteral("Name"), 50);
    depts.CreateDataSet();
    const QStringList codes{"01", "0101", "02"};
    const QStringList names{"总部", "人事部", "分厂"};
    for (int k = 0; k < codes.size(); ++k) {
        depts.Append();
        depts.FieldByName("Code")->SetValue(codes[k]);
        depts.FieldByName("Name")->SetValue(names[k]);
        depts.Post();
    }

    THxClientDataSet emps;
    emps.AddFieldDef(ftWideString, QStringLiteral("Name"), 50);
    emps.AddFieldDef(ftWideString, QStringLiteral("DeptId"), 50);
    emps.AddFieldDef(ftInteger, QStringLiteral("Age"), 0);
    TField *deptName = emps.AddLookupField(ftWideString, QStringLiteral("DeptName"), QStringLiteral("DeptId"), &depts,
                                           QStringLiteral("Code"), QStringLiteral("Name"), true, QStringLiteral("部门名称"));
    emps.CreateDataSet();
    const struct { const char *name; const char *dept; int age; } rows[] = {
        {"王五", "02", 30}, {"张三", "0101", 40}, {"李四", "0101", 30}, {"赵六", "09", 25}};
    for (const auto &r : rows) {
        emps.Append();
        emps.FieldByName("Name")->SetValue(QString::fromUtf8(r.name));
        emps.FieldByName("DeptId")->SetValue(QString::fromUtf8(r.dept));
        emps.FieldByName("Age")->SetValue(r.age);
        emps.Post();
    }

    ASSERT_TRUE(emps.Locate(QStringLiteral("DeptId;Age"), QVariantList{"0101", 30}));
    EXPECT_EQ(emps.FieldByName("Name")->AsString(), QStringLiteral("李四"));
    EXPECT_EQ(deptName->AsString(), QStringLiteral("人事部"));
    EXPECT_FALSE(emps.Locate(QStringLiteral("DeptId;Age"), QVariantList{"0101", 99}));
    EXPECT_EQ(emps.FieldByName("Name")->AsString(), QStringLiteral("李四"));   // cursor unchanged

    // A code without a department shows empty; a rename shows at once.
    ASSERT_TRUE(emps.Locate(QStringLiteral("Name"), QStringLiteral("赵六")));
    EXPECT_TRUE(deptName->IsNull());
    ASSERT_TRUE(depts.Locate(QStringLiteral("Code"), QStringLiteral("02")));
    depts.Edit();
    depts.FieldByName("Name")->SetValue(QStringLiteral("一分厂"));
    depts.Post();
    EXPECT_EQ(emps.CellText(0, deptName->Index()), QStringLiteral("一分厂"));

    // Sort: age descending, then name in pinyin order; the current row stays the same row.
    emps.SetSort(QStringLiteral("Age DESC, Name"));
    QStringList order;
    for (int r = 0; r < emps.RecordCount(); ++r)
        order << emps.CellText(r, 0);
    EXPECT_EQ(order, (QStringList{"张三", "李四", "王五", "赵六"}));
    EXPECT_EQ(emps.FieldByName("Name")->AsString(), QStringLiteral("赵六"));
    emps.SetSort(QString());
    EXPECT_EQ(emps.CellText(0, 0), QStringLiteral("王五"));

    // An editable lookup stores the key of the chosen value.
    emps.Edit();
    deptName->SetValue(QStringLiteral("总部"));
    EXPECT_EQ(emps.FieldByName("DeptId")->AsString(), QStringLiteral("01"));
    emps.Cancel();
    EXPECT_EQ(emps.FieldByName("DeptId")->AsString(), QStringLiteral("09"));
}
