#pragma once
// Page "考核选项": the assessment module's named pick lists ("考核类别", "考核等级",
// "考核期间"). Leaving the memo keeps its text in the named list; saving writes the lists.
#include "ui/windows/OptionFrame.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;

class TTestOptionFra : public TOptionFrame {
    Q_OBJECT
public:
    explicit TTestOptionFra(QWidget *parent = nullptr);

    static QStringList ListLabels();

    void LoadOptions() override;
    bool SaveOptions() override;

    QListWidget *List() const { return m_list; }
    QPlainTextEdit *Memo() const { return m_memo; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showList(int row);
    void keepMemo();
    QListWidget *m_list;
    QLabel *m_caption;
    QPlainTextEdit *m_memo;
    int m_shown = -1;      // the row whose list the memo holds
};
