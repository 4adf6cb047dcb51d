/*
 * Runs the "银行代发" dialog. The constructor loads every stored bank layout into the format box and
 * proposes a file name. Each change of layout proposes a new name in the same folder. OkClick
 * passes the chosen layout, the sheet and the rows to TgzBankFile. It then either lists the
 * reported problems and stays open, or shows the written file and closes. The sheet is held by
 * reference, so it must outlive the dialog. m_result keeps the outcome of the last try whether or
 * not the dialog is accepted.
 */
#include "payroll/forms/GzBankFileFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "payroll/GzAccountableSet.h"
#include "system/hxProj.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QToolButton>

TgzBankFileFrm::TgzBankFileFrm(const TgzAccountableSet &sheet, QVector<int> rows, const QString &monthText, QWidget *parent)
    : TADlgFrm(parent), m_sheet(sheet), m_rows(std::move(rows)), m_month(monthText)
{
    setObjectName(QStringLiteral("gzBankFileFrm"));
    setWindowTitle(QStringLiteral("银行代发"));
    SetPlacement(TPlacement::CentreOnMainWindow);
    resize(620, 380);
    auto *form = new QFormLayout(Body());
    // An empty row list stands for the whole sheet, so the record count is shown; for rows {0, 4,
    // 7} the label says 3 people.
    const int count = m_rows.isEmpty() ? sheet.RecordCount() : int(m_rows.size());
    lblInfo = new QLabel(QStringLiteral("%1 %2: 共 %3 人").arg(m_month, sheet.Account.AcountName).arg(count));
    form->addRow(QString(), lblInfo);
    cbFormat = new QComboBox;
    // The load runs guarded. If it fails, m_formats stays empty and the box has no entries, so
    // OkClick stops at its first check.
    RunGuarded([this] { m_formats = TgzBankFormatSet::All(); });
    for (const RgzBankFormat &f : m_formats)
        cbFormat->addItem(f.Name);
    form->addRow(QStringLiteral("代发文件格式"), cbFormat);
    auto *fileRow = new QHBoxLayout;
    edtFile = new QLineEdit;
    fileRow->addWidget(edtFile, 1);
    btnBrowse = new QToolButton;
    btnBrowse->setText(QStringLiteral("..."));
    btnBrowse->setFocusPolicy(Qt::StrongFocus);
    fileRow->addWidget(btnBrowse);
    form->addRow(QStringLiteral("文件"), fileRow);
    txtProblems = new QPlainTextEdit;
    txtProblems->setReadOnly(true);
    txtProblems->setPlaceholderText(QStringLiteral("生成前逐行检查帐号和金额; 有问题时列在这里, 改正之前不生成文件."));
    form->addRow(QStringLiteral("检查结果"), txtProblems);
    // These are connected only after the items were added, so filling the box calls no handler;
    // that is why formatChanged is called by hand below.
    connect(cbFormat, &QComboBox::currentIndexChanged, this, [this] { formatChanged(); });
    connect(btnBrowse, &QToolButton::clicked, this, [this] { BrowseClick(); });
    setTabOrder(cbFormat, edtFile);
    setTabOrder(edtFile, btnBrowse);
    setTabOrder(btnBrowse, txtProblems);
    // Puts the first proposed file name in the edit before the dialog shows.
    formatChanged();
    cbFormat->setFocus();
}

RgzBankFormat TgzBankFileFrm::chosen() const
{
    const int i = cbFormat->currentIndex();
    // Index -1 (no layouts) or any index outside m_formats gives a default-constructed layout
    // rather than reading out of range.
    return i >= 0 && i < m_formats.size() ? m_formats.at(i) : RgzBankFormat();
}

void TgzBankFileFrm::formatChanged()
{
    // A file name of the month and the layout, in the user's documents folder.
    const RgzBankFormat f = chosen();
    // Only the file name is replaced: a folder already in the edit is kept, so switching layouts
    // after browsing stays in the chosen folder.
    QString folder = edtFile->text().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                               : QFileInfo(edtFile->text()).absolutePath();
    // Falls back to the home folder when the documents location is empty or the folder in the edit
    // does not exist.
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // For month "2026年12月" and a delimited layout named "A" this gives "代发工资_2026年12月_A.txt"; only
    // the xlsx kind gets ".xlsx".
    const QString name = QStringLiteral("代发工资_%1_%2.%3").arg(m_month, f.Name, f.FileKind == bfXlsx ? QStringLiteral("xlsx") : QStringLiteral("txt"));
    edtFile->setText(QDir::toNativeSeparators(QDir(folder).filePath(name)));
}

void TgzBankFileFrm::BrowseClick()
{
    // The dialog's filter follows the kind of the chosen layout.
    const bool xlsx = chosen().FileKind == bfXlsx;
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("代发文件"), edtFile->text(),
                                                      xlsx ? QStringLiteral("Excel工作簿(*.xlsx)") : QStringLiteral("文本文件(*.txt *.csv *.dat);;所有文件(*)"));
    // An empty name means the dialog was cancelled, and the edit keeps its text.
    if (!file.isEmpty())
        edtFile->setText(QDir::toNativeSeparators(file));
}

void TgzBankFileFrm::OkClick()
{
    // Index -1 means no layout exists at all.
    if (cbFormat->currentIndex() < 0) {
        InfoMessage(QStringLiteral("请先在 工资/代发文件格式 中建立一种格式"));
        return;
    }
    // Converted from native separators and trimmed, so QFileInfo and the writer get a plain path;
    // only spaces is treated as empty.
    const QString file = QDir::fromNativeSeparators(edtFile->text().trimmed());
    if (file.isEmpty()) {
        InfoMessage(QStringLiteral("文件必须填写"));
        edtFile->setFocus();
        return;
    }
    // Declining the overwrite leaves the dialog open with nothing written.
    if (QFileInfo::exists(file) && !ConfirmMessage(QStringLiteral("\r\n文件 %1 已经存在, 要替换吗?\t\t").arg(QDir::toNativeSeparators(file))))
        return;
    RunGuarded([&] {
        TgzBankFile writer(chosen(), m_sheet, m_rows);
        writer.Company = CompanyInfo.CompanyName;
        m_result = writer.Write(file);
    });
    // Problems are checked before Ok: any listed problem keeps the dialog open with the list in
    // the read-only box for correcting.
    if (!m_result.Problems.isEmpty()) {
        txtProblems->setPlainText(m_result.ProblemsText());
        txtProblems->setFocus();
        return;
    }
    // A failure with no problems shows Error only when it has text; otherwise the dialog just
    // stays open.
    if (!m_result.Ok) {
        if (!m_result.Error.isEmpty())
            InfoMessage(m_result.Error);
        return;
    }
    // The absolute path and the writer's summary are shown, then the dialog is accepted.
    InfoMessage(QStringLiteral("%1\r\n%2").arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), m_result.DoneText()));
    accept();
}
