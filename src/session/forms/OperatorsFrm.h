#pragma once
// "操作员及权限": the operators (all but "sa") as icons, with their properties, adding and
// deleting. Needs right 100001.
#include "ui/windows/aFrm.h"

#include <functional>
#include <memory>

class QListWidget;
class QPushButton;
class TOperatorEditorFrm;
class TOperatorSet;

class TOperatorsFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TOperatorsFrm(QWidget *parent = nullptr);
    ~TOperatorsFrm() override;

    // The main menu's command: CheckRight(100001) (stops the action when missing), then the
    // window, modally. Run it inside RunGuarded.
    static void Execute(QWidget *parent = nullptr);

    QListWidget *UserList() const { return m_list; }
    QPushButton *PropertiesButton() const { return m_props; }
    QPushButton *AddButton() const { return m_add; }
    QPushButton *DeleteButton() const { return m_delete; }
    TOperatorEditorFrm *Editor() const { return m_editor; }
    TOperatorSet &OperatorSet() { return *m_set; }

    // How the editor is shown (exec(); tests answer it in place).
    using TRunEditor = std::function<int(TOperatorEditorFrm &)>;
    void SetEditorRunner(TRunEditor run) { m_run = std::move(run); }

    void PropertiesClick();
    void AddClick();
    void DeleteClick();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    int runEditor();
    void updateButtons();
    QString selectedLogin() const;

    std::unique_ptr<TOperatorSet> m_set;
    TOperatorEditorFrm *m_editor;
    QListWidget *m_list;
    QPushButton *m_props, *m_add, *m_delete;
    TRunEditor m_run;
};
