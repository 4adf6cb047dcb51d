// Base windows, the MDI child mechanism and the message-box layout.
#include "ui/windows/GuiMessages.h"
#include "ui/windows/HelpFrm.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/aFrm.h"
#include "ui/controls/hxEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each case pairs a raw message with the text shown and the margins taken from it. Breaks at the
// very start count into topLines and tabs at the very end count into rightTabs, and both are
// stripped. For example, "\r\n\r\n两行\r\n文本\t" gives 2 top lines, since each leading "\r\n" counts
// once, and 1 right tab, while its inner "\r\n" becomes "\n".
TEST(MessageLayout, LeadingBreaksAndTrailingTabsBecomeMargins)
{
    // raw is the input; text, top and right are what LayoutMessage must return for it.
    struct Case { QString raw, text; int top, right; };
    // The fourth case shows that a break inside the text adds no top margin. The fifth shows that
    // trailing spaces are trimmed but add no right margin. An empty string gives zero margins.
    const Case cases[] = {
        {QStringLiteral("\r\n数据已保存.\t"), QStringLiteral("数据已保存."), 1, 1},
        {QStringLiteral("\r您确定要删除 当前记录 吗?\t\t"), QStringLiteral("您确定要删除 当前记录 吗?"), 1, 2},
        {QStringLiteral("\r\n\r\n两行\r\n文本\t"), QStringLiteral("两行\n文本"), 2, 1},
        {QStringLiteral("连接时失败,提示如下:\r\nno such file"), QStringLiteral("连接时失败,提示如下:\nno such file"), 0, 0},
        {QStringLiteral("导出成功, 共 3 条记录,是否现在就打开?    "), QStringLiteral("导出成功, 共 3 条记录,是否现在就打开?"), 0, 0},
        {QString(), QString(), 0, 0},
    };
    for (const Case &c : cases) {
        const TMessageLayout lay = LayoutMessage(c.raw);
        // The raw string is streamed after each expectation so a failure names the case that
        // failed.
        EXPECT_EQ(lay.text, c.text) << c.raw.toStdString();
        EXPECT_EQ(lay.topLines, c.top) << c.raw.toStdString();
        EXPECT_EQ(lay.rightTabs, c.right) << c.raw.toStdString();
    }
}

TEST(MessageBox, QuestionHasSystemButtonsAndCleanText)
{
    std::unique_ptr<QMessageBox> box(CreateMessageBox(TMessageHandler::Warning, QStringLiteral("警告"),
                                                      QStringLiteral("\r您确定要删除 张三 吗?\t\t"), true));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("警告"));
    EXPECT_EQ(box->text(), QStringLiteral("您确定要删除 张三 吗?"));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    QStringList texts;
    for (QAbstractButton *b : box->buttons())
        texts << b->text();
    // QMessageBox orders its buttons by platform style, so the texts are sorted before comparing.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
    // qt_msgbox_label is the object name QMessageBox gives its text label. The margins stripped
    // from the text must come back as positive contents margins on that label.
    const QLabel *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->contentsMargins().top(), 0);
    EXPECT_GT(label->contentsMargins().right(), 0);

    std::unique_ptr<QMessageBox> info(CreateMessageBox(TMessageHandler::Information, QStringLiteral("信息"),
                                                       QStringLiteral("\r\n完成\t"), false));
    ASSERT_EQ(info->buttons().size(), 1);
    EXPECT_EQ(info->buttons().first()->text(), QStringLiteral("确定"));
}

TEST(MessageBox, AskIsTrueOnlyForOk)
{
    TGuiMessages gui;
    for (const bool pressOk : {true, false}) {
        // Ask blocks in a modal box. The click is therefore queued with a zero-delay timer, which
        // fires inside the box's event loop and presses the button matched by its text.
        QTimer::singleShot(0, [pressOk] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton *b : box->buttons())
                if (b->text() == (pressOk ? QStringLiteral("确定") : QStringLiteral("取消")))
                    b->click();
        });
        // The result must be true only when 确定 was pressed.
        EXPECT_EQ(gui.Ask(TMessageHandler::Warning, QStringLiteral("警告"), QStringLiteral("\r问题?\t")), pressOk);
    }
}

// These are empty subclasses that give ShowMDIChild distinct types to look up. ListA2 derives from
// ListA so a test can check that a request for the base type is answered by the subclass.
class ListA : public TBasicFrm {};
class ListB : public TBasicFrm {};
class ListA2 : public ListA {};

class MdiFixture : public ::testing::Test {
protected:
    // Each test gets a fresh main window whose MDI area is registered with SetMdiArea, which
    // ShowMDIChild and AddMDIChild place children into. TearDown unregisters the area before the
    // fixture's members, and with them the area, are destroyed.
    void SetUp() override
    {
        // setCentralWidget gives main ownership of the area.
        main.setCentralWidget(area = new QMdiArea);
        SetMdiArea(area);
        main.resize(800, 600);
        main.show();
    }
    void TearDown() override { SetMdiArea(nullptr); }
    QMainWindow main;
    QMdiArea *area = nullptr;
};

TEST_F(MdiFixture, ShowMDIChildReturnsTheExistingWindow)
{
    ListA *a = ShowMDIChild<ListA>();
    ListB *b = ShowMDIChild<ListB>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(area->subWindowList().size(), 2);
    // The child created last is the active one.
    EXPECT_EQ(area->activeSubWindow()->widget(), b);
    // The second request for ListA brings the first to the front instead of creating another.
    EXPECT_EQ(ShowMDIChild<ListA>(), a);
    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(area->activeSubWindow()->widget(), a);
    // The window brought back is active and maximised.
    EXPECT_TRUE(area->activeSubWindow()->isMaximized());
}

TEST_F(MdiFixture, DerivedWindowCountsAsItsBaseClass)
{
    ListA2 *derived = ShowMDIChild<ListA2>();
    // An existing ListA2 answers a request for ListA, so no second frame is made.
    EXPECT_EQ(ShowMDIChild<ListA>(), derived);
    EXPECT_EQ(area->subWindowList().size(), 1);
}

TEST_F(MdiFixture, ClosingAChildFreesItAndItsFrame)
{
    // A QPointer turns null when its widget is deleted, which lets the test observe the deletion.
    QPointer<ListA> a = ShowMDIChild<ListA>();
    a->close();
    // Closing schedules deletion as a DeferredDelete event. Flushing those events here makes the
    // deletion happen before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
    // Closing through the frame works the same way; Esc does nothing to a child window.
    QPointer<ListB> b = ShowMDIChild<ListB>();
    QTest::keyClick(b, Qt::Key_Escape);
    EXPECT_TRUE(b->isVisible());
    // Closing the QMdiSubWindow frame deletes the child inside it too.
    area->activeSubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(MdiFixture, RestoredAndCascadedChildrenKeepASensibleSize)
{
    // Windows placed by hand (no layout) once came back as a title-bar strip.
    ShowMDIChild<ListA>();
    ShowMDIChild<ListB>();
    auto sensible = [&](QMdiSubWindow *s) {
        // Sensible means at least 400 by 300 and no larger than the area.
        return s->width() >= 400 && s->height() >= 300 && s->width() <= area->width() && s->height() <= area->height();
    };
    for (QMdiSubWindow *s : area->subWindowList())
        s->showNormal();
    for (QMdiSubWindow *s : area->subWindowList())
        EXPECT_TRUE(sensible(s)) << s->width() << "x" << s->height();
    area->cascadeSubWindows();
    for (QMdiSubWindow *s : area->subWindowList())
        EXPECT_TRUE(sensible(s)) << s->width() << "x" << s->height();
    QMdiSubWindow *first = area->subWindowList().first();
    // A maximise, minimise and restore round trip must still end at a sensible normal size.
    first->showMaximized();
    first->showMinimized();
    first->showNormal();
    EXPECT_TRUE(sensible(first)) << first->width() << "x" << first->height();
}

// A new child takes the area's mode at its full size before it is first shown; closing a
// maximised child brings back the one used before it, still maximised, not the first one.
TEST_F(MdiFixture, NewChildTakesTheModeAndClosingKeepsTheOthersAsTheyWere)
{
    // A child's QMdiSubWindow frame is its parent widget.
    auto frameOf = [](QWidget *w) { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); };
    QApplication::setActiveWindow(&main);
    ListA *first = ShowMDIChild<ListA>();
    ListB *used = ShowMDIChild<ListB>();
    auto *fresh = new TBasicFrm;
    bool shownSmall = false;
    // At the child's Show event, ShowWatch records whether the child is narrower than the viewport
    // by more than 20 pixels, which would mean it was shown at a small size before being enlarged.
    // With a viewport 760 wide, any width under 740 sets the flag. Returning false lets the event
    // go on.
    struct ShowWatch : QObject {
        QMdiArea *area;
        bool *small;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Show)
                *small = static_cast<QWidget *>(o)->width() < area->viewport()->width() - 20;
            return false;
        }
    } watch;
    watch.area = area;
    watch.small = &shownSmall;
    // The filter is installed before AddMDIChild so the first Show is caught.
    fresh->installEventFilter(&watch);
    AddMDIChild(fresh);
    EXPECT_FALSE(shownSmall);
    EXPECT_TRUE(frameOf(fresh)->isMaximized());
    // A maximised frame fills the viewport exactly.
    EXPECT_EQ(frameOf(fresh)->geometry(), area->viewport()->rect());

    fresh->close();                                 // the window closes itself (its "退出")
    // processEvents lets the close and the area's reactivation run.
    QCoreApplication::processEvents();
    ASSERT_TRUE(area->activeSubWindow());
    // The child used most recently comes back, not the one created first, and it stays maximised.
    EXPECT_EQ(area->activeSubWindow()->widget(), used);
    EXPECT_TRUE(area->activeSubWindow()->isMaximized());
    area->activeSubWindow()->close();               // through the frame's close box
    QCoreApplication::processEvents();
    EXPECT_EQ(area->activeSubWindow()->widget(), first);
    EXPECT_TRUE(area->activeSubWindow()->isMaximized());

    // Windows arranged side by side: a new one joins them in its normal size.
    ShowMDIChild<ListB>();
    area->tileSubWindows();
    auto *tiled = new TBasicFrm;
    AddMDIChild(tiled);
    // After tiling no frame is maximised, so the new child is added at normal size and first stays
    // normal.
    EXPECT_FALSE(frameOf(tiled)->isMaximized());
    EXPECT_FALSE(frameOf(first)->isMaximized());
}

// A dialog of the base with two fields and a tick box, as the system's dialogs are built.
struct FieldsDlg : TADlgFrm {
    // These fields are members so the tests can compare focus against them.
    ThxEdit *a, *b;
    QCheckBox *tick;
    FieldsDlg()
    {
        // The form is built on Body(). The base class supplies the OK, Cancel and Help buttons,
        // which the tests reach through its accessors.
        auto *form = new QFormLayout(Body());
        form->addRow(QStringLiteral("甲"), a = new ThxEdit);
        form->addRow(QStringLiteral("乙"), b = new ThxEdit);
        // The empty label puts the tick box in the field column.
        form->addRow(QString(), tick = new QCheckBox(QStringLiteral("丙")));
    }
};

TEST(BaseForms, DialogOpensInItsFirstFieldAndTabReachesTheButtonsLast)
{
    FieldsDlg dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    EXPECT_EQ(QApplication::focusWidget(), dlg.a);
    QList<QWidget *> order;
    // Six Tabs visit b, tick, OK, Cancel and Help, then wrap round to a. The fields come first and
    // the buttons last.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget();
    }
    EXPECT_EQ(order, (QList<QWidget *>{dlg.b, dlg.tick, dlg.OkButton(), dlg.CancelButton(), dlg.HelpButton(), dlg.a}));

    // A dialog that chose its field keeps it; one shown again after a button was used starts over.
    FieldsDlg chosen;
    // Focus set before show is kept when the dialog opens.
    chosen.b->setFocus();
    chosen.show();
    QApplication::setActiveWindow(&chosen);
    EXPECT_EQ(QApplication::focusWidget(), chosen.b);
    // Focus is left on a button, then hidden and shown again, so the dialog must go back to its
    // first field.
    chosen.OkButton()->setFocus();
    chosen.hide();
    chosen.show();
    QApplication::setActiveWindow(&chosen);
    EXPECT_EQ(QApplication::focusWidget(), chosen.a);
}

TEST(BaseForms, EnterPressesTheFocusedButtonAndMovesOnInFields)
{
    FieldsDlg dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    QTest::keyClick(dlg.a, Qt::Key_Return);      // in a field Enter moves on
    EXPECT_EQ(QApplication::focusWidget(), dlg.b);
    dlg.tick->setFocus();
    QTest::keyClick(dlg.tick, Qt::Key_Return);   // so it does on a tick box, which stays as it was
    // Enter on the tick box moves focus to OK. It neither toggles the box nor presses OK, so the
    // dialog stays open.
    EXPECT_EQ(QApplication::focusWidget(), dlg.OkButton());
    EXPECT_FALSE(dlg.tick->isChecked());
    EXPECT_TRUE(dlg.isVisible());

    dlg.HelpButton()->setFocus();
    QTest::keyClick(dlg.HelpButton(), Qt::Key_Return);
    // Enter on Help opens the help window shared through THelpFrm::Instance.
    EXPECT_TRUE(THelpFrm::Instance()->isVisible());
    THelpFrm::Instance()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Each pass shows the dialog again and sets its result to -1, so a value left from before
    // cannot pass. Enter (the keypad key here) must then reject with Cancel and accept with OK,
    // hiding the dialog either way.
    for (auto [button, result] : {std::pair{dlg.CancelButton(), QDialog::Rejected}, std::pair{dlg.OkButton(), QDialog::Accepted}}) {
        dlg.setResult(-1);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Enter);
        EXPECT_EQ(dlg.result(), result);
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST(BaseForms, HelpOpensAboveTheModalDialogAndEscClosesIt)
{
    TADlgFrm dlg;
    dlg.setObjectName(QStringLiteral("LoginFrm"));
    QWidget *parent = nullptr;
    bool shown = false, closedByEsc = false;
    // exec runs a modal loop, so the checks run from a zero-delay timer inside it and store their
    // findings in locals that are tested after exec returns. reject ends the loop.
    QTimer::singleShot(0, [&] {
        QApplication::setActiveWindow(&dlg);
        QTest::keyClick(dlg.OkButton(), Qt::Key_F1);
        // The help window is held in a QPointer because Esc may delete it; closedByEsc accepts
        // deletion or hiding.
        QPointer<THelpFrm> help = THelpFrm::Instance();
        parent = help->parentWidget();
        // A window of the dialog's own (so the dialog's modality does not block it).
        shown = help->isVisible() && help->isWindow();
        QTest::keyClick(help->Browser(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closedByEsc = help.isNull() || !help->isVisible();
        dlg.reject();
    });
    dlg.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The help window opened from the modal dialog has that dialog as its parent.
    EXPECT_EQ(parent, &dlg);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closedByEsc);

    // A window without a page: a note in Chinese and the index, never the window's name.
    THelpFrm *help = THelpFrm::Instance();
    help->ShowTopic(QStringLiteral("NoSuchWindowXyz"));
    EXPECT_TRUE(help->ShowsMissingNote());
    EXPECT_EQ(help->parentWidget(), nullptr);   // no dialog open: a window of its own
    const QString page = help->Browser()->toPlainText();
    EXPECT_TRUE(page.contains(THelpFrm::MissingNote()));
    // The page shows the note and the index, never the name that was asked for.
    EXPECT_FALSE(page.contains(QStringLiteral("NoSuchWindowXyz")));
    help->close();
}

TEST(BaseForms, HelpTopicIsTheNameLessItsSuffix)
{
    TADlgFrm dlg;
    // The expected values show the suffix "Frm" dropped, so "mainFrm" gives "main". An unnamed
    // TADlgFrm gives "ADlg".
    EXPECT_EQ(HelpTopicOf(&dlg), QStringLiteral("ADlg"));
    QObject main;
    main.setObjectName(QStringLiteral("mainFrm"));
    EXPECT_EQ(HelpTopicOf(&main), QStringLiteral("main"));
}

TEST(BaseForms, F1OpensTheWindowsHelpPage)
{
    TADlgFrm dlg;
    dlg.setObjectName(QStringLiteral("LoginFrm"));
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.OkButton()->setFocus();
    QTest::keyClick(dlg.OkButton(), Qt::Key_F1);
    // F1 pressed on a button of the dialog opens the dialog's topic, "LoginFrm" less its suffix.
    EXPECT_EQ(THelpFrm::Instance()->CurrentTopic(), QStringLiteral("Login"));
    EXPECT_TRUE(THelpFrm::Instance()->isVisible());
    THelpFrm::Instance()->close();
}

TEST(BaseForms, DialogButtonsAndEsc)
{
    TADlgFrm dlg;
    // "&O" makes Alt+O the mnemonic of OK.
    EXPECT_EQ(dlg.OkButton()->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(dlg.CancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(dlg.HelpButton()->text(), QStringLiteral("帮助"));
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // The dialog is shown again because Esc hid it.
    dlg.show();
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    TAInfoDlgFrm info;
    // The information dialog has a single close button.
    EXPECT_EQ(info.CloseButton()->text(), QStringLiteral("关闭"));
}

TEST(BaseForms, PointerPlacementKeepsTheWindowOnScreen)
{
    // The window is centred on the pointer and then pulled onto the screen: at least 20 in from
    // the left and top, 20 from the right and 50 from the bottom. For the pointer at (640,400),
    // half of 400x300 back gives (440,250). (10,10) gives (-190,-140), clamped to (20,20).
    // (1270,790) gives (1070,640), clamped to (860,450).
    const QRect screen(0, 0, 1280, 800);
    const QSize win(400, 300);
    struct Case { QPoint pointer, expected; };
    const Case cases[] = {
        {{640, 400}, {440, 250}},     // centred on the pointer
        {{10, 10}, {20, 20}},         // off the left/top edge: 20 in
        {{1270, 790}, {860, 450}},    // right: 1280-400-20; bottom: 800-300-50
    };
    for (const Case &c : cases)
        EXPECT_EQ(TaFrm::PointerPlacement(win, c.pointer, screen), c.expected) << c.pointer.x();
}

} // namespace
