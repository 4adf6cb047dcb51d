// The table model over a record set: columns, labels, rows, the current row both ways.
#include "data/records/ClientDataSet.h"
#include "data/records/RecordSetModel.h"

#include <QItemSelectionModel>
#include <gtest/gtest.h>

namespace {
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
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Id"));   // no label: the name
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("两倍"));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("n2"));
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), QStringLiteral("6"));
    EXPECT_EQ(model.columnOf(f.hidden), -1);

    // The model follows appends and deletes of the set.
    f.set.Append();
    EXPECT_EQ(model.rowCount(), 4);
    f.set.Cancel();
    EXPECT_EQ(model.rowCount(), 3);
    f.set.DeleteAllRows();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(RecordSetModelTest, CurrentRowFollowsBothWays)
{
    Fixture f;
    f.set.First();
    TRecordSetModel model(&f.set);
    QItemSelectionModel sel(&model);
    model.attachSelection(&sel);
    EXPECT_EQ(sel.currentIndex().row(), 0);
    QList<int> announced;
    QObject::connect(&model, &TRecordSetModel::currentRowChanged, [&](int row) { announced << row; });

    f.set.MoveTo(2);
    EXPECT_EQ(sel.currentIndex().row(), 2);
    EXPECT_EQ(announced, QList<int>{2});

    sel.setCurrentIndex(model.index(1, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(f.set.CurrentRow(), 1);
    EXPECT_EQ(f.id->AsInteger(), 2);

    // Suspended bulk work does not drag the view along; resuming announces the end state once.
    f.set.DisableControls();
    f.set.First();
    f.set.Last();
    EXPECT_EQ(sel.currentIndex().row(), 1);
    f.set.EnableControls();
    EXPECT_EQ(sel.currentIndex().row(), 2);
}

TEST(RecordSetModelTest, EditsGoThroughTheRowBuffer)
{
    Fixture f;
    TRecordSetModel model(&f.set);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    model.setEditable(true);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);   // calculated
    ASSERT_TRUE(model.setData(model.index(0, 0), 10));
    EXPECT_EQ(f.set.State(), TDataSetState::Edit);
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("20"));   // recalculated in the buffer
    QStringList rejected;
    QObject::connect(&model, &TRecordSetModel::editRejected, [&](const QString &why) { rejected << why; });
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("x")));
    EXPECT_EQ(rejected.size(), 1);
    // Leaving the row posts it.
    f.set.MoveTo(1);
    EXPECT_EQ(f.set.State(), TDataSetState::Browse);
    EXPECT_EQ(f.set.CellValue(0, f.id).toInt(), 10);
}
