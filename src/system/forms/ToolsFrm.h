#pragma once
// "工具菜单设置" (the list of tool links) and "工具属性" (one link).
#include "system/Link.h"
#include "ui/windows/aFrm.h"

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class TToolEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    // id -1: a new link.
    explicit TToolEditorFrm(int id = -1, QWidget *parent = nullptr);
    const TLink &Link() const { return m_link; }

    // How "浏览(&D)..." chooses a file (tests answer without a dialog).
    using TFilePicker = std::function<QString(QWidget *parent, const QString &current)>;
    static void SetFilePicker(TFilePicker picker);

    // The problems of the fields, in the order they are reported.
    QStringList Problems() const;
    void SetWebKind(bool web);

    QLineEdit *edtTitle, *edtUrl, *edtFile, *edtNote;
    QRadioButton *rbWeb, *rbDoc;
    QPushButton *btnBrowse;

protected:
    void OkClick() override;

private:
    TLink m_link;
};

class TToolsFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TToolsFrm(QWidget *parent = nullptr);

    void Reload();
    void NewClick();
    void PropertiesClick();
    void DeleteClick();

    // Opens the editor; the test seam replaces the modal run. True when confirmed.
    using TEditorRunner = std::function<bool(TToolEditorFrm &)>;
    static void SetEditorRunner(TEditorRunner runner);

    QListWidget *lstLinks;
    QPushButton *btnNew, *btnProps, *btnDelete;

private:
    bool requireSelection();
};

// The tool-menu items of the stored links (the shell adds them after its fixed items).
QList<struct TToolMenuItem> LinkMenuItems();
