/*
 * Keeps the session's operator and the numbered rights it checks, and logs operators in against
 * the operator table. Authenticate loads a candidate row into a separate object, verifies the
 * password, logs the attempt and, on success, upgrades a plain-text password to a hash before
 * copying the candidate over the target. Rights are kept as a text of comma-wrapped numbers;
 * RightsText and RightNumbers convert between that text and number lists using the order of
 * RightsList. The free HasRight and CheckRight always consult CurrentOperator, so they reflect
 * whoever logged in last.
 */
#include "Operator.h"

#include "PasswordHash.h"
#include "data/ActionGuard.h"
#include "data/ChangeLog.h"
#include "data/engine/Database.h"
#include "data/hxLib.h"

#include <QHash>

// Allocated once and never deleted, so the reference stays valid for the whole process, even while
// other static objects are being destroyed.
TOperator &CurrentOperator = *new TOperator;

namespace {
// The login that HasRight treats as holding every right, whatever its rights text says.
const QString SuperUser = QStringLiteral("sa");
}

const QList<TRightItem> &RightsList()
{
    // A function-local static, built on first call and shared afterwards; its order is display
    // order, not numeric order.
    static const QList<TRightItem> list = {
        {9, QStringLiteral("职员记录增加,修改权限")},
        {10, QStringLiteral("职员删除权限")},
        {11, QStringLiteral("部门设置")},
        {13, QStringLiteral("调职增加,修改权限")},
        {14, QStringLiteral("调职删除")},
        {22, QStringLiteral("离职增加,修改权限")},
        {23, QStringLiteral("离职记录删除")},
        {39, QStringLiteral("入职信息删除")},
        {43, QStringLiteral("证照增加,修改权限")},
        {42, QStringLiteral("证照删除")},
        {16, QStringLiteral("奖惩增加, 修改权限")},
        {17, QStringLiteral("奖惩删除")},
        {25, QStringLiteral("休假增加,修改权限")},
        {26, QStringLiteral("休假删除")},
        {27, QStringLiteral("合同增加,修改权限")},
        {28, QStringLiteral("合同删除")},
        {33, QStringLiteral("培训机构增加,修改权限")},
        {29, QStringLiteral("培训机构删除")},
        {34, QStringLiteral("培训课程增加,修改权限")},
        {30, QStringLiteral("培训课程删除")},
        {32, QStringLiteral("培训记录增加,修改权限")},
        {31, QStringLiteral("培训记录删除")},
        {36, QStringLiteral("招聘项目增加,修改权限")},
        {35, QStringLiteral("招聘项目删除")},
        {37, QStringLiteral("应聘增加,修改权限")},
        {38, QStringLiteral("应聘删除")},
        {50, QStringLiteral("试用信息增加修改")},
        {49, QStringLiteral("试用信息删除")},
        {41, QStringLiteral("考核增加,修改权限")},
        {40, QStringLiteral("考核删除")},
        {44, QStringLiteral("工资账套设置")},
        {45, QStringLiteral("职员工资账套设置")},
        {52, QStringLiteral("工资表权限设置")},
        {51, QStringLiteral("工资表查看")},
        {54, QStringLiteral("工资分析表查看")},
        {46, QStringLiteral("工资表新建,编辑权限")},
        {47, QStringLiteral("工资表删除")},
        {48, QStringLiteral("工资表锁定")},
        {0, QStringLiteral("清除数据")},
        {6, QStringLiteral("选项设置")},
        {53, QStringLiteral("操作员高级权限设置")},
        {10000, QStringLiteral("公司信息设置")},
        {100001, QStringLiteral("操作员及权限管理")},
        {10002, QStringLiteral("打印")},
        {10003, QStringLiteral("打印设计")},
        {10004, QStringLiteral("数据导出")},
        {10008, QStringLiteral("列选择")},
        {10006, QStringLiteral("列样式保存")},
        {10005, QStringLiteral("备份设置")},
        {10007, QStringLiteral("工具菜单设置")},
        {10009, QStringLiteral("查看修改记录")},
        {10010, QStringLiteral("查看完整身份证号和帐号")},
        {10011, QStringLiteral("查看工资数据")},
    };
    return list;
}

QString RightCaption(int no)
{
    // Linear search returning the first match; an unknown number yields an empty string.
    for (const auto &r : RightsList())
        if (r.No == no)
            return r.Caption;
    return QString();
}

// Wrapping in commas is what keeps matches whole: 9 becomes ",9,", which is not a substring of
// ",99,".
static QString rightToken(int no) { return QLatin1Char(',') + QString::number(no) + QLatin1Char(','); }

// The text must carry the commas on both sides, so a bare "9" or "9," grants nothing.
bool RightsTextHas(const QString &rightsText, int no) { return rightsText.contains(rightToken(no)); }

QString RightsText(const QList<int> &numbers)
{
    QString text;
    // Iterating the list rather than the input drops unknown numbers and duplicates and fixes the
    // order: {10, 9} gives ",9,,10,".
    for (const auto &r : RightsList())
        if (numbers.contains(r.No))
            text += rightToken(r.No);
    return text;
}

QList<int> RightNumbers(const QString &rightsText)
{
    QList<int> out;
    for (const auto &r : RightsList())
        if (RightsTextHas(rightsText, r.No))
            out << r.No;
    return out;
}

QString NoRightMessage(int no)
{
    return QStringLiteral("对不起,您没有该功能的操作权限,请与管理员联系(%1).").arg(no);
}

void TOperator::Clear() { *this = TOperator(); }

void TOperator::LoadOperator(const QString &loginId)
{
    // Parameterised lookup; the login name never enters the SQL text.
    QSqlQuery q = Session.Select(
        QStringLiteral("select LoginId,[Password],Name,Contact,[Note],Rights from operator where LoginId=:LoginId"),
        {MakeParam(QStringLiteral("LoginId"), loginId)});
    if (!q.next())
        return;
    // Read into a temporary so that a second matching row can still leave this object untouched.
    TOperator row;
    row.LoginId = VarToStr(q.value(0));
    row.Password = VarToStr(q.value(1));
    row.Name = VarToStr(q.value(2));
    row.Contact = VarToStr(q.value(3));
    row.Note = VarToStr(q.value(4));
    row.Rights = VarToStr(q.value(5));
    if (q.next())   // not exactly one row
        return;
    *this = row;
}

bool TOperator::CheckPassword(const QString &password) const
{
    // An object that never loaded a row fails even when the stored password would match the typed
    // one.
    return !LoginId.isEmpty() && TPasswordHash::Verify(password, Password);
}

bool TOperator::HasRight(int no) const { return LoginId == SuperUser || RightsTextHas(Rights, no); }

bool TOperator::CheckRight(int no, bool abort) const
{
    if (HasRight(no))
        return true;
    // The message is shown before Abort() so the operator sees the refused right number.
    InfoMessage(NoRightMessage(no));
    if (abort)
        Abort();
    return false;
}

void TOperator::SetPassword(const QString &newPassword)
{
    // Hashed before the write, so the member and the row receive the same text.
    const QString hash = TPasswordHash::Hash(newPassword);
    const QString sql = QStringLiteral("update operator set [Password]=:Password where LoginId=:LoginId");
    WatchedWrite(QStringLiteral("operator"), QStringLiteral("LoginId"), LoginId, [&] {
        ExecuteOneRow(sql, {MakeParam(QStringLiteral("Password"), hash), MakeParam(QStringLiteral("LoginId"), LoginId)},
                      QStringLiteral("密码更改失败: 数据库中找不到操作员 %1.").arg(LoginId));
    });
    // Only reached when WatchedWrite returned; a raised error leaves the old value in the object.
    Password = hash;
}

void TOperator::UpgradePasswordHash(const QString &password)
{
    // Nothing to do for an empty object or when the stored text already parses as a hash.
    if (LoginId.isEmpty() || TPasswordHash::IsHash(Password))
        return;
    const QString hash = TPasswordHash::Hash(password);
    // Older rows may hold NULL for an empty password.
    const QString sql = Password.isEmpty()
        ? QStringLiteral("update operator set [Password]=:Password where LoginId=:LoginId "
                         "and ([Password] is null or [Password]='')")
        : QStringLiteral("update operator set [Password]=:Password where LoginId=:LoginId and [Password]=:Old");
    // The Old parameter is added only for the non-empty case, matching the statement chosen above.
    TDBParameters params{MakeParam(QStringLiteral("Password"), hash), MakeParam(QStringLiteral("LoginId"), LoginId)};
    if (!Password.isEmpty())
        params << MakeParam(QStringLiteral("Old"), Password);
    try {
        // The where clause still requires the old text, so a row changed since it was loaded is
        // not overwritten; only when exactly one row changed does the object take the hash.
        if (Session.Execute(sql, params) == 1)
            Password = hash;
    } catch (const EDatabaseError &) {
        // A read-only database still lets the operator in; the next login tries again.
    }
}

bool TOperator::Authenticate(const QString &loginId, const QString &password)
{
    TOperator candidate;
    // A separate object, so a failed login leaves this one, often CurrentOperator, unchanged; an
    // unknown name leaves the candidate empty and CheckPassword fails.
    candidate.LoadOperator(loginId);
    const bool ok = candidate.CheckPassword(password);
    // Every attempt is kept with the name tried. A database that cannot take the row (read
    // only) still lets the operator in.
    try {
        // The typed login name is logged even when no such operator exists.
        TChangeLog::Event(ok ? ChangeAction::Login : ChangeAction::LoginFailed, QStringLiteral("operator"), loginId,
                          QVariant(), loginId);
    } catch (const EDatabaseError &) {
    }
    if (!ok)
        return false;
    // Upgraded before the copy, so this object ends up holding the hash rather than the plain
    // text.
    candidate.UpgradePasswordHash(password);
    *this = candidate;
    return true;
}

// Free shortcuts that always use CurrentOperator.
bool HasRight(int no) { return CurrentOperator.HasRight(no); }

bool CheckRight(int no, bool abort) { return CurrentOperator.CheckRight(no, abort); }
