#pragma once
// "账套": the name, description and "当前有效" of a salary account set, and for a new set the
// template its items come from. The caller's save function stores the record; the dialog closes
// when it succeeds and stays open otherwise.
#include "payroll/GzAccountSet.h"
#include "ui/windows/aFrm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class TgzAccountEditFrm : public TADlgFrm {
    Q_OBJECT
public:
    using TSave = std::function<bool(RgzAccount &)>;
    TgzAccountEditFrm(const RgzAccount &account, TSave save, QWidget *parent = nullptr);

    // The record as saved (with its key and table name after a new set was stored).
    RgzAccount Account;

    void OkClick() override;

    QLineEdit *edtName;
    QPlainTextEdit *memNotes;
    QCheckBox *chkActive;
    QComboBox *cboTemplate = nullptr;   // new sets only
    // The template chosen for a new set (TgzTemplate; empty for an existing one).
    int Template() const;

private:
    TSave m_save;
};
