#pragma once
// Sensitive values covered for operators without the right to see them: ID numbers and the
// salary, medical and pension insurance account numbers ("4403**********1234", the first and
// last four kept) and phone numbers ("138****5678") without right 10010, the values of salary
// items ("***") without right 10011. Only the text shown is covered (grids, the profile,
// exports, prints, the history); values are stored, searched and calculated whole.
#include <QString>
#include <QVariant>

enum class TFieldMask { None, Number, Phone, Money };

namespace FieldMask {
constexpr int NumberRight = 10010;   // "查看完整身份证号和帐号"
constexpr int MoneyRight = 10011;    // "查看工资数据"
// The mask of an employee column by its name (IdCode, BankId, YiBaoId, YangBaoId, Tel).
TFieldMask OfColumn(const QString &column);
// Does the current operator see values of this mask covered?
bool Applies(TFieldMask mask);
// The text covered by the mask (an empty text stays empty).
QString Cover(TFieldMask mask, const QString &text);
// The text as the current operator may see it.
QString Shown(TFieldMask mask, const QString &text);
} // namespace FieldMask
