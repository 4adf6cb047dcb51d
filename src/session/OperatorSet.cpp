/*
 * Holds an in-memory copy of the operator rows other than "sa" and writes changes back through
 * parameterised statements. Open fills the list; AddOperator, UpdateOperator and DeleteOperator
 * first change the database inside WatchedWrite, then mirror the change in the list, so an error
 * raised by the write leaves the list as it was. Passwords are hashed before the statement is
 * built, and the update and delete statements exclude "sa" themselves, so that row cannot be
 * touched even when asked for by name. The static helpers query the table directly and do not use
 * the loaded list.
 */
#include "OperatorSet.h"

#include "PasswordHash.h"
#include "data/ChangeLog.h"
#include "data/engine/Database.h"
#include "data/hxLib.h"

#include <QSqlRecord>

// Loads straight away, so Rows() can be used right after construction.
TOperatorSet::TOperatorSet() { Open(); }

QStringList TOperatorSet::FieldLabels()
{
    return {QStringLiteral("登陆名"), QStringLiteral("密码"), QStringLiteral("姓名"),
            QStringLiteral("联系方式"), QStringLiteral("备注"), QStringLiteral("权限")};
}

void TOperatorSet::Open()
{
    // Cleared first, so a reload replaces the rows rather than appending to them.
    m_rows.clear();
    QSqlQuery q = Session.Select(QStringLiteral(
        "select LoginId,[Password],Name,Contact,[Note],Rights from operator where LoginId<>'sa' order by LoginId"));
    // Columns are read by position, in the order of the select list and of the ROperatorRow
    // fields.
    while (q.next())
        m_rows << ROperatorRow{VarToStr(q.value(0)), VarToStr(q.value(1)), VarToStr(q.value(2)),
                               VarToStr(q.value(3)), VarToStr(q.value(4)), VarToStr(q.value(5))};
}

QStringList TOperatorSet::LoginIds()
{
    QStringList ids;
    // Reads the table each time; rows added since the set was opened are included.
    QSqlQuery q = Session.Select(QStringLiteral("select LoginId from operator where LoginId<>'sa' order by LoginId"));
    while (q.next())
        ids << VarToStr(q.value(0));
    return ids;
}

bool TOperatorSet::LoginExists(const QString &loginId)
{
    QSqlQuery q = Session.Select(QStringLiteral("select count(*) from operator where LoginId=:LoginId"),
                                 {MakeParam(QStringLiteral("LoginId"), loginId)});
    // Unlike the lists, the count includes "sa", so that name is reported as taken.
    return q.next() && VarToInt(q.value(0)) > 0;
}

QString TOperatorSet::DuplicateLoginText(const QString &loginId)
{
    return QStringLiteral("登陆名 \"%1\" 已经有人使用, 请换一个登陆名.").arg(loginId);
}

int TOperatorSet::Locate(const QString &loginId) const
{
    // Linear search; the first row with that exact name wins.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].LoginId == loginId)
            return i;
    return -1;
}

void TOperatorSet::AddOperator(const QString &loginId, const QString &password, const QString &rights,
                               const QString &note, const QString &contact, const QString &name)
{
    // The plain password never reaches the database; only the hash is inserted and kept.
    const QString hash = TPasswordHash::Hash(password);
    WatchedWrite(QStringLiteral("operator"), QStringLiteral("LoginId"), loginId, [&] {
        ExecuteOneRow(QStringLiteral("insert into operator(LoginId,[Password],Name,Contact,[Note],Rights)"
                                     "values(:LoginId,:Password,:Name,:Contact,:Note,:Rights)"),
                      {MakeParam(QStringLiteral("LoginId"), loginId), MakeParam(QStringLiteral("Password"), hash),
                       MakeParam(QStringLiteral("Name"), name), MakeParam(QStringLiteral("Contact"), contact),
                       MakeParam(QStringLiteral("Note"), note), MakeParam(QStringLiteral("Rights"), rights)},
                      QStringLiteral("操作员 %1 没有保存成功.").arg(loginId));
    });
    // Appended at the end, not at its sorted place, so Rows() loses login order until the next
    // Open().
    m_rows << ROperatorRow{loginId, hash, name, contact, note, rights};
}

void TOperatorSet::UpdateOperator(const QString &loginId, const std::optional<QString> &password,
                                  const QString &rights, const QString &note, const QString &contact,
                                  const QString &name)
{
    // LoginId and the other columns are always bound; the password is added below only when one is
    // given.
    TDBParameters params{MakeParam(QStringLiteral("Name"), name), MakeParam(QStringLiteral("Contact"), contact),
                         MakeParam(QStringLiteral("Note"), note), MakeParam(QStringLiteral("Rights"), rights),
                         MakeParam(QStringLiteral("LoginId"), loginId)};
    QString hash;
    QString sql;
    if (password) {
        // Computed once, so the row and the list receive the same hash.
        hash = TPasswordHash::Hash(*password);
        params << MakeParam(QStringLiteral("Password"), hash);
        // The "sa" guard makes the statement change no row for that login, and ExecuteOneRow then
        // raises.
        sql = QStringLiteral("update operator set [Password]=:Password,Name=:Name,Contact=:Contact,[Note]=:Note,"
                             "Rights=:Rights where LoginId=:LoginId and LoginId<>'sa'");
    } else {
        sql = QStringLiteral("update operator set Name=:Name,Contact=:Contact,[Note]=:Note,Rights=:Rights "
                             "where LoginId=:LoginId and LoginId<>'sa'");
    }
    WatchedWrite(QStringLiteral("operator"), QStringLiteral("LoginId"), loginId, [&] {
        ExecuteOneRow(sql, params, QStringLiteral("操作员 %1 不存在或已被删除,修改没有保存.").arg(loginId));
    });
    // A row changed in the database but missing from the loaded list is left out of memory; the
    // next Open() picks it up.
    const int at = Locate(loginId);
    if (at < 0)
        return;
    ROperatorRow &row = m_rows[at];
    // Without a new password the list keeps the hash it already had.
    if (password)
        row.Password = hash;
    row.Name = name;
    row.Contact = contact;
    row.Note = note;
    row.Rights = rights;
}

void TOperatorSet::DeleteOperator(const QString &loginId)
{
    WatchedWrite(QStringLiteral("operator"), QStringLiteral("LoginId"), loginId, [&] {
        // Deleting "sa" changes no row and raises like a missing operator.
        ExecuteOneRow(QStringLiteral("delete from operator where LoginId=:LoginId and LoginId<>'sa'"),
                      {MakeParam(QStringLiteral("LoginId"), loginId)},
                      QStringLiteral("操作员 %1 不存在或已被删除,删除失败.").arg(loginId));
    });
    // Removed from the list only after the database deleted exactly one row.
    const int at = Locate(loginId);
    if (at >= 0)
        m_rows.removeAt(at);
}
