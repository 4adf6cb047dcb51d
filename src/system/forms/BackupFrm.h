#pragma once
// "备份设置与恢复": the automatic backup plan and directory, and backup and restore by hand.
#include "ui/windows/aFrm.h"

#include <functional>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The directory chooser ("选择目录"): the chosen directory, or the initial path on cancel.
QString PickDirectory(const QString &initial, QWidget *parent = nullptr);

class TBackupFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TBackupFrm(QWidget *parent = nullptr);

    // How files and directories are chosen (tests answer without a dialog). save: a file to
    // write; the result is "" when the operator cancelled.
    using TFilePicker = std::function<QString(QWidget *parent, bool save, const QString &dir)>;
    using TDirPicker = std::function<QString(QWidget *parent, const QString &initial)>;
    static void SetFilePicker(TFilePicker picker);
    static void SetDirPicker(TDirPicker picker);

    void PickClick();
    void BackupClick();
    void RestoreClick();

    QButtonGroup *grpPlan;
    QRadioButton *rbPlans[4];
    QLineEdit *edtDir;
    QPushButton *btnPick, *btnBackup, *btnRestore;

protected:
    void OkClick() override;

private:
    QString startDir() const;
};

// The main menu's "备份与恢复" (right 10005 is checked by the caller).
void EditBackupSettings(QWidget *parent = nullptr);
