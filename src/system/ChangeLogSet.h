#pragma once
// The change history as a list: the filter record of the window "修改记录" (employee, operator,
// table, field, date range, action) and the read-only set of history rows it selects, newest
// first, with the employee's name and code. The history is never written through this set.
#include "data/records/ModuleWhere.h"
#include "data/records/QuerySet.h"

class TChangeLogWhere : public TModuleWhere {
    Q_OBJECT
public:
    explicit TChangeLogWhere(QObject *parent = nullptr);
    TField *EmpIdFld, *EmpNameFld, *LoginIdFld, *TableNameFld, *FieldFld, *At1Fld, *At2Fld, *ActionFld;
};

class TChangeLogSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TChangeLogSet(QObject *parent = nullptr);
    // The grid's layout number.
    static constexpr int LayoutKey = 60;
    // Rows one search shows at most (the newest).
    static constexpr int MaxRows = 5000;
    // The rows the filter selects; rows about employees outside the operator's departments stay
    // out.
    void Search(TChangeLogWhere &where);
    // The caption of a stored table name ("contracts" -> "合同") and of a column; unknown names
    // as they are.
    static QString TableCaption(const QString &table);
    static QString FieldCaption(const QString &field);
    // The table names, fields and operators that occur in the history, for the filter's
    // drop-downs.
    static QStringList Tables();
    static QStringList Fields();
    static QStringList Operators();

    TField *IdFld, *AtFld, *LoginIdFld, *ActionFld, *TableNameFld, *RecordIdFld, *EmpIdFld, *EmpCodeFld, *EmpNameFld,
        *FieldFld, *OldValueFld, *NewValueFld, *OldTextFld, *NewTextFld;
    // How the values of a history row are covered for operators without the rights.
    static TFieldMask ValueMask(const QString &table, const QString &field);
};
