// The one icon set: captions find their pictures, tool bars take them without losing texts,
// message boxes and the program show the set's pictures.
#include "ui/icons/AppIcons.h"
#include "ui/windows/GuiMessages.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(AppIcons, CaptionsFindDrawablePicturesOfTheSet)
{
    // Surrounding spaces, an "(&P)" accelerator suffix and a trailing "..." do not stop a caption
    // from matching. A caption with no match, and the empty caption, give an empty name and a null
    // icon.
    const struct { const char *caption; const char *icon; } cases[] = {
        {"新建", "document-new"}, {"删除", "edit-delete"}, {"打印", "document-print"},
        {" 退出 ", "application-exit"}, {"上月", "go-previous"}, {"下月", "go-next"},
        {"锁定", "changes-prevent"}, {"解锁", "changes-allow"}, {"从Excel导入...", "x-office-spreadsheet"},
        {"打印(&P)", "document-print"}, {"刷新", "view-refresh"}, {"选项", "emblem-system"},
        {"银行代发", ""}, {"", ""},
    };
    for (const auto &c : cases) {
        const QString caption = QString::fromUtf8(c.caption);
        EXPECT_EQ(AppIcons::NameForCaption(caption), QLatin1String(c.icon)) << c.caption;
        // An empty expected name, where the first character is 0, must give a null icon; every
        // named one must give a non-null icon.
        EXPECT_EQ(AppIcons::ForCaption(caption).isNull(), *c.icon == 0) << c.caption;
    }
    // Every picture the program names is in the resources and can be drawn.
    for (const char *name : {"document-open", "document-edit", "go-home", "folder", "folder-open", "x-office-document",
                             "avatar-default", "system-users", "view-list", "document-send", "insert-image",
                             "appointment-soon", "dialog-information", "dialog-question", "dialog-warning", "dialog-error"})
        EXPECT_FALSE(AppIcons::Icon(QString::fromLatin1(name)).pixmap(16, 16).isNull()) << name;
    // An unknown name gives a null icon, and the program icon must draw at 32 pixels.
    EXPECT_TRUE(AppIcons::Icon(QStringLiteral("no-such-picture")).isNull());
    EXPECT_FALSE(AppIcons::Program().pixmap(32, 32).isNull());
}

TEST(AppIcons, ToolBarsTakeThePicturesOfTheirCaptionsAndKeepTheOtherTexts)
{
    QToolBar bar;
    bar.setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *add = bar.addAction(QStringLiteral("新建"));
    QAction *bank = bar.addAction(QStringLiteral("银行代发"));
    auto *menuButton = new QToolButton;
    menuButton->setText(QStringLiteral("打印"));
    bar.addWidget(menuButton);
    // The decorator is installed on the application; showing the bar and processing events lets it
    // act on the bar.
    AppIcons::InstallToolBarDecorator(qApp);
    bar.show();
    QApplication::processEvents();
    EXPECT_FALSE(add->icon().isNull());
    EXPECT_TRUE(bank->icon().isNull());
    EXPECT_FALSE(menuButton->icon().isNull());
    // The text-only style set above is switched to text beside icon, on the widget's button and on
    // the bar alike.
    EXPECT_EQ(menuButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);   // its text stays
    EXPECT_EQ(bar.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);   // texts stay beside the pictures
    // A command added later gets its picture too; one with its own picture keeps it.
    QAction *quit = bar.addAction(QStringLiteral("退出"));
    const QIcon own = AppIcons::Icon(QStringLiteral("window-close"));
    QAction *close = bar.addAction(own, QStringLiteral("删除"));
    QApplication::processEvents();
    EXPECT_FALSE(quit->icon().isNull());
    EXPECT_EQ(close->icon().cacheKey(), own.cacheKey());
}

TEST(AppIcons, MessageBoxesShowTheSetsPictures)
{
    const struct { TMessageHandler::Kind kind; bool question; const char *icon; } cases[] = {
        {TMessageHandler::Information, false, "dialog-information"},
        {TMessageHandler::Information, true, "dialog-question"},
        {TMessageHandler::Warning, true, "dialog-warning"},
        {TMessageHandler::Error, false, "dialog-error"},
    };
    for (const auto &c : cases) {
        // The box owns nothing outside unique_ptr. An Information box asked as a question takes
        // the question picture, while a Warning box keeps its own picture either way.
        std::unique_ptr<QMessageBox> box(CreateMessageBox(c.kind, QStringLiteral("信息"), QStringLiteral("\r\n已保存.\t"), c.question));
        box->show();
        QApplication::processEvents();
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
        ASSERT_NE(label, nullptr);
        // The icon label found under Qt's internal object name must match the set's picture at 40
        // pixels, pixel for pixel.
        EXPECT_EQ(label->pixmap().toImage(), AppIcons::Message(QString::fromLatin1(c.icon), 40).toImage()) << c.icon;
    }
}
