/*
 * A shared frame for the salary sheet windows, made of a toolbar, a heading, a top area for
 * subclass panels, a tab per active account set, and a hint line and progress bar at the bottom.
 * BuildPages creates, for each active set, a TgzAccountableSet tagged with its report group and a
 * TGzGrid over it, and adds tab and page in the same order so that a tab index is a page index. It
 * calls PageBuilt for each page. When the tab changes, the export and settings drop-downs are
 * rebuilt for the current grid before TabChanged runs. Subclasses add their own toolbar entries,
 * then call AddOutputActions, then BuildPages.
 */
#include "payroll/forms/GzSheetBaseFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "payroll/forms/GzFormKit.h"
#include "report/hxRep.h"
#include "system/forms/OptionEditorFrm.h"
#include "ui/controls/hxMenus.h"
#include "ui/grid/GridRowHeader.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>


TgzSheetBaseFrm::TgzSheetBaseFrm(bool editable, int layoutBase, int reportBase, QWidget *parent)
    : TBasicFrm(parent), m_editable(editable), m_layoutBase(layoutBase), m_reportBase(reportBase)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    outer->addWidget(m_toolbar);
    m_heading = new QLabel(this);
    m_heading->setAlignment(Qt::AlignCenter);
    QFont f = m_heading->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    m_heading->setFont(f);
    outer->addWidget(m_heading);
    m_topArea = new QVBoxLayout;
    m_topArea->setContentsMargins(6, 0, 6, 0);
    outer->addLayout(m_topArea);
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    outer->addWidget(m_tabs, 1);

    m_hint = new QLabel(this);
    m_progress = AddBottomLine(this, outer, m_hint);
    m_progress->setTextVisible(false);

    m_exportMenu = new QMenu(this);
    m_settingsMenu = new QMenu(this);
    // This is connected before any tab exists, so adding the first tab already reaches
    // rebuildDropDowns and the subclass's TabChanged, and both must cope with no current page.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        rebuildDropDowns();
        TabChanged();
    });
}

TgzSheetBaseFrm::TSheetPage *TgzSheetBaseFrm::CurrentPage()
{
    const int i = m_tabs->currentIndex();
    // Tabs and m_pages grow together, so tab i is page i. The placeholder tab added when no set is
    // active has index 0 but there are no pages, so this returns nullptr.
    return i >= 0 && i < PageCount() ? m_pages.at(size_t(i)).get() : nullptr;
}

bool TgzSheetBaseFrm::SelectAccount(int accountId)
{
    for (int i = 0; i < PageCount(); ++i)
        if (Page(i).Account.Id == accountId) {
            m_tabs->setCurrentIndex(i);
            return true;
        }
    return false;
}

QString TgzSheetBaseFrm::Heading() const { return m_heading->text(); }

void TgzSheetBaseFrm::SetHeading(const QString &text)
{
    setWindowTitle(text);
    m_heading->setText(text);
}

bool TgzSheetBaseFrm::BuildPages()
{
    // Inactive sets are skipped below; only a list with no sets at all stops here with false.
    const QVector<RgzAccount> accounts = TgzAccountSet::AllAccounts();
    if (accounts.isEmpty()) {
        InfoMessage(QStringLiteral("请先至少设置一个工资账套再打开."));
        return false;
    }
    for (const RgzAccount &a : accounts) {
        if (!a.Active)
            continue;
        auto page = std::make_unique<TSheetPage>();
        page->Account = a;
        page->Set = std::make_unique<TgzAccountableSet>(a);
        // The report group is reportBase plus the set's id: set 3 prints under 20003 from the
        // monthly sheet and under 50003 from the history.
        page->Set->SetTag(m_reportBase + a.Id);
        page->Set->OnProgress = ProgressTo(m_progress);
        auto *grid = new TGzGrid;
        grid->SetDataSet(page->Set.get());
        grid->SetEditing(m_editable);
        TgzAccountableSet *set = page->Set.get();
        for (int k = 0; k < set->FieldCount(); ++k) {
            TField *fld = set->Fields(k);
            // In the editable sheet, the set's fixed columns cannot be typed into; in the history
            // the grid does not edit anyway.
            if (m_editable)
                grid->SetColumnReadOnly(fld->FieldName(), set->IsFixedColumn(fld));
            // Sums under the amounts (item columns, grade standards, net pay); keys, years
            // and work ages add up to nothing useful.
            const bool amount = fld->DataType() == ftFloat || (fld->DataType() == ftInteger && fld->FieldName().startsWith(QLatin1Char('f')));
            if (fld->Visible() && amount)
                grid->AddFooterSum(fld->FieldName());
        }
        grid->View()->horizontalHeader()->setSortIndicatorShown(false);
        grid->View()->horizontalHeader()->setSectionsClickable(false);
        grid->View()->RowHeader()->SetShowIndicator(true);
        // Whose row it is stays in view while the items scroll by (the history also keeps the
        // month of each row).
        QStringList frozen = {QStringLiteral("EmpCode"), QStringLiteral("EmpName")};
        if (!m_editable)
            frozen << QStringLiteral("YearX") << QStringLiteral("MonthX");
        grid->SetFrozenFields(frozen);
        // For the history, key 30000 + id is tried first, and if it has no layout the sheet's
        // 20000 + id is used. The monthly sheet does not retry because its key is already the
        // 20000 one.
        const int key = m_layoutBase + a.Id;
        grid->SetTag(key);
        if (!grid->LoadLayout(key) && m_layoutBase != 20000)
            grid->LoadLayout(20000 + a.Id);   // the history starts from the sheet's layout
        // The tab is added before the page is stored, so the currentChanged signal from the first
        // tab finds no page yet; the rebuildDropDowns call at the end catches up.
        m_tabs->addTab(grid, a.AcountName);
        page->Grid = grid;
        m_pages.push_back(std::move(page));
        PageBuilt(*m_pages.back());
    }
    if (PageCount() == 0) {
        // Sets exist but none is in use: say so where the sheet would be.
        auto *none = new QLabel(QStringLiteral("没有在用的工资账套: 请在\"工资帐套\"中把一个账套设为当前有效."), m_tabs);
        none->setAlignment(Qt::AlignCenter);
        m_tabs->addTab(none, QStringLiteral("无在用账套"));
    }
    // The first tab is already current, so no signal fires here; rebuildDropDowns is called
    // explicitly so the menus follow the first grid.
    m_tabs->setCurrentIndex(0);
    rebuildDropDowns();
    return true;
}

void TgzSheetBaseFrm::AddOutputActions()
{
    ActExport = AddMenuAction(m_toolbar, QStringLiteral("导出"), m_exportMenu);
    ActPrint = m_toolbar->addAction(QStringLiteral("打印"), this, [this] { PrintClick(); });
    ActSettings = AddMenuAction(m_toolbar, QStringLiteral("设置"), m_settingsMenu);
    // ActOptions is not put on the toolbar; it is handed to FillGridMenus with the drop-downs.
    ActOptions = new QAction(QStringLiteral("选项"), this);
    connect(ActOptions, &QAction::triggered, this, [this] { OpenOptions(opPickItems | opLabels, this); });
    m_toolbar->addSeparator();
    ActExit = m_toolbar->addAction(QStringLiteral(" 退出 "), this, [this] { close(); });
    rebuildDropDowns();
}

void TgzSheetBaseFrm::rebuildDropDowns()
{
    TSheetPage *p = CurrentPage();
    FillGridMenus(p ? p->Grid : nullptr, m_exportMenu, m_settingsMenu, ActOptions);
    // Export and Print are disabled without a current page. The null check covers calls that come
    // before AddOutputActions has created these actions.
    for (QAction *a : {ActExport, ActPrint})
        if (a)
            a->setEnabled(CurrentPage() != nullptr);
}

void TgzSheetBaseFrm::PrintClick()
{
    RunGuarded([this] {
        // Prints the current page's set under the same group number given to the set as its tag in
        // BuildPages; with no page nothing happens.
        if (TSheetPage *p = CurrentPage())
            PrintReport({p->Set.get()}, m_reportBase + p->Account.Id);
    });
}
