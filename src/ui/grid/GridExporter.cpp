/*
 * Wraps the writers of system/GridExport: ToExcel and ToHtml ask the hooks for a file name, hand
 * the table to write(), which shows progress, reports failures and logs the export, then offer to
 * open the file through the hooks. The hooks are one process-wide instance created on first use,
 * so replacing a member changes every later export.
 */
#include "ui/grid/GridExporter.h"

#include "data/ChangeLog.h"
#include "data/hxLib.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QUrl>
#include <QWidget>
#include <memory>

namespace {

QString chooseWithDialog(QWidget *parent, const QString &filter, const QString &suffix)
{
    QFileDialog dlg(parent, QStringLiteral("另存为"), QDir::homePath(), filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(suffix);
    // The dialog adds the default suffix when the operator types none; a cancel gives an empty
    // name, which the callers treat as nothing to do.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

void openWithDesktop(const QString &file)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

} // namespace

TGridExportHooks &GridExportHooks()
{
    static TGridExportHooks hooks{chooseWithDialog, openWithDesktop};
    return hooks;
}

bool TGridExporter::write(QWidget *parent, const TExportTable &table, const QString &file,
                          TExportResult (*writer)(const TExportTable &, const QString &, const TExportProgress &))
{
    const int rows = table.RowCount();
    std::unique_ptr<QProgressDialog> progress;
    // Only exports of more than ProgressThreshold rows get a dialog, and it appears only once the
    // work runs past 400 ms; without one the callback always says to go on.
    if (rows > ProgressThreshold) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("正在导出数据..."), QStringLiteral("取消"), 0, rows, parent);
        progress->setWindowTitle(AppTitleText);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(400);
    }
    const TExportResult r = writer(table, file, [&](int done, int) {
        if (!progress)
            return true;
        progress->setValue(done);
        // Answers false once the operator presses 取消.
        return !progress->wasCanceled();
    });
    // The dialog is closed before any message box is shown.
    progress.reset();
    // A cancelled export shows no message and is not logged.
    if (r.cancelled)
        return false;
    if (!r.ok) {
        MessageHandler()->Show(TMessageHandler::Error, QStringLiteral("错误"),
                               QStringLiteral("\r\n导出失败: %1\t").arg(r.error));
        return false;
    }
    // Only a written file is logged, with the window's title, the native path and the row count.
    TChangeLog::Exported(parent ? parent->window()->windowTitle() : QString(), QDir::toNativeSeparators(file), rows);
    return true;
}

bool TGridExporter::ToExcel(QWidget *parent, const TExportTable &table)
{
    const QString file = GridExportHooks().ChooseFile(parent, QStringLiteral("Excel文档(*.xlsx)"), QStringLiteral("xlsx"));
    if (file.isEmpty() || !write(parent, table, file, &TGridExport::ToXlsx))
        return false;
    // As the print preview's exports: say where it went, open it when the operator wants.
    if (ConfirmMessage(QStringLiteral("\r\n已导出到 %1, 现在打开吗?\t").arg(QDir::toNativeSeparators(file))))
        GridExportHooks().OpenDocument(file);
    return true;
}

bool TGridExporter::ToHtml(QWidget *parent, const TExportTable &table, const QString &question)
{
    const QString file = GridExportHooks().ChooseFile(parent, QStringLiteral("网页文件(*.htm *.html)"), QStringLiteral("html"));
    if (file.isEmpty() || !write(parent, table, file, &TGridExport::ToHtml))
        return false;
    // A question without "%1" is shown as given. True is returned even when the operator declines
    // to open the file.
    const QString text = question.contains(QLatin1String("%1")) ? question.arg(table.RowCount()) : question;
    if (MessageHandler()->Ask(TMessageHandler::Information, QStringLiteral("确认"), text))
        GridExportHooks().OpenDocument(file);
    return true;
}
