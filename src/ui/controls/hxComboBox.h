#pragma once
// ThxComboBox, ThxMemo: the system's drop-down box and multi-line edit with the focus colours.
#include <QComboBox>
#include <QPlainTextEdit>

class ThxComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ThxComboBox(QWidget *parent = nullptr);
    // Editable boxes never complete typed text on their own.
    void setEditable(bool editable);
    // Fills the items from a pick list's lines (one entry per line).
    void SetItemsText(const QString &lines);

Q_SIGNALS:
    // The selection was cleared with the Delete key (currentIndexChanged also fires).
    void Cleared();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

class ThxMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ThxMemo(QWidget *parent = nullptr);
protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
};
