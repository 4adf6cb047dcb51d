#pragma once
// The monthly salary sheet "%d年%d月工资表": one payroll month at a time, a tab per active
// account set. Months are created (copying the month before), opened, deleted, locked and
// unlocked here, employees added to or removed from a month, and item values typed and saved.
// Typed values are never dropped silently: locking, closing, or moving to another month or
// filter with unsaved values asks whether to save them first.
#include "payroll/GzMonthSet.h"
#include "payroll/forms/GzSheetBaseFrm.h"

#include <QVector>
#include <functional>

class QComboBox;
class QLineEdit;
class QToolButton;

class TgzSheetFrm : public TgzSheetBaseFrm {
    Q_OBJECT
public:
    explicit TgzSheetFrm(QWidget *parent = nullptr);

    // The registry's opener: the window once per session, brought to the front.
    static TgzSheetFrm *Open();
    // The bottom line: the keys while typing / what typing on a locked month says.
    static QString TypingHint();
    static QString LockedHint();

    TYearMonth CurrentMonth() const { return m_ym; }
    bool Locked() const { return m_locked; }
    bool IsModified() const;

    // Opens a month in every tab with the filters. Typed values not yet saved are first
    // offered for saving; false when the operator kept them (nothing opened).
    bool OpenMonth(const TYearMonth &ym);

    // The toolbar's commands (each a guarded action).
    void OpenClick();
    void NewClick();
    void DeleteClick();
    void LockClick();
    void SaveClick();
    void CancelClick();
    void PriorClick();
    void NextClick();
    void RefreshClick();
    void RemoveClick();
    void AddInServiceClick();
    void AddLeaverClick();
    // "工资条": the payslips of the shown rows (or the selected ones) in the print dialog of
    // their report group / one PDF per employee into a folder, with progress and "取消".
    void PayslipPrintClick();
    void PayslipFilesClick(const QString &folder = QString());
    // "银行代发": the bank's transfer file of the shown rows of the month.
    void BankFileClick();
    // The rows to pay or print: the selected rows when more than one is selected, else all.
    QVector<int> ChosenRows();
    // The department filter ("" clears it), as picking one does.
    void SetDepartment(const QString &code, const QString &path);
    // The department picker on the current code.
    void PickDepartmentClick();

    QAction *ActOpen, *ActNew, *ActDelete, *ActLock, *ActSave, *ActCancel, *ActPrior, *ActNext, *ActRefresh,
        *ActPeople, *ActRemove, *ActAddLeaver, *ActAddInService, *ActPayslips, *ActPayslipPrint, *ActPayslipFiles,
        *ActBankFile;
    QLineEdit *edtDept;
    QToolButton *btnDept;
    QComboBox *cbDuty, *cbEmployType;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void TabChanged() override;
    void PageBuilt(TSheetPage &page) override;

private:
    void buildToolbar();
    void buildFilters();
    void applyLock(bool locked);
    void updateActions();
    // Opens the pair in every tab as it is now (no question about typed values).
    void reopen(const TYearMonth &ym);
    // Typed values of the pages: each is saved or dropped by the operator's choice; false when
    // he kept them (the action stops). `before` names the action ("锁定", "关闭" ...).
    bool resolveUnsaved(const QList<TSheetPage *> &pages, const QString &before);
    QList<TSheetPage *> modifiedPages();
    // The current page for payslips or the transfer file: nullptr (said why) when it has no
    // rows or the operator kept unsaved values; `before` names the action.
    TSheetPage *pageToPay(const QString &before);
    bool savePage(TSheetPage &page);
    bool addPicked(int empId);
    QString monthText() const;

    TYearMonth m_ym;
    bool m_locked = false;
    QString m_deptCode;
    bool m_built = false;
};
