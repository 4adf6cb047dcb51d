#pragma once
// The keys of an edit panel, the typing face of a record window (the employee profile, the HR
// module windows): Enter moves to the next field as in the dialogs (Shift+Enter back; memos
// keep their line breaks, a focused button is pressed), Ctrl+S saves, Esc cancels, first
// asking "确定要放弃所做的修改吗?" when a field differs from what the panel was filled with.
#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

class TEditPanelKeys : public QObject {
    Q_OBJECT
public:
    TEditPanelKeys(QWidget *panel, std::function<void()> save, std::function<void()> cancel);

    // The panel was filled: what it shows now counts as unchanged.
    void MarkClean();
    bool Modified() const;
    // What Esc does: cancels at once when nothing changed, else after the question.
    void EscapePressed();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QStringList values() const;
    QWidget *m_panel;
    std::function<void()> m_save, m_cancel;
    QStringList m_clean;
};
