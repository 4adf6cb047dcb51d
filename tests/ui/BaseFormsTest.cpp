// Base windows, the MDI child mechanism and the message-box layout.
#include "ui/windows/GuiMessages.h"
#include "ui/windows/HelpFrm.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/aFrm.h"

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(MessageLayout, LeadingBreaksAndTrailingTabsBecomeMargins)
{
    struct Case { QString raw, text; int top, right; };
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
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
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
        QTimer::singleShot(0, [pressOk] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton *b : box->buttons())
                if (b->text() == (pressOk ? QStringLiteral("确定") : QStringLiteral("取消")))
                    b->click();
        });
        EXPECT_EQ(gui.Ask(TMessageHandler::Warning, QStringLiteral("警告"), QStringLiteral("\r问题?\t")), pressOk);
    }
}

class ListA : public TBasicFrm {};
class ListB : public TBasicFrm {};
class ListA2 : public ListA {};

class MdiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    EXPECT_EQ(area->activeSubWindow()->widget(), b);
    // The second request for ListA brings the first to the front instead of creating another.
    EXPECT_EQ(ShowMDIChild<ListA>(), a);
    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(area->activeSubWindow()->widget(), a);
    EXPECT_TRUE(area->activeSubWindow()->isMaximized());
}

TEST_F(MdiFixture, DerivedWindowCountsAsItsBaseClass)
{
    ListA2 *derived = ShowMDIChild<ListA2>();
    EXPECT_EQ(ShowMDIChild<ListA>(), derived);
    EXPECT_EQ(area->subWindowList().size(), 1);
}

TEST_F(MdiFixture, ClosingAChildFreesItAndItsFrame)
{
    QPointer<ListA> a = ShowMDIChild<ListA>();
    a->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
    // Closing through the frame works the same way; Esc does nothing to a child window.
    QPointer<ListB> b = ShowMDIChild<ListB>();
    QTest::keyClick(b, Qt::Key_Escape);
    EXPECT_TRUE(b->isVisible());
    area->activeSubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST(BaseForms, HelpTopicIsTheNameLessItsSuffix)
{
    TADlgFrm dlg;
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
    EXPECT_EQ(THelpFrm::Instance()->CurrentTopic(), QStringLiteral("Login"));
    EXPECT_TRUE(THelpFrm::Instance()->isVisible());
    THelpFrm::Instance()->close();
}

TEST(BaseForms, DialogButtonsAndEsc)
{
    TADlgFrm dlg;
    EXPECT_EQ(dlg.OkButton()->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(dlg.CancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(dlg.HelpButton()->text(), QStringLiteral("帮助"));
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    dlg.show();
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    TAInfoDlgFrm info;
    EXPECT_EQ(info.CloseButton()->text(), QStringLiteral("关闭"));
}

TEST(BaseForms, PointerPlacementKeepsTheWindowOnScreen)
{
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
