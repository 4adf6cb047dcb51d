#pragma once
// "复职": one leaving with its re-entry. It shows the leaving (leave view) or the leaving with
// its re-entry (re-entry view) and edits either in its own panel. Opened from the list
// "复职记录" with the list's handlers, or from the employee list / profile to record a leaving
// (entry only: it closes after the save).
#include "personnel/Empback.h"
#include "ui/windows/aFrm.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolBar;
class QAction;
class QPushButton;
class ThxComboBox;
class ThxDateTimePicker;
class ThxMemo;

class TDisbackEditFrm : public TBasicFrm {
    Q_OBJECT
public:
    enum TPanel { LeaveView, BackView, LeaveEdit, BackEdit };

    TDisbackEditFrm(const TEmpbackHandlers &handlers, bool entryOnly, QWidget *parent = nullptr);

    // Shows a saved leaving in its view.
    void ShowRecord(const REmpback &r);
    // Starts a leaving for the employee (leave edit panel); false when there is no such employee.
    bool StartLeave(int empId);
    // Opens an entry-only editor for recording the employee's leaving; `saved` runs after a
    // successful save (the employee list marks its row).
    static TDisbackEditFrm *OpenLeaveEntry(int empId, QWidget *parent = nullptr,
                                          std::function<void(const REmpback &)> saved = {});

    const REmpback &Record() const { return m_rec; }
    TPanel Panel() const;

    // The toolbar and panel buttons (tests drive them).
    void NewClick();
    void EditClick();
    void BackClick();
    void UndoClick();
    void PriorClick();
    void NextClick();
    void RefreshClick();
    void PrintClick();
    void OkClick();
    void CancelClick();

    ThxDateTimePicker *DisdateEdit() const { return m_disdate; }
    ThxComboBox *DistypeBox() const { return m_distype; }
    ThxComboBox *DismanBox() const { return m_disman; }
    ThxMemo *DismarksMemo() const { return m_dismarks; }
    ThxDateTimePicker *BackdateEdit() const { return m_backdate; }
    QLineEdit *BackDeptEdit() const { return m_backDept; }
    ThxComboBox *BackDutyBox() const { return m_backDuty; }
    ThxComboBox *BackmanBox() const { return m_backman; }
    ThxMemo *BackmarksMemo() const { return m_backmarks; }
    QPushButton *OkButton() const { return m_ok; }

Q_SIGNALS:
    void LeaveSaved(const REmpback &r);

private:
    void showPanel(TPanel p);
    void fillView();
    void fillLeaveEdit();
    void fillBackEdit();
    void pickBackDept();
    void failed(const QString &text);

    TEmpbackHandlers m_h;
    bool m_entryOnly;
    REmpback m_rec;
    QString m_backDeptId;
    QToolBar *m_bar;
    QAction *m_actEdit, *m_actBack;
    QStackedWidget *m_stack;
    QWidget *m_backBox;
    QList<QLineEdit *> m_viewLeave, m_viewBack, m_leaveHead, m_backHead;
    ThxDateTimePicker *m_disdate, *m_backdate;
    ThxComboBox *m_distype, *m_disman, *m_backDuty, *m_backman;
    ThxMemo *m_dismarks, *m_backmarks;
    QLineEdit *m_backDept;
    QPushButton *m_ok, *m_cancel, *m_ok2, *m_cancel2;
};

