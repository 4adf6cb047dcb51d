#pragma once
// Labour contracts of employees: the record, the filter record of the contract lists and the
// table set over `contracts` joined with the employee.
#include "data/records/ModuleSet.h"

struct RContract {
    int ContractId = 0;      // 0: not stored yet
    int EmpId = 0;
    QString EmpCode;
    QString EmpName;
    QString ContractNo;
    QString ContractName;
    QString ContractType;
    QVariant Signdate;
    QVariant Validate;
    QVariant Invalidate;     // null: without fixed term
    QString Contractmarks;
};

class TContractWhere : public TModuleWhere {
    Q_OBJECT
public:
    explicit TContractWhere(QObject *parent = nullptr);
    TField *IdFld, *EmpIdFld, *EmpCodeFld, *EmpNameFld, *ContractNoFld, *ContractNameFld, *ContractTypeFld,
        *Signdate1Fld, *Signdate2Fld, *Validate1Fld, *Validate2Fld, *Invalidate1Fld, *Invalidate2Fld,
        *ContractmarksFld, *ValidaysFld, *InvalidHintFld;
};

class TContractSet : public TModuleSet<RContract> {
public:
    explicit TContractSet(QObject *parent = nullptr);
    static TModuleDef<RContract> Def();

    // Report groups of the list and of one contract, the grid's layout number.
    static constexpr int ListGroup = 20, RecordGroup = 21, LayoutKey = 15;
    static constexpr int SaveRight = 27, DeleteRight = 28, ReminderDaysKey = 122;

    // One record by key: direction 0 this key, 1 the next, anything else the previous.
    static bool Fetch(int key, int direction, RContract &r);
    static QString ContractNames();
    static QString ContractTypes();

    // Whole days from Validate to Invalidate plus one; null without an end date.
    static QVariant Validays(const QVariant &validate, const QVariant &invalidate);
};
