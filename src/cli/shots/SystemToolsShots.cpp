// Screenshots of the backup, clearing, tools, link editor, tips, feedback and about windows.
#include "cli/Screenshots.h"

#include "system/Link.h"
#include "system/forms/BackupFrm.h"
#include "system/forms/ClearDataFrm.h"
#include "system/forms/FeedbackFrm.h"
#include "system/forms/TipsFrm.h"
#include "system/forms/ToolsFrm.h"
#include "system/forms/aboutFrm.h"
#include "system/hxProj.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

void sampleLinks()
{
    // If link 1 loads, the samples are taken as present and nothing is inserted. Otherwise both
    // links are inserted. The tool editor shot opens id 1.
    TLink web;
    if (web.LoadLink(1))
        return;
    web.Title = QStringLiteral("社保查询");
    web.lpFile = TLink::WebFile;
    web.lpParameters = QStringLiteral("https://www.example.org/");
    web.Note = QStringLiteral("本地社保局网站");
    web.InsertLink();
    TLink doc;
    doc.Title = QStringLiteral("员工手册");
    // The document path points into the temp directory; no file is created here.
    doc.lpFile = QDir::tempPath() + QStringLiteral("/员工手册.pdf");
    doc.Note = QStringLiteral("公司员工手册");
    doc.InsertLink();
}

TScreenshotRegistrar regBackup(QStringLiteral("backup"), [] {
    auto *dlg = new TBackupFrm;
    // Chooses the second backup plan and a directory under the home path, with native separators.
    dlg->rbPlans[1]->setChecked(true);
    dlg->edtDir->setText(QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/备份/")));
    return dlg;
});
TScreenshotRegistrar regClear(QStringLiteral("clear_data"), [] { return new TClearDataFrm; });
TScreenshotRegistrar regClearLeavers(QStringLiteral("clear_leavers"), [] {
    auto *dlg = new TClearDataFrm;
    // Page 1 of the clearing dialog is the one used for the clear_leavers shot.
    dlg->Pages->setCurrentIndex(1);
    return dlg;
});
TScreenshotRegistrar regTools(QStringLiteral("tools"), [] {
    sampleLinks();
    return new TToolsFrm;
});
TScreenshotRegistrar regToolEditor(QStringLiteral("tool_editor"), [] {
    sampleLinks();
    return new TToolEditorFrm(1);
});
TScreenshotRegistrar regTips(QStringLiteral("tips"), [] { return new TTipsFrm; });
TScreenshotRegistrar regFeedback(QStringLiteral("feedback"), [] {
    // Writes the same shared CompanyInfo fields the company_info shot sets, so the feedback form
    // shows them whichever shot ran first.
    CompanyInfo.CompanyName = QStringLiteral("澄岳机械制造有限公司");
    CompanyInfo.Manager = QStringLiteral("王建国");
    auto *dlg = new TFeedbackFrm;
    dlg->memComment->setPlainText(QStringLiteral("希望工资表能按部门分页打印。"));
    return dlg;
});
TScreenshotRegistrar regAbout(QStringLiteral("about"), [] { return new TaboutFrm; });

} // namespace
