/*
 * A four-page import wizard. On each page, Next does one step: it opens the chosen workbook and
 * reads its first sheet, then builds the field mapping, then loads the preview. On the last page
 * it imports the rows. Only the current page's tab is visible, so the pages are walked strictly in
 * order by Next and Prior. Sheet reads go through RunWithProgress, which disables navigation,
 * shows the progress bar and lets Cancel stop the read. The read sheet is kept in m_sheet and
 * shown through TSheetModel, and its titles also fill the mapping drop-downs.
 */
#include "personnel/forms/DataImporterFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "personnel/import/ImportTarget.h"
#include "personnel/import/ImportTemplate.h"
#include "ui/grid/GridExporter.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

// The chosen sheet as it was read: titles as headers, sheet row numbers down the side.
class TSheetModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The model keeps only a pointer. The caller keeps the sheet alive and resets the model to
    // null before replacing the sheet, as readSheet does.
    void SetSheet(const TSheetData *sheet)
    {
        beginResetModel();
        m_sheet = sheet;
        endResetModel();
    }
    int rowCount(const QModelIndex &p = {}) const override
    {
        // The model is a flat table: a valid parent has no children, and without a sheet there are
        // no rows.
        return p.isValid() || !m_sheet ? 0 : int(m_sheet->rows.size());
    }
    int columnCount(const QModelIndex &p = {}) const override
    {
        return p.isValid() || !m_sheet ? 0 : int(m_sheet->titles.size());
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Cells are indexed by row and column without a bound check, so every row must have at
        // least as many cells as there are titles.
        return TCellConverter::Text(m_sheet->rows[i.row()][i.column()]);
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole || !m_sheet)
            return {};
        // QList::value gives an empty value for a section beyond the list. Vertical headers show
        // the sheet's own row numbers rather than 1, 2, 3.
        return o == Qt::Horizontal ? QVariant(m_sheet->titles.value(s)) : QVariant(m_sheet->rowNumbers.value(s));
    }

private:
    const TSheetData *m_sheet = nullptr;
};

namespace {

// Labels in the wizard wrap, so long hints stay within the page width.
QLabel *Text(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

TDataImporterFrm::TDataImporterFrm(QWidget *parent) : TaFrm(parent)
{
    setObjectName(QStringLiteral("ImportersFrm"));   // help topic "Importers"
    setWindowTitle(QStringLiteral("导入"));
    resize(700, 500);
    SetPlacement(TPlacement::CentreOnOwner);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    pages = new QTabWidget(this);
    outer->addWidget(pages, 1);

    // "准备"
    auto *prepare = new QWidget;
    auto *pl = new QGridLayout(prepare);
    pl->addWidget(Text(QStringLiteral("欢迎使用数据导入向导。"), prepare), 0, 0, 1, 2);
    pl->addWidget(Text(QStringLiteral("您可以参照此 Excel 模版来制作源文件"), prepare), 1, 0, 1, 2);
    edtTemplate = new QLineEdit(prepare);
    edtTemplate->setReadOnly(true);
    btnOpenTemplate = new QPushButton(QStringLiteral("打开"), prepare);
    pl->addWidget(edtTemplate, 2, 0);
    pl->addWidget(btnOpenTemplate, 2, 1);
    pl->addWidget(Text(QStringLiteral("请选择将要导入的 Excel 文件"), prepare), 3, 0, 1, 2);
    edtFile = new QLineEdit(prepare);
    btnBrowse = new QPushButton(QStringLiteral("..."), prepare);
    btnBrowse->setFixedWidth(32);
    pl->addWidget(edtFile, 4, 0);
    pl->addWidget(btnBrowse, 4, 1);
    pl->addWidget(Text(QStringLiteral("可以导入 Excel 工作簿(.xlsx 或 .xls)和逗号分隔的文本文件(.csv)。"
                                      "各列的标题在第一个含有两个以上字段名称的行, 上面的行(如表名)不导入; 在\"指定对应关系\"一页可以改。"), prepare), 5, 0, 1, 2);
    pl->setRowStretch(6, 1);
    pl->setColumnStretch(0, 1);
    pages->addTab(prepare, QStringLiteral("准备"));

    // "源数据"
    auto *source = new QWidget;
    auto *sl = new QVBoxLayout(source);
    auto *sheetRow = new QHBoxLayout;
    auto *sheetLabel = new QLabel(QStringLiteral("请选择一个表名："), source);
    cbxSheets = new QComboBox(source);
    cbxSheets->setMinimumWidth(200);
    sheetLabel->setBuddy(cbxSheets);
    sheetRow->addWidget(sheetLabel);
    sheetRow->addWidget(cbxSheets);
    sheetRow->addStretch(1);
    sl->addLayout(sheetRow);
    grdSource = new QTableView(source);
    m_sheetModel = new TSheetModel(this);
    grdSource->setModel(m_sheetModel);
    grdSource->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSource->horizontalHeader()->setDefaultSectionSize(80);
    grdSource->verticalHeader()->setDefaultSectionSize(22);
    sl->addWidget(grdSource, 1);
    sl->addWidget(Text(QStringLiteral("提示：以上是将要导入的数据，请检查是否有误。"), source));
    pages->addTab(source, QStringLiteral("源数据"));

    // "指定对应关系"
    auto *mapping = new QWidget;
    auto *ml = new QHBoxLayout(mapping);
    grdMapping = new QTableWidget(0, 2, mapping);
    grdMapping->setHorizontalHeaderLabels({QStringLiteral("目标字段"), QStringLiteral("源字段")});
    grdMapping->setColumnWidth(0, 150);
    grdMapping->setColumnWidth(1, 165);
    grdMapping->verticalHeader()->hide();
    grdMapping->verticalHeader()->setDefaultSectionSize(24);
    // The width is the two column widths plus 24, so the grid takes no more room than its columns.
    grdMapping->setFixedWidth(150 + 165 + 24);
    // Tab walks from one drop-down to the next instead of from cell to cell.
    grdMapping->setTabKeyNavigation(false);
    ml->addWidget(grdMapping);
    auto *notes = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    auto *titleLabel = new QLabel(QStringLiteral("标题所在行(&R)："), mapping);
    spnTitleRow = new QSpinBox(mapping);
    // Title rows are counted from 1, as on the sheet, up to the most rows the reader reads.
    spnTitleRow->setRange(1, TWorkbookReader::MaxRows);
    // Without keyboard tracking, typing 12 gives one valueChanged for 12 when the entry is
    // committed, instead of one re-read for 1 and another for 12.
    spnTitleRow->setKeyboardTracking(false);
    spnTitleRow->setToolTip(QStringLiteral("工作表中列标题所在的行, 上面的行不导入"));
    titleLabel->setBuddy(spnTitleRow);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(spnTitleRow);
    titleRow->addStretch(1);
    notes->addLayout(titleRow);
    for (const char *t : {"目标字段", "是指本系统中该资料的项目名称(中文)", "", "源字段", "是指源文件中各列的标题名称", "",
                          "请从源字段列表中选择相应的项目来匹配目标字段", "若没有对应的源字段,则将该源字段设为空白即可",
                          "但是有些目标字段是必须的"})
        notes->addWidget(Text(QString::fromUtf8(t), mapping));
    notes->addWidget(Text(QStringLiteral("(姓名、档案号和部门编码每一行都必须有)"), mapping));
    notes->addStretch(1);
    ml->addLayout(notes, 1);
    pages->addTab(mapping, QStringLiteral("指定对应关系"));

    // "结果预览"
    auto *preview = new QWidget;
    auto *vl = new QVBoxLayout(preview);
    grdPreview = new QTableView(preview);
    grdPreview->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdPreview->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdPreview->horizontalHeader()->setDefaultSectionSize(80);
    grdPreview->verticalHeader()->setDefaultSectionSize(22);
    vl->addWidget(grdPreview, 1);
    lblPreviewState = Text(QString(), preview);
    vl->addWidget(lblPreviewState);
    auto *about = new QLabel(preview);
    about->setWordWrap(true);
    about->setText(QStringLiteral(
        "<b>说明</b><br>以上表格数据处于预览状态，未正式导入数据库.<br>"
        "您可以在该表格中将各项内容补充完整再导入.<br>"
        "要批量修改时，请先把鼠标移到表格的最左列(硬列),当鼠标变成箭头时再上下拖拉或配合Ctrl及Shift键来选择要修改的行，"
        "然后右键单击要修改的某列，输入要修改的值即可.<br>"
        "系统是不允许导入空行的,如果有空行可先将其选中再在表格上按右键菜单将其删除."));
    about->setFrameShape(QFrame::StyledPanel);
    about->setContentsMargins(6, 4, 6, 4);
    vl->addWidget(about);
    pages->addTab(preview, QStringLiteral("结果预览"));

    progress = new QProgressBar(this);
    progress->hide();
    outer->addWidget(progress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnPrior = new QPushButton(QStringLiteral("上一步(&P)"), this);
    btnNext = new QPushButton(QStringLiteral("下一步(&N)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnHelp = new QPushButton(QStringLiteral("帮助"), this);
    for (QPushButton *b : {btnPrior, btnNext, btnCancel, btnHelp}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    btnNext->setDefault(true);
    outer->addLayout(buttons);

    // At start only the first page's tab is shown; showPage then reveals one tab at a time.
    for (int i = 1; i < pages->count(); ++i)
        pages->setTabVisible(i, false);
    pages->setCurrentIndex(PagePrepare);
    btnPrior->setEnabled(false);
    edtTemplate->setText(QDir::toNativeSeparators(TImportTemplate::DefaultPath()));

    connect(btnNext, &QPushButton::clicked, this, [this] { RunGuarded([this] { NextClick(); }); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { PriorClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(btnOpenTemplate, &QPushButton::clicked, this, [this] { OpenTemplateClick(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        // The dialog starts in the folder of the path already entered.
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("请选择将要导入的 Excel 文件"), QFileInfo(edtFile->text()).absolutePath(),
            QStringLiteral("Excel文件(*.xlsx *.xls);;逗号分隔的文本(*.csv);;所有文件(*)"));
        if (!file.isEmpty())
            edtFile->setText(QDir::toNativeSeparators(file));
    });
    // activated fires only on the operator's choice, not on the setCurrentIndex in openWorkbook,
    // which reads its sheet directly.
    connect(cbxSheets, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { RunGuarded([this, index] { SelectSheet(index); }); });
    // readSheet blocks this signal while it writes the row it read, so only the operator's changes
    // trigger a re-read.
    connect(spnTitleRow, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int row) { RunGuarded([this, row] { TitleRowChanged(row); }); });
    setTabOrder(edtFile, btnBrowse);
    setTabOrder(btnBrowse, btnOpenTemplate);
    edtFile->setFocus();
}

TDataImporterFrm::~TDataImporterFrm() = default;

int TDataImporterFrm::ActivePage() const { return pages->currentIndex(); }

void TDataImporterFrm::showPage(int page)
{
    // The target tab is shown before it becomes current and the others are hidden afterwards, so
    // the current tab is always a visible one.
    pages->setTabVisible(page, true);
    pages->setCurrentIndex(page);
    for (int i = 0; i < pages->count(); ++i)
        if (i != page)
            pages->setTabVisible(i, false);
    btnPrior->setEnabled(page != PagePrepare);
    // On the preview page, Next becomes "完成" because the next click imports the rows.
    btnNext->setText(page == PagePreview ? QStringLiteral("完成(&N)") : QStringLiteral("下一步(&N)"));
    switch (page) {
    case PagePrepare: edtFile->setFocus(); break;
    case PageSource: cbxSheets->setFocus(); break;
    case PageMapping:
        // When the mapping has rows, focus goes to the first row's drop-down; otherwise it goes to
        // the grid itself.
        if (QWidget *first = grdMapping->cellWidget(0, 1))
            first->setFocus();
        else
            grdMapping->setFocus();
        break;
    case PagePreview: grdPreview->setFocus(); break;
    }
}

void TDataImporterFrm::NextClick()
{
    // The progress callback processes events, so a second click can arrive during a read; it is
    // ignored here.
    if (m_busy)
        return;
    bool ok = false;
    switch (ActivePage()) {
    case PagePrepare: ok = openWorkbook(); break;
    case PageSource: ok = BuildMapping(); break;
    case PageMapping: ok = LoadPreview(); break;
    // The import runs on the last page and the page does not change.
    case PagePreview: ImportRows(); return;
    }
    // The wizard moves on only when the step succeeded; a failing step keeps the current page
    // after showing its own message.
    if (ok)
        showPage(ActivePage() + 1);
}

void TDataImporterFrm::PriorClick()
{
    if (!m_busy && ActivePage() > PagePrepare)
        showPage(ActivePage() - 1);
}

void TDataImporterFrm::CancelClick()
{
    // While a read runs, Cancel only raises the flag that the progress callback returns as false.
    // Otherwise it closes the dialog.
    if (m_busy)
        m_cancelRequested = true;
    else
        reject();
}

void TDataImporterFrm::OpenTemplateClick()
{
    m_reader.reset();   // the workbook is let go, as the spreadsheet program may replace it
    QString path = TImportTemplate::DefaultPath();
    QString error;
    if (!TImportTemplate::Write(path, &error)) {
        // The program's folder may be read-only: the template goes to the user's documents.
        path = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                   .filePath(QStringLiteral("employee.xlsx"));
        if (!TImportTemplate::Write(path, &error)) {
            MessageHandler()->Show(TMessageHandler::Warning, QStringLiteral("警告"), QStringLiteral("\r\n") + error);
            return;
        }
    }
    edtTemplate->setText(QDir::toNativeSeparators(path));
    // The template is opened in the program registered for the file.
    GridExportHooks().OpenDocument(path);
}

bool TDataImporterFrm::RunWithProgress(const std::function<bool(const std::function<bool(int, int)> &)> &step)
{
    // step receives a report(done, total) callback. It moves the bar, processes events and returns
    // false once Cancel was pressed, which is how a read learns to stop.
    m_busy = true;
    m_cancelRequested = false;
    btnNext->setEnabled(false);
    btnPrior->setEnabled(false);
    progress->setValue(0);
    progress->show();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    auto report = [this](int done, int total) {
        // The maximum stays at least 1, because a zero range would turn the bar into a busy
        // indicator.
        progress->setMaximum(std::max(total, 1));
        progress->setValue(done);
        QApplication::processEvents();
        return !m_cancelRequested;
    };
    bool ok = false;
    // The restore runs in a destructor, so the cursor, bar, buttons and busy flag come back even
    // when step throws.
    struct TRestore {
        TDataImporterFrm *f;
        ~TRestore()
        {
            QApplication::restoreOverrideCursor();
            f->progress->hide();
            f->btnNext->setEnabled(true);
            // Prior is enabled again only away from the first page.
            f->btnPrior->setEnabled(f->ActivePage() != PagePrepare);
            f->m_busy = false;
        }
    } restore{this};
    ok = step(report);
    return ok;
}

bool TDataImporterFrm::openWorkbook()
{
    // Mapping rows are dropped first, so a mapping built for a previous file never survives
    // opening a new one.
    grdMapping->setRowCount(0);
    const QString path = QDir::fromNativeSeparators(edtFile->text().trimmed());
    // The entry is trimmed and converted back from native separators. An empty path, or one that
    // is not an existing file, shows a warning and keeps focus on the entry.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        MessageHandler()->Show(TMessageHandler::Warning, QStringLiteral("警告"),
                               QStringLiteral("\r\n源文件%1不存在,请检查.").arg(edtFile->text()));
        edtFile->setFocus();
        return false;
    }
    // The model is detached and the old reader released before the new file is opened.
    m_sheetModel->SetSheet(nullptr);
    m_reader.reset();
    QString error;
    m_reader = TWorkbookReader::Open(path, &error);
    if (!m_reader) {
        MessageHandler()->Show(TMessageHandler::Warning, QStringLiteral("警告"), QStringLiteral("\r\n") + error);
        edtFile->setFocus();
        return false;
    }
    // The reader is given the known field titles. As the first page's hint says, the title row is
    // the first row containing more than two of them.
    m_reader->SetKnownTitles(KnownTitles());
    cbxSheets->clear();
    cbxSheets->addItems(m_reader->SheetNames());
    cbxSheets->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the first sheet is read here directly.
    return SelectSheet(0);
}

bool TDataImporterFrm::SelectSheet(int index)
{
    if (!m_reader)
        return false;
    // A newly chosen sheet starts from title row 0 rather than the row set for the previous sheet.
    m_reader->SetTitleRow(0);
    return readSheet(index);
}

void TDataImporterFrm::TitleRowChanged(int row)
{
    // A row equal to the current title row, such as the value readSheet writes back, does nothing.
    if (!m_reader || row == m_sheet.titleRow)
        return;
    const int before = m_sheet.titleRow;
    m_reader->SetTitleRow(row);
    // If the sheet cannot be read with the new title row, the previous row is restored and read
    // again, so a table stays shown. readSheet then puts the spin box back to that row.
    if (!readSheet(cbxSheets->currentIndex())) {
        m_reader->SetTitleRow(before);
        readSheet(cbxSheets->currentIndex());
    }
    // The drop-downs list the sheet's titles, so the mapping is rebuilt when the title row changes
    // while it is shown.
    if (ActivePage() == PageMapping)
        BuildMapping();
}

bool TDataImporterFrm::readSheet(int index)
{
    // The model is detached before m_sheet is replaced, so it never reads a sheet that is being
    // overwritten.
    m_sheetModel->SetSheet(nullptr);
    TSheetData sheet;
    const bool ok = RunWithProgress([&](const std::function<bool(int, int)> &report) {
        // The reader reports progress in thousandths and the bar runs to 1000. Example: 250 fills
        // a quarter of the bar.
        return m_reader->ReadSheet(index, sheet, [&](int permille) { return report(permille, 1000); });
    });
    // A failed or cancelled read leaves an empty sheet rather than a partial one.
    m_sheet = ok ? std::move(sheet) : TSheetData();
    // A cancelled read is not reported; other failures show the reader's error.
    if (!ok && !m_reader->Cancelled())
        MessageHandler()->Show(TMessageHandler::Warning, QStringLiteral("警告"), QStringLiteral("\r\n") + m_reader->Error());
    m_sheetModel->SetSheet(&m_sheet);
    const QSignalBlocker quiet(spnTitleRow);
    // An empty sheet has title row 0, so 1, the spin box's minimum, is shown instead.
    spnTitleRow->setValue(std::max(m_sheet.titleRow, 1));
    return ok;
}

void TDataImporterFrm::SetMappingRow(int row, const QString &caption, int column)
{
    if (grdMapping->rowCount() <= row)
        grdMapping->setRowCount(row + 1);
    auto *key = new QTableWidgetItem(caption);
    key->setFlags(Qt::ItemIsEnabled);
    grdMapping->setItem(row, 0, key);
    auto *box = new QComboBox(grdMapping);
    // Item 0 is blank, so sheet column c sits at index c+1, and column −1 (no source) selects the
    // blank.
    box->addItem(QString());
    box->addItems(m_sheet.titles);
    box->setCurrentIndex(column + 1);
    grdMapping->setCellWidget(row, 1, box);
}

int TDataImporterFrm::MappingColumn(int row) const
{
    const auto *box = qobject_cast<QComboBox *>(grdMapping->cellWidget(row, 1));
    // This is the inverse of SetMappingRow: the blank entry, or a row without a drop-down, gives
    // −1.
    return box ? box->currentIndex() - 1 : -1;
}
