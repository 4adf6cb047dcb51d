#pragma once
// "个税税率表": the wage-tax brackets by kind and the year from which they apply. On the left
// the tables (one per kind and year), on the right the brackets of the one selected, edited in
// place. A new year's table starts as a copy of the kind's latest; every change is checked at
// once (ascending bounds, continuous tax at each bound). "确定" stores what changed in one
// transaction and refuses a table that cannot stand, naming it and the bound.
#include "payroll/GzTaxRate.h"
#include "ui/windows/aFrm.h"

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

class TgzTaxRateFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TgzTaxRateFrm(QWidget *parent = nullptr);

    // Right 44 is checked by the caller (the module registry).
    static void Execute(QWidget *parent = nullptr);

    // Asks the first year of a new table (proposed in *year); tests replace it. True on OK.
    std::function<bool(int &year)> AskYear;

    void OkClick() override;
    void AddYearClick();
    void DeleteYearClick();
    void AddRowClick();
    void DeleteRowClick();
    // The tables as edited (kind, then year), and the one selected (-1: none).
    const QVector<RgzTaxRates> &Tables() const { return m_tables; }
    int Selected() const;

    QListWidget *lstTables;
    QTableWidget *grdRates;
    QLabel *lblCheck;
    QPushButton *btnAddYear, *btnDeleteYear, *btnAddRow, *btnDeleteRow;

private:
    void fillList(int select);
    void showTable();
    // Reads the grid into the selected table; the first cell that is not a number is named in
    // *why (and its cell made current when focus is set).
    bool readGrid(QString *why, bool focus);
    void recheck();
    RgzTaxRates m_before;
    QVector<RgzTaxRates> m_tables;
    int m_shown = -1;
    bool m_filling = false;
};
