#pragma once
// "代发文件格式": the layouts of the banks' salary transfer files, one per bank. The list on the
// left; the chosen layout on the right: name, file kind, encoding, delimiter, a title row,
// the columns in order (a sheet field, a salary item, a fixed text or the row number, with
// width, alignment and padding for fixed width and decimals for amounts), and the optional
// header and trailer lines. A changed layout is saved with "保存" (right 44), or offered for
// saving before another one is shown.
#include "payroll/GzBankFormat.h"
#include "ui/windows/aFrm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

class TgzBankFormatFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TgzBankFormatFrm(QWidget *parent = nullptr);

    // The layout as the fields show it now.
    RgzBankFormat Edited() const;
    // Shows the layout of that list row (asking first about unsaved changes).
    void ShowFormat(int row);
    bool SaveClick();
    void NewClick();
    void CopyClick();
    void DeleteClick();
    void AddColumnClick();
    void RemoveColumnClick();
    void MoveColumn(int by);
    bool IsModified() const { return m_modified; }

    QListWidget *lstFormats;
    QLineEdit *edtName, *edtDelimiter, *edtHeader, *edtTrailer;
    QComboBox *cbKind, *cbEncoding;
    QCheckBox *chkTitleRow;
    QTableWidget *tblColumns;
    QPushButton *btnNew, *btnCopy, *btnDelete, *btnSave, *btnAddColumn, *btnRemoveColumn, *btnUp, *btnDown;

protected:
    void reject() override;

private:
    void reload(int selectId);
    void fill(const RgzBankFormat &f);
    void startNew(const RgzBankFormat &f);
    void setColumnRow(int row, const RgzBankColumn &c);
    RgzBankColumn columnAt(int row) const;
    void modified();
    void updateKind();
    // Unsaved changes: saved or dropped by the operator's choice; false when he kept them.
    bool resolveUnsaved();

    RgzBankFormats m_formats;
    int m_current = -1;        // list row shown
    RgzBankFormat m_shown;     // as read or last saved (Id 0 for a new one)
    bool m_modified = false;
    bool m_filling = false;
};
