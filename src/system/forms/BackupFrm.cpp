/*
 * A dialog for the automatic backup plan and directory, with buttons for a backup or restore by
 * hand. The plan radio buttons carry ids 0 to 3 in one button group, loaded from TBackup's
 * settings and saved by OK, which closes only when saving worked. Files and directories are chosen
 * through replaceable pickers that default to Qt file dialogs. Each database action runs through
 * TBackup::Attempt and goes on only when it reports success. A restore ends by closing the dialog
 * and asking for a restart.
 */
#include "BackupFrm.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "system/Backup.h"
#include "ui/windows/ShellHooks.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kFilter = QStringLiteral("备份文件(*.bak);;所有文件(*.*)");

// The save dialog is built by hand to set a default suffix, so a name typed without one gets .bak.
// An empty string means the operator cancelled.
QString dialogFile(QWidget *parent, bool save, const QString &dir)
{
    if (!save)
        return QFileDialog::getOpenFileName(parent, QStringLiteral("恢复"), dir, kFilter);
    QFileDialog dlg(parent, QStringLiteral("备份"), dir, kFilter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("bak"));
    return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
}

QString dialogDir(QWidget *parent, const QString &initial)
{
    // An initial path that is not an existing directory starts the chooser in the home directory.
    const QString start = QFileInfo(QDir::fromNativeSeparators(initial)).isDir() ? QDir::fromNativeSeparators(initial) : QDir::homePath();
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("选择目录"), start);
}

// Pickers for the whole process, shared by every dialog. Passing an empty function to the setters
// brings the defaults back.
TBackupFrm::TFilePicker g_filePicker = dialogFile;
TBackupFrm::TDirPicker g_dirPicker = dialogDir;

} // namespace

QString PickDirectory(const QString &initial, QWidget *parent)
{
    const QString chosen = g_dirPicker(parent, initial);
    // Cancelling keeps the initial text as typed. A chosen directory comes back with native
    // separators, the way the field shows paths.
    return chosen.isEmpty() ? initial : QDir::toNativeSeparators(chosen);
}

void TBackupFrm::SetFilePicker(TFilePicker picker) { g_filePicker = picker ? std::move(picker) : TFilePicker(dialogFile); }
void TBackupFrm::SetDirPicker(TDirPicker picker) { g_dirPicker = picker ? std::move(picker) : TDirPicker(dialogDir); }

TBackupFrm::TBackupFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("BackupFrm"));
    setWindowTitle(QStringLiteral("备份设置与恢复"));
    auto *v = new QVBoxLayout(Body());

    auto *plan = new QGroupBox(QStringLiteral("备份计划"), Body());
    auto *pl = new QVBoxLayout(plan);
    grpPlan = new QButtonGroup(this);
    const QStringList captions = {QStringLiteral("不备份"), QStringLiteral("每次系统退出时备份"), QStringLiteral("每周星期一备份"),
                                  QStringLiteral("每月一号备份")};
    for (int i = 0; i < 4; ++i) {
        rbPlans[i] = new QRadioButton(captions.at(i), plan);
        rbPlans[i]->setObjectName(QStringLiteral("rbPlan%1").arg(i));
        grpPlan->addButton(rbPlans[i], i);
        pl->addWidget(rbPlans[i]);
    }
    v->addWidget(plan);

    auto *dirBox = new QGroupBox(QStringLiteral("备份目录"), Body());
    auto *dl = new QVBoxLayout(dirBox);
    auto *note = new QLabel(QStringLiteral("注意：这里指的是数据库所在机器的目录."), dirBox);
    dl->addWidget(note);
    auto *row = new QHBoxLayout;
    edtDir = new QLineEdit(dirBox);
    edtDir->setObjectName(QStringLiteral("edtDir"));
    btnPick = new QPushButton(QStringLiteral("..."), dirBox);
    btnPick->setObjectName(QStringLiteral("btnPick"));
    btnPick->setFixedWidth(32);
    row->addWidget(edtDir);
    row->addWidget(btnPick);
    dl->addLayout(row);
    v->addWidget(dirBox);

    btnBackup = new QPushButton(QStringLiteral("备份"), this);
    btnBackup->setObjectName(QStringLiteral("btnBackup"));
    btnRestore = new QPushButton(QStringLiteral("恢复"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    ButtonRow()->insertWidget(0, btnBackup);
    ButtonRow()->insertWidget(1, btnRestore);
    connect(btnPick, &QPushButton::clicked, this, [this] { PickClick(); });
    connect(btnBackup, &QPushButton::clicked, this, [this] { BackupClick(); });
    connect(btnRestore, &QPushButton::clicked, this, [this] { RestoreClick(); });

    const RBackupSettings s = TBackup::LoadSettings();
    // A stored plan outside 0..3 has no button, so the dialog falls back to the first plan, 不备份.
    if (QAbstractButton *b = grpPlan->button(s.TypeId))
        b->setChecked(true);
    else
        rbPlans[0]->setChecked(true);
    edtDir->setText(s.BackDir);
    setTabOrder(rbPlans[3], edtDir);
    setTabOrder(edtDir, btnPick);
    // One button is checked by the lines above. qBound keeps the index inside the array.
    rbPlans[qBound(0, grpPlan->checkedId(), 3)]->setFocus();
    resize(400, 330);
}

QString TBackupFrm::startDir() const
{
    // The field may hold native separators, so they are converted before the directory test. A
    // path that does not exist here starts the dialog at home.
    const QString d = QDir::fromNativeSeparators(edtDir->text().trimmed());
    return QFileInfo(d).isDir() ? d : QDir::homePath();
}

void TBackupFrm::PickClick() { edtDir->setText(PickDirectory(edtDir->text(), this)); }

void TBackupFrm::BackupClick()
{
    const QString file = g_filePicker(this, true, startDir());
    if (file.isEmpty())
        return;
    // The backup runs on the current session and is written to the chosen file name.
    if (TBackup::Attempt([&] { TBackup::BackupDatabase(Session, file); }))
        InfoMessage(QStringLiteral("备份操作执行成功!"));
}

void TBackupFrm::RestoreClick()
{
    const QString file = g_filePicker(this, false, startDir());
    if (file.isEmpty())
        return;
    // The question comes after the file is chosen, so cancelling either step changes nothing.
    if (!MessageHandler()->Ask(TMessageHandler::Warning, AppTitleText, QStringLiteral("\r\n您确定要进行数据恢复操作吗?\t")))
        return;
    QString safety;
    // RestoreDatabase returns the path of the copy it made of the data before restoring; the
    // message shows that path.
    if (!TBackup::Attempt([&] { safety = TBackup::RestoreDatabase(Session, file); }))
        return;
    InfoMessage(QStringLiteral("恢复操作执行成功!\r\n恢复前的数据已备份到 %1\r\n软件将重新启动.").arg(QDir::toNativeSeparators(safety)));
    // Every open window holds the data of before. The exit that follows must not write the
    // restored (older) data over today's automatic backup; the safety copy holds today's.
    TBackup::SkipNextAutoBackup();
    // The dialog closes before the restart is requested.
    accept();
    ShellHooks::RequestRestart();
}

void TBackupFrm::OkClick()
{
    RBackupSettings s;
    // When no button is checked (-1), plan 0 is stored.
    s.TypeId = qMax(0, grpPlan->checkedId());
    s.BackDir = edtDir->text();
    // On failure the dialog stays open with focus on the directory, so the operator can correct
    // it.
    if (!TBackup::Attempt([&] { TBackup::SaveSettings(s); })) {
        edtDir->setFocus();
        return;
    }
    accept();
}

void EditBackupSettings(QWidget *parent)
{
    // Modal; the settings are saved only through OkClick.
    TBackupFrm dlg(parent);
    dlg.exec();
}
