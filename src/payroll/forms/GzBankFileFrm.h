#pragma once
// "银行代发": writes the bank's transfer file of the sheet's rows in a chosen layout. Every
// problem found (accounts, amounts, names, the total) is listed in the dialog and nothing is
// written until they are put right; when the file is written, the count and the total are
// shown beside its name ("已生成 186 笔, 合计 1,234,567.89 元").
#include "payroll/GzBankFile.h"
#include "ui/windows/aFrm.h"

#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TgzAccountableSet;

class TgzBankFileFrm : public TADlgFrm {
    Q_OBJECT
public:
    // rows: 0-based rows of the sheet (empty = all); monthText "2026年12月" for the file name.
    TgzBankFileFrm(const TgzAccountableSet &sheet, QVector<int> rows, const QString &monthText, QWidget *parent = nullptr);

    void OkClick() override;
    void BrowseClick();
    // The result of the last try.
    const TgzBankResult &Result() const { return m_result; }

    QComboBox *cbFormat;
    QLineEdit *edtFile;
    QToolButton *btnBrowse;
    QLabel *lblInfo;
    QPlainTextEdit *txtProblems;

private:
    RgzBankFormat chosen() const;
    void formatChanged();

    const TgzAccountableSet &m_sheet;
    QVector<int> m_rows;
    QString m_month;
    RgzBankFormats m_formats;
    TgzBankResult m_result;
};
