// The window "修改记录" and the profile's tab of the same name; sensitive numbers covered for an
// operator without the rights in the list, the profile, an exported workbook, a printed PDF and
// the history, while the search by the full number still finds the employee.
#include "data/ActionGuard.h"
#include "data/ChangeLog.h"
#include "data/records/RecordSetModel.h"
#include "personnel/Department.h"
#include "personnel/Employee.h"
#include "personnel/forms/EmponEditFrm.h"
#include "report/ReportSupport.h"
#include "report/RptAuto.h"
#include "report/RptEngine.h"
#include "report/RptExport.h"
#include "session/Operator.h"
#include "session/OperatorRightSet.h"
#include "support/TestEngine.h"
#include "system/ChangeLogSet.h"
#include "system/ExportXlsxRead.h"
#include "system/GridExport.h"
#include "system/forms/ChangeLogFrm.h"
#include "system/hxProj.h"
#include "ui/controls/hxDateTimePicker.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

const QString FullId = QStringLiteral("440301199001011234");
const QString CoveredId = QStringLiteral("4403**********1234");

class ChangeLogFormsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ResetAppObjects();
        Session.Execute("insert into department(Code, Name) values ('01', '总部')");
        LoadAppObjects();
        CurrentOperator.LoadOperator("sa");
        CurrentOperatorRight = ROperatorRight{};
        SetMdiArea(&area);
        zhang = save("张三", "A1", "440301199001010000", "13812345678");
        li = save("李四", "A2", "110101198506061111", "13900001111");
    }
    void TearDown() override
    {
        area.closeAllSubWindows();
        QApplication::processEvents();
        SetMdiArea(nullptr);
        CurrentOperator.Clear();
        ResetAppObjects();
        DeptSet.Clear();
        EngineTest::TearDown();
    }
    int save(const QString &name, const QString &code, const QString &id, const QString &tel)
    {
        REmployee e;
        e.Name = name;
        e.IdCode = id;
        e.Tel = tel;
        REmpjoin j;
        j.Code = code;
        j.DutyDeptId = "01";
        j.BankId = "6222021234567890123";
        EXPECT_TRUE(TEmployeeSet::SaveEmployee(e, j));
        return e.Id;
    }
    // A clerk who may see neither full numbers nor pay.
    void clerk(const QString &rights)
    {
        CurrentOperator.Clear();
        CurrentOperator.LoginId = "clerk";
        CurrentOperator.Rights = rights;
    }
    static QStringList column(TDataSet &set, const QString &field)
    {
        TRecordSetModel model(&set);
        QStringList out;
        const int col = model.columnOf(set.FieldByName(field));
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.data(model.index(r, col), Qt::DisplayRole).toString();
        return out;
    }
    QMdiArea area;
    int zhang = 0, li = 0;
};

TEST_P(ChangeLogFormsTest, WindowFiltersTheHistoryAndTheProfileShowsTheEmployeesRows)
{
    REmployees r;
    ASSERT_TRUE(TEmployeeSet::FetchEmployee(zhang, 0, r));
    r.Employee.Address = "北京路1号";
    ASSERT_TRUE(TEmployeeSet::SaveEmployee(r.Employee, r.Empjoin));

    TChangeLogFrm *f = TChangeLogFrm::Open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(HelpTopicOf(f), "ChangeLog");
    const int all = f->Set()->RecordCount();
    EXPECT_EQ(all, VarToInt(Session.SelectValue("select count(*) from changelog")));
    // The name typed, Enter: his rows only, newest first.
    f->edtEmpName->setText("张三");
    QTest::keyClick(f->edtEmpName, Qt::Key_Return);
    EXPECT_EQ(f->Set()->RecordCount(), VarToInt(Session.SelectValue("select count(*) from changelog where EmpId=:E",
                                                                      {MakeParam("E", zhang)})));
    f->Set()->First();
    EXPECT_EQ(VarToStr(f->Set()->FieldFld->Value()), "Address");
    EXPECT_EQ(f->Set()->FieldFld->DisplayText(), "居住地址");
    EXPECT_EQ(f->Set()->NewTextFld->AsString(), "北京路1号");
    // Action and field narrow it further; a date range that ended yesterday leaves nothing.
    f->cbAction->setCurrentText(ChangeAction::Update);
    f->btnQuery->click();
    EXPECT_EQ(f->Set()->RecordCount(), 1);
    f->cbAction->setCurrentIndex(0);
    f->cbField->setCurrentIndex(f->cbField->findData("Code"));
    f->btnQuery->click();
    EXPECT_EQ(column(*f->Set(), "NewText"), QStringList{"A1"});
    f->dtTo->SetChecked(true);
    f->dtTo->SetAsDate(QDate::currentDate().addDays(-1));
    f->btnQuery->click();
    EXPECT_EQ(f->Set()->RecordCount(), 0);
    f->btnClear->click();
    EXPECT_EQ(f->Set()->RecordCount(), all);

    // The profile's tab shows his rows, and nobody else's.
    TEmponEditFrm ed;
    ed.ShowEmployee(r);
    ed.OtherInfo()->setCurrentIndex(ed.OtherInfo()->count() - 1);
    ASSERT_EQ(ed.OtherInfo()->tabText(ed.OtherInfo()->currentIndex()), "修改记录");
    auto *tab = dynamic_cast<TChangeLogFra *>(ed.Frame("修改记录"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->Set()->RecordCount(),
              VarToInt(Session.SelectValue("select count(*) from changelog where EmpId=:E", {MakeParam("E", zhang)})));

    // Without the right the menu item refuses and the tab says why.
    clerk(",9,");
    EXPECT_THROW(TModuleRegistry::Run(TModuleRegistry::ByKey("system.changelog")), EAbort);
    ASSERT_FALSE(msgs.texts().isEmpty());
    EXPECT_TRUE(msgs.texts().last().contains("(10009)"));
    tab->ShowEmployee({zhang, "A1", "张三"});
    EXPECT_FALSE(tab->Grid()->isVisibleTo(tab));
}

TEST_P(ChangeLogFormsTest, CoveredOperatorSeesNoFullNumberYetFindsTheEmployeeByIt)
{
    // sa corrects the number: the history holds it whole.
    REmployees r;
    ASSERT_TRUE(TEmployeeSet::FetchEmployee(zhang, 0, r));
    r.Employee.IdCode = FullId;
    ASSERT_TRUE(TEmployeeSet::SaveEmployee(r.Employee, r.Empjoin));
    clerk(",9,,10002,,10004,,10009,");
    // The list: found by the full number (matched in the database), shown covered.
    TEmployeeSet list;
    TEmployeeWhere w;
    w.Reset();
    w.IdCodeFld->SetValue(FullId);
    ASSERT_EQ(list.Search(w), 1);
    EXPECT_EQ(column(list, "IdCode"), QStringList{CoveredId});
    EXPECT_EQ(column(list, "Tel"), QStringList{"138****5678"});
    EXPECT_EQ(list.IdCodeFld->AsString(), FullId);   // code reads it whole

    // The exported workbook and the printed PDF hold no full number.
    TRecordSetModel model(&list);
    const QString xlsx = tmp.filePath("list.xlsx");
    ASSERT_TRUE(TGridExport::ToXlsx(TModelExportTable(&model), xlsx).ok);
    const QString workbook = QString::fromUtf8(XlsxPart(xlsx, "xl/sharedStrings.xml") + XlsxPart(xlsx, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(workbook.contains(CoveredId));
    EXPECT_FALSE(workbook.contains(FullId));
    EXPECT_FALSE(workbook.contains("13812345678"));
    TRptData data;
    data.AddDataSet("d0", &list);
    TRptDocument doc(RptAutoTemplate(&list, "职员"), data);
    const QString pdf = tmp.filePath("list.pdf");
    ASSERT_TRUE(RptExportFile(doc, pdf, "pdf").ok);
    const QString printed = PdfText(pdf);
    EXPECT_TRUE(printed.contains("4403")) << printed.toStdString();
    EXPECT_FALSE(printed.contains(FullId));
    EXPECT_FALSE(printed.contains("6222021234567890123"));

    // The profile shows it covered; the edit box cannot change it, and a save keeps it whole.
    ASSERT_TRUE(TEmployeeSet::FetchEmployee(zhang, 0, r));
    TEmponEditFrm ed;
    ed.ShowEmployee(r);
    EXPECT_EQ(ed.ViewValue("IdCode")->text(), CoveredId);
    EXPECT_EQ(ed.ViewValue("BankId")->text(), "6222***********0123");
    ed.actEdit->trigger();
    EXPECT_EQ(ed.edtIdCode1->text(), CoveredId);
    EXPECT_TRUE(ed.edtIdCode1->isReadOnly());
    ed.edtAddress1->setText("北京路2号");
    ASSERT_TRUE(ed.SaveClick());
    EXPECT_EQ(VarToStr(Session.SelectValue("select IdCode from employee where Id=:E", {MakeParam("E", zhang)})), FullId);
    EXPECT_EQ(VarToStr(Session.SelectValue("select BankId from empjoin where EmpId=:E", {MakeParam("E", zhang)})),
              "6222021234567890123");

    // The history covers the numbers it recorded too.
    TChangeLogFrm *f = TChangeLogFrm::Open(zhang, "张三");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(column(*f->Set(), "NewText").contains(CoveredId));
    EXPECT_FALSE(column(*f->Set(), "NewText").contains(FullId));

    // sa sees them whole.
    CurrentOperator.LoadOperator("sa");
    EXPECT_EQ(column(list, "IdCode"), QStringList{FullId});
}

} // namespace

INSTANTIATE_ENGINES(ChangeLogFormsTest);
