/*
 * Manages tool links. TToolsFrm lists the stored links, keeps each id in the item data, and opens
 * TToolEditorFrm to create or edit one. LinkMenuItems builds the tool menu from the same stored
 * set. The editor loads a link by id, switches its fields between web-address and document modes,
 * checks them in Problems, then inserts or updates the link. File choice and modal editing go
 * through replaceable functions, g_filePicker and g_editorRunner; when these are empty the code
 * uses the file dialog and exec.
 */
#include "ToolsFrm.h"

#include "data/ActionGuard.h"
#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "ui/windows/ShellHooks.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kUrlStart = QStringLiteral("http://");

// Empty until set through SetFilePicker or SetEditorRunner, and shared by every instance.
TToolEditorFrm::TFilePicker g_filePicker;
TToolsFrm::TEditorRunner g_editorRunner;

void prompt(const QString &text) { MessageHandler()->Show(TMessageHandler::Information, QStringLiteral("提示"), text); }

} // namespace

// ---------------------------------------------------------------------------------------------

void TToolEditorFrm::SetFilePicker(TFilePicker picker) { g_filePicker = std::move(picker); }

TToolEditorFrm::TToolEditorFrm(int id, QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("ToolEditorFrm"));
    setWindowTitle(QStringLiteral("工具属性"));
    auto *g = new QGridLayout(Body());
    auto hint = [this](const QString &t) {
        auto *l = new QLabel(t, Body());
        l->setStyleSheet(QStringLiteral("color: #707070;"));
        return l;
    };
    edtTitle = new QLineEdit(Body());
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtTitle->setMaxLength(50);
    g->addWidget(new QLabel(QStringLiteral("标题"), Body()), 0, 0);
    g->addWidget(edtTitle, 0, 1);
    g->addWidget(hint(QStringLiteral("(必填)")), 0, 2);
    rbWeb = new QRadioButton(QStringLiteral("网页链接"), Body());
    rbWeb->setObjectName(QStringLiteral("rbWeb"));
    g->addWidget(rbWeb, 1, 0, 1, 3);
    edtUrl = new QLineEdit(Body());
    edtUrl->setObjectName(QStringLiteral("edtUrl"));
    edtUrl->setMaxLength(255);
    g->addWidget(edtUrl, 2, 1);
    g->addWidget(hint(QStringLiteral("(网址)")), 2, 2);
    rbDoc = new QRadioButton(QStringLiteral("文档或应用程序"), Body());
    rbDoc->setObjectName(QStringLiteral("rbDoc"));
    g->addWidget(rbDoc, 3, 0, 1, 3);
    edtFile = new QLineEdit(Body());
    edtFile->setObjectName(QStringLiteral("edtFile"));
    edtFile->setMaxLength(255);
    btnBrowse = new QPushButton(QStringLiteral("浏览(&D)..."), Body());
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    g->addWidget(edtFile, 4, 1);
    g->addWidget(btnBrowse, 4, 2);
    edtNote = new QLineEdit(Body());
    edtNote->setObjectName(QStringLiteral("edtNote"));
    edtNote->setMaxLength(255);
    g->addWidget(new QLabel(QStringLiteral("描述"), Body()), 5, 0);
    g->addWidget(edtNote, 5, 1, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(6, 1);

    connect(rbWeb, &QRadioButton::toggled, this, [this](bool on) { if (on) SetWebKind(true); });
    connect(rbDoc, &QRadioButton::toggled, this, [this](bool on) { if (on) SetWebKind(false); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        // Without a picker the dialog starts in the folder of the current path; an empty result
        // leaves the field unchanged.
        const QString f = g_filePicker ? g_filePicker(this, edtFile->text())
                                       : QFileDialog::getOpenFileName(this, QStringLiteral("浏览"), QFileInfo(edtFile->text()).absolutePath());
        if (!f.isEmpty())
            edtFile->setText(f);
    });

    // A failed load, like id -1, starts from a default TLink with the address prompt and web mode.
    if (id >= 0 && m_link.LoadLink(id)) {
        edtTitle->setText(m_link.Title);
        edtUrl->setText(m_link.lpParameters);
        edtFile->setText(m_link.lpFile);
        edtNote->setText(m_link.Note);
        (m_link.IsWebLink() ? rbWeb : rbDoc)->setChecked(true);
        SetWebKind(m_link.IsWebLink());
    } else {
        m_link = TLink();
        edtUrl->setText(kUrlStart);
        rbWeb->setChecked(true);
        SetWebKind(true);
    }
    setTabOrder(edtTitle, rbWeb);
    setTabOrder(rbWeb, edtUrl);
    setTabOrder(edtUrl, rbDoc);
    setTabOrder(rbDoc, edtFile);
    setTabOrder(edtFile, btnBrowse);
    setTabOrder(btnBrowse, edtNote);
    edtTitle->setFocus();
    resize(440, 260);
}

void TToolEditorFrm::SetWebKind(bool web)
{
    edtUrl->setEnabled(web);
    edtFile->setEnabled(!web);
    btnBrowse->setEnabled(!web);
    // Web mode writes TLink::WebFile into the file field, so it is stored as the link's file;
    // switching back to document mode keeps that text until it is changed.
    if (web)
        edtFile->setText(TLink::WebFile);
    // Disabled fields in the window's background colour.
    const QString off = QStringLiteral("QLineEdit:disabled { background: palette(window); }");
    edtUrl->setStyleSheet(off);
    edtFile->setStyleSheet(off);
}

QStringList TToolEditorFrm::Problems() const
{
    QStringList p;
    // The title is checked trimmed, so spaces alone count as empty; every problem is collected,
    // not just the first.
    if (edtTitle->text().trimmed().isEmpty())
        p << QStringLiteral("\"标题\" 不能为空");
    if (rbWeb->isChecked()) {
        if (!TLink::IsWebAddress(edtUrl->text()))
            p << QStringLiteral("\"网址\" 不能为空且应以 \"http://\" 或 \"https://\" 开头");
    } else {
        const QString f = edtFile->text().trimmed();
        if (f.isEmpty())
            p << QStringLiteral("\"文件地址\" 不能为空");
        else if (!QFileInfo::exists(f))
            p << QStringLiteral("文件 %1 不存在").arg(f);
    }
    return p;
}

void TToolEditorFrm::OkClick()
{
    const QStringList problems = Problems();
    if (!problems.isEmpty()) {
        // Each problem goes on its own line after the heading, and focus returns to the title
        // whichever field failed.
        QString text = QStringLiteral("请按以下提示完成各项内容:\t\r");
        for (const QString &p : problems)
            text += QStringLiteral("\r") + p;
        prompt(text + QStringLiteral("."));
        edtTitle->setFocus();
        return;
    }
    m_link.Title = edtTitle->text().trimmed();
    m_link.lpFile = edtFile->text().trimmed();
    // A program keeps its parameters; the untouched address prompt is none.
    const QString params = edtUrl->text().trimmed();
    m_link.lpParameters = (!rbWeb->isChecked() && (params == kUrlStart || params == u"https://")) ? QString() : params;
    m_link.Note = edtNote->text();
    // A failed save is reported as the link having been deleted elsewhere, and the dialog stays
    // open.
    const bool ok = m_link.Id == -1 ? m_link.InsertLink() : m_link.UpdateLink();
    if (!ok) {
        InfoMessage(QStringLiteral("工具链接 \"%1\" 没有保存,可能已被其他工作站删除.").arg(m_link.Title));
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------------------------

void TToolsFrm::SetEditorRunner(TEditorRunner runner) { g_editorRunner = std::move(runner); }

TToolsFrm::TToolsFrm(QWidget *parent) : TAInfoDlgFrm(parent)
{
    setObjectName(QStringLiteral("ToolsFrm"));
    setWindowTitle(QStringLiteral("工具菜单设置"));
    auto *v = new QVBoxLayout(Body());
    auto *l1 = new QLabel(QStringLiteral("要新建链接，请单击“创建新链接”按钮。"), Body());
    auto *l2 = new QLabel(QStringLiteral("要删除或修改项目，请先选定列表中的项目，然后单击“删除”或“属性”按钮"), Body());
    l2->setWordWrap(true);
    v->addWidget(l1);
    v->addWidget(l2);
    auto *row = new QHBoxLayout;
    lstLinks = new QListWidget(Body());
    lstLinks->setObjectName(QStringLiteral("lstLinks"));
    row->addWidget(lstLinks, 1);
    auto *buttons = new QVBoxLayout;
    btnNew = new QPushButton(QStringLiteral("创建新链接..."), Body());
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnProps = new QPushButton(QStringLiteral("属性..."), Body());
    btnProps->setObjectName(QStringLiteral("btnProps"));
    btnDelete = new QPushButton(QStringLiteral("删除(&D)"), Body());
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    buttons->addWidget(btnNew);
    buttons->addWidget(btnProps);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    row->addLayout(buttons);
    v->addLayout(row);
    connect(btnNew, &QPushButton::clicked, this, [this] { RunGuarded([this] { NewClick(); }); });
    connect(btnProps, &QPushButton::clicked, this, [this] { RunGuarded([this] { PropertiesClick(); }); });
    connect(lstLinks, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { PropertiesClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { RunGuarded([this] { DeleteClick(); }); });
    Reload();
    lstLinks->setFocus();
    resize(460, 320);
}

void TToolsFrm::Reload()
{
    lstLinks->clear();
    TLinkSet set;
    // Each item keeps the link's Id under Qt::UserRole; Properties and Delete read it back, while
    // the item text is only the title.
    for (set.First(); !set.Eof(); set.Next()) {
        auto *item = new QListWidgetItem(set.FieldByName(QStringLiteral("Title"))->AsString(), lstLinks);
        item->setData(Qt::UserRole, set.FieldByName(QStringLiteral("Id"))->AsInteger());
    }
    // Selecting the first row lets Properties and Delete work without a click first.
    if (lstLinks->count() > 0)
        lstLinks->setCurrentRow(0);
}

// Uses the replacement runner when one is set, otherwise a modal exec; true means confirmed.
static bool runEditor(TToolEditorFrm &dlg) { return g_editorRunner ? g_editorRunner(dlg) : dlg.exec() == QDialog::Accepted; }

bool TToolsFrm::requireSelection()
{
    if (lstLinks->currentItem())
        return true;
    prompt(QStringLiteral("请先从列表中选中一个项目再操作."));
    return false;
}

void TToolsFrm::NewClick()
{
    TToolEditorFrm dlg(-1, this);
    // The whole list is reloaded because a new link's place among the stored rows is not known
    // here.
    if (runEditor(dlg))
        Reload();
}

void TToolsFrm::PropertiesClick()
{
    if (!requireSelection())
        return;
    QListWidgetItem *item = lstLinks->currentItem();
    TToolEditorFrm dlg(item->data(Qt::UserRole).toInt(), this);
    if (runEditor(dlg))
        item->setText(dlg.Link().Title);
}

void TToolsFrm::DeleteClick()
{
    if (!requireSelection())
        return;
    QListWidgetItem *item = lstLinks->currentItem();
    if (!ConfirmDelete(item->text()))
        return;
    TLink link;
    // A link that is already gone is not reported; the item is removed either way.
    if (link.LoadLink(item->data(Qt::UserRole).toInt()))
        link.DeleteLink();
    // Deleting the item takes it out of the list widget; the other rows are not reloaded.
    delete item;
}

QList<TToolMenuItem> LinkMenuItems()
{
    QList<TToolMenuItem> items;
    TLinkSet set;
    for (set.First(); !set.Eof(); set.Next()) {
        const int id = set.FieldByName(QStringLiteral("Id"))->AsInteger();
        // Only the id is captured, so the link is loaded again when the item is chosen; a link
        // deleted since the menu was built gives the message instead of running.
        items.append({set.FieldByName(QStringLiteral("Title"))->AsString(), set.FieldByName(QStringLiteral("Note"))->AsString(), [id] {
                          TLink link;
                          if (link.LoadLink(id))
                              link.RunLink();
                          else
                              InfoMessage(QStringLiteral("这个工具链接已被删除,请重新打开\"工具\"菜单."));
                      }});
    }
    return items;
}
