// The import wizard driven page by page over a workbook, as a clerk would.
#include "personnel/Department.h"
#include "personnel/forms/EmployeeImporterFrm.h"
#include "support/ImportFixtures.h"
#include "support/TestEngine.h"
#include "ui/grid/GridExporter.h"
#include "ui/windows/ModuleRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

// Turns a target field name into its row on the mapping page; the same number is passed to the
// preview model's ColumnOf, so both grids are addressed by field name rather than by fixed
// position.
int T(const char *field) { return EmployeeImportTargetIndex(QString::fromLatin1(field)); }

class ImportWizardTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the session and the temporary directory exist before any
        // rows or files are written.
        EngineTest::SetUp();
        // Each name is the prefix text followed by the code, so department text shown in the
        // preview can be compared with exact strings.
        for (const char *c : {"01", "0101"})
            Session.Execute("insert into department(Code, Name) values (:C, :N)",
                            {MakeParam("C", c), MakeParam("N", QString(QString("部门") + c))});
        // Asserting here stops the test before any page is driven if the workbook could not be
        // written.
        ASSERT_TRUE(WriteStaffXlsx(tmp.filePath("staff.xlsx")));
    }
    void TearDown() override
    {
        DeptSet.Clear();
        EngineTest::TearDown();
    }
    // Counts employee rows straight from the table, so the checks see only what the wizard really
    // committed.
    int employees() { return Session.SelectValue("select count(*) from employee").toInt(); }
};

} // namespace

// Walks the four pages (prepare, source, mapping, preview) with keyboard and mouse as a clerk
// would, checking a missing file, the mapping defaults, a batch edit, a bad department, row
// deletion and the final import into the employee table.
TEST_P(ImportWizardTest, FourPagesFromFileToEmployees)
{
    TEmployeeImporterFrm dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "导入");
    EXPECT_EQ(HelpTopicOf(&dlg), "Importers");
    // The wizard opens on the prepare page with the prior button disabled and only the first tab
    // visible.
    EXPECT_EQ(dlg.ActivePage(), TDataImporterFrm::PagePrepare);
    EXPECT_FALSE(dlg.btnPrior->isEnabled());
    EXPECT_TRUE(dlg.pages->isTabVisible(0));
    EXPECT_FALSE(dlg.pages->isTabVisible(1));
    EXPECT_EQ(dlg.focusWidget(), dlg.edtFile);

    // A file that is not there: a warning, and the wizard stays.
    QTest::keyClicks(dlg.edtFile, tmp.filePath("nofile.xlsx"));
    // Next with a path that does not exist must give exactly one message and leave the page where
    // it was.
    QTest::mouseClick(dlg.btnNext, Qt::LeftButton);
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts().first().contains("源文件" + tmp.filePath("nofile.xlsx") + "不存在,请检查."));
    EXPECT_EQ(dlg.ActivePage(), TDataImporterFrm::PagePrepare);
    // msgs gathers every message shown; clearing it after each check lets later counts start again
    // from zero.
    msgs.clear();

    dlg.edtFile->setText(tmp.filePath("staff.xlsx"));
    QTest::keyClick(dlg.edtFile, Qt::Key_Return);   // Enter is "下一步"
    // If the page did not advance, the collected message texts are printed to explain why.
    ASSERT_EQ(dlg.ActivePage(), TDataImporterFrm::PageSource) << msgs.texts().join("|").toStdString();
    EXPECT_FALSE(dlg.pages->isTabVisible(0));
    EXPECT_EQ(dlg.cbxSheets->count(), 2);
    EXPECT_EQ(dlg.grdSource->model()->rowCount(), 3);
    // Vertical headers carry the sheet's own row numbers, not model positions: the third data row
    // reports row 5.
    EXPECT_EQ(dlg.grdSource->model()->headerData(2, Qt::Vertical).toInt(), 5);   // sheet row numbers

    QTest::mouseClick(dlg.btnNext, Qt::LeftButton);
    ASSERT_EQ(dlg.ActivePage(), TDataImporterFrm::PageMapping);
    // One mapping row per target field, 55 in all; column 0 names the field and column 1 holds a
    // drop-down of source columns.
    ASSERT_EQ(dlg.grdMapping->rowCount(), 55);
    EXPECT_EQ(dlg.grdMapping->item(0, 0)->text(), "姓名");
    auto box = [&](int target) { return qobject_cast<QComboBox *>(dlg.grdMapping->cellWidget(target, 1)); };
    // A field whose name matches a source column title is preselected; a field with no match is
    // left blank.
    EXPECT_EQ(box(T("Name"))->currentText(), "姓名");
    EXPECT_EQ(box(T("Code"))->currentText(), "档案号");
    EXPECT_EQ(box(T("Sex"))->currentText(), "");
    // Focus starts on the first drop-down, and Tab moves it to the next one.
    EXPECT_EQ(dlg.focusWidget(), box(0));            // Tab walks the drop-downs
    QTest::keyClick(box(0), Qt::Key_Tab);
    EXPECT_EQ(dlg.focusWidget(), box(1));
    // One source column may feed two fields; the preview then shows that column's value under
    // both.
    box(T("BankId"))->setCurrentText("档案号");     // one column for two fields

    QTest::mouseClick(dlg.btnNext, Qt::LeftButton);
    ASSERT_EQ(dlg.ActivePage(), TDataImporterFrm::PagePreview);
    // On the last page the next button becomes the finish button.
    EXPECT_EQ(dlg.btnNext->text(), "完成(&N)");
    TImportPreviewModel *model = dlg.PreviewModel();
    ASSERT_EQ(model->rowCount(), 3);
    // The code column mapped to BankId keeps its leading zeros, so the value stays text.
    EXPECT_EQ(model->index(0, model->ColumnOf(T("BankId"))).data().toString(), "0012");
    EXPECT_EQ(model->index(1, model->ColumnOf(T("DutyDeptId")) + 1).data().toString(), "部门01部门0101");
    EXPECT_TRUE(dlg.lblPreviewState->text().contains("没有发现问题"));

    // Going back and forward rebuilds the preview from the sheet.
    QTest::mouseClick(dlg.btnPrior, Qt::LeftButton);
    EXPECT_EQ(dlg.ActivePage(), TDataImporterFrm::PageMapping);
    EXPECT_EQ(dlg.btnNext->text(), "下一步(&N)");
    QTest::mouseClick(dlg.btnNext, Qt::LeftButton);
    ASSERT_EQ(dlg.ActivePage(), TDataImporterFrm::PagePreview);

    // Batch change: the join date of rows 1 and 3; a wrong text changes nothing.
    const int joinCol = model->ColumnOf(T("Joindate"));
    // Two cells of the join date column are selected and the middle row is left out; the current
    // index is moved onto one of them without changing the selection.
    dlg.grdPreview->selectionModel()->select(model->index(0, joinCol), QItemSelectionModel::Select);
    dlg.grdPreview->selectionModel()->select(model->index(2, joinCol), QItemSelectionModel::Select);
    dlg.grdPreview->selectionModel()->setCurrentIndex(model->index(2, joinCol), QItemSelectionModel::NoUpdate);
    QString asked;
    // AskValue stands in for the input prompt: it records the column title it is given, writes the
    // new value and answers as if accepted.
    dlg.AskValue = [&](const QString &prompt, QString *value) { asked = prompt; *value = "2021-09-01"; return true; };
    // Only the selected cells take the value; the unselected row keeps its empty join date.
    dlg.BatchModifyClick();
    EXPECT_EQ(asked, "入职日期");
    EXPECT_EQ(model->index(0, joinCol).data().toString(), "2021-09-01");
    EXPECT_EQ(model->index(1, joinCol).data().toString(), "");
    EXPECT_EQ(model->index(2, joinCol).data().toString(), "2021-09-01");

    // A department that does not exist is marked; the import is refused.
    const QModelIndex dept = model->index(1, model->ColumnOf(T("DutyDeptId")));
    // The edit is accepted even though no department has code 77; the cell gets a tooltip and the
    // state label counts one problem.
    EXPECT_TRUE(model->setData(dept, "77", Qt::EditRole));
    EXPECT_FALSE(dept.data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(dlg.lblPreviewState->text().contains("有1处问题"));
    // Finishing with a problem left gives one message naming the row and the column title, writes
    // no employee and keeps the dialog open.
    QTest::mouseClick(dlg.btnNext, Qt::LeftButton);
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts().first().contains("第3行 \"部门编码\"列: 没有编码为\"77\"的部门"));
    EXPECT_EQ(employees(), 0);
    EXPECT_TRUE(dlg.isVisible());
    msgs.clear();

    // "删除" takes that row away (after asking); then everything imports and the window closes.
    dlg.grdPreview->clearSelection();
    dlg.grdPreview->selectionModel()->select(dept, QItemSelectionModel::Select);
    // With no answer queued, the question shown before deletion still lets the selected row go,
    // leaving two rows.
    dlg.DeleteRowsClick();
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.entries.first().question);
    EXPECT_EQ(model->rowCount(), 2);
    msgs.clear();
    QTest::mouseClick(dlg.btnNext, Qt::LeftButton);
    ASSERT_EQ(msgs.texts().size(), 1);
    // The whole text is compared, including the leading carriage return and the trailing tabs.
    EXPECT_EQ(msgs.texts().first(), "\r导入成功,建议打开该资料表查阅!\t\t");
    // A successful import accepts the dialog, and both remaining rows become employees.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(employees(), 2);
}

// The list on the second sheet under a title: the title row found is shown on the mapping page
// and can be changed there; a row without titles is refused and the one before kept.
TEST_P(ImportWizardTest, TitleRowIsShownAndCanBeChanged)
{
    TEmployeeImporterFrm dlg;
    dlg.show();
    dlg.edtFile->setText(ImportFixture("titled.xls"));
    QTest::keyClick(dlg.edtFile, Qt::Key_Return);
    ASSERT_EQ(dlg.ActivePage(), TDataImporterFrm::PageSource) << msgs.texts().join("|").toStdString();
    // Down in the sheet box selects the second sheet, whose list starts under a title, so its
    // first data row is sheet row 4.
    QTest::keyClick(dlg.cbxSheets, Qt::Key_Down);
    EXPECT_EQ(dlg.cbxSheets->currentText(), "花名册");
    EXPECT_EQ(dlg.grdSource->model()->rowCount(), 2);
    EXPECT_EQ(dlg.grdSource->model()->headerData(0, Qt::Vertical).toInt(), 4);

    QTest::mouseClick(dlg.btnNext, Qt::LeftButton);
    ASSERT_EQ(dlg.ActivePage(), TDataImporterFrm::PageMapping);
    auto box = [&](int target) { return qobject_cast<QComboBox *>(dlg.grdMapping->cellWidget(target, 1)); };
    // The title row found for this sheet is shown as 3 in the spin box.
    EXPECT_EQ(dlg.spnTitleRow->value(), 3);
    EXPECT_EQ(box(T("Name"))->currentText(), "姓名");
    // Alt+R moves focus to the title row spin box.
    QTest::keyClick(&dlg, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(dlg.focusWidget(), dlg.spnTitleRow);

    // With row 2 as the title row one more row counts as data, and the titles are read from row 2,
    // so Name loses its match and that row's text becomes a choice.
    dlg.spnTitleRow->setValue(2);
    EXPECT_EQ(dlg.grdSource->model()->rowCount(), 3);
    EXPECT_EQ(box(T("Name"))->currentText(), "");
    EXPECT_GE(box(T("Name"))->findText("填表人: 王芳"), 0);

    // Row 9 holds no titles, so one message is shown and the spin box goes back to the previous
    // value, 2.
    dlg.spnTitleRow->setValue(9);
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts().first().contains("第9行是空的")) << msgs.texts().first().toStdString();
    EXPECT_EQ(dlg.spnTitleRow->value(), 2);
    msgs.clear();

    // Going back to row 3 brings back the automatic matches.
    dlg.spnTitleRow->setValue(3);
    EXPECT_EQ(box(T("Code"))->currentText(), "档案号");
    QTest::mouseClick(dlg.btnNext, Qt::LeftButton);
    ASSERT_EQ(dlg.ActivePage(), TDataImporterFrm::PagePreview);
    EXPECT_EQ(dlg.PreviewModel()->rowCount(), 2);
    EXPECT_EQ(dlg.PreviewModel()->index(1, dlg.PreviewModel()->ColumnOf(T("Tel"))).data().toString(), "13700137000");
}

TEST_P(ImportWizardTest, TemplateOpensAndEscapeCancels)
{
    QString opened;
    // The document hook is swapped so no outside program opens the template; it is put back right
    // after the click, before any assert can end the test.
    auto previous = GridExportHooks().OpenDocument;
    GridExportHooks().OpenDocument = [&](const QString &file) { opened = file; };
    TEmployeeImporterFrm dlg;
    dlg.show();
    QTest::mouseClick(dlg.btnOpenTemplate, Qt::LeftButton);
    GridExportHooks().OpenDocument = previous;
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_TRUE(QFile::exists(opened));
    // edtTemplate shows the path with native separators; converting them back lets it be compared
    // with the path the hook received.
    EXPECT_EQ(QDir::fromNativeSeparators(dlg.edtTemplate->text()), opened);

    // The wizard is reached from the employee list action; its registry entry gives its key and
    // right number.
    const TModuleEntry *e = TModuleRegistry::ByEmpListAction("从Excel导入...");
    ASSERT_TRUE(TModuleRegistry::IsProvided(e));
    EXPECT_EQ(e->Key, "import.employees");
    EXPECT_EQ(e->Right, 9);

    // Escape rejects the dialog and no employee is written.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(employees(), 0);
}

INSTANTIATE_ENGINES(ImportWizardTest);
