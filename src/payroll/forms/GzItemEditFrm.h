#pragma once
// "项目": one salary item of a set. Besides the item's fields the dialog helps with the formula:
// the words it may use (the items calculated before it and the row words) insert themselves
// with a click, every change is checked at once (the message names the word that is wrong),
// and the formula is calculated on one stored salary row as a preview. "帮助" shows or hides
// the explanation of the fields below the buttons. The caller's save function stores the
// item; the dialog closes when it succeeds.
#include "payroll/GzAccountSet.h"
#include "payroll/GzFormulaPreview.h"
#include "ui/windows/aFrm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QSpinBox;

class TgzItemEditFrm : public TADlgFrm {
    Q_OBJECT
public:
    using TSave = std::function<bool(RgzAccountfield &)>;
    // item.Id <= 0: a new item of the set (it will come last in calculation order).
    TgzItemEditFrm(const RgzAccount &account, const RgzAccountfield &item, TSave save, QWidget *parent = nullptr);

    RgzAccountfield Item;   // as saved

    void OkClick() override;
    // "帮助 ▼" / "帮助 ▲": shows or hides the explanation.
    void ToggleHelp();
    bool HelpShown() const;
    // Inserts a word of the list at the formula's cursor.
    void InsertWord(const QString &word);
    // The item as the fields hold it now.
    RgzAccountfield Edited() const;

    QLineEdit *edtLabel;
    QComboBox *cbxType;
    QSpinBox *spnXiaoshu;
    QLineEdit *edtDefault;
    QPlainTextEdit *memFormula, *memNote;
    QCheckBox *chkTotal, *chkNoPayslip;
    QListWidget *lstWords;
    QLabel *lblCheck, *lblPreview;
    QWidget *pnlHelp;

private:
    void recheck();
    // The default typed, as a value (null when empty); false when it is no number.
    bool defaultOf(QVariant *value) const;
    // The set's items with this one as it is being edited; *k its position.
    RgzAccountfields itemsWithEdited(int *k) const;
    void fillWords();
    RgzAccount m_account;
    RgzAccountfields m_before;
    TgzPreviewSample m_sample;
    TSave m_save;
};
