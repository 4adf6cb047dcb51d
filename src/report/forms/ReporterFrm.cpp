/*
 * Runs the print dialog for one report group. It lists the group's templates from
 * TRep::TemplateList and previews the chosen one through the shared TRep. When design is allowed,
 * it also adds, renames or deletes templates and opens one for design. Every button, action and
 * double-click goes through RunGuarded into one of the *Click methods, and each edit ends with
 * RefreshList, so the list again mirrors the stored templates with the edited key selected. The
 * chosen template is read back from the list item's Qt::UserRole data rather than kept in a field,
 * and on each show the dialog moves near the mouse pointer using the pure Placement calculation.
 */
#include "report/forms/ReporterFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "report/hxRep.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Default for InputQuery: a modal text box preloaded with *value. *value is written only when the
// user accepts, so on cancel the caller's text is untouched. The prompt is trimmed because callers
// pad it with tabs.
bool defaultInputQuery(QWidget *parent, const QString &caption, const QString &prompt, QString *value)
{
    QInputDialog dlg(parent);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt.trimmed());
    dlg.setTextValue(*value);
    dlg.setOkButtonText(QStringLiteral("确定"));
    dlg.setCancelButtonText(QStringLiteral("取消"));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *value = dlg.textValue();
    return true;
}

} // namespace

std::function<bool(QWidget *, const QString &, const QString &, QString *)> TReporterFrm::InputQuery = defaultInputQuery;

TReporterFrm::TReporterFrm(TRep &rep, int group, bool canDesign, QWidget *parent)
    : TaFrm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_rep(rep), m_group(group), m_canDesign(canDesign)
{
    setObjectName(QStringLiteral("ReporterFrm"));
    setWindowTitle(QStringLiteral("打印"));
    SetPlacement(TPlacement::None);
    auto *lay = new QVBoxLayout(this);
    m_tools = new QToolBar(this);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_new = m_tools->addAction(QStringLiteral("新建"));
    m_tools->addSeparator();
    m_delete = m_tools->addAction(QStringLiteral("删除"));
    m_rename = m_tools->addAction(QStringLiteral("重命名"));
    m_design = m_tools->addAction(QStringLiteral("设计"));
    lay->addWidget(m_tools);
    lay->addWidget(new QLabel(QStringLiteral("请选择一种打印样式"), this));
    auto *row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setMinimumSize(240, 220);
    row->addWidget(m_list, 1);
    auto *buttons = new QVBoxLayout;
    m_preview = new QPushButton(QStringLiteral("预览"), this);
    m_preview->setDefault(true);
    buttons->addWidget(m_preview);
    buttons->addStretch();
    row->addLayout(buttons);
    lay->addLayout(row);

    // Without the design right the toolbar is disabled, and the handlers check m_canDesign again,
    // so calling them directly does nothing either.
    for (QAction *a : {m_new, m_delete, m_rename, m_design})
        a->setEnabled(canDesign);
    connect(m_preview, &QPushButton::clicked, this, [this] { RunGuarded([this] { PreviewClick(); }); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { PreviewClick(); }); });
    connect(m_new, &QAction::triggered, this, [this] { RunGuarded([this] { NewClick(); }); });
    connect(m_delete, &QAction::triggered, this, [this] { RunGuarded([this] { DeleteClick(); }); });
    connect(m_rename, &QAction::triggered, this, [this] { RunGuarded([this] { RenameClick(); }); });
    connect(m_design, &QAction::triggered, this, [this] { RunGuarded([this] { DesignClick(); }); });
    RunGuarded([this] {
        // A group nobody has printed yet starts with its ready styles.
        if (m_rep.Group() == m_group)
            m_rep.AddReadyTemplates();
        RefreshList();
    });
    m_list->setFocus();
}

void TReporterFrm::RefreshList(int selectKey)
{
    m_list->clear();
    // Each item carries its template id in Qt::UserRole; the key passed in selects its row when
    // that id is listed.
    for (const TReportItem &it : TRep::TemplateList(m_group)) {
        auto *item = new QListWidgetItem(it.Title, m_list);
        item->setData(Qt::UserRole, it.Id);
        if (it.Id == selectKey)
            m_list->setCurrentItem(item);
    }
    // With an unknown or zero key the first row is chosen, so an item is selected whenever the
    // list has any; an empty list leaves nothing selected and SelectedKey gives 0.
    if (!m_list->currentItem() && m_list->count() > 0)
        m_list->setCurrentRow(0);
}

int TReporterFrm::SelectedKey() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // The current item must also be selected: a current row whose selection was cleared counts as
    // nothing chosen. requireSelection treats any id of 0 or below as no selection.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

bool TReporterFrm::requireSelection()
{
    if (SelectedKey() > 0)
        return true;
    MessageHandler()->Show(TMessageHandler::Information, AppTitleText,
                           QStringLiteral("请先从左框列表中选中您要操作的项目."));
    return false;
}

void TReporterFrm::PreviewClick()
{
    if (!requireSelection())
        return;
    // The preview runs first, then accept() closes the dialog with an Accepted result.
    m_rep.Preview(SelectedKey());
    accept();
}

void TReporterFrm::DesignClick()
{
    if (!m_canDesign || !requireSelection())
        return;
    m_rep.Design(SelectedKey());
}

void TReporterFrm::NewClick()
{
    if (!m_canDesign)
        return;
    QString title;
    // The box starts with an empty title, and a cancelled box adds nothing. After adding,
    // RefreshList reselects the new key.
    if (!InputQuery(this, QStringLiteral("添加报表"), QStringLiteral("请输入报表名称:\t\t"), &title))
        return;
    const int key = TRep::AddTemplate(title, m_group);
    RefreshList(key);
}

void TReporterFrm::RenameClick()
{
    if (!m_canDesign || !requireSelection())
        return;
    const int key = SelectedKey();
    // The box opens with the current title so the user edits it rather than retyping it.
    QString title = m_list->currentItem()->text();
    if (!InputQuery(this, QStringLiteral("修改报表标题"), QStringLiteral("请输入新的报表名称:\t\t"), &title))
        return;
    TRep::RenameTemplate(key, title);
    RefreshList(key);
}

void TReporterFrm::DeleteClick()
{
    if (!m_canDesign || !requireSelection())
        return;
    const QString title = m_list->currentItem()->text();
    if (!MessageHandler()->Ask(TMessageHandler::Warning, QStringLiteral("警告"),
                               QStringLiteral("确定要删除") + title + QStringLiteral("吗?")))
        return;
    // With no key passed, the list falls back to its first row after the deletion.
    TRep::DeleteTemplate(SelectedKey());
    RefreshList();
}

// Pure geometry, so it can be tested without a screen. QRect::bottom() and right() lie one pixel
// inside the edge, hence the +1. Example with screen 0,0 1920x1080 and size 400x300: pointer
// (1000,500) fits, so top = 500-75 = 425 and left = 1000-200 = 800. Pointer (1700,900) would
// overflow the bottom (900+300 > 1080), so the dialog is centred at (760,390).
QPoint TReporterFrm::Placement(const QSize &size, const QPoint &pointer, const QRect &screen)
{
    const int w = size.width(), h = size.height();
    int left, top;
    if (pointer.y() + h > screen.bottom() + 1 || pointer.x() + w > screen.right() + 1) {
        left = screen.left() + (screen.width() - w) / 2;
        top = screen.top() + (screen.height() - h) / 2;
    } else {
        top = pointer.y() - h / 4;
        left = pointer.x() - w / 2;
    }
    // Near the top or left edge the pointer-relative place goes below the screen origin (pointer x
    // 100 gives left -100); it is put 10 pixels inside instead.
    if (top < screen.top())
        top = screen.top() + 10;
    if (left < screen.left())
        left = screen.left() + 10;
    // The far edges are checked last, so a dialog larger than the screen ends up flush with its
    // bottom or right.
    if (top + h > screen.bottom() + 1)
        top = screen.bottom() + 1 - h;
    if (left + w > screen.right() + 1)
        left = screen.right() + 1 - w;
    return {left, top};
}

void TReporterFrm::showEvent(QShowEvent *e)
{
    TaFrm::showEvent(e);
    // The screen under the pointer is used, else the primary screen; with no screen at all the
    // dialog stays where it is.
    const QPoint pointer = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(Placement(frameGeometry().size(), pointer, screen->availableGeometry()));
}
