#pragma once
// The database session: the one connection of the process, parameterised statements,
// transactions and the engine dialect. Nothing outside this unit and SqlDialect knows which
// engine is connected.
#include "data/engine/SqlDialect.h"

#include <QIODevice>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

// Raised by failing statements. The message is the database's message, "\r\n", the SQL text.
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString &message, const QString &dbMessage = QString(),
                            const QString &sql = QString(), bool uniqueViolation = false, bool busy = false);
    QString message() const { return m_message; }
    QString dbMessage() const { return m_dbMessage; }
    QString sql() const { return m_sql; }
    bool isUniqueViolation() const { return m_unique; }
    // The database was locked by another connection for longer than the busy time-out.
    bool isBusy() const { return m_busy; }
private:
    QString m_message, m_dbMessage, m_sql;
    bool m_unique;
    bool m_busy;
};

// Raised by ExecuteOneRow: the statement touched another number of rows than one (the row was
// deleted or changed meanwhile by another workstation, or its key matched several rows). Its
// changes are rolled back; message() is the caller's text.
class ENotOneRow : public EDatabaseError {
public:
    ENotOneRow(const QString &message, int rows) : EDatabaseError(message, message), m_rows(rows) {}
    int rows() const { return m_rows; }
private:
    int m_rows;
};

struct TDBParameter {
    QString Name;      // as written after the colon
    QVariant Value;    // a null variant stores NULL
};

struct TxDBParameter {
    QString Name;
    QIODevice *Stream = nullptr;   // borrowed; its whole content is stored
    QByteArray Bytes;              // used when Stream is null
};
using TDBParameters = QVector<TDBParameter>;
using TxDBParameters = QVector<TxDBParameter>;

TDBParameter MakeParam(const QString &name, const QVariant &value);
TxDBParameter MakeBlobParam(const QString &name, const QByteArray &bytes);

// Where the server of a PostgreSQL connection lives (host and port) for a "Data Source" name.
// The connection settings install a resolver that reads the local alias store.
struct TServerAddress { QString host; int port = 5432; };
using TAliasResolver = std::function<TServerAddress(const QString &dataSource)>;

class TDatabase;

// A statement bound to the session's connection, as CreateCommand hands it out: the text, its
// own time-out, run with named parameters. The caller owns it.
class TDBCommand {
public:
    TDBCommand(TDatabase &db, const QString &sql) : CommandText(sql), m_db(db) {}
    QString CommandText;        // as written; translated for the engine when it runs
    int CommandTimeout = 300;   // seconds
    // Runs the statement (reopening a closed connection); failures raise EDatabaseError with
    // the database's message, "\r\n" and the SQL text. Returns the rows affected.
    int Execute(const TDBParameters &params = {}, const TxDBParameters &blobs = {});
private:
    TDatabase &m_db;
};

class TDatabase {
public:
    TDatabase();
    ~TDatabase();
    TDatabase(const TDatabase &) = delete;
    TDatabase &operator=(const TDatabase &) = delete;

    // Closes, assigns the string and opens. On failure shows "连接时失败,提示如下:\r\n%s" once
    // and returns false.
    bool Connect(const QString &connectionString);
    bool Connected() const;
    void SetConnected(bool open);          // opening failure raises EDatabaseError
    QString ConnectionString() const { return m_connStr; }
    // Closes the connection and assigns the string (opened by SetConnected(true) or the next
    // statement).
    void SetConnectionString(const QString &connectionString);

    // Statements that return no rows; result = rows affected. A closed connection is reopened
    // first; every parameter name must occur in the statement.
    int Execute(const QString &sql, const TDBParameters &params = {}, const TxDBParameters &blobs = {});
    // The same through a command object, where no row count is needed.
    void ExecuteCommand(const QString &sql, const TDBParameters &params = {}, const TxDBParameters &blobs = {});
    std::unique_ptr<TDBCommand> CreateCommand(const QString &sql);
    // A statement that must touch exactly one row (update or delete by key, insert): it runs in
    // a transaction (joining the running one); any other row count rolls back and raises
    // ENotOneRow with failMessage, which names what was not saved and why.
    void ExecuteOneRow(const QString &sql, const TDBParameters &params, const QString &failMessage,
                       const TxDBParameters &blobs = {});
    // Locks the table against other writers until the running transaction ends (key
    // allocation: max+1 must not be taken twice). Call it inside a transaction.
    void LockTable(const QString &table);
    // Updates the planner's statistics of tables that just received or lost many rows, so that
    // the next statements (in the same transaction too) are planned for their real size.
    void RefreshStatistics(const QStringList &tables);
    // The same for one table, of these columns only (cheaper where only they are joined on).
    void RefreshStatistics(const QString &table, const QStringList &columns);
    // Time-out of statements and queries in seconds (300; 0 = none).
    int CommandTimeout() const { return m_commandTimeout; }
    void SetCommandTimeout(int seconds);
    // Runs a query that returns rows; failures raise EDatabaseError. Record sets build on
    // this. Other statements may run while its rows are read. (Do not run queries of your own
    // with setForwardOnly(true) on Connection(): the server driver then loses their unread
    // rows as soon as another statement runs.)
    QSqlQuery Select(const QString &sql, const TDBParameters &params = {});
    // First column of the first row, or a null variant.
    QVariant SelectValue(const QString &sql, const TDBParameters &params = {});

    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_transLevel > 0; }

    QString Provider() const;
    QString DataSourceValue() const;
    bool IsSqlServer() const;

    // Dialect helpers of the connected engine (decided by the provider).
    const TSqlDialect &Dialect() const;
    QString DateLiteral(const QDateTime &d) const;
    QString DateLiteral(const QDate &d) const;
    QString NowExpr() const;
    QString AgeExpr(const QString &column) const;
    QString DatePartArg(const QString &part) const;
    QString DaysBetweenExpr(const QString &later, const QString &earlier) const;
    QString Translate(const QString &sql) const;

    QSqlDatabase &Connection() { return m_db; }
    QString SqliteFile() const { return m_sqliteFile; }
    // The database as a person names it: the file, or the server's database name.
    QString DatabaseName() const;

    static void SetAliasResolver(TAliasResolver resolver);
    // Value of a key in a connection string: first case-sensitive occurrence, to ";" or the end.
    static QString ConnStrValue(const QString &connStr, const QString &key);
    // A value as the statements bind it on this engine: dates as text in the one stored shape
    // (an empty date as NULL), booleans as the engine's boolean.
    QVariant Bindable(const QVariant &v) const;

private:
    friend class TDBCommand;
    void open();
    void close();
    // The statement, translated, checked and bound. With reuse, statements with parameters are
    // kept prepared for the next call of the same text (cacheKey receives the entry's key).
    std::shared_ptr<QSqlQuery> prepare(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs,
                                       QString *translated, bool reuse, QString *cacheKey);
    std::shared_ptr<QSqlQuery> preparedFor(const QString &key);
    void keepPrepared(const QString &key, const std::shared_ptr<QSqlQuery> &q);
    void forgetPrepared(const QString &key);
    int execute(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs, int timeout);
    // Runs a prepared (or plain) statement under the time-out; raises on failure.
    void run(QSqlQuery &q, const QString &text, const QString &sql, int timeout);
    [[noreturn]] void raise(const QSqlQuery &q, const QString &sql, int timedOutAfter);
    [[noreturn]] void raiseConnectionError(const QString &fallback);
    // After a failed statement: a server connection that has gone is closed, so that the next
    // statement reopens it.
    void dropIfLost();

    QString m_connName;
    QString m_connStr;
    QString m_sqliteFile;
    QSqlDatabase m_db;
    int m_transLevel = 0;
    bool m_rollbackOnly = false;
    int m_commandTimeout = 300;
    QList<QPair<QString, std::shared_ptr<QSqlQuery>>> m_prepared;   // most recently used first
};

// The process-wide session.
extern TDatabase &Session;   // lives until the process ends (never destroyed: Qt's SQL statics go first)

// Runs fn inside one transaction on db: commits when it returns, rolls back and rethrows when
// it throws. Nested uses join the outer transaction.
template <typename Fn>
auto InTransactionOn(TDatabase &db, Fn &&fn) -> decltype(fn())
{
    db.BeginTrans();
    try {
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            db.CommitTrans();
        } else {
            auto result = fn();
            db.CommitTrans();
            return result;
        }
    } catch (...) {
        db.RollbackTrans();
        throw;
    }
}

template <typename Fn>
auto InTransaction(Fn &&fn) -> decltype(fn())
{
    return InTransactionOn(Session, std::forward<Fn>(fn));
}

// Session.ExecuteOneRow: e.g.
//   ExecuteOneRow("update contract set ... where Id=:Id", params, "合同已被其他用户删除,没有保存.");
inline void ExecuteOneRow(const QString &sql, const TDBParameters &params, const QString &failMessage,
                          const TxDBParameters &blobs = {})
{
    Session.ExecuteOneRow(sql, params, failMessage, blobs);
}

// For saves that report failure by their result: runs fn in one transaction and returns
// false when one of its ExecuteOneRow statements missed its row (everything is rolled back).
// Inside a caller's transaction the ENotOneRow goes on, so that the caller's save fails whole.
template <typename Fn>
bool OneRowWrites(Fn &&fn)
{
    try {
        InTransaction(std::forward<Fn>(fn));
        return true;
    } catch (const ENotOneRow &) {
        if (Session.InTransaction())
            throw;
        return false;
    }
}
