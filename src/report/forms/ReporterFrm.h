#pragma once
// The print dialog "打印": the templates of one report group by title, "预览" (also a
// double-click), and for operators with the design right "新建", "删除", "重命名", "设计".
#include "ui/windows/aFrm.h"

#include <QString>
#include <functional>

class QAction;
class QListWidget;
class QPushButton;
class QToolBar;
class TRep;

class TReporterFrm : public TaFrm {
    Q_OBJECT
public:
    TReporterFrm(TRep &rep, int group, bool canDesign, QWidget *parent = nullptr);

    // Fills the list from the group's templates in title order; selects the first (or the one
    // with the key, when it is listed).
    void RefreshList(int selectKey = 0);
    int SelectedKey() const;          // 0 when nothing is selected

    void PreviewClick();
    void NewClick();
    void DeleteClick();
    void RenameClick();
    void DesignClick();

    QListWidget *List() const { return m_list; }
    QPushButton *PreviewButton() const { return m_preview; }
    QAction *NewAction() const { return m_new; }
    QAction *DeleteAction() const { return m_delete; }
    QAction *RenameAction() const { return m_rename; }
    QAction *DesignAction() const { return m_design; }

    // Where the dialog goes for a pointer position: near the pointer, or centred when it would
    // leave the screen there; then kept on the screen.
    static QPoint Placement(const QSize &size, const QPoint &pointer, const QRect &screen);

    // The input box (caption, prompt, value in and out); false when cancelled. Replaceable so
    // tests answer it.
    static std::function<bool(QWidget *parent, const QString &caption, const QString &prompt, QString *value)> InputQuery;

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool requireSelection();
    TRep &m_rep;
    int m_group;
    bool m_canDesign;
    QListWidget *m_list;
    QPushButton *m_preview;
    QToolBar *m_tools;
    QAction *m_new, *m_delete, *m_rename, *m_design;
};
