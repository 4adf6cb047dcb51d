/*
 * Edits the stored bank file layouts, with the list on the left and the shown layout's fields and
 * column table on the right. reload reads all layouts and picks a row. ShowFormat switches rows,
 * but only after resolveUnsaved. fill copies a layout into the widgets with m_filling set, so
 * their change signals do not count as edits. Edited reads the widgets back over m_shown, which
 * keeps what the widgets do not hold, such as Id. New and copied layouts have no list row
 * (m_current -1) until saved. Saving, new, copy and delete each check RightFormats first.
 */
#include "payroll/forms/GzBankFormatFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "session/Operator.h"
#include "ui/windows/ModuleRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The right that every change checks and that the module entry requires.
constexpr int RightFormats = 44;
// Column indexes of tblColumns; cCount also sizes the widths array.
enum { cKind, cSource, cTitle, cWidth, cRight, cPad, cDecimals, cCount };
// columnAt stores the kind box's index as the column's Kind, so these names must be in the order
// of the kind values; setColumnRow clamps kinds to these four.
const QStringList KindNames{QStringLiteral("字段"), QStringLiteral("工资项目"), QStringLiteral("固定文本"), QStringLiteral("序号")};

// Tab written in the box as the word, so that it can be seen and typed.
QString delimiterShown(const QString &d) { return d == QLatin1String("\t") ? QStringLiteral("Tab") : d; }
// Inverse of delimiterShown, ignoring case: "tab" or "TAB" become the tab character, and anything
// else is kept as typed, including an empty text.
QString delimiterOf(const QString &shown)
{
    return shown.compare(QLatin1String("Tab"), Qt::CaseInsensitive) == 0 ? QStringLiteral("\t") : shown;
}

} // namespace

TgzBankFormatFrm::TgzBankFormatFrm(QWidget *parent) : TAInfoDlgFrm(parent)
{
    setObjectName(QStringLiteral("gzBankFormatFrm"));
    setWindowTitle(QStringLiteral("代发文件格式"));
    SetPlacement(TPlacement::CentreOnMainWindow);
    resize(900, 560);
    auto *main = new QHBoxLayout(Body());

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("格式(每个银行一种):")));
    lstFormats = new QListWidget;
    lstFormats->setMaximumWidth(200);
    left->addWidget(lstFormats, 1);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(btnNew = new QPushButton(QStringLiteral("新建")));
    listButtons->addWidget(btnCopy = new QPushButton(QStringLiteral("复制")));
    listButtons->addWidget(btnDelete = new QPushButton(QStringLiteral("删除")));
    left->addLayout(listButtons);
    main->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("名称"), edtName = new QLineEdit);
    edtName->setMaxLength(50);
    cbKind = new QComboBox;
    for (int k : {bfDelimited, bfFixedWidth, bfXlsx})
        cbKind->addItem(GzBankFileKindName(k), k);
    form->addRow(QStringLiteral("文件类型"), cbKind);
    cbEncoding = new QComboBox;
    cbEncoding->addItems({QStringLiteral("GBK"), QStringLiteral("UTF-8")});
    form->addRow(QStringLiteral("编码"), cbEncoding);
    form->addRow(QStringLiteral("分隔符"), edtDelimiter = new QLineEdit);
    edtDelimiter->setMaxLength(10);
    edtDelimiter->setToolTip(QStringLiteral("如 , 或 | ; 制表符写 Tab"));
    chkTitleRow = new QCheckBox(QStringLiteral("第一行写列标题"));
    form->addRow(QString(), chkTitleRow);
    right->addLayout(form);

    auto *colBox = new QGroupBox(QStringLiteral("列 (按顺序)"));
    auto *colLayout = new QVBoxLayout(colBox);
    tblColumns = new QTableWidget(0, cCount);
    tblColumns->setHorizontalHeaderLabels({QStringLiteral("类型"), QStringLiteral("字段/项目/文本"), QStringLiteral("列标题"),
                                           QStringLiteral("宽度"), QStringLiteral("右对齐"), QStringLiteral("填充"),
                                           QStringLiteral("小数位")});
    // Source column has width 0 because it stretches over the space left.
    const int widths[cCount] = {110, 0, 90, 50, 55, 45, 55};
    for (int c = 0; c < cCount; ++c)
        if (widths[c] > 0)
            tblColumns->setColumnWidth(c, widths[c]);
    tblColumns->horizontalHeader()->setSectionResizeMode(cSource, QHeaderView::Stretch);
    tblColumns->horizontalHeader()->setMinimumSectionSize(40);
    tblColumns->verticalHeader()->setDefaultSectionSize(26);
    tblColumns->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table instead of walking its cells, so the tab order set below reaches the
    // buttons.
    tblColumns->setTabKeyNavigation(false);
    colLayout->addWidget(tblColumns);
    colLayout->addWidget(new QLabel(QStringLiteral("字段: %1; 金额取第一个工资项目列 (如 实发工资).").arg(GzBankFields().join(QStringLiteral("、")))));
    auto *colButtons = new QHBoxLayout;
    colButtons->addWidget(btnAddColumn = new QPushButton(QStringLiteral("添加列")));
    colButtons->addWidget(btnRemoveColumn = new QPushButton(QStringLiteral("删除列")));
    colButtons->addWidget(btnUp = new QPushButton(QStringLiteral("上移")));
    colButtons->addWidget(btnDown = new QPushButton(QStringLiteral("下移")));
    colButtons->addStretch(1);
    colLayout->addLayout(colButtons);
    right->addWidget(colBox, 1);

    auto *lines = new QFormLayout;
    lines->addRow(QStringLiteral("首行"), edtHeader = new QLineEdit);
    lines->addRow(QStringLiteral("尾行"), edtTrailer = new QLineEdit);
    lines->addRow(QString(), new QLabel(QStringLiteral("可用: %1 (日期为 yyyyMMdd); 不填则不写.").arg(GzBankPlaceholders().join(QLatin1Char(' ')))));
    right->addLayout(lines);
    main->addLayout(right, 1);

    btnSave = new QPushButton(QStringLiteral("保存"));
    ButtonRow()->insertWidget(0, btnSave);

    // reload's clear and addItem fire this signal while m_filling is set, and those calls are
    // ignored. Picking the row already shown does nothing.
    connect(lstFormats, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_filling || row == m_current)
            return;
        RunGuarded([&] { ShowFormat(row); });
    });
    // Actions that read or write the stored layouts run guarded; the column buttons only change
    // the table.
    connect(btnNew, &QPushButton::clicked, this, [this] { RunGuarded([this] { NewClick(); }); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { RunGuarded([this] { CopyClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { RunGuarded([this] { DeleteClick(); }); });
    connect(btnSave, &QPushButton::clicked, this, [this] { RunGuarded([this] { SaveClick(); }); });
    connect(btnAddColumn, &QPushButton::clicked, this, [this] { AddColumnClick(); });
    connect(btnRemoveColumn, &QPushButton::clicked, this, [this] { RemoveColumnClick(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { MoveColumn(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { MoveColumn(1); });
    // textEdited fires only for typing, not for setText, so fill cannot mark these edits modified;
    // the boxes and the table rely on m_filling instead.
    for (QLineEdit *e : {edtName, edtDelimiter, edtHeader, edtTrailer})
        connect(e, &QLineEdit::textEdited, this, [this] { modified(); });
    // The hidden columns and disabled fields follow the new kind before the layout counts as
    // changed.
    connect(cbKind, &QComboBox::currentIndexChanged, this, [this] {
        updateKind();
        modified();
    });
    connect(cbEncoding, &QComboBox::currentIndexChanged, this, [this] { modified(); });
    connect(chkTitleRow, &QCheckBox::toggled, this, [this] { modified(); });
    // itemChanged also fires for the items setColumnRow puts in, which is why setColumnRow sets
    // m_filling.
    connect(tblColumns, &QTableWidget::itemChanged, this, [this] { modified(); });

    setTabOrder(lstFormats, btnNew);
    setTabOrder(btnNew, btnCopy);
    setTabOrder(btnCopy, btnDelete);
    setTabOrder(btnDelete, edtName);
    setTabOrder(edtName, cbKind);
    setTabOrder(cbKind, cbEncoding);
    setTabOrder(cbEncoding, edtDelimiter);
    setTabOrder(edtDelimiter, chkTitleRow);
    setTabOrder(chkTitleRow, tblColumns);
    setTabOrder(tblColumns, btnAddColumn);
    setTabOrder(btnAddColumn, btnRemoveColumn);
    setTabOrder(btnRemoveColumn, btnUp);
    setTabOrder(btnUp, btnDown);
    setTabOrder(btnDown, edtHeader);
    setTabOrder(edtHeader, edtTrailer);
    setTabOrder(edtTrailer, btnSave);
    // Shows the first layout, unless a stored layout has Id 0.
    RunGuarded([this] { reload(0); });
    lstFormats->setFocus();
}

void TgzBankFormatFrm::reload(int selectId)
{
    m_formats = TgzBankFormatSet::All();
    m_filling = true;
    lstFormats->clear();
    // Defaults to the first row, or -1 when there are no layouts. A layout whose Id matches
    // overrides this; after saving Id 7 stored third, row becomes 2.
    int row = m_formats.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_formats.size(); ++i) {
        lstFormats->addItem(m_formats.at(i).Name);
        if (m_formats.at(i).Id == selectId)
            row = i;
    }
    m_filling = false;
    // Cleared before showing so ShowFormat does not ask about changes to a list that has just been
    // re-read.
    m_current = -1;
    m_modified = false;
    if (row >= 0) {
        lstFormats->setCurrentRow(row);
        ShowFormat(row);
    } else {
        // With no layouts the right side shows an empty default layout.
        fill(RgzBankFormat());
    }
}

void TgzBankFormatFrm::ShowFormat(int row)
{
    if (row < 0 || row >= m_formats.size())
        return;
    // Asks only when leaving a shown list row. If the operator keeps the changes, the old row is
    // re-selected with signals blocked, so this handler does not run again.
    if (m_current >= 0 && row != m_current && !resolveUnsaved()) {
        const QSignalBlocker block(lstFormats);
        lstFormats->setCurrentRow(m_current);
        return;
    }
    m_current = row;
    // A direct call (not from the list's signal) moves the selection silently to match.
    if (lstFormats->currentRow() != row) {
        const QSignalBlocker block(lstFormats);
        lstFormats->setCurrentRow(row);
    }
    fill(m_formats.at(row));
}

void TgzBankFormatFrm::fill(const RgzBankFormat &f)
{
    // Set while the widgets are written, so their change signals leave m_modified alone.
    m_filling = true;
    m_shown = f;
    edtName->setText(f.Name);
    // findData or findText gives -1 for an unknown kind or an encoding other than GBK and UTF-8;
    // qMax falls back to the first entry.
    cbKind->setCurrentIndex(qMax(0, cbKind->findData(f.FileKind)));
    cbEncoding->setCurrentIndex(qMax(0, cbEncoding->findText(f.Encoding)));
    edtDelimiter->setText(delimiterShown(f.Delimiter));
    chkTitleRow->setChecked(f.TitleRow);
    // The table is emptied and rebuilt row by row; removing rows also drops their kind boxes.
    tblColumns->setRowCount(0);
    for (const RgzBankColumn &c : f.Columns) {
        tblColumns->insertRow(tblColumns->rowCount());
        setColumnRow(tblColumns->rowCount() - 1, c);
    }
    edtHeader->setText(f.HeaderLine);
    edtTrailer->setText(f.TrailerLine);
    // Called explicitly because cbKind's handler runs only when the index actually changes.
    updateKind();
    m_filling = false;
    // Cleared last, after every widget holds the new layout.
    m_modified = false;
}

void TgzBankFormatFrm::setColumnRow(int row, const RgzBankColumn &c)
{
    // The flag is saved and restored, so inside fill it stays set, and after AddColumnClick or
    // MoveColumn it goes back to false.
    const bool filling = m_filling;
    m_filling = true;
    auto *kind = new QComboBox;
    kind->addItems(KindNames);
    kind->setCurrentIndex(qBound(0, c.Kind, 3));
    // Each row's kind box is connected on its own: changing it fires no itemChanged.
    connect(kind, &QComboBox::currentIndexChanged, this, [this] { modified(); });
    tblColumns->setCellWidget(row, cKind, kind);
    tblColumns->setItem(row, cSource, new QTableWidgetItem(c.Source));
    tblColumns->setItem(row, cTitle, new QTableWidgetItem(c.Title));
    // A width of 0 or less shows as empty, and columnAt reads empty back as 0.
    tblColumns->setItem(row, cWidth, new QTableWidgetItem(c.Width > 0 ? QString::number(c.Width) : QString()));
    auto *right = new QTableWidgetItem;
    // Checkable but not editable as text, so only the check state matters.
    right->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    right->setCheckState(c.AlignRight ? Qt::Checked : Qt::Unchecked);
    tblColumns->setItem(row, cRight, right);
    // A single space shows as empty and columnAt turns empty back into a space, so the default pad
    // round-trips.
    tblColumns->setItem(row, cPad, new QTableWidgetItem(c.Pad == QLatin1String(" ") ? QString() : c.Pad));
    // Decimals show only for salary item columns; an empty cell reads back as 2.
    tblColumns->setItem(row, cDecimals, new QTableWidgetItem(c.Kind == bcItem ? QString::number(c.Decimals) : QString()));
    m_filling = filling;
}

RgzBankColumn TgzBankFormatFrm::columnAt(int row) const
{
    RgzBankColumn c;
    auto text = [&](int col) { return tblColumns->item(row, col) ? tblColumns->item(row, col)->text().trimmed() : QString(); };
    // Without a kind box, Kind keeps its default.
    if (auto *kind = qobject_cast<QComboBox *>(tblColumns->cellWidget(row, cKind)))
        c.Kind = kind->currentIndex();
    // Fixed text is kept untrimmed so leading or trailing spaces reach the file; every other
    // source is trimmed.
    c.Source = c.Kind == bcText && tblColumns->item(row, cSource) ? tblColumns->item(row, cSource)->text() : text(cSource);
    c.Title = text(cTitle);
    c.Width = text(cWidth).toInt();
    c.AlignRight = tblColumns->item(row, cRight) && tblColumns->item(row, cRight)->checkState() == Qt::Checked;
    // Read untrimmed so a typed space stays a pad character.
    const QString pad = tblColumns->item(row, cPad) ? tblColumns->item(row, cPad)->text() : QString();
    c.Pad = pad.isEmpty() ? QStringLiteral(" ") : pad;
    bool ok = false;
    // "" or non-numbers give 2; "0" gives 0, because ok is true there.
    const int decimals = text(cDecimals).toInt(&ok);
    c.Decimals = ok ? decimals : 2;
    return c;
}

RgzBankFormat TgzBankFormatFrm::Edited() const
{
    // Starts from m_shown so Id and anything not shown in the widgets carry over.
    RgzBankFormat f = m_shown;
    f.Name = edtName->text().trimmed();
    f.FileKind = cbKind->currentData().toInt();
    f.Encoding = cbEncoding->currentText();
    f.Delimiter = delimiterOf(edtDelimiter->text());
    f.TitleRow = chkTitleRow->isChecked();
    f.Columns.clear();
    for (int r = 0; r < tblColumns->rowCount(); ++r)
        f.Columns.append(columnAt(r));
    f.HeaderLine = edtHeader->text();
    f.TrailerLine = edtTrailer->text();
    return f;
}

void TgzBankFormatFrm::modified()
{
    if (!m_filling)
        m_modified = true;
}

void TgzBankFormatFrm::updateKind()
{
    const int kind = cbKind->currentData().toInt();
    // The delimiter applies only to delimited files, the encoding to every kind but xlsx, and
    // width, alignment and pad only to fixed width.
    edtDelimiter->setEnabled(kind == bfDelimited);
    cbEncoding->setEnabled(kind != bfXlsx);
    for (int c : {cWidth, cRight, cPad})
        tblColumns->setColumnHidden(c, kind != bfFixedWidth);
}

bool TgzBankFormatFrm::SaveClick()
{
    CheckRight(RightFormats);
    RgzBankFormat f = Edited();
    if (f.Name.isEmpty()) {
        InfoMessage(QStringLiteral("格式名称必须填写"));
        edtName->setFocus();
        return false;
    }
    // When Save returns false the form is left as it is and still counts as modified.
    if (!TgzBankFormatSet::Save(f))
        return false;
    // Re-reads all layouts, selects the saved one by its Id, and clears m_modified.
    reload(f.Id);
    return true;
}

bool TgzBankFormatFrm::resolveUnsaved()
{
    if (!m_modified)
        return true;
    // Yes saves, and the result of the save decides; an empty name or a failed save returns false,
    // so the caller keeps the current layout. No drops the changes.
    if (ConfirmMessage(QStringLiteral("\r\n代发文件格式 %1 已修改, 要保存吗?\t\t").arg(edtName->text().trimmed()))) {
        bool saved = false;
        RunGuarded([&] { saved = SaveClick(); });
        return saved;
    }
    m_modified = false;
    return true;
}

void TgzBankFormatFrm::startNew(const RgzBankFormat &f)
{
    // Not in the list until it is saved.
    m_current = -1;
    {
        // Blocked so clearing the selection does not call ShowFormat.
        const QSignalBlocker block(lstFormats);
        lstFormats->setCurrentRow(-1);
    }
    fill(f);
    // Set after fill has cleared it, so leaving an unsaved new layout asks first.
    m_modified = true;
    edtName->setFocus();
    edtName->selectAll();
}

void TgzBankFormatFrm::NewClick()
{
    CheckRight(RightFormats);
    if (!resolveUnsaved())
        return;
    RgzBankFormat f;
    f.Name = QStringLiteral("新格式");
    // A new layout starts with three columns: account, name and the "实发工资" item.
    f.Columns = {{bcField, GzBankFieldAccount, {}, 0, false, QStringLiteral(" "), 2},
                 {bcField, GzBankFieldName, {}, 0, false, QStringLiteral(" "), 2},
                 {bcItem, QStringLiteral("实发工资"), {}, 0, false, QStringLiteral(" "), 2}};
    startNew(f);
}

void TgzBankFormatFrm::CopyClick()
{
    CheckRight(RightFormats);
    // Read before resolveUnsaved, so the copy takes the fields as shown even if the operator then
    // chooses not to save them.
    RgzBankFormat f = Edited();
    if (!resolveUnsaved())
        return;
    // Id 0 makes the copy a new layout when saved.
    f.Id = 0;
    f.Name += QStringLiteral(" 副本");
    startNew(f);
}

void TgzBankFormatFrm::DeleteClick()
{
    CheckRight(RightFormats);
    if (m_shown.Id == 0) {   // a new one not saved yet: dropped
        m_modified = false;
        reload(0);
        return;
    }
    if (!ConfirmDelete(m_shown.Name))
        return;
    // A false result is reported as deleted by another user; either way the list is re-read.
    if (!TgzBankFormatSet::Delete(m_shown.Id))
        InfoMessage(QStringLiteral("代发文件格式 %1 已被其他用户删除.").arg(m_shown.Name));
    m_modified = false;
    reload(0);
}

void TgzBankFormatFrm::AddColumnClick()
{
    // Inserted below the current row, or at the end when no row is current.
    const int row = tblColumns->currentRow() >= 0 ? tblColumns->currentRow() + 1 : tblColumns->rowCount();
    tblColumns->insertRow(row);
    setColumnRow(row, {bcField, GzBankFieldAccount, {}, 0, false, QStringLiteral(" "), 2});
    tblColumns->setCurrentCell(row, cSource);
    modified();
}

void TgzBankFormatFrm::RemoveColumnClick()
{
    const int row = tblColumns->currentRow();
    if (row < 0)
        return;
    tblColumns->removeRow(row);
    modified();
}

void TgzBankFormatFrm::MoveColumn(int by)
{
    const int row = tblColumns->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= tblColumns->rowCount())
        return;
    // Swaps by reading both rows and writing each into the other; setColumnRow replaces the items
    // and the kind box.
    const RgzBankColumn a = columnAt(row), b = columnAt(to);
    setColumnRow(row, b);
    setColumnRow(to, a);
    // The selection follows the moved column, so repeated clicks keep moving it.
    tblColumns->setCurrentCell(to, tblColumns->currentColumn());
    modified();
}

void TgzBankFormatFrm::reject()
{
    bool resolved = false;
    // Closing goes through the same question; if the changes are kept (declined save or a failed
    // save) the dialog stays open.
    RunGuarded([&] { resolved = resolveUnsaved(); });
    if (resolved)
        TAInfoDlgFrm::reject();
}

// Registers the menu entry; each open shows a new modal dialog through exec.
ORG_REGISTER_MODULE(payrollBankFormats, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("payroll.bankformats");
    e.Caption = QStringLiteral("代发文件格式");
    e.Right = RightFormats;
    e.MenuItems = {QStringLiteral("工资/代发文件格式")};
    e.Open = [](const TOpenArgs &a) {
        TgzBankFormatFrm f(a.Parent);
        f.exec();
    };
    return e;
}());
