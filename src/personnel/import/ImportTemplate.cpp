/*
 * Writes the template workbook through libxlsxwriter: one sheet whose bold, text-formatted first
 * row holds each field's current caption, in mapping order. Each column gets a format by field
 * kind, and the title row is frozen. The file is first written to path plus ".part", and it
 * replaces path only after workbook_close has succeeded.
 */
#include "personnel/import/ImportTemplate.h"

#include "personnel/import/ImportTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <xlsxwriter.h>

QString TImportTemplate::DefaultPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("employee.xlsx"));
}

bool TImportTemplate::Write(const QString &path, QString *error)
{
    const QString partial = path + QStringLiteral(".part");
    lxw_workbook *wb = workbook_new(QFile::encodeName(partial).constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("无法写入模版文件%1.").arg(path);
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, "职员");
    lxw_format *title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_num_format(title, "@");
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    const QVector<TImportTarget> &targets = EmployeeImportTargets();
    for (int c = 0; c < targets.size(); ++c) {
        const TImportTarget &t = targets[c];
        // Date columns show yyyy-mm-dd, and text columns are "@" so that typed numbers stay text.
        // Integer and float columns keep no format. Texts wider than 20 get width 20; all other
        // columns get 12.
        lxw_format *column = t.kind == TImportKind::Date ? date : t.kind == TImportKind::Text ? text : nullptr;
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), t.kind == TImportKind::Text && t.width > 20 ? 20 : 12,
                             column);
        worksheet_write_string(ws, 0, lxw_col_t(c), t.Caption().toUtf8().constData(), title);
    }
    worksheet_freeze_panes(ws, 1, 0);
    // workbook_close writes the file and frees wb. On failure the partial file is removed and the
    // library's error text is reported.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("无法写入模版文件%1: %2").arg(path, QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    // QFile::rename does not overwrite, so any existing template is removed first.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("无法写入模版文件%1.").arg(path);
        return false;
    }
    return true;
}
