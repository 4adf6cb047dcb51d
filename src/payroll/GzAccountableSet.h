#pragma once
// The salary sheet of one account set: one row per employee and payroll month, one column per
// item. Formula items are calculated for each row as it is read and again after any change of
// the row, by the program's own evaluator (each formula compiled once per sheet). A value
// entering a typed item is rounded to the item's decimals at once, before any formula uses it.
#include "data/records/QuerySet.h"
#include "payroll/GzAccountSet.h"
#include "payroll/GzFormula.h"
#include "payroll/GzRowCalc.h"

#include <QHash>
#include <QSet>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class TDeptIdField;

// One stored value that does not agree with what the row's formulas give now (the check of
// stored months), or a row whose formulas cannot be calculated.
struct TgzDifference {
    int Row = 0;            // 0-based row of the sheet
    QString Employee;
    QString Item;           // item label; "应发合计(月汇总)" for the month row's gross total
    QString Stored;
    QString Recalculated;   // "无法计算: ..." when a formula fails
};

class TgzAccountableSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TgzAccountableSet(const RgzAccount &account, QObject *parent = nullptr);
    ~TgzAccountableSet() override;

    RgzAccount Account;
    TgzAccountfieldsSet Items;     // opened once, at creation
    bool ShowStored = false;       // formula items show their stored values (locked months, history)
    QString FixedFields;           // "Id,YearX,...," : columns the user may not edit
    std::function<void(int count, int row)> OnProgress;   // during SaveSheet

    // Opens the rows. year/month 0, empId <= 0 and empty texts mean no condition. The current
    // operator's payroll rights always apply. Rows whose formulas fail are named in one message.
    void OpenSheet(int year, int month, const QString &deptCode, bool showStored, int empId = 0,
                   const QString &duty = QString(), const QString &employType = QString());
    // Reads the rows again (typed values not saved are dropped) and stays on the same row.
    void Reload();
    bool IsFixedColumn(const TField *field) const;

    // Saves what this sheet changed, in one transaction, merged into the rows as they are
    // stored now: for each row, the typed items changed here replace the stored ones, the other
    // typed items keep what is stored (also what another workstation saved meanwhile), and the
    // formula items, the gross total and the net pay follow from the merged values. Rows nobody
    // changed are not written. Nothing is written, and false comes back:
    //  - while a row's formulas cannot be calculated (a message lists the rows);
    //  - when a month of the sheet is locked (also by another workstation meanwhile);
    //  - when another workstation changed an item that was changed here too (LastConflicts()
    //    names them; the caller offers to read the sheet again).
    // A row that no longer exists raises EDatabaseError naming the row.
    bool SaveSheet();
    // Rows the last successful SaveSheet wrote, and that as a sentence:
    // "已保存 3 行 (共 187 行, 其余未改动)".
    int LastSavedRows() const { return m_lastSavedRows; }
    QString LastSaveText() const;
    // "张三 的 岗位工资 已被其他用户修改为 1234", one per item, from the last refused SaveSheet.
    QStringList LastConflicts() const { return m_conflicts; }
    // The message for LastConflicts.
    QString ConflictText() const;

    // Rows whose calculation failed: "第12行 张三: 项目 餐费补贴 的公式 ... 除数为零".
    QStringList FailedRows() const;
    // The cause for a row ("" when it calculates), the row's line of FailedRows, and the
    // failing item's field (nullptr).
    QString RowProblem(int row) const;
    QString RowProblemText(int row) const;
    const TField *RowProblemField(int row) const;
    // Stored values that differ from the rows as calculated now (typed values with more decimals
    // than their item holds, formula items, the gross total), and rows that cannot be calculated.
    // Meant for a sheet opened without ShowStored.
    QVector<TgzDifference> Differences() const;

    // Adds an employee to a month under this sheet's account set (month row and salary row
    // together) and appends the row in memory. Refused with a message: already in the month,
    // the month gone, the month locked.
    bool AddEmployee(int year, int month, const RgzAccount &account, int empId);
    // Removes a salary row and its month row, both or neither; refused in a locked month.
    static bool RemoveRow(const QString &tableName, int id);
    using TDataSet::RemoveRow;

    // The rows that could not be calculated when the sheet was read (as FailedRows), and the
    // failures met while typing since.
    QStringList FormulaErrors() const { return m_errors; }
    const TgzRowCalc &Calc() const { return *m_calc; }

    TField *IdFld, *YearXFld, *MonthXFld, *MonthempIdFld, *EmpIdFld, *EmpNameFld, *EmpCodeFld, *EmpDeptIdFld,
        *EmpDutyFld, *EmployTypeFld, *JoindateFld, *AgeOfWorkFld, *GangchiFld, *GangchiBZFld, *JinengFld,
        *JinengBZFld, *BankIdFld, *YiBaoIdFld, *YangBaoIdFld, *MonthPaymentFld;

    // One item as the sheet shows it.
    struct TItemColumn {
        RgzAccountfield item;
        int slot = 0;               // position in the item list
        TField *stored = nullptr;   // f7: the stored column
        TField *shown = nullptr;    // f7c for formula items, else f7
    };
    const std::vector<TItemColumn> &ItemColumns() const { return m_cols; }

private:
    void calcRow();
    // Reads the rows (open runs the query), then takes them as read: values with more decimals
    // than their item holds entered rounded, failing rows said.
    void readRows(const std::function<void()> &open);
    void report(const QString &key, const QString &text);
    static QString checkedTable(const QString &name);
    TgzRowFacts factsOf(int row) const;
    // A row's values in the order SaveSheet compares them: the item columns, the gross total,
    // the net pay; typed values as entered, formula values as calculated.
    using TRowValues = std::vector<QVariant>;
    void rowValues(int row, TRowValues &out) const;
    // The same as stored: the values read from the database (or last saved).
    QHash<int, TRowValues> m_read;
    void rememberRead();

    std::unique_ptr<TgzRowCalc> m_calc;
    TDeptIdField *m_dept = nullptr;
    std::vector<TItemColumn> m_cols;
    std::vector<QVariant> m_values;   // calcRow's scratch, one per item
    QStringList m_errors;
    QSet<QString> m_reported;
    QVector<int> m_unrounded;         // rows read with more decimals than their items hold (Ids)
    QStringList m_conflicts;
    bool m_opening = false;
    TField *m_monthTotal = nullptr;   // gz_monthemp.MonthTotal as read (hidden)
    int m_totalCol = -1;              // the gross-total item's position in m_cols
    TField *m_problem = nullptr;      // why the row cannot be calculated (hidden, calculated)
    TField *m_problemItem = nullptr;  // the failing item's position in m_cols
    int m_lastSavedRows = 0;
};
