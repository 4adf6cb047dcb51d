#pragma once
// Page "标签定义" ("职员字段名称自定义"): the captions of the renamable employee fields. Saving
// stores each one under its option and sends the labels-changed notice.
#include "ui/windows/OptionFrame.h"

#include <QVector>

class QLineEdit;

class TEmpOptionLabelFra : public TOptionFrame {
    Q_OBJECT
public:
    explicit TEmpOptionLabelFra(QWidget *parent = nullptr);

    void LoadOptions() override;
    bool SaveOptions() override;

    // The edit of an option key (125-128, 101-118).
    QLineEdit *EditOf(int key) const;
    // The box captions in the page's order.
    static QString BoxCaption(int key);

private:
    QVector<QLineEdit *> m_edits;   // in TEmpLabels::Keys() order
};
