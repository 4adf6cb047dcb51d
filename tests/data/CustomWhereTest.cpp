// Filter records and in-memory tables without a database.
#include "RecordSetExample.h"

#include "data/records/ConvertError.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(CustomWhereTest, WideStringSizesFollowTheDeclarationRule)
{
    THxClientDataSet t;
    // Each pair is a declared size and the field size the test expects: 300 and 141 are cut to
    // 140, 10 is raised to 20, and sizes from 20 to 140 (21 and 50 here) are kept as declared.
    const struct { int declared, length; } cases[] = {{300, 140}, {141, 140}, {50, 50}, {21, 21}, {20, 20}, {10, 20}};
    for (const auto &c : cases) {
        // Each case gets its own name, so every definition is a separate field and the last one in
        // FieldDefs is the one just added.
        const QString name = QStringLiteral("S%1").arg(c.declared);
        // The declared size is streamed into the failure text, so a failing case names itself.
        EXPECT_EQ(t.AddFieldDef(ftWideString, name, c.declared)->Size(), c.length) << c.declared;
        EXPECT_EQ(t.FieldDefs().last().Size, c.declared);   // the definition keeps what was declared
    }
}

TEST(CustomWhereTest, NewRecordHasOneEmptyRowInInsertState)
{
    // The record is usable at once, with no CreateDataSet or Append: it starts with exactly one
    // row, already in Insert state.
    TTestContractWhere w;
    EXPECT_EQ(w.RecordCount(), 1);
    EXPECT_EQ(w.State(), TDataSetState::Insert);
    EXPECT_TRUE(w.EmpNameFld->IsNull());
}

TEST(CustomWhereTest, ResetDiscardsPendingAndPostedCriteria)
{
    TTestContractWhere w;
    int flushes = 0;
    // Counts flushRequested signals, so the test can see whether Post emits one.
    QObject::connect(&w, &TDataSet::flushRequested, [&] { ++flushes; });
    w.EmpNameFld->SetValue(QStringLiteral("张"));
    w.IdFld->SetValue(3);
    // Reset is called while values are still unposted; afterwards the row count is still one and
    // both fields are null again.
    w.Reset();
    EXPECT_EQ(w.RecordCount(), 1);
    EXPECT_TRUE(w.EmpNameFld->IsNull());
    EXPECT_TRUE(w.IdFld->IsNull());

    w.EmpNameFld->SetValue(QStringLiteral("李"));
    w.Post();
    EXPECT_EQ(flushes, 1);   // posting pulls pending control values first
    // A second Reset after a Post also returns to a single empty row in Insert state, so posted
    // values do not survive either.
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
    // Fields are defined with AddFieldDef before CreateDataSet, and Append then opens a row for
    // editing.
    t.CreateDataSet();
    t.Append();
    // Text that is not a number throws EConvertError. Text with spaces around a number is accepted
    // and reads back as 12.
    EXPECT_THROW(n->SetValue(QStringLiteral("abc")), EConvertError);
    n->SetValue(QStringLiteral(" 12 "));
    // A leap day given as text in yyyy-MM-dd form is stored as a date, and DisplayText gives it
    // back in the same form.
    d->SetValue(QStringLiteral("2024-02-29"));
    t.Post();
    EXPECT_EQ(n->AsInteger(), 12);
    EXPECT_EQ(d->AsDate(), QDate(2024, 2, 29));
    EXPECT_EQ(d->DisplayText(), QStringLiteral("2024-02-29"));
    // After Post the row is no longer being edited, so even a well-typed value throws
    // EDataSetError rather than EConvertError.
    EXPECT_THROW(n->SetValue(1), EDataSetError);   // browse state
}

TEST(CustomWhereTest, NumbersAreRoundedAndRangeChecked)
{
    THxClientDataSet t;
    TField *n = t.AddFieldDef(ftInteger, QStringLiteral("N"), 0);
    TField *f = t.AddFieldDef(ftFloat, QStringLiteral("F"), 0);
    t.CreateDataSet();
    t.Append();
    const double inf = std::numeric_limits<double>::infinity();
    // Every value here is either not finite or outside the signed 64-bit range: 20 digits of text,
    // nan and inf as text or as a double, 1e30, and the largest unsigned 64-bit value. Each must
    // throw EConvertError rather than be clamped or wrapped.
    for (const QVariant &bad : {QVariant(QStringLiteral("99999999999999999999")), QVariant(QStringLiteral("nan")),
                                QVariant(QStringLiteral("inf")), QVariant(QStringLiteral("1e30")), QVariant(1e30),
                                QVariant(std::nan("")), QVariant(inf), QVariant(quint64(18446744073709551615ULL))})
        EXPECT_THROW(n->SetValue(bad), EConvertError) << bad.toString().toStdString();
    // The float field takes any finite number but refuses NaN and both infinities, whether given
    // as text or as a double.
    for (const QVariant &bad : {QVariant(QStringLiteral("nan")), QVariant(QStringLiteral("-inf")), QVariant(inf)})
        EXPECT_THROW(f->SetValue(bad), EConvertError) << bad.toString().toStdString();
    n->SetValue(0.29 * 100);   // 28.999999999999996
    // 28.999999999999996 reads back as 29, so the value is rounded to the nearest integer, not
    // truncated.
    EXPECT_EQ(n->AsInteger(), 29);
    n->SetValue(QStringLiteral("2.5"));
    // The half case 2.5 gives 3, not the even 2.
    EXPECT_EQ(n->AsInteger(), 3);
    n->SetValue(QStringLiteral("-7"));
    EXPECT_EQ(n->AsInteger(), -7);
    // A whole number beyond 32 bits is kept, and never read back wrapped around.
    n->SetValue(QStringLiteral("3000000000"));
    EXPECT_EQ(n->AsLargeInt(), 3000000000LL);
    EXPECT_THROW(n->AsInteger(), EConvertError);
    // VarToInt follows the same rules as the field: 2.5 rounds to 3, numeric text is parsed, and
    // 3000000000 is refused because it does not fit 32 bits. VarToInt64 refuses NaN.
    EXPECT_EQ(VarToInt(QVariant(2.5)), 3);
    EXPECT_EQ(VarToInt(QStringLiteral("12")), 12);
    EXPECT_THROW(VarToInt(QVariant(qint64(3000000000LL))), EConvertError);
    EXPECT_THROW(VarToInt64(QVariant(std::nan(""))), EConvertError);
}

TEST(CustomWhereTest, AmbiguousShownValueIsRefused)
{
    THxClientDataSet depts;
    depts.AddFieldDef(ftWideString, QStringLiteral("Code"), 50);
    depts.AddFieldDef(ftWideString, QStringLiteral("Name"), 50);
    depts.CreateDataSet();
    // Codes 01 and 02 share one name, so that shown name matches two keys.
    for (const auto &[code, name] : {std::pair{"01", "销售部"}, std::pair{"02", "销售部"}, std::pair{"03", "人事部"}}) {
        depts.Append();
        depts.FieldByName("Code")->SetValue(QString::fromUtf8(code));
        depts.FieldByName("Name")->SetValue(QString::fromUtf8(name));
        depts.Post();
    }
    THxClientDataSet emps;
    emps.AddFieldDef(ftWideString, QStringLiteral("DeptId"), 50);
    // The lookup shows depts.Name for the row whose Code equals this row's DeptId. Setting the
    // lookup searches depts by Name and writes the matching Code into DeptId.
    TField *deptName = emps.AddLookupField(ftWideString, QStringLiteral("DeptName"), QStringLiteral("DeptId"), &depts,
                                           QStringLiteral("Code"), QStringLiteral("Name"));
    emps.CreateDataSet();
    emps.Append();
    // The ambiguous name must throw EConvertError whose message carries the text checked below,
    // and DeptId must stay null.
    try {
        deptName->SetValue(QStringLiteral("销售部"));
        ADD_FAILURE() << "an ambiguous name was taken";
    } catch (const EConvertError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("多个"))) << e.message().toStdString();
    }
    EXPECT_TRUE(emps.FieldByName("DeptId")->IsNull());
    // A name found once resolves to its code, 03.
    deptName->SetValue(QStringLiteral("人事部"));
    EXPECT_EQ(emps.FieldByName("DeptId")->AsString(), QStringLiteral("03"));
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

    // Fields are separated by a semicolon, with one value per field. Two rows have DeptId 0101,
    // and only the one aged 30 matches.
    ASSERT_TRUE(emps.Locate(QStringLiteral("DeptId;Age"), QVariantList{"0101", 30}));
    EXPECT_EQ(emps.FieldByName("Name")->AsString(), QStringLiteral("李四"));
    EXPECT_EQ(deptName->AsString(), QStringLiteral("人事部"));
    // A failed Locate returns false.
    EXPECT_FALSE(emps.Locate(QStringLiteral("DeptId;Age"), QVariantList{"0101", 99}));
    EXPECT_EQ(emps.FieldByName("Name")->AsString(), QStringLiteral("李四"));   // cursor unchanged

    // A code without a department shows empty; a rename shows at once.
    ASSERT_TRUE(emps.Locate(QStringLiteral("Name"), QStringLiteral("赵六")));
    EXPECT_TRUE(deptName->IsNull());
    ASSERT_TRUE(depts.Locate(QStringLiteral("Code"), QStringLiteral("02")));
    depts.Edit();
    depts.FieldByName("Name")->SetValue(QStringLiteral("一分厂"));
    depts.Post();
    // CellText reads row 0 (DeptId 02) without moving the cursor, and it already shows the new
    // name just posted in depts.
    EXPECT_EQ(emps.CellText(0, deptName->Index()), QStringLiteral("一分厂"));

    // Sort: age descending, then name in pinyin order; the current row stays the same row.
    emps.SetSort(QStringLiteral("Age DESC, Name"));
    QStringList order;
    for (int r = 0; r < emps.RecordCount(); ++r)
        order << emps.CellText(r, 0);
    EXPECT_EQ(order, (QStringList{"张三", "李四", "王五", "赵六"}));
    EXPECT_EQ(emps.FieldByName("Name")->AsString(), QStringLiteral("赵六"));
    // An empty sort string returns the rows to the order they were appended in.
    emps.SetSort(QString());
    EXPECT_EQ(emps.CellText(0, 0), QStringLiteral("王五"));

    // An editable lookup stores the key of the chosen value.
    emps.Edit();
    deptName->SetValue(QStringLiteral("总部"));
    EXPECT_EQ(emps.FieldByName("DeptId")->AsString(), QStringLiteral("01"));
    emps.Cancel();
    EXPECT_EQ(emps.FieldByName("DeptId")->AsString(), QStringLiteral("09"));
}
