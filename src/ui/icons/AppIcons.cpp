/*
 * Maps command captions to icon names and loads those icons from embedded SVG resources, keeping
 * each loaded icon in a cache by name. Before a caption is looked up, its accelerator marks and
 * ellipses are stripped, and the table is built once on first use. Decorate walks a tool bar's
 * buttons and fills in icons only where neither the button nor its action has one. An
 * application-wide event filter calls Decorate when a bar is shown, or when its actions change
 * while it is visible. A property on the bar stops Decorate from running again while its own icon
 * changes raise further action events.
 */
#include "ui/icons/AppIcons.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QPixmap>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

namespace {

// Captions of commands and the pictures that say the same. One place for every window.
const QHash<QString, QString> &captionMap()
{
    // Built once, on the first call. Each row's names are split on '|' and each name maps to the
    // row's icon; inserting a name a second time would replace its earlier icon.
    static const QHash<QString, QString> map = [] {
        const struct { const char *names; const char *icon; } table[] = {
            {"新建|新增|增加|添加|建立|新建月份|新员工", "document-new"},
            {"打开|查看|明细", "document-open"},
            {"修改|编辑|更改", "document-edit"},
            {"删除|移除|删除月份", "edit-delete"},
            {"刷新|重新计算|计算", "view-refresh"},
            {"打印", "document-print"},
            {"预览|打印预览", "document-print-preview"},
            {"选项|设置|属性", "emblem-system"},
            {"退出|关闭", "application-exit"},
            {"排序", "view-sort-ascending"},
            {"查找|查询|搜索|定位", "edit-find"},
            {"导出到Excel|Excel|从Excel导入|导入", "x-office-spreadsheet"},
            {"导出|输出|发送", "document-send"},
            {"上月|上一个|前一个|上一页|上一条|上一月", "go-previous"},
            {"下月|下一个|后一个|下一页|下一条|下一月", "go-next"},
            {"首页|第一个|第一条", "go-first"},
            {"末页|最后一个|最后一条", "go-last"},
            {"上移", "go-up"},
            {"下移", "go-down"},
            {"锁定|锁定月份", "changes-prevent"},
            {"解锁|解除锁定", "changes-allow"},
            {"保存|确定|存盘", "document-save"},
            {"另存为", "document-save-as"},
            {"对齐网格|网格", "view-grid"},
            {"重命名|改名", "insert-text"},
            {"设计|页面设置", "document-page-setup"},
            {"帮助", "help-browser"},
            {"计算器", "accessories-calculator"},
            {"人事|职员|员工|人员", "system-users"},
            {"视图|列表", "view-list"},
            {"复制", "edit-copy"},
            {"取消|撤消|撤销", "edit-undo"},
            {"重做|恢复", "edit-redo"},
            {"左对齐", "format-justify-left"},
            {"右对齐", "format-justify-right"},
            {"顶对齐", "go-top"},
            {"底对齐", "go-bottom"},
            {"插入对象", "insert-object"},
            {"照片|图片", "insert-image"},
            {"提醒", "appointment-soon"},
            {"部门", "folder"},
            {"月份|日期", "x-office-calendar"},
        };
        QHash<QString, QString> m;
        for (const auto &row : table)
            for (const QString &name : QString::fromUtf8(row.names).split(u'|'))
                m.insert(name, QString::fromLatin1(row.icon));
        return m;
    }();
    return map;
}

// Order matters because the pattern is anchored at the end. Example: "打印预览(&V)..." loses '&' to
// give "打印预览(V)...", then loses "..." to give "打印预览(V)", and the pattern then strips "(V)". Only
// empty parentheses or one letter inside them go; "(Ctrl)" stays.
QString plainCaption(QString caption)
{
    caption.remove(u'&');
    caption.remove(QStringLiteral("..."));
    caption.remove(QStringLiteral("…"));
    // "(&E)" style accelerators leave "()" or "(E)" behind.
    static const QRegularExpression accel(QStringLiteral("\\([A-Za-z]?\\)$"));
    caption.remove(accel);
    return caption.trimmed();
}

class TToolBarDecorator : public QObject {
public:
    using QObject::QObject;
protected:
    // Always returns false, so every event still reaches its target. Added or changed actions
    // decorate a bar only while it is visible; a hidden bar waits for its Show.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if (t == QEvent::Show || t == QEvent::ActionAdded || t == QEvent::ActionChanged) {
            if (auto *bar = qobject_cast<QToolBar *>(watched); bar && (t == QEvent::Show || bar->isVisible()))
                AppIcons::Decorate(bar);
        }
        return false;
    }
};

} // namespace

// Empty results are cached too, so a missing or unrenderable file is checked only once per name.
// Example: "document-new" gives ":/icons/adwaita/document-new-symbolic.svg".
QIcon AppIcons::Icon(const QString &name)
{
    static QHash<QString, QIcon> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    const QString file = QStringLiteral(":/icons/adwaita/%1-symbolic.svg").arg(name);
    QIcon icon;
    // Without SVG support the icon has no picture: give none, so texts stay.
    if (QFile::exists(file)) {
        icon = QIcon(file);
        // A null pixmap at 16×16 means the file exists but cannot be drawn, so it is treated the
        // same as having no icon.
        if (icon.pixmap(16, 16).isNull())
            icon = QIcon();
    }
    cache.insert(name, icon);
    return icon;
}

QString AppIcons::NameForCaption(const QString &caption)
{
    return captionMap().value(plainCaption(caption));
}

QIcon AppIcons::ForCaption(const QString &caption)
{
    const QString name = NameForCaption(caption);
    return name.isEmpty() ? QIcon() : Icon(name);
}

QIcon AppIcons::Program()
{
    static const QIcon icon = [] {
        QIcon i(QStringLiteral(":/icons/app.svg"));
        // Computed once; empty when it cannot render at 32×32.
        return i.pixmap(32, 32).isNull() ? QIcon() : i;
    }();
    return icon;
}

QPixmap AppIcons::Message(const QString &name, int size)
{
    return Icon(name).pixmap(size, size);
}

void AppIcons::Decorate(QToolBar *bar)
{
    // Setting icons below raises ActionChanged, which the filter would turn back into a call here.
    if (bar->property("appIconsBusy").toBool())
        return;
    bar->setProperty("appIconsBusy", true);
    bool any = false;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            continue;
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a))) {
            if (button->icon().isNull() && a->icon().isNull()) {
                // The button's own text wins; the action's text is used only when the button has
                // none.
                const QIcon icon = ForCaption(button->text().isEmpty() ? a->text() : button->text());
                if (!icon.isNull()) {
                    // When the button shows this action, the icon goes on the action so the button
                    // takes it from there.
                    if (button->defaultAction() == a) {
                        a->setIcon(icon);
                    } else {
                        // A button of its own shows only its picture unless told otherwise.
                        button->setIcon(icon);
                        if (button->toolButtonStyle() == Qt::ToolButtonIconOnly)
                            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                    }
                }
            }
            // Counts icons that were already present as well as new ones.
            any = any || !button->icon().isNull() || !a->icon().isNull();
        }
    }
    // Only a text-only bar is switched, and at 16 px its icons match the size tested in Icon.
    if (any && bar->toolButtonStyle() == Qt::ToolButtonTextOnly) {
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->setIconSize(QSize(16, 16));
    }
    bar->setProperty("appIconsBusy", false);
}

void AppIcons::InstallToolBarDecorator(QObject *application)
{
    // One decorator per process. It is parented to the first object passed in, and later calls do
    // nothing.
    static TToolBarDecorator *decorator = nullptr;
    if (!decorator) {
        decorator = new TToolBarDecorator(application);
        application->installEventFilter(decorator);
    }
}
