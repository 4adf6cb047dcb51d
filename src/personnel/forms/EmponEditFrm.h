#pragma once
// The employee profile ("职员档案"): one employee at a time, shown on the view panel (personal
// data, photo, the sections of everything recorded about the employee) and typed on the edit
// panel. Opened by a list or the pick dialog with their row handlers, it saves and moves within
// the caller's rows; opened without handlers it uses the class operations of the employee set.
//
// Sections and tabs of records kept elsewhere show a records frame (TEmpRecordFra): the
// family, work history and education tabs their own (EmpSubRecordFrm.h), every other section
// the frame a module registered for its caption (TModuleEntry::ProfileSections with
// ProfileFrame, e.g. "合同管理"). A frame is made the first time its section is shown for an
// employee and replaces what the page showed before; each time the section is shown it gets
// the employee and reads its records only when that employee changed. A frame's Changed makes
// the profile read the employee again (a transfer moves him). Until a module registers a
// frame, its section says "该功能尚未提供".
#include "personnel/Employee.h"
#include "ui/windows/aFrm.h"

#include <QHash>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class ThxComboBox;
class ThxDateTimePicker;
class ThxImageBox;
class ThxPhoto;
class TEditPanelKeys;
class TEmpRecordFra;

class TEmponEditFrm : public TBasicFrm {
    Q_OBJECT
public:
    explicit TEmponEditFrm(const TEmployeeHandlers &handlers = {}, QWidget *parent = nullptr);
    // A new profile window in the main window (freed when closed).
    static TEmponEditFrm *Open(const TEmployeeHandlers &handlers = {});

    void ShowEmployee(const REmployees &r);
    const REmployees &Current() const { return m_emp; }
    int EditingId() const { return m_editId; }
    bool Editing() const;
    // Enter, Ctrl+S and Esc of the edit panel.
    TEditPanelKeys *EditKeys() const { return m_keys; }

    // Actions.
    void NewClick();
    void EditClick();
    bool SaveClick();
    void CancelClick();
    void DeleteClick();
    void PriorClick();
    void NextClick();
    void RefreshClick();
    void PrintClick();
    void OptionClick();
    void PhotoClick();
    void PickDeptClick();
    // Puts a department into the edit panel (what the department picker's pick does).
    void SetDepartment(const QString &code);
    // Gallery.
    void ImageAddFile(const QString &file, const QString &subject);
    void ImageAddClick();
    void ImageOpenClick();
    void ImageRenameClick();
    void ImageDeleteClick();

    // The sections, by caption ("其他信息", "合同管理" ...), and the inner tabs of "其他信息".
    QTabWidget *Sections() const { return m_sections; }
    QTabWidget *OtherInfo() const { return m_other; }
    QWidget *Section(const QString &caption) const;
    // The records frame a section shows (null until the section was first shown).
    TEmpRecordFra *Frame(const QString &caption) const;
    // Brings up the section or the tab of "其他信息" with this caption; false when none has it.
    bool SelectSection(const QString &caption);

    QStackedWidget *Panels;
    QWidget *PanelView1, *PanelEdit1;
    QAction *actNew, *actEdit, *actDelete, *actPrior, *actNext, *actRefresh, *actPrint, *actOption, *actClose;
    QPushButton *btnSave, *btnCancel;
    QLineEdit *edtCode1, *edtName1, *edtNickName1, *edtBirthPlace1, *edtNative1, *edtHukou1, *edtAddress1,
        *edtDeptName1, *edtSchool1, *edtMajor1, *edtIdCode1, *edtTel1, *edtBankId1, *edtYiBaoId1, *edtYangBaoId1,
        *edtStature1, *edtOtherNote1;
    QLineEdit *edtS[12], *edtF[3];
    ThxDateTimePicker *edtD[3];
    ThxComboBox *edtSex1, *edtFolk1, *edtDiploma1, *edtIsMry1, *edtParty1, *edtJobTitle1, *edtDuty1, *edtEmployType1,
        *edtComeFrom1, *edtDegree1, *edtReligion1, *edtMilivice1, *edtBloodtype1, *edtGangchi1, *edtGangchiBZ1,
        *edtJineng1, *edtJinengBZ1;
    ThxDateTimePicker *edtBirthday1, *edtJoinDate1, *edtGraduateDate1;
    QPlainTextEdit *memBiography1, *memSocialRelation1, *memRewards1, *memTechtitles1, *memTraining1;
    ThxPhoto *Photo1;
    ThxImageBox *Images1;
    // Labels of the view panel by field name ("Name", "DutyDeptPath" ...).
    QLabel *ViewValue(const QString &field) const;
    QLabel *lblLeave, *lblTrial, *lblInterview;
    QPushButton *btnLeave, *btnTrial, *btnSalary;
    QMenu *ImageMenu;
    QAction *actImgOpen, *actImgAdd, *actImgRename, *actImgDelete;

protected:
    bool event(QEvent *e) override;

private:
    void buildView();
    void buildEdit();
    QWidget *buildSectionPage(const QString &caption);
    void applyLabels();
    void applyLists();
    void fillEdit(const REmployees &r);
    void collect(REmployee &e, REmpjoin &j) const;
    void showView();
    void showEdit();
    void fillView();
    void fillGallery();
    void refreshSection(int index);
    void refreshOtherTab(int index);
    void showModuleSection(QWidget *page, const QString &caption);
    void openModule(const QString &section);
    void moduleChanged();
    void updateEnabled();
    void setMainMenuVisible(bool on);
    TEmployeeHandlers m_h;
    REmployees m_emp;
    int m_editId = 0;
    bool m_new = false;
    bool m_saving = false;   // its own save's notice is no news to the profile
    QString m_deptCode;
    QStackedWidget *m_stack = nullptr;
    QTabWidget *m_sections, *m_other;
    QToolBar *m_toolbar;
    QHash<QString, QLabel *> m_view;
    QHash<QString, QLabel *> m_viewCaptions;
    QHash<QString, QLabel *> m_editCaptions;
    QHash<QString, QWidget *> m_sectionPages;
    QHash<QString, TEmpRecordFra *> m_frames;   // by section caption, made when first shown
    TEditPanelKeys *m_keys = nullptr;
};
