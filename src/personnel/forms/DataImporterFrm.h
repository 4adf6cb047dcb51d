#pragma once
// The import wizard "导入": four pages ("准备", "源数据", "指定对应关系", "结果预览") with "上一步",
// "下一步"/"完成", "取消" and "帮助". This generic part opens the workbook, offers its sheets and
// shows the chosen one; what the rows become is the business of the concrete importer
// (BuildMapping, LoadPreview, ImportRows).
#include "personnel/import/WorkbookReader.h"
#include "ui/windows/aFrm.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QSpinBox;
class TSheetModel;

class TDataImporterFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TDataImporterFrm(QWidget *parent = nullptr);
    ~TDataImporterFrm() override;

    enum Page { PagePrepare, PageSource, PageMapping, PagePreview };
    int ActivePage() const;

    // "下一步(&N)" / "完成(&N)": runs the step of the active page; moves on when it succeeds.
    void NextClick();
    // "上一步(&P)": back one page, running no step.
    void PriorClick();
    // "取消": closes, importing nothing; while a long step runs it asks that step to stop.
    void CancelClick();
    // "打开": writes the template with the current captions and opens it.
    void OpenTemplateClick();
    // Chooses one of the workbook's sheets and shows it, its title row found anew; false when
    // it cannot be read.
    bool SelectSheet(int index);
    // Reads the sheet again with its titles in that sheet row and rebuilds the mapping; a row
    // without titles is refused with a message and the row before is kept.
    void TitleRowChanged(int row);

    QLineEdit *edtTemplate, *edtFile;
    QPushButton *btnOpenTemplate, *btnBrowse;
    QComboBox *cbxSheets;
    // The sheet row of the column titles: found when the sheet is read, changed by the clerk.
    QSpinBox *spnTitleRow;
    QTableView *grdSource;
    QTableWidget *grdMapping;
    QTableView *grdPreview;
    QLabel *lblPreviewState;
    QPushButton *btnPrior, *btnNext, *btnCancel, *btnHelp;
    QProgressBar *progress;
    QTabWidget *pages;

protected:
    // Fills the mapping editor from the sheet. False: stay on the page.
    virtual bool BuildMapping() = 0;
    // Turns the sheet's rows into the preview by the mapping. False: stay on the page.
    virtual bool LoadPreview() = 0;
    // Saves the preview rows; on success the window closes with OK.
    virtual void ImportRows() = 0;

    const TSheetData &Sheet() const { return m_sheet; }
    // The column titles the importer knows; a row with two of them is taken as the title row.
    virtual QStringList KnownTitles() const { return {}; }
    // Runs a long step with the progress bar: the callback takes (done, total) and answers
    // false once "取消" was pressed. The navigation buttons are off meanwhile.
    bool RunWithProgress(const std::function<bool(const std::function<bool(int, int)> &)> &step);
    // One row of the mapping editor: a key caption and a drop-down of the sheet's titles
    // (with an empty entry first), preset to `column` (-1: empty).
    void SetMappingRow(int row, const QString &caption, int column);
    // The column chosen in a mapping row (-1: none).
    int MappingColumn(int row) const;

private:
    bool openWorkbook();
    bool readSheet(int index);
    void showPage(int page);

    std::unique_ptr<TWorkbookReader> m_reader;
    TSheetData m_sheet;
    TSheetModel *m_sheetModel;
    bool m_busy = false;
    bool m_cancelRequested = false;
};

// The importer family's middle class; the employee importer derives from it.
class TImportersFrm : public TDataImporterFrm {
    Q_OBJECT
public:
    using TDataImporterFrm::TDataImporterFrm;
};
