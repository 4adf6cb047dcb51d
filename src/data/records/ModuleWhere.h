#pragma once
// TModuleWhere: the filter record of a module list, each criterion declared once with the
// fragment it yields. Criteria() gives the WHERE text in declaration order.
//
//   class TContractWhere : public TModuleWhere {
//   public:
//       TContractWhere() {
//           IdFld = Key("Id", "c.ContractId");                 // when > 0
//           EmpNameFld = Contains("EmpName", 50, "e.Name");    // like '%text%'
//           ContractTypeFld = Equals("ContractType", 50, "c.ContractType");
//           Signdate1Fld = DateFrom("Signdate1", "c.Signdate");
//           InvalidHintFld = Expiry("InvalidHint", "c.Invalidate", [] { return KeyValues.GetInt(122); });
//           CreateDataSet();
//       }
//   };
#include "data/records/CustomWhere.h"

#include <functional>
#include <vector>

// The words of the expiry drop-downs.
namespace ExpiryWords {
inline const QString Expired = QStringLiteral("失效");
inline const QString Valid = QStringLiteral("有效");
inline const QString Due = QStringLiteral("提醒");
inline const QString NoEnd = QStringLiteral("无固定期限");
inline const QString Permanent = QStringLiteral("永久有效");
inline const QString Any = QStringLiteral("不限");
} // namespace ExpiryWords

class TModuleWhere : public TCustomWhere {
    Q_OBJECT
public:
    using TFragment = std::function<void(TCriteria &, const TField *)>;

    explicit TModuleWhere(QObject *parent = nullptr);

    // The criteria text, in declaration order (pending control values are flushed first).
    QString Criteria();

    // Sets a field's value in the filter row (the row is in insert or edit state).
    void SetCriterion(TField *f, const QVariant &value);

    // The criterion that selects one employee's records (the profile's frames, the lists
    // opened for an employee): the field "EmpId" unless the module names it otherwise.
    virtual TField *EmployeeCriterion() { return FieldByName(QStringLiteral("EmpId")); }

protected:
    // " and column=n" when greater than 0.
    TField *Key(const QString &name, const QString &column);
    // " and column=n" whenever set (0 included: such a key matches nothing).
    TField *KeySet(const QString &name, const QString &column);
    TField *Contains(const QString &name, int size, const QString &column);
    TField *Equals(const QString &name, int size, const QString &column);
    TField *DateFrom(const QString &name, const QString &column);
    TField *DateTo(const QString &name, const QString &column);
    // " and column>=n" / " and column<=n" when set: integer fields give whole numbers, floating
    // ones the value as it is.
    TField *NumberFrom(TFieldType type, const QString &name, const QString &column);
    TField *NumberTo(TFieldType type, const QString &name, const QString &column);
    // A field kept in the filter row that yields no criterion.
    TField *Unused(TFieldType type, const QString &name, int size = 0);
    // The expiry state of a nullable end date: "失效" ended before now (so an end today is
    // expired), "有效" ends after now or never, "无固定期限"/"永久有效" never ends, "提醒" ends
    // after now and at most reminderDays() days ahead, "不限" or empty no condition.
    TField *Expiry(const QString &name, const QString &column, std::function<int()> reminderDays);
    // A module's own criterion.
    TField *Custom(TFieldType type, const QString &name, int size, TFragment fragment);

private:
    struct TCriterion {
        TField *field;
        TFragment fragment;
    };
    std::vector<TCriterion> m_criteria;
};

// The fragment of an expiry state on its own (also for callers without a filter record).
QString ExpiryCondition(const QString &state, const QString &column, int reminderDays);
