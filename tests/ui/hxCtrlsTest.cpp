// The own controls: key rules, typed views, focus colours and Enter, null dates, picture frames.
#include "ui/controls/hxCtrls.h"

#include "data/hxLib.h"
#include "data/records/ConvertError.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A fresh edit is made for each call, and the keys are sent as events so the key rules apply;
// setText would bypass them.
QString typed(TEditType type, const QString &keys)
{
    ThxEdit e;
    e.SetEditType(type);
    QTest::keyClicks(&e, keys);
    return e.text();
}

TEST(ThxEdit, KeyRules)
{
    struct Case { TEditType type; QString keys, result; };
    // Each case lists the keys typed and what remains. In 007 the second 0 is dropped because the
    // field holds a lone leading 0, then 7 is accepted, giving 07. In 0.05 the 0 after the dot is
    // kept. Minus and e are refused in number fields, and letters, minus and dot in integer
    // fields.
    const Case cases[] = {
        {etInteger, QStringLiteral("12a-3.4"), QStringLiteral("1234")},
        {etNumber, QStringLiteral(".5"), QStringLiteral("5")},            // "." into an empty field
        {etNumber, QStringLiteral("1.2.3"), QStringLiteral("1.23")},      // a second "."
        {etNumber, QStringLiteral("007"), QStringLiteral("07")},          // "0" after a leading "0"
        {etNumber, QStringLiteral("0.05"), QStringLiteral("0.05")},
        {etNumber, QStringLiteral("-3e5"), QStringLiteral("35")},
        {etFree, QStringLiteral("a.b-1"), QStringLiteral("a.b-1")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(typed(c.type, c.keys), c.result) << c.keys.toStdString();
    // Backspace works in every kind.
    ThxEdit e;
    // After typing 12, Backspace leaves 1, so the key filter lets editing keys through.
    e.SetEditType(etInteger);
    QTest::keyClicks(&e, QStringLiteral("12"));
    QTest::keyClick(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.text(), QStringLiteral("1"));
}

TEST(ThxEdit, TypedViews)
{
    ThxEdit e;
    // An empty field reads as zero, a null date and a null variant, never as an error.
    EXPECT_EQ(e.AsInteger(), 0);
    EXPECT_EQ(e.AsDouble(), 0.0);
    EXPECT_TRUE(e.AsDate().isNull());
    EXPECT_TRUE(e.AsVariant().isNull());

    // Text that does not parse throws EConvertError, with the text quoted in the message.
    e.setText(QStringLiteral("12a"));
    try {
        e.AsInteger();
        FAIL() << "no error";
    } catch (const EConvertError &err) {
        EXPECT_EQ(err.message(), QStringLiteral("\"12a\" 不是有效的整数."));
    }
    try {
        e.AsDouble();
        FAIL() << "no error";
    } catch (const EConvertError &err) {
        EXPECT_EQ(err.message(), QStringLiteral("\"12a\" 不是有效的数字."));
    }
    // Month 13 makes the date invalid.
    e.setText(QStringLiteral("2011-13-01"));
    try {
        e.AsDate();
        FAIL() << "no error";
    } catch (const EConvertError &err) {
        EXPECT_EQ(err.message(), QStringLiteral("\"2011-13-01\" 不是有效的日期."));
    }

    // Zero is shown as an empty field, for doubles and integers alike. Other values drop trailing
    // zeros, so 3100.5 stays 3100.5.
    e.SetAsDouble(0);
    EXPECT_EQ(e.text(), QString());
    e.SetAsDouble(3100.5);
    EXPECT_EQ(e.text(), QStringLiteral("3100.5"));
    EXPECT_DOUBLE_EQ(e.AsDouble(), 3100.5);
    e.SetAsInteger(0);
    EXPECT_EQ(e.text(), QString());
    e.SetAsDate(QDate(2011, 12, 22));
    EXPECT_EQ(e.text(), QStringLiteral("2011-12-22"));
    EXPECT_EQ(e.AsDate().toDate(), QDate(2011, 12, 22));
    // A date and time is written date first, with the time in 24-hour hh:mm:ss.
    e.SetAsDateTime(QDateTime(QDate(2011, 12, 22), QTime(8, 30, 0)));
    EXPECT_EQ(e.text(), QStringLiteral("2011-12-22 08:30:00"));
    // A null variant empties the field.
    e.SetAsDate(QVariant());
    EXPECT_EQ(e.text(), QString());

    // AsVariant follows the edit type, so the same text reads as a double, an int or a string.
    e.SetEditType(etNumber);
    e.setText(QStringLiteral("2.5"));
    EXPECT_EQ(e.AsVariant().typeId(), QMetaType::Double);
    e.SetEditType(etInteger);
    e.setText(QStringLiteral("7"));
    EXPECT_EQ(e.AsVariant(), QVariant(7));
    e.SetEditType(etFree);
    EXPECT_EQ(e.AsVariant(), QVariant(QStringLiteral("7")));
}

// A small dialog: three own fields and a button; Enter walks the fields and wraps.
struct Form {
    QDialog dlg;
    ThxEdit *a, *b;
    ThxComboBox *c;
    // The dialog is shown and made active, and the first field gets the focus. Processing events
    // delivers the focus-in before any colour is read.
    Form()
    {
        auto *lay = new QVBoxLayout(&dlg);
        lay->addWidget(a = new ThxEdit);
        lay->addWidget(b = new ThxEdit);
        lay->addWidget(c = new ThxComboBox);
        c->addItems({QStringLiteral("男"), QStringLiteral("女")});
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        a->setFocus();
        QApplication::processEvents();
    }
};

TEST(ThxEdit, EnterMovesFocusAndColoursFollow)
{
    Form f;
    ASSERT_TRUE(f.a->hasFocus());
    // The focused field shows aqua and remembers the colour it had, to restore on leaving.
    EXPECT_EQ(EditColor(f.a), clAqua);
    QTest::keyClick(f.a, Qt::Key_Return);
    EXPECT_TRUE(f.b->hasFocus());
    EXPECT_NE(EditColor(f.a), clAqua);   // the remembered colour is back
    // Shift+Enter steps back one field.
    QTest::keyClick(f.b, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(f.a->hasFocus());
    QTest::keyClick(f.a, Qt::Key_Return);
    QTest::keyClick(f.b, Qt::Key_Return);
    EXPECT_TRUE(f.c->hasFocus());
    EXPECT_EQ(EditColor(f.c), clAqua);
    // Enter in the last field wraps to the first.
    QTest::keyClick(f.c, Qt::Key_Return);
    // Enter in the last field wraps to the first, and the combo box gets white back.
    EXPECT_TRUE(f.a->hasFocus());
    EXPECT_EQ(EditColor(f.c), QColor(Qt::white));
}

TEST(ThxEdit, ReadOnlyLooksReadOnlyAndLeavesTheTabOrder)
{
    Form f;
    // A read-only field takes the dialog's window colour.
    const QColor window = f.dlg.palette().color(QPalette::Window);
    f.b->setReadOnly(true);
    EXPECT_EQ(EditColor(f.b), window);
    QTest::keyClick(f.a, Qt::Key_Return);   // Enter (and Tab) pass over it
    EXPECT_TRUE(f.c->hasFocus());
    f.b->setFocus(Qt::MouseFocusReason);     // a click still reaches it, to copy its text
    // Mouse focus marks a read-only field yellow instead of aqua, and leaving restores the window
    // colour.
    EXPECT_EQ(EditColor(f.b), clYellow);
    f.a->setFocus();
    EXPECT_EQ(EditColor(f.b), window);
    f.b->setReadOnly(false);
    // Made editable again, the field turns white and rejoins the tab order.
    EXPECT_EQ(EditColor(f.b), QColor(Qt::white));
    EXPECT_TRUE(f.b->focusPolicy() & Qt::TabFocus);

    ThxMemo memo;
    memo.setReadOnly(true);
    // A read-only memo also leaves the tab order and loses its white.
    EXPECT_FALSE(memo.focusPolicy() & Qt::TabFocus);
    EXPECT_NE(EditColor(&memo), QColor(Qt::white));

    // The date picker stays one line high in a form with room to spare.
    QDialog tall;
    auto *lay = new QVBoxLayout(&tall);
    auto *picker = new ThxDateTimePicker;
    lay->addWidget(picker);
    // The dialog is far taller than the picker needs, so a stretched picker would fail the size
    // check.
    tall.resize(300, 400);
    tall.show();
    EXPECT_EQ(picker->height(), picker->sizeHint().height());
}

TEST(ThxEdit, FocusColourComesBackAfterAnEarlyFocus)
{
    // Focus given before the window shows, then again when it becomes active: two focus-ins
    // without a focus-out between must not leave the field coloured after it is left.
    QDialog dlg;
    auto *lay = new QVBoxLayout(&dlg);
    auto *a = new ThxEdit, *b = new ThxEdit;
    lay->addWidget(a);
    lay->addWidget(b);
    a->setFocus();
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // This is a second focus-in while a already has focus. If it remembered aqua as the colour to
    // restore, a would stay aqua after the Tab.
    QFocusEvent again(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(a, &again);
    ASSERT_TRUE(a->hasFocus());
    EXPECT_EQ(EditColor(a), clAqua);
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(EditColor(a), QColor(Qt::white));
    EXPECT_EQ(EditColor(b), clAqua);
}

TEST(ThxComboBox, DeleteClearsTheSelection)
{
    Form f;
    f.c->setCurrentIndex(1);
    f.c->setFocus();
    // Counting starts here, so only the Delete's change is seen.
    QSignalSpy changed(f.c, &QComboBox::currentIndexChanged);
    QTest::keyClick(f.c, Qt::Key_Delete);
    // Delete empties the choice and emits one index change signal.
    EXPECT_EQ(f.c->currentIndex(), -1);
    EXPECT_EQ(changed.count(), 1);
}

TEST(ThxDateTimePicker, NullThroughTheTickBox)
{
    ThxDateTimePicker p;
    EXPECT_TRUE(p.AsDate().isNull());                 // created unticked
    // Unticked, the editor still shows today's date.
    EXPECT_EQ(p.Editor()->date(), QDate::currentDate());
    p.SetAsDate(QDate(2011, 12, 22));
    EXPECT_TRUE(p.CheckBox()->isChecked());
    EXPECT_EQ(p.AsDate().toDate(), QDate(2011, 12, 22));
    // Null unticks the box and puts today back in the editor.
    p.SetAsDate(QVariant());
    EXPECT_TRUE(p.AsDateTime().isNull());
    EXPECT_EQ(p.Editor()->date(), QDate::currentDate());
    // Without a tick box there is always a value.
    p.SetShowCheckbox(false);
    EXPECT_FALSE(p.AsDate().isNull());
}

// A date is typed as one text, however the box was entered; Tab and Enter leave it (never its
// parts), and an impossible date is marked, refused with a message and never read as a value.
TEST(ThxDateTimePicker, TypedDatesAndLeavingTheBox)
{
    // Messages are recorded instead of shown while the scope lives.
    TRecordingMessages msgs;
    TMessageScope scope(&msgs);
    QDialog dlg;
    auto *lay = new QVBoxLayout(&dlg);
    auto *before = new ThxEdit, *after = new ThxEdit;
    auto *p = new ThxDateTimePicker;
    p->SetShowCheckbox(false);
    lay->addWidget(before);
    lay->addWidget(p);
    lay->addWidget(after);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Each key goes to whatever holds the focus, and events are processed so a focus move settles
    // before the next key.
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QCoreApplication::processEvents();
    };
    auto type = [](const char *text) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text)); };

    struct Case { const char *typed; bool selectAll; };
    // The dashed, bare, slashed and dotted forms all give the same date. The last two press Ctrl+A
    // first.
    const Case cases[] = {{"1990-05-12", false}, {"19900512", false}, {"1990/5/12", true}, {"1990.5.12", true}};
    for (const Case &c : cases) {
        // Set to another date each round, so a value left from the previous case cannot pass.
        p->SetAsDate(QDate(2026, 12, 20));
        before->setFocus();
        QCoreApplication::processEvents();
        key(Qt::Key_Tab);                                     // into the box: all selected
        ASSERT_EQ(QApplication::focusWidget(), p->Editor());
        if (c.selectAll)
            key(Qt::Key_A, Qt::ControlModifier);
        type(c.typed);
        key(Qt::Key_Tab);                                     // straight on to the next field
        EXPECT_EQ(QApplication::focusWidget(), after) << c.typed;
        EXPECT_EQ(p->AsDate().toDate(), QDate(1990, 5, 12)) << c.typed;
        // Whatever form was typed, the box shows the dashed form.
        EXPECT_EQ(p->Editor()->text(), QStringLiteral("1990-05-12")) << c.typed;
    }
    // Enter leaves too; Up and Down step the part under the caret.
    before->setFocus();
    key(Qt::Key_Tab);
    // End puts the caret in the day part, so Up adds one day and 12 becomes 13.
    key(Qt::Key_End);
    key(Qt::Key_Up);
    EXPECT_EQ(p->AsDate().toDate(), QDate(1990, 5, 13));
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), after);
    // Return moves the focus on and is not typed into the next field.
    EXPECT_TRUE(after->text().isEmpty());
    EXPECT_TRUE(msgs.texts().isEmpty());

    // An impossible date: marked, one message, the focus stays, and reading it is refused.
    before->setFocus();
    key(Qt::Key_Tab);
    type("2026-02-30");
    // The Tab is refused: the focus stays in the editor, one message appears, the editor loses
    // aqua as its mark, and reading throws.
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), p->Editor());
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts().first().contains(QStringLiteral("\"2026-02-30\" 不是有效的日期.")));
    EXPECT_NE(EditColor(p->Editor()), clAqua);
    EXPECT_THROW(p->AsDate(), EConvertError);
    // Leaving by the mouse keeps the mark; a good date clears it.
    after->setFocus();
    QCoreApplication::processEvents();
    EXPECT_THROW(p->AsDate(), EConvertError);
    p->Editor()->setFocus();
    QCoreApplication::processEvents();
    type("2026-02-28");
    key(Qt::Key_Tab);
    EXPECT_EQ(p->AsDate().toDate(), QDate(2026, 2, 28));
    // The good date clears the mark back to white.
    EXPECT_EQ(EditColor(p->Editor()), QColor(Qt::white));
}

// With a tick box, a digit typed on the unticked box ticks it and starts the date.
TEST(ThxDateTimePicker, TypingOnTheTickBoxStartsTheDate)
{
    QDialog dlg;
    auto *lay = new QVBoxLayout(&dlg);
    auto *p = new ThxDateTimePicker;
    lay->addWidget(p);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    p->CheckBox()->setFocus();
    QCoreApplication::processEvents();
    // The first digit lands on the tick box, ticks it and starts the date. The rest reach the
    // editor, so 1 followed by 9850701 forms the eight digits of the date.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    QCoreApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9850701"));
    EXPECT_TRUE(p->CheckBox()->isChecked());
    EXPECT_EQ(p->AsDate().toDate(), QDate(1985, 7, 1));
}

TEST(ThxPhoto, FitKeepsRatioAndMargins)
{
    const QRect border(1, 1, 118, 80);
    struct Case { QSize picture; QRect expected; };
    // Inside the 118 by 80 border, an 8 pixel margin on each side leaves 102 by 64. 640 by 480 is
    // height-limited: 64 high and 64 × 4/3 = 85.3, so 85 wide, centred at x = 1 + 33/2 = 17. 1000
    // by 100 is width-limited: 102 wide and 10 high, at y = 1 + 70/2 = 36.
    const Case cases[] = {
        {{640, 480}, QRect(1 + (118 - 85) / 2, 1 + 8, 85, 64)},   // height-limited: 80-16 = 64
        {{1000, 100}, QRect(1 + 8, 1 + (80 - 10) / 2, 102, 10)},  // width-limited: 118-16 = 102
    };
    for (const Case &c : cases) {
        const QRect r = ThxPhoto::FitRect(c.picture, border);
        EXPECT_EQ(r, c.expected) << c.picture.width();
        // In both cases the fitted picture stays 2 pixels inside the border.
        EXPECT_TRUE(border.adjusted(2, 2, -2, -2).contains(r));
    }
}

TEST(ThxImageBox, ArrangeSelectAndUnreadablePicture)
{
    ThxImageBox box;
    box.resize(500, 160);
    box.show();
    QPixmap pm(40, 30);
    pm.fill(Qt::red);
    ThxPhoto *p1 = box.AddPhoto(pm, QStringLiteral("身份证"), 1, QStringLiteral(".jpg"));
    ThxPhoto *p2 = box.AddPhoto(QByteArray("not a picture"), QStringLiteral("毕业证"), 2, QStringLiteral(".jpg"));
    // Photos can be added from a pixmap or from raw bytes, and neither is shown before
    // ArrangePhotos.
    EXPECT_FALSE(p1->isVisible());
    EXPECT_FALSE(p2->Picture().isNull());   // the application's icon stands in
    box.ArrangePhotos();
    // Photos sit in a row starting at (10, 10), with a step of 140 pixels: 120 plus a gap of 20.
    EXPECT_EQ(p1->pos(), QPoint(10, 10));
    EXPECT_EQ(p2->pos(), QPoint(10 + 120 + 20, 10));
    EXPECT_TRUE(p2->isVisible());

    QSignalSpy sel(&box, &ThxImageBox::SelectionChanged);
    // A press selects the photo and emits SelectionChanged once. Selecting another photo clears
    // the first.
    QTest::mousePress(p2, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(box.SelectedPhoto(), p2);
    EXPECT_EQ(sel.count(), 1);
    QTest::mousePress(p1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(box.SelectedPhoto(), p1);
    EXPECT_FALSE(p2->Selected());
    // Deleting rearranges the rest, so the remaining photo moves to the first place.
    box.DeletePhoto(p1);
    EXPECT_EQ(box.Photos().size(), 1);
    EXPECT_EQ(box.Photos().first()->pos(), QPoint(10, 10));
}

TEST(ThxImage, FitToParentScalesInside)
{
    // The picture is scaled to fill the parent, then shrunk by 10 each way. 200 by 100 into a 400
    // square scales to 400 by 200, giving 390 by 190. 100 by 200 into 400 by 300 scales to 150 by
    // 300, giving 140 by 290.
    EXPECT_EQ(ThxImage::FittedSize(QSize(200, 100), QSize(400, 400)), QSize(390, 190));
    EXPECT_EQ(ThxImage::FittedSize(QSize(100, 200), QSize(400, 300)), QSize(140, 290));
}

TEST(Menus, HelpersInsertAndClear)
{
    ThxPopupMenu menu;
    int clicks = 0;
    // Caption items append by default. The third argument true puts 一 first, and the separator
    // goes in at index 1, so at(2) is the item with the counting handler.
    menu.AddCaptionItem(QStringLiteral("二"), [&] { ++clicks; });
    menu.AddCaptionItem(QStringLiteral("一"), {}, true);
    menu.AddSeparator(1);
    auto *act = new QAction(QStringLiteral("三"), &menu);
    menu.AddActionItem(act);
    QStringList texts;
    for (QAction *a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("一"), QStringLiteral("-"), QStringLiteral("二"), QStringLiteral("三")}));
    menu.actions().at(2)->trigger();
    EXPECT_EQ(clicks, 1);
    menu.ClearItems();
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST(TreeView, NodeHandlersAndOwnedData)
{
    // Static because a local class may not use the enclosing function's automatic variables, and
    // the destructor must count somewhere.
    static int freed = 0;
    struct Tracked { ~Tracked() { ++freed; } QString text; };
    QStringList seen;
    {
        TTreeView2 tree;
        auto handler = [&](QTreeWidgetItem *, void *data) { seen << static_cast<Tracked *>(data)->text; };
        auto t1 = std::make_unique<Tracked>();
        t1->text = QStringLiteral("人力资源部");
        // The tree takes ownership of each node's data and passes it to the handler.
        QTreeWidgetItem *n1 = tree.AddOwnedNode(nullptr, QStringLiteral("人力资源部"), handler, std::move(t1));
        auto t2 = std::make_unique<Tracked>();
        t2->text = QStringLiteral("财务部");
        QTreeWidgetItem *n2 = tree.AddOwnedNode(n1, QStringLiteral("财务部"), handler, std::move(t2));
        // Making a node current calls its handler with its data, in the order the nodes are
        // selected.
        tree.setCurrentItem(n2);
        tree.setCurrentItem(n1);
        EXPECT_EQ(seen, (QStringList{QStringLiteral("财务部"), QStringLiteral("人力资源部")}));
    }
    // Destroying the tree freed both data objects.
    EXPECT_EQ(freed, 2);
}

TEST(ImageDlg, LoadRemembersExtensionAndAcceptFunction)
{
    QTemporaryDir dir;
    // The extension is upper-case, to show that Ext comes back lower-case with its dot.
    const QString file = dir.filePath(QStringLiteral("a.JPG"));
    QPixmap pm(50, 40);
    pm.fill(Qt::blue);
    ASSERT_TRUE(pm.save(file, "JPG"));
    TImageDlgFrm dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("图像"));
    ASSERT_TRUE(dlg.LoadFile(file));
    EXPECT_EQ(dlg.Ext(), QStringLiteral(".jpg"));
    QByteArray got;
    // The accept function receives the picture bytes when OK is pressed, and returning true lets
    // the dialog accept.
    dlg.SetAcceptFn([&](const QByteArray &b, const QString &) { got = b; return true; });
    dlg.show();
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(got, dlg.PictureBytes());
    EXPECT_FALSE(got.isEmpty());
}

} // namespace
