#pragma once
// Page "下拉选项": the pick lists addressed by position, each under its caption, and the
// entries of the selected one, one per line. The page edits a copy; saving writes every list.
#include "ui/windows/OptionFrame.h"

#include <QVector>

class QListWidget;
class QPlainTextEdit;

class TEmpOptionPickItemsFra : public TOptionFrame {
    Q_OBJECT
public:
    explicit TEmpOptionPickItemsFra(QWidget *parent = nullptr);

    struct TItem {
        int Position;
        QString Caption;
    };
    // The positions on the page with their captions (post, political status and employment
    // form follow the renamed employee captions).
    static QVector<TItem> Items();

    void LoadOptions() override;
    bool SaveOptions() override;

    QListWidget *List() const { return m_list; }
    QPlainTextEdit *Editor() const { return m_text; }
    QString TextOf(int row) const { return m_texts.value(row); }

private:
    void showRow(int row);
    QVector<TItem> m_items;
    QVector<QString> m_texts;
    QListWidget *m_list;
    QPlainTextEdit *m_text;
    bool m_showing = false;
};
