#pragma once
// The employee importer: the 55 employee fields as mapping targets, the preview of the rows as
// new employees (cells with a problem shown red, the reason as their tip), and the import of
// all rows in one transaction. Opened from the employee list ("从Excel导入...").
#include "personnel/forms/DataImporterFrm.h"
#include "personnel/import/EmployeeImport.h"

#include <QAbstractTableModel>

// The preview rows of an import: the 55 fields, the department path after the department
// code; sheet row numbers down the side. Edits are converted like cells and checked again.
class TImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TImportPreviewModel(TEmployeeImport &import, QObject *parent = nullptr);
    void Reload();
    // The field of a column (-1 for the department path).
    int TargetOf(int column) const;
    int ColumnOf(int target) const;

    int rowCount(const QModelIndex &p = {}) const override;
    int columnCount(const QModelIndex &p = {}) const override;
    QVariant data(const QModelIndex &i, int role) const override;
    bool setData(const QModelIndex &i, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    QVariant headerData(int s, Qt::Orientation o, int role) const override;

Q_SIGNALS:
    void rejected(const QString &why);   // a typed value that the field cannot take

private:
    TEmployeeImport &m_import;
    QVector<int> m_targets;   // per column
};

class TEmployeeImporterFrm : public TImportersFrm {
    Q_OBJECT
public:
    explicit TEmployeeImporterFrm(QWidget *parent = nullptr);

    TEmployeeImport &Import() { return m_import; }
    TImportPreviewModel *PreviewModel() const { return m_model; }

    // "批量修改选中行的该栏值": asks for a value (the asking is replaceable for tests) and gives
    // it to the current column of every selected row.
    void BatchModifyClick();
    // "删除": deletes the selected rows after asking.
    void DeleteRowsClick();
    // The question of "批量修改": title, prompt; false when cancelled.
    std::function<bool(const QString &prompt, QString *value)> AskValue;

protected:
    bool BuildMapping() override;
    QStringList KnownTitles() const override;
    bool LoadPreview() override;
    void ImportRows() override;

private:
    QList<int> selectedRows() const;
    void showState();
    // Makes the first problem cell current and visible.
    void showFirstIssue();

    TEmployeeImport m_import;
    TImportPreviewModel *m_model;
};
