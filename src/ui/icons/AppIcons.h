#pragma once
// The program's one icon set: flat symbolic pictures (adwaita/, see README.md) and the
// program's own icon, embedded as resources. Every tool bar, message box and the reminder
// strip take their pictures from here; a picture that cannot be drawn (no SVG support at run
// time) comes back empty, so a button keeps showing its text.
#include <QIcon>
#include <QString>

class QObject;
class QToolBar;

class AppIcons {
public:
    // A picture of the set by its name ("document-new"); empty when it cannot be drawn.
    static QIcon Icon(const QString &name);
    // The picture for a command's caption ("新建", "删除", "打印", "退出", "上月", "锁定" ...;
    // "&", "..." and spaces do not count); empty for captions without an obvious picture.
    static QIcon ForCaption(const QString &caption);
    // The set's name for a caption ("" when none).
    static QString NameForCaption(const QString &caption);
    // The program's own icon (every window's icon).
    static QIcon Program();
    // Message box pictures: "dialog-information", "dialog-warning", "dialog-error", "dialog-question".
    static QPixmap Message(const QString &name, int size = 32);

    // Gives every command of the tool bar without a picture the one of its caption; a text-only
    // bar that got pictures shows them beside the texts. Commands without a picture keep text.
    static void Decorate(QToolBar *bar);
    // Decorates every tool bar when it is first shown or gets commands (installed on the
    // application by the program and the screenshot tool).
    static void InstallToolBarDecorator(QObject *application);
};
