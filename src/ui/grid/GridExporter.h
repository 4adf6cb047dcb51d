#pragma once
// What a grid's export entries do around the writers of system/GridExport: ask for the file,
// show progress on long exports, report failures and open the result with the desktop's
// default program. The file choice and the opening go through replaceable hooks so that
// tests (and the screenshots) never open a dialog or another program.
#include "system/GridExport.h"

#include <QString>
#include <functional>

class QWidget;

struct TGridExportHooks {
    // A save-file dialog; "" when cancelled.
    std::function<QString(QWidget *parent, const QString &filter, const QString &defaultSuffix)> ChooseFile;
    // Opens a document with the desktop's default program.
    std::function<void(const QString &file)> OpenDocument;
};

// The process-wide hooks (defaults: QFileDialog, QDesktopServices).
TGridExportHooks &GridExportHooks();

class TGridExporter {
public:
    // "数据导出": every way out of the program to a file (grid exports, the print preview's
    // exports) asks this right first.
    static constexpr int ExportRight = 10004;

    // "导出到Excel文档": chooses an .xlsx file, writes it and asks "已导出到 …, 现在打开吗?"
    // before opening it. True when written.
    static bool ToExcel(QWidget *parent, const TExportTable &table);
    // "导出到Html网页文件": chooses an .html file, writes it and asks whether to open it with
    // the question given ("%1" takes the row count).
    static bool ToHtml(QWidget *parent, const TExportTable &table, const QString &question);

    // Exports of more rows than this show a progress dialog.
    static constexpr int ProgressThreshold = 2000;

private:
    static bool write(QWidget *parent, const TExportTable &table, const QString &file,
                      TExportResult (*writer)(const TExportTable &, const QString &, const TExportProgress &));
};
