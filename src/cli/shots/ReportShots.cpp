// Screenshots of printing: the print dialog, the preview of a designed template and the
// designer with its bands and objects.
#include "cli/Screenshots.h"

#include "data/records/ClientDataSet.h"
#include "report/forms/ReporterFrm.h"
#include "report/forms/RptDesignerFrm.h"
#include "report/forms/RptPreviewFrm.h"
#include "report/hxRep.h"

#include <QGraphicsScene>

namespace {

// A salary list grouped by department: title with the company, column captions, a group
// header, rows with a Code 128 barcode of the staff number, group sums, summary, page numbers.
const char *kSalaryTemplate = R"(<?xml version="1.0"?>
<report version="1" title="">
 <page width="210" height="297" orientation="portrait" left="12" top="12" right="12" bottom="12"/>
 <band type="ReportTitle" height="22">
  <text x="0" y="0" w="186" h="10" size="16" bold="1" align="center middle">[u_Company]</text>
  <text x="0" y="10" w="186" h="8" size="12" align="center middle">[Title]</text>
  <line x="0" y="20" w="186" h="0" width="0.5"/>
 </band>
 <band type="PageHeader" height="8">
  <text x="0" y="0" w="22" h="8" bold="1" align="center middle" border="ltrb" fill="#e8edf5">工号</text>
  <text x="22" y="0" w="28" h="8" bold="1" align="center middle" border="ltrb" fill="#e8edf5">姓名</text>
  <text x="50" y="0" w="36" h="8" bold="1" align="center middle" border="ltrb" fill="#e8edf5">职务</text>
  <text x="86" y="0" w="30" h="8" bold="1" align="center middle" border="ltrb" fill="#e8edf5">应发工资</text>
  <text x="116" y="0" w="70" h="8" bold="1" align="center middle" border="ltrb" fill="#e8edf5">工号条码</text>
 </band>
 <band type="GroupHeader" height="8" condition="d0.&quot;DeptName&quot;">
  <text x="0" y="1" w="186" h="7" bold="1" size="10">部门: [d0."DeptName"]</text>
 </band>
 <band type="MasterData" height="11" dataset="d0">
  <text x="0" y="0" w="22" h="11" align="center middle" border="ltrb">[d0."EmpId"]</text>
  <text x="22" y="0" w="28" h="11" border="ltrb">[d0."EmpName"]</text>
  <text x="50" y="0" w="36" h="11" border="ltrb" wrap="1">[d0."Post"]</text>
  <text x="86" y="0" w="30" h="11" align="right middle" border="ltrb">[d0."Pay"]</text>
  <rect x="116" y="0" w="70" h="11" width="0.2"/>
  <barcode x="121" y="1" w="60" h="9" symbology="code128" showtext="1">[d0."EmpId"]</barcode>
 </band>
 <band type="GroupFooter" height="8">
  <text x="50" y="0" w="36" h="7" align="right middle" italic="1">[COUNT()] 人 小计</text>
  <text x="86" y="0" w="30" h="7" align="right middle" bold="1" border="b">[SUM(d0."Pay")]</text>
 </band>
 <band type="PageFooter" height="8">
  <text x="0" y="2" w="93" h="6" size="8">制表: [u_Operator]  日期: [Date]</text>
  <text x="93" y="2" w="93" h="6" size="8" align="right middle">第 [Page] 页 / 共 [TotalPages] 页</text>
 </band>
 <band type="Summary" height="10">
  <line x="0" y="1" w="186" h="0" width="0.3"/>
  <text x="50" y="2" w="36" h="7" align="right middle" bold="1">合计 [COUNT()] 人</text>
  <text x="86" y="2" w="30" h="7" align="right middle" bold="1">[SUM(d0."Pay")]</text>
 </band>
</report>)";

// Builds an in-memory dataset owned by owner, with 11 rows and five fields. The field names match
// the d0."..." references in the template. Rows are listed department by department, so the
// DeptName group header changes exactly four times.
THxClientDataSet *salarySet(QObject *owner)
{
    auto *set = new THxClientDataSet(owner);
    set->AddFieldDef(ftWideString, QStringLiteral("EmpId"), 10, true, QStringLiteral("工号"));
    set->AddFieldDef(ftWideString, QStringLiteral("EmpName"), 20, true, QStringLiteral("姓名"));
    set->AddFieldDef(ftWideString, QStringLiteral("DeptName"), 30, true, QStringLiteral("部门"));
    set->AddFieldDef(ftWideString, QStringLiteral("Post"), 30, true, QStringLiteral("职务"));
    set->AddFieldDef(ftFloat, QStringLiteral("Pay"), 0, true, QStringLiteral("应发工资"));
    set->CreateDataSet();
    // Rows hold UTF-8 C strings, which are converted with fromUtf8 when appended.
    struct Row { const char *id, *name, *dept, *post; double pay; };
    const Row rows[] = {
        {"A001", "王建国", "总经理办公室", "总经理", 15500}, {"A002", "周丽华", "总经理办公室", "行政秘书", 6200.5},
        {"B001", "李秀英", "人力资源部", "人事经理", 9700}, {"B002", "张伟", "人力资源部", "招聘专员", 6060.25},
        {"B003", "孙晓燕", "人力资源部", "薪酬专员", 5980}, {"C001", "刘芳", "财务部", "会计", 7000},
        {"C002", "吴敏", "财务部", "出纳", 5600}, {"D001", "陈明", "生产部", "车间主任", 8800},
        {"D002", "杨静", "生产部", "质检员", 5420.75}, {"D003", "赵磊", "生产部", "技术员", 6300},
        {"D004", "郑浩", "生产部", "设备维修工程师(高级)", 7150},
    };
    // Each row follows the dataset cycle: Append, set every field, then Post.
    for (const Row &r : rows) {
        set->Append();
        set->FieldByName(QStringLiteral("EmpId"))->SetValue(QString::fromUtf8(r.id));
        set->FieldByName(QStringLiteral("EmpName"))->SetValue(QString::fromUtf8(r.name));
        set->FieldByName(QStringLiteral("DeptName"))->SetValue(QString::fromUtf8(r.dept));
        set->FieldByName(QStringLiteral("Post"))->SetValue(QString::fromUtf8(r.post));
        set->FieldByName(QStringLiteral("Pay"))->SetValue(r.pay);
        set->Post();
    }
    // First rewinds the cursor so the report starts on the first row.
    set->First();
    return set;
}

// The report object of a window: owned by the window, over the sample list, with the salary
// template stored (once) as "月度工资表" of group 36.
TProjRep *sampleRep(QObject *owner)
{
    // The report belongs to owner, and the dataset belongs to the report, so deleting owner frees
    // both.
    auto *rep = new TProjRep;
    rep->setParent(owner);
    rep->SetDataSets({salarySet(rep)});
    // FindTemplate gives 0 when group 36 has no template of this name. Only then are three names
    // added and the XML stored under the first one, so later calls just load it. The other two
    // names get no content here.
    int key = TRep::FindTemplate(36, QStringLiteral("月度工资表"));
    if (key == 0) {
        key = TRep::AddTemplate(QStringLiteral("月度工资表"), 36);
        TRep::AddTemplate(QStringLiteral("工资汇总表"), 36);
        TRep::AddTemplate(QStringLiteral("部门工资明细"), 36);
        rep->LoadTemplate(key);
        rep->SetTemplate(TRptTemplate::FromXml(QByteArray(kSalaryTemplate)));
        rep->SaveTemplate();
    }
    // Loads the key on both paths, so the returned report always holds the stored template.
    rep->LoadTemplate(key);
    return rep;
}

TScreenshotRegistrar regPrint(QStringLiteral("report_print"), [] {
    // A plain QObject holds the report until the dialog exists, because the dialog needs *rep to
    // be built. Parenting holder to the dialog afterwards makes the dialog's deletion free the
    // holder, the report and the dataset.
    auto *holder = new QObject;
    TProjRep *rep = sampleRep(holder);
    auto *dlg = new TReporterFrm(*rep, 36, true);
    holder->setParent(dlg);
    return dlg;
});

TScreenshotRegistrar regPreview(QStringLiteral("report_preview"), [] {
    auto *holder = new QObject;
    TProjRep *rep = sampleRep(holder);
    // The preview gets the prepared pages and the report's title. The zoom is set after the
    // resize.
    auto *w = new TRptPreviewFrm(rep->Prepare(), rep->Title());
    holder->setParent(w);
    w->resize(900, 760);
    w->SetZoom(TRptPreviewFrm::TZoom::FitWidth);
    return w;
});

TScreenshotRegistrar regDesigner(QStringLiteral("report_designer"), [] {
    auto *holder = new QObject;
    TProjRep *rep = sampleRep(holder);
    // The designer takes the report by reference, so holder is parented to the window after
    // construction to keep the report alive as long as the window.
    auto *w = new TRptDesignerFrm(*rep);
    holder->setParent(w);
    // The data band and its first object selected, so the property panel shows an object.
    for (size_t i = 0; i < w->Template().bands.size(); ++i)
        if (w->Template().bands[i].type == TRptBandType::MasterData)
            w->Select({{int(i), 5}});
    return w;
});

} // namespace
