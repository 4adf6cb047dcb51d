/*
 * Edits the wage-tax bracket tables in a dialog. The constructor reads every stored bracket once
 * into m_before and splits them into per-kind, per-year tables in m_tables, which fillList sorts
 * and lists on the left. Selecting a table runs showTable: it first writes the grid back into the
 * table shown so far through readGrid, then fills the grid from the new one, so m_shown must
 * always name the table whose brackets the grid holds. Every cell edit reruns recheck. OkClick
 * validates all tables before GzSaveTaxRates receives the old and the new brackets together.
 */
#include "payroll/forms/GzTaxRateFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "ui/windows/ModuleRegistry.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The kinds in the order the list shows them; another kind found in the table comes after.
int kindOrder(const QString &kind)
{
    // Income tables sort first, then bonus tables; every other kind gets 2, and fillList then
    // orders those by kind name.
    return kind == GzTaxKindIncome ? 0 : kind == GzTaxKindBonus ? 1 : 2;
}

// Kind and year come from the first bracket, since readGrid stamps the same kind and year on every
// row of a table.
QString tableName(const RgzTaxRates &t) { return QStringLiteral("%1  %2年起").arg(t.first().Kind).arg(t.first().FromYear); }

// Formats with two decimals, then strips trailing zeros and a bare point: 45.00 gives "45" and
// 3.50 gives "3.5".
QString figureText(double d)
{
    QString s = QString::number(d, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

// A typed figure ("36,000" too); false when it is none.
bool figureOf(const QString &text, double *out)
{
    bool ok = false;
    *out = QString(text).remove(QLatin1Char(',')).remove(QChar(0xFF0C)).trimmed().toDouble(&ok);
    return ok && std::isfinite(*out);
}

// Messages use the text before the first space, e.g. "上限"; "速算扣除数" has no space and is used whole.
const char *const ColumnNames[] = {"上限 (含, 最高一档不填)", "税率 (%)", "速算扣除数"};

} // namespace

TgzTaxRateFrm::TgzTaxRateFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("gzTaxRateFrm"));
    setWindowTitle(QStringLiteral("个税税率表"));
    auto *lay = new QHBoxLayout(Body());
    lay->setContentsMargins(0, 0, 0, 0);

    auto *left = new QVBoxLayout;
    auto *tablesLabel = new QLabel(QStringLiteral("税率表(&T):"));
    left->addWidget(tablesLabel);
    lstTables = new QListWidget;
    tablesLabel->setBuddy(lstTables);
    lstTables->setMaximumWidth(190);
    left->addWidget(lstTables, 1);
    btnAddYear = new QPushButton(QStringLiteral("新增年度(&N)..."));
    btnDeleteYear = new QPushButton(QStringLiteral("删除年度(&D)"));
    left->addWidget(btnAddYear);
    left->addWidget(btnDeleteYear);
    lay->addLayout(left);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("各档的上限、税率和速算扣除数 (按上限从小到大):")));
    grdRates = new QTableWidget(0, 3);
    for (int c = 0; c < 3; ++c)
        grdRates->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(ColumnNames[c])));
    grdRates->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdRates->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRates->setTabKeyNavigation(false);
    grdRates->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    right->addWidget(grdRates, 1);
    lblCheck = new QLabel;
    lblCheck->setWordWrap(true);
    right->addWidget(lblCheck);
    auto *rowButtons = new QHBoxLayout;
    btnAddRow = new QPushButton(QStringLiteral("添加一档(&A)"));
    btnDeleteRow = new QPushButton(QStringLiteral("删除一档(&R)"));
    rowButtons->addWidget(btnAddRow);
    rowButtons->addWidget(btnDeleteRow);
    rowButtons->addStretch();
    right->addLayout(rowButtons);
    lay->addLayout(right, 1);
    // Without auto-default these buttons would catch Enter instead of the OK button.
    for (QPushButton *b : {btnAddYear, btnDeleteYear, btnAddRow, btnDeleteRow})
        b->setAutoDefault(false);
    // Enter on the list or the table (not typing in a cell) is "确定".
    OkButton()->setDefault(true);
    resize(720, 420);

    // Proposes the year passed in, limited to 1900–9999; returns false when the operator cancels,
    // and the year is then ignored.
    AskYear = [this](int &year) {
        bool ok = false;
        year = QInputDialog::getInt(this, QStringLiteral("新增年度"), QStringLiteral("新税率表从哪一年起执行:"), year, 1900, 9999, 1, &ok);
        return ok;
    };

    connect(lstTables, &QListWidget::currentRowChanged, this, [this] { showTable(); });
    // m_filling suppresses rechecks while the code itself fills or inserts cells, so a half-built
    // grid is not judged.
    connect(grdRates, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling)
            recheck();
    });
    connect(btnAddYear, &QPushButton::clicked, this, [this] { AddYearClick(); });
    connect(btnDeleteYear, &QPushButton::clicked, this, [this] { DeleteYearClick(); });
    connect(btnAddRow, &QPushButton::clicked, this, [this] { AddRowClick(); });
    connect(btnDeleteRow, &QPushButton::clicked, this, [this] { DeleteRowClick(); });

    RunGuarded([this] {
        m_before = GzReadTaxRates();
        m_tables = GzTaxTablesOf(m_before);
    });
    // Selects the first table after sorting, or nothing when no brackets were read.
    fillList(0);
    setTabOrder(lstTables, btnAddYear);
    setTabOrder(btnAddYear, btnDeleteYear);
    setTabOrder(btnDeleteYear, grdRates);
    setTabOrder(grdRates, btnAddRow);
    setTabOrder(btnAddRow, btnDeleteRow);
    lstTables->setFocus();
}

int TgzTaxRateFrm::Selected() const { return m_shown; }

void TgzTaxRateFrm::fillList(int select)
{
    // Stable sort by kind order, then kind name, then ascending from-year, so each kind's years
    // appear oldest first.
    std::stable_sort(m_tables.begin(), m_tables.end(), [](const RgzTaxRates &a, const RgzTaxRates &b) {
        const int ka = kindOrder(a.first().Kind), kb = kindOrder(b.first().Kind);
        if (ka != kb)
            return ka < kb;
        return a.first().Kind != b.first().Kind ? a.first().Kind < b.first().Kind : a.first().FromYear < b.first().FromYear;
    });
    // The sort may have moved tables. Forgetting the shown index stops the coming showTable from
    // writing the grid into whatever table now has that index.
    m_shown = -1;
    {
        // Blocks currentRowChanged while the list is cleared and refilled, so showTable does not
        // run against a half-filled list.
        const QSignalBlocker block(lstTables);
        lstTables->clear();
        for (const RgzTaxRates &t : std::as_const(m_tables))
            lstTables->addItem(tableName(t));
    }
    // With tables, the request is clamped to 0..n-1: asking for 2 after a deletion left 2 tables
    // selects 1. With none, it clamps to -1.
    lstTables->setCurrentRow(std::clamp(select, m_tables.isEmpty() ? -1 : 0, int(m_tables.size()) - 1));
    // Called directly because setCurrentRow emits nothing when the row does not change.
    showTable();
}

void TgzTaxRateFrm::showTable()
{
    // What was typed into the table shown so far stays with it.
    if (m_shown >= 0 && m_shown < m_tables.size())
        readGrid(nullptr, false);
    m_shown = lstTables->currentRow();
    m_filling = true;
    grdRates->setRowCount(0);
    if (m_shown >= 0) {
        const RgzTaxRates &t = m_tables.at(m_shown);
        grdRates->setRowCount(int(t.size()));
        for (int r = 0; r < t.size(); ++r) {
            const RgzTaxRate &b = t.at(r);
            // A null upper bound is shown as an empty cell, which marks the open top bracket.
            grdRates->setItem(r, 0, new QTableWidgetItem(b.Upper.isNull() ? QString() : figureText(b.Upper.toDouble())));
            grdRates->setItem(r, 1, new QTableWidgetItem(figureText(b.Rate)));
            grdRates->setItem(r, 2, new QTableWidgetItem(figureText(b.QuickDeduction)));
            for (int c = 0; c < 3; ++c)
                grdRates->item(r, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    m_filling = false;
    const bool any = m_shown >= 0;
    // With no table selected, the grid and every button except "新增年度" are disabled.
    for (QWidget *w : {static_cast<QWidget *>(grdRates), static_cast<QWidget *>(btnAddRow), static_cast<QWidget *>(btnDeleteRow),
                       static_cast<QWidget *>(btnDeleteYear)})
        w->setEnabled(any);
    recheck();
}

bool TgzTaxRateFrm::readGrid(QString *why, bool focus)
{
    // Nothing shown means nothing to read, which counts as success.
    if (m_shown < 0 || m_shown >= m_tables.size())
        return true;
    RgzTaxRates &t = m_tables[m_shown];
    const QString kind = t.first().Kind;
    const int from = t.first().FromYear;
    RgzTaxRates rows;
    QString problem;
    int badRow = -1, badCol = -1;
    for (int r = 0; r < grdRates->rowCount(); ++r) {
        RgzTaxRate b;
        b.Kind = kind;
        b.FromYear = from;
        double v[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c) {
            const QTableWidgetItem *it = grdRates->item(r, c);
            const QString text = it ? it->text().trimmed() : QString();
            // An empty bound or quick deduction is allowed. The rate is required, so an empty rate
            // cell falls through and is reported.
            if (text.isEmpty() && c != 1)
                continue;   // no bound: the open bracket; no quick deduction: 0
            // Only the first bad cell is reported, e.g. "第 2 档的税率必须填写". Unreadable cells still
            // contribute a row, with 0 in their place.
            if (!figureOf(text, &v[c]) && problem.isEmpty()) {
                problem = QStringLiteral("第 %1 档的%2%3").arg(r + 1).arg(QString::fromUtf8(ColumnNames[c]).section(QLatin1Char(' '), 0, 0))
                              .arg(text.isEmpty() ? QStringLiteral("必须填写") : QStringLiteral("不是数字: %1").arg(text));
                badRow = r;
                badCol = c;
            }
            if (c == 0)
                b.Upper = v[0];
        }
        b.Rate = v[1];
        b.QuickDeduction = v[2];
        rows.append(b);
    }
    if (rows.isEmpty() && problem.isEmpty())
        problem = QStringLiteral("税率表至少要有一档");
    // An empty grid leaves the table's previous brackets, so every table keeps at least one
    // bracket for first() and tableName.
    if (!rows.isEmpty())
        t = rows;
    if (why)
        *why = problem;
    if (focus && badRow >= 0) {
        grdRates->setCurrentCell(badRow, badCol);
        grdRates->setFocus();
    }
    return problem.isEmpty();
}

void TgzTaxRateFrm::recheck()
{
    QString problem;
    // The table rules in GzTaxTableProblem are checked only when every cell parsed; otherwise the
    // parse problem is shown.
    if (m_shown >= 0 && readGrid(&problem, false))
        problem = GzTaxTableProblem(m_tables.at(m_shown));
    if (m_shown < 0) {
        lblCheck->clear();
        return;
    }
    lblCheck->setStyleSheet(problem.isEmpty() ? QStringLiteral("color: #006000;") : QStringLiteral("color: #c00000;"));
    lblCheck->setText(problem.isEmpty() ? QStringLiteral("税率表正确: 上限逐档递增, 税额在各档交界处连续.") : problem);
}

void TgzTaxRateFrm::AddYearClick()
{
    const int sel = Selected();
    if (sel < 0)
        return;
    // Saves edits to the shown table first, so a copy of it includes what was typed.
    readGrid(nullptr, false);
    const QString kind = m_tables.at(sel).first().Kind;
    // The kind's latest table is the copy the new year starts from.
    int latest = -1;
    for (int i = 0; i < m_tables.size(); ++i)
        if (m_tables.at(i).first().Kind == kind && (latest < 0 || m_tables.at(i).first().FromYear > m_tables.at(latest).first().FromYear))
            latest = i;
    // Proposes the later of this year and the year after the kind's latest table: with the latest
    // table at 2024 and this year 2024, it proposes 2025.
    int year = std::max(QDate::currentDate().year(), m_tables.at(latest).first().FromYear + 1);
    if (!AskYear || !AskYear(year))
        return;
    // A second table for the same kind and year is refused.
    for (const RgzTaxRates &t : std::as_const(m_tables))
        if (t.first().Kind == kind && t.first().FromYear == year) {
            InfoMessage(QStringLiteral("%1年起的%2税率表已经存在, 请直接修改它.").arg(year).arg(kind));
            return;
        }
    RgzTaxRates copy = m_tables.at(latest);
    for (RgzTaxRate &r : copy) {
        // Clears Id on the copies so they do not carry the Ids of the rows they were copied from,
        // and stamps the new year.
        r.Id = 0;
        r.FromYear = year;
    }
    m_tables.append(copy);
    m_shown = -1;
    fillList(0);
    // The sort may have placed the new table anywhere, so it is found by kind and year and
    // selected.
    for (int i = 0; i < m_tables.size(); ++i)
        if (m_tables.at(i).first().Kind == kind && m_tables.at(i).first().FromYear == year)
            lstTables->setCurrentRow(i);
    grdRates->setFocus();
    grdRates->setCurrentCell(0, 0);
}

void TgzTaxRateFrm::DeleteYearClick()
{
    const int sel = Selected();
    if (sel < 0)
        return;
    const RgzTaxRates &t = m_tables.at(sel);
    // Counts this kind's tables; the last one of a kind cannot be deleted.
    int ofKind = 0;
    for (const RgzTaxRates &o : std::as_const(m_tables))
        ofKind += o.first().Kind == t.first().Kind ? 1 : 0;
    if (ofKind < 2) {
        InfoMessage(QStringLiteral("%1税率表至少要保留一个年度, 否则无法计算个税").arg(t.first().Kind));
        return;
    }
    if (!ConfirmMessage(QStringLiteral("\r\n确定要删除%1年起的%2税率表吗?\t").arg(t.first().FromYear).arg(t.first().Kind)))
        return;
    // Unsaved grid edits of the deleted table are discarded with it.
    m_tables.removeAt(sel);
    m_shown = -1;
    // Selects the table that moved into the deleted position, or the new last one.
    fillList(sel);
    lstTables->setFocus();
}

void TgzTaxRateFrm::AddRowClick()
{
    if (Selected() < 0)
        return;
    // A new bracket goes before the open one, which stays last.
    int at = grdRates->rowCount();
    // When the last row has an empty bound, it is the open bracket: with 7 rows the new row goes
    // in at index 6, keeping the open bracket last.
    if (at > 0 && grdRates->item(at - 1, 0) && grdRates->item(at - 1, 0)->text().trimmed().isEmpty())
        --at;
    m_filling = true;
    grdRates->insertRow(at);
    for (int c = 0; c < 3; ++c) {
        auto *it = new QTableWidgetItem;
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdRates->setItem(at, c, it);
    }
    m_filling = false;
    recheck();
    grdRates->setFocus();
    grdRates->setCurrentCell(at, 0);
}

void TgzTaxRateFrm::DeleteRowClick()
{
    const int row = grdRates->currentRow();
    if (Selected() < 0 || row < 0)
        return;
    // A table keeps at least one bracket.
    if (grdRates->rowCount() < 2) {
        InfoMessage(QStringLiteral("税率表至少要有一档"));
        return;
    }
    grdRates->removeRow(row);
    recheck();
    grdRates->setFocus();
}

void TgzTaxRateFrm::OkClick()
{
    // The cell being typed in counts too: leaving it commits the typing.
    const QModelIndex at = grdRates->currentIndex();
    // Moving the current index away and back closes an open cell editor, which commits its text
    // into the item before readGrid.
    grdRates->setCurrentIndex(QModelIndex());
    grdRates->setCurrentIndex(at);
    QString why;
    if (!readGrid(&why, true)) {
        InfoMessage(why);
        return;
    }
    // Other tables may still be invalid. The first invalid one is selected, which also saves the
    // grid into the table shown, and its problem is shown.
    for (int i = 0; i < m_tables.size(); ++i) {
        const QString problem = GzTaxTableProblem(m_tables.at(i));
        if (problem.isEmpty())
            continue;
        lstTables->setCurrentRow(i);
        InfoMessage(problem);
        grdRates->setFocus();
        return;
    }
    // All tables are flattened into one bracket list to compare against m_before.
    RgzTaxRates after;
    for (const RgzTaxRates &t : std::as_const(m_tables))
        after += t;
    bool saved = false;
    RunGuarded([&] { saved = GzSaveTaxRates(m_before, after); });
    // On a failed save the dialog stays open with the edits intact.
    if (saved)
        accept();
}

void TgzTaxRateFrm::Execute(QWidget *parent)
{
    TgzTaxRateFrm dlg(parent);
    // Modal: the dialog and its edits live only for this call.
    dlg.exec();
}

ORG_REGISTER_MODULE(payrollTaxRates, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("payroll.taxrates");
    e.Caption = QStringLiteral("个税税率表");
    e.Right = 44;
    e.MenuItems = {QStringLiteral("工资/个税税率表")};
    // Each open shows a new modal dialog; nothing is kept between opens.
    e.Open = [](const TOpenArgs &a) { TgzTaxRateFrm::Execute(a.Parent); };
    return e;
}());
