// The table model over a record set: columns, labels, rows, the current row both ways.
#include "data/records/ClientDataSet.h"
#include "data/records/RecordSetModel.h"

#include <QItemSelectionModel>
#include <gtest/gtest.h>

namespace {
// Each fixture builds a three-row set (Id 1..3, Name n1..n3). Id and Name are added with true and
// EmpId with false; the dummy column definition adds no model column. So the model shows Id, Name
// and the calculated Twice as its three columns.
struct Fixture {
    THxClientDataSet set;
    TField *id, *name, *hidden, *twice;
    Fixture()
    {
        id = set.AddFieldDef(ftInteger, QStringLiteral("Id"), 0, true);
        hidden = set.AddFieldDef(ftInteger, QStringLiteral("EmpId"), 0, false);
        name = set.AddFieldDef(ftWideString, QStringLiteral("Name"), 50, true, QStringLiteral("姓名"));
        set.AddColumnDef(QStringLiteral("dummy"), ftInteger, 0);
        twice = set.AddCalcField(ftInteger, QStringLiteral("Twice"), -1, true, QStringLiteral("两倍"));
        // The handler captures this and the field pointers, so it fills the fixture it was made
        // in. It skips a row whose Id is null, which leaves Twice untouched on a freshly appended
        // row.
        set.SetOnCalcFields([this](TDataSet &) { if (!id->IsNull()) twice->SetValue(id->AsInteger() * 2); });
        set.CreateDataSet();
        for (int k = 1; k <= 3; ++k) {
            set.Append();
            id->SetValue(k);
            name->SetValue(QStringLiteral("n%1").arg(k));
            set.Post();
        }
    }
};
} // namespace

TEST(RecordSetModelTest, VisibleFieldsAreColumnsWithTheirLabels)
{
    Fixture f;
    TRecordSetModel model(&f.set);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("内码"));   // a key without label
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("两倍"));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("n2"));
    // Row 2 holds Id 3, so Twice is calculated as 3 * 2 = 6 and reaches the view as text.
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), QStringLiteral("6"));
    // A field that is not shown has no column and maps to -1 rather than to a position.
    EXPECT_EQ(model.columnOf(f.hidden), -1);

    // The model follows appends and deletes of the set.
    f.set.Append();
    // A row appended but not yet posted already counts, so 3 becomes 4; Cancel drops it back to 3
    // and DeleteAllRows to 0.
    EXPECT_EQ(model.rowCount(), 4);
    f.set.Cancel();
    EXPECT_EQ(model.rowCount(), 3);
    f.set.DeleteAllRows();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(RecordSetModelTest, CurrentRowFollowsBothWays)
{
    Fixture f;
    // The set is put on its first row before the model exists, so the attached selection starts at
    // row 0.
    f.set.First();
    TRecordSetModel model(&f.set);
    QItemSelectionModel sel(&model);
    model.attachSelection(&sel);
    EXPECT_EQ(sel.currentIndex().row(), 0);
    QList<int> announced;
    // The slot is connected after attachSelection, so the initial sync is not recorded and only
    // the later move shows up.
    QObject::connect(&model, &TRecordSetModel::currentRowChanged, [&](int row) { announced << row; });

    f.set.MoveTo(2);
    EXPECT_EQ(sel.currentIndex().row(), 2);
    EXPECT_EQ(announced, QList<int>{2});

    // Moving the selection's current index moves the set. Row 1 holds Id 2 because the rows were
    // appended with Ids 1..3.
    sel.setCurrentIndex(model.index(1, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(f.set.CurrentRow(), 1);
    EXPECT_EQ(f.id->AsInteger(), 2);

    // Suspended bulk work does not drag the view along; resuming announces the end state once.
    f.set.DisableControls();
    f.set.First();
    f.set.Last();
    // While controls are disabled, neither First nor Last moves the view; it stays where the
    // selection put it.
    EXPECT_EQ(sel.currentIndex().row(), 1);
    f.set.EnableControls();
    EXPECT_EQ(sel.currentIndex().row(), 2);
}

TEST(RecordSetModelTest, EditsGoThroughTheRowBuffer)
{
    Fixture f;
    TRecordSetModel model(&f.set);
    // Editing is off until setEditable(true), even for a plain data column.
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    model.setEditable(true);
    // The calculated column stays read-only even in an editable model.
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);   // calculated
    ASSERT_TRUE(model.setData(model.index(0, 0), 10));
    EXPECT_EQ(f.set.State(), TDataSetState::Edit);
    // Setting Id to 10 puts the set in Edit, and the calculation runs on the unposted buffer: 10 *
    // 2 = 20.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("20"));   // recalculated in the buffer
    QStringList rejected;
    QObject::connect(&model, &TRecordSetModel::editRejected, [&](const QString &why) { rejected << why; });
    // Text that is no integer is refused. setData returns false and editRejected fires exactly
    // once with a reason.
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("x")));
    EXPECT_EQ(rejected.size(), 1);
    // Leaving the row posts it.
    f.set.MoveTo(1);
    EXPECT_EQ(f.set.State(), TDataSetState::Browse);
    // CellValue reads the stored row 0, which holds the posted 10 once the set has moved to row 1.
    EXPECT_EQ(f.set.CellValue(0, f.id).toInt(), 10);
}

// Money shows grouped with its decimals; the value, TextOf and the editor's start stay plain;
// typed separators are read where they belong and refused elsewhere.
TEST(RecordSetModelTest, MoneyShowsGroupedAndIsTypedPlainOrGrouped)
{
    THxClientDataSet set;
    TField *pay = set.AddFieldDef(ftFloat, QStringLiteral("Pay"), 0, true, QStringLiteral("实发"));
    TField *rate = set.AddFieldDef(ftFloat, QStringLiteral("Rate"), 0, true, QStringLiteral("比率"));
    // Only pay is marked as money with two decimals; rate, with the same value, serves as the
    // unformatted comparison.
    pay->SetMoney(2);
    set.CreateDataSet();
    set.Append();
    pay->SetValue(1234567.5);
    rate->SetValue(1234567.5);
    set.Post();
    TRecordSetModel model(&set);
    model.setEditable(true);
    const QModelIndex cell = model.index(0, 0);
    // The display role groups by thousands and pads to two decimals, while PlainTextRole and
    // AsString give the value as stored.
    EXPECT_EQ(model.data(cell).toString(), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(model.data(cell, TRecordSetModel::PlainTextRole).toString(), QStringLiteral("1234567.5"));
    EXPECT_EQ(model.data(cell, Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    EXPECT_EQ(pay->AsString(), QStringLiteral("1234567.5"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("1234567.5"));   // no money: as it was

    QStringList refused;
    QObject::connect(&model, &TRecordSetModel::editRejected, [&](const QString &why) { refused << why; });
    // Accepted input has groups of exactly three digits after the first, an optional minus, or no
    // separators at all. Refused: "1,5" (a group of one), "12,34.5" (a group of two), "1,234.5,6"
    // (a separator after the point) and ",123" (a leading separator).
    const struct { const char *typed; double value; bool ok; } cases[] = {
        {"7,654,321.25", 7654321.25, true}, {"-1,000", -1000, true}, {"999", 999, true},
        {"1,5", 0, false}, {"12,34.5", 0, false}, {"1,234.5,6", 0, false}, {",123", 0, false},
    };
    for (const auto &c : cases) {
        // Each case first posts pay back to 1, so it starts from a posted row rather than from the
        // previous case's edit.
        set.Edit();
        pay->SetValue(1);
        set.Post();
        refused.clear();
        const bool ok = model.setData(cell, QString::fromLatin1(c.typed));
        EXPECT_EQ(ok, c.ok) << c.typed;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(pay->AsFloat(), c.value) << c.typed;
        } else {
            ASSERT_EQ(refused.size(), 1) << c.typed;
            // Every refusal names the thousands separator in its reason, so the message tells the
            // user which rule was broken.
            EXPECT_TRUE(refused.first().contains(QStringLiteral("千位分隔符"))) << refused.first().toStdString();
        }
    }
}
