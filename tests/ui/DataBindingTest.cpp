// Controls bound to the current row: pending values reach the row on flush, the controls follow
// the row, and a bad value stops the action instead of escaping.
#include "ui/controls/DataBinding.h"
#include "ui/controls/hxDateTimePicker.h"

#include "data/ActionGuard.h"
#include "data/records/CustomWhere.h"
#include "data/hxLib.h"
#include "data/records/RecordSetModel.h"

#include <QItemSelectionModel>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A criteria row with fields of each kind the binding handles: text of several sizes, integer,
// boolean and date-time. CreateDataSet comes after all AddFieldDef calls, so each returned TField
// belongs to the created set.
class TPanelWhere : public TCustomWhere {
public:
    TPanelWhere()
    {
        NameFld = AddFieldDef(ftWideString, QStringLiteral("Name"), 10);
        IdFld = AddFieldDef(ftInteger, QStringLiteral("Id"), 0);
        TypeFld = AddFieldDef(ftWideString, QStringLiteral("Type"), 50);
        HintFld = AddFieldDef(ftWideString, QStringLiteral("Hint"), 50);
        FlagFld = AddFieldDef(ftBoolean, QStringLiteral("Flag"), 0);
        DaysFld = AddFieldDef(ftInteger, QStringLiteral("Days"), 0);
        Date1Fld = AddFieldDef(ftDateTime, QStringLiteral("Date1"), 0);
        Date2Fld = AddFieldDef(ftDateTime, QStringLiteral("Date2"), 0);
        CreateDataSet();
    }
    TField *NameFld, *IdFld, *TypeFld, *HintFld, *FlagFld, *DaysFld, *Date1Fld, *Date2Fld;
};

// One control per criteria field. binding is declared after where and every control, so it is
// constructed last and destroyed first, while everything it points at still exists.
struct Panel {
    TPanelWhere where;
    QLineEdit name, id;
    QComboBox type, hint;
    QCheckBox flag;
    QSpinBox days;
    ThxDateTimePicker date1;
    QDateEdit date2;
    TDataBinding binding{&where};
    Panel()
    {
        // Only the type combo is editable, so it can carry free text like "自定". The hint combo can
        // only hand over one of its three items.
        type.setEditable(true);
        type.addItems({QStringLiteral("固定"), QStringLiteral("临时")});
        hint.addItems({QStringLiteral("失效"), QStringLiteral("有效"), QStringLiteral("提醒")});
        binding.Bind(&name, where.NameFld);
        binding.Bind(&id, where.IdFld);
        binding.Bind(&type, where.TypeFld);
        binding.Bind(&hint, where.HintFld);
        binding.Bind(&flag, where.FlagFld);
        binding.Bind(&days, where.DaysFld);
        binding.Bind(&date1, where.Date1Fld);
        binding.Bind(&date2, where.Date2Fld);
    }
};

TEST(DataBinding, FlushMovesTypedCriteriaIntoTheRow)
{
    Panel p;
    // The line edit allows twice the declared field size: size 10 gives a maxLength of 20.
    EXPECT_EQ(p.name.maxLength(), 20);   // text field of declared size 10
    QTest::keyClicks(&p.name, QStringLiteral("O'Brien"));
    QTest::keyClicks(&p.id, QStringLiteral("12"));
    EXPECT_TRUE(p.where.NameFld->IsNull());   // still pending
    p.type.setEditText(QStringLiteral("自定"));
    p.hint.setCurrentIndex(2);
    p.flag.setChecked(true);
    p.days.setValue(30);
    p.date1.SetChecked(true);
    p.date1.Editor()->setDate(QDate(2024, 3, 1));
    p.date2.setDate(QDate(2024, 4, 30));

    // FlushEdits copies each control's pending value into the row and leaves the set in Insert
    // without posting. The apostrophe in O'Brien is stored exactly as typed.
    p.where.FlushEdits();
    EXPECT_EQ(p.where.State(), TDataSetState::Insert);   // flushed, not posted
    EXPECT_EQ(p.where.NameFld->AsString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(p.where.IdFld->AsInteger(), 12);
    EXPECT_EQ(p.where.TypeFld->AsString(), QStringLiteral("自定"));
    EXPECT_EQ(p.where.HintFld->AsString(), QStringLiteral("提醒"));
    EXPECT_TRUE(p.where.FlagFld->AsBoolean());
    EXPECT_EQ(p.where.DaysFld->AsInteger(), 30);
    // A date picked in the date-time picker reaches the field at midnight.
    EXPECT_EQ(p.where.Date1Fld->AsDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(p.where.Date2Fld->AsDate(), QDate(2024, 4, 30));

    // "No date" in both kinds of date box.
    p.date1.SetChecked(false);
    // The QDateEdit's minimumDate counts as "no date", just like an unchecked picker, so both
    // flush to null.
    p.date2.setDate(p.date2.minimumDate());
    p.where.FlushEdits();
    EXPECT_TRUE(p.where.Date1Fld->IsNull());
    EXPECT_TRUE(p.where.Date2Fld->IsNull());
}

TEST(DataBinding, ResetShowsEmptyCriteria)
{
    Panel p;
    QTest::keyClicks(&p.name, QStringLiteral("zhang"));
    p.hint.setCurrentIndex(1);
    p.date1.SetChecked(true);
    p.where.FlushEdits();
    QTest::keyClicks(&p.name, QStringLiteral("san"));   // pending as well
    // Reset clears the flushed values and the still-pending "san" alike. The following flush
    // writes nulls, not the old text.
    p.where.Reset();
    EXPECT_TRUE(p.name.text().isEmpty());
    EXPECT_EQ(p.hint.currentIndex(), -1);
    EXPECT_FALSE(p.date1.Checked());
    p.where.FlushEdits();
    EXPECT_TRUE(p.where.NameFld->IsNull());
    EXPECT_TRUE(p.where.HintFld->IsNull());
}

TEST(DataBinding, ABadValueStopsTheActionWithAMessage)
{
    Panel p;
    TRecordingMessages msgs;
    TMessageScope scope(&msgs);
    QTest::keyClicks(&p.id, QStringLiteral("abc"));
    p.id.editingFinished();   // leaving the box keeps it pending, nothing escapes the signal
    bool searched = false;
    // RunGuarded returns false when the flush fails. The lambda stops before searched is set, and
    // exactly one message is shown, naming the bad text "abc".
    EXPECT_FALSE(RunGuarded([&] {
        p.where.FlushEdits();
        searched = true;
    }));
    EXPECT_FALSE(searched);
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.entries.first().text.contains(QStringLiteral("abc")));
}

TEST(DataBinding, EditPanelFollowsTheCurrentRow)
{
    THxClientDataSet set;
    TField *name = set.AddFieldDef(ftWideString, QStringLiteral("Name"), 50);
    set.CreateDataSet();
    for (const char *n : {"甲", "乙"}) {
        set.Append();
        name->SetValue(QString::fromUtf8(n));
        set.Post();
    }
    set.First();
    QLineEdit edit;
    TDataBinding binding(&set);
    // Bind shows the current row's value at once, and the control follows the cursor when Next
    // moves it.
    binding.Bind(&edit, name);
    EXPECT_EQ(edit.text(), QStringLiteral("甲"));
    set.Next();
    EXPECT_EQ(edit.text(), QStringLiteral("乙"));

    // Typing edits the row; posting stores the typed text; cancel shows the stored value again.
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("bing"));
    // The first keystroke puts the set into Edit, so the typed text belongs to the row before any
    // post.
    EXPECT_EQ(set.State(), TDataSetState::Edit);
    set.Post();
    EXPECT_EQ(name->AsString(), QStringLiteral("bing"));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("ding"));
    // Cancel drops the unposted "ding", and the control goes back to the posted "bing".
    set.Cancel();
    EXPECT_EQ(edit.text(), QStringLiteral("bing"));
}

TEST(DataBinding, ABadValueKeepsTheGridOnItsRow)
{
    THxClientDataSet set;
    TField *n = set.AddFieldDef(ftInteger, QStringLiteral("N"), 0);
    set.CreateDataSet();
    for (int k = 1; k <= 2; ++k) {
        set.Append();
        n->SetValue(k);
        set.Post();
    }
    set.First();
    // The model and its selection view the same set the line edit is bound to, so a row change in
    // the view tries to post the pending "x".
    TRecordSetModel model(&set);
    QItemSelectionModel sel(&model);
    model.attachSelection(&sel);
    QStringList rejected;
    QObject::connect(&model, &TRecordSetModel::editRejected, [&](const QString &why) { rejected << why; });
    QLineEdit edit;
    TDataBinding binding(&set);
    binding.Bind(&edit, n);
    edit.selectAll();
    // "x" is not an integer, so the row cannot be posted.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    // Clicking another row would post the row: refused, the cursor and the view stay put.
    sel.setCurrentIndex(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
    // The refused move is reported once through editRejected, and the set's cursor stays on row 0.
    EXPECT_EQ(rejected.size(), 1);
    EXPECT_EQ(set.CurrentRow(), 0);
    QCoreApplication::processEvents();
    // After pending events run, the selection is back on row 0, matching the cursor.
    EXPECT_EQ(sel.currentIndex().row(), 0);
}

} // namespace
