#pragma once
// Salary account sets and their items. Each set owns a salary table "gz_accoutable<Id>" with
// one column "f<item Id>" per item; both are created while the program runs, in the same
// transaction as the row that describes them.
#include "data/records/ModuleSet.h"
#include "payroll/GzFormula.h"

#include <QDateTime>
#include <QString>
#include <QVector>

struct RgzAccount {
    int Id = 0;
    QString AcountName;
    QString AcountNotes;
    QString Acountable;      // "gz_accoutable<Id>", given by the first save
    bool Active = true;
    QString Architect;
    QDateTime Architime;
};

// Item types: numeric, text; integer is read from older databases and treated as numeric.
enum { gzNumeric = 0, gzText = 1, gzInteger = 2 };

struct RgzAccountfield {
    int Id = 0;
    int AcountId = 0;
    QString TableName;       // the owning set's salary table
    QString FieldName;       // "f<Id>", derived
    int FieldType = gzNumeric;
    QString FieldLabel;
    int FieldIndex = 0;      // calculation and display order within the set
    QString FieldFormula;    // empty: typed in
    QString FieldNote;
    bool IsTotal = false;    // the set's gross total (应发合计); at most one per set
    int Xiaoshu = 2;         // decimal places, 0 to 12
    QVariant DefaultValue;   // typed numeric items: what a new salary row starts with; null: nothing
    bool NoPayslip = false;  // left out of payslips (不在工资条显示)

    bool HasFormula() const { return !FieldFormula.trimmed().isEmpty(); }
    bool IsTextItem() const { return FieldType == gzText; }
};
using RgzAccountfields = QVector<RgzAccountfield>;

class TgzAccountSet : public TModuleSet<RgzAccount> {
    Q_OBJECT
public:
    TgzAccountSet();
    static TTableDef Table();

    // Every set, active or not, in key order.
    void Open();
    void GetAccount(RgzAccount &r) const { ReadRecord(r); }
    void SetAccount(const RgzAccount &r) { WriteRecord(r); }
    void ReadRecord(RgzAccount &r) const override;
    void WriteRecord(const RgzAccount &r) override;

    // Stores a new set (Id <= 0: key, table name and salary table come with it) or changes one;
    // r comes back as stored. False (nothing written) when the statement did not touch one row.
    bool SaveAccount(RgzAccount &r) { return Save(r); }
    // Unassigns the set's employees and removes its salary table, items and row, all or nothing.
    bool DeleteAccount(const RgzAccount &r);
    // Does the set's salary table hold no rows?
    static bool AccountTableEmpty(const RgzAccount &r);
    // Every set as records (key order).
    static QVector<RgzAccount> AllAccounts();

    bool Store() override;

    TField *IdFld, *AcountNameFld, *AcountNotesFld, *AcountableFld, *ActiveFld, *ArchitectFld, *ArchitimeFld;
};

class TgzAccountfieldsSet : public TModuleSet<RgzAccountfield> {
    Q_OBJECT
public:
    TgzAccountfieldsSet();
    static TTableDef Table();

    // The items of a set in calculation order.
    void OpenItems(int acountId);
    void GetItem(RgzAccountfield &r) const { ReadRecord(r); }
    void SetItem(const RgzAccountfield &r) { WriteRecord(r); }
    void ReadRecord(RgzAccountfield &r) const override;
    void WriteRecord(const RgzAccountfield &r) override;
    // All rows as records, in the open order.
    RgzAccountfields Items() const;

    // Stores a new item (its column is added to the set's table in the same transaction) or
    // changes one. Refused with a message (false, nothing written): an empty or repeated label,
    // a formula that does not compile against the items before it, or a change that breaks
    // another item's formula (a rename of a label that formulas still use).
    bool SaveItem(RgzAccountfield &r);
    // Swap the item with its neighbour in calculation order, in one transaction. False at
    // either end of the list, and refused with a message when the new order would leave a
    // formula naming an item that is calculated after it.
    static bool MoveItemUp(const RgzAccountfield &r);
    static bool MoveItemDown(const RgzAccountfield &r);

    // Items of a set straight from the database (calculation order).
    static RgzAccountfields ReadItems(int acountId);

    bool Store() override;

    TField *IdFld, *AcountIdFld, *TableNameFld, *FieldTypeFld, *FieldLabelFld, *FieldIndexFld, *FieldFormulaFld,
        *FieldNoteFld, *IsTotalFld, *XiaoshuFld, *DefaultValueFld, *NoPayslipFld;

private:
    static bool moveItem(const RgzAccountfield &r, bool up);
};

// The typed items of a set that new salary rows start with a value of: ", f12" and ", :D12" to
// append to an insert's column and value lists, and the values as parameters.
struct TgzRowDefaults {
    QString Columns, Values;
    TDBParameters Params;
};
TgzRowDefaults GzRowDefaults(int acountId);

// ---- formulas against an item list ------------------------------------------------------------
// Slots of a row: item i of the ordered list is slot i; the row words follow, then for each
// item i the sum of its earlier months of the year (slot items + gzRowWordCount + i).
enum TgzRowWord { gzAgeOfWork, gzYearX, gzMonthX, gzDuty, gzEmployType, gzMonthsThisYear, gzDeduction, gzRowWordCount };
// "[AgeOfWork]", "[YearX]", "[MonthX]", "[Duty]", "[EmployType]", "本年月数", "专项附加扣除".
QString RowWordName(int word);
// Fills the row words of a salary row of that month (words[w] for each TgzRowWord w) and returns
// the work age: the join year counts as the first year; 0 without a join date.
int GzSetRowWords(TgzValue *words, int year, int month, const QDate &joined, const QString &duty,
                  const QString &employType);
// What item k's formula may use: the items before it, and the row words; its own and later
// labels are known but refused (上月累计 may still name them).
QVector<TgzSymbol> FormulaSymbols(const RgzAccountfields &items, int k);
// Compiles item k's formula; empty when it has none or it is sound, else the message
// "项目 %s 的公式有误: ...\r\n公式: ..."; *cause receives the part after the colon.
QString FormulaProblem(const RgzAccountfields &items, int k, TgzFormula *compiled = nullptr, QString *cause = nullptr);
// The value an item keeps from its formula's result, as the sheet stores it: a number rounded
// to the item's decimals (one shown as "0" with no decimals stays empty), a text other than "0".
// False with *why when a numeric item's result is no finite number.
bool GzItemValue(const RgzAccountfield &item, const TgzValue &result, QVariant *value, QString *why);
// The first problem of an ordered item list that `before` did not have already (both lists
// hold the same items by Id): a new or changed formula, a label repeated, a move that puts a
// formula before an item it names. Empty when there is none.
QString NewFormulaProblem(const RgzAccountfields &before, const RgzAccountfields &after, int changedId);
