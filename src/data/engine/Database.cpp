#include "data/engine/Database.h"

#include "data/engine/ConnectFailure.h"
#include "data/engine/Schema.h"
#include "data/engine/SqlDialect.h"
#include "data/engine/SqliteFunctions.h"
#include "data/hxLib.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSet>

TDatabase &Session = *new TDatabase;

namespace {
TAliasResolver g_aliasResolver;
QAtomicInt g_connCounter;
const QString JetProvider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
}

EDatabaseError::EDatabaseError(const QString &message, const QString &dbMessage, const QString &sql, bool unique,
                               bool busy)
    : std::runtime_error(message.toStdString()), m_message(message), m_dbMessage(dbMessage), m_sql(sql),
      m_unique(unique), m_busy(busy)
{
}

TDBParameter MakeParam(const QString &name, const QVariant &value) { return TDBParameter{name, value}; }

TxDBParameter MakeBlobParam(const QString &name, const QByteArray &bytes)
{
    TxDBParameter p;
    p.Name = name;
    p.Bytes = bytes;
    return p;
}

TDatabase::TDatabase() : m_connName(QStringLiteral("orgbook_session_%1").arg(g_connCounter.fetchAndAddRelaxed(1))) {}

TDatabase::~TDatabase()
{
    if (m_db.isValid()) {
        close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connName);
    }
}

void TDatabase::SetAliasResolver(TAliasResolver resolver) { g_aliasResolver = std::move(resolver); }

QString TDatabase::ConnStrValue(const QString &connStr, const QString &key)
{
    const int at = connStr.indexOf(key, 0, Qt::CaseSensitive);
    if (at < 0)
        return QString();
    const int eq = connStr.indexOf(QLatin1Char('='), at + key.size());
    if (eq < 0)
        return QString();
    const int end = connStr.indexOf(QLatin1Char(';'), eq + 1);
    return end < 0 ? connStr.mid(eq + 1) : connStr.mid(eq + 1, end - eq - 1);
}

QString TDatabase::Provider() const { return ConnStrValue(m_connStr, QStringLiteral("Provider")); }
QString TDatabase::DataSourceValue() const { return ConnStrValue(m_connStr, QStringLiteral("Data Source")); }
bool TDatabase::IsSqlServer() const { return Provider() != JetProvider; }

const TSqlDialect &TDatabase::Dialect() const { return IsSqlServer() ? PostgresDialect() : SqliteDialect(); }
QString TDatabase::DateLiteral(const QDateTime &d) const { return Dialect().DateLiteral(d.date()); }
QString TDatabase::DateLiteral(const QDate &d) const { return Dialect().DateLiteral(d); }
QString TDatabase::NowExpr() const { return Dialect().NowExpr(); }
QString TDatabase::AgeExpr(const QString &column) const { return Dialect().AgeExpr(column); }
QString TDatabase::DatePartArg(const QString &part) const { return Dialect().DatePartArg(part); }
QString TDatabase::DaysBetweenExpr(const QString &later, const QString &earlier) const
{
    return Dialect().DaysBetweenExpr(later, earlier);
}
QString TDatabase::Translate(const QString &sql) const { return Dialect().Translate(sql); }

QString TDatabase::DatabaseName() const
{
    return Dialect().FileDatabase() ? m_sqliteFile : ConnStrValue(m_connStr, QStringLiteral("Initial Catalog"));
}

bool TDatabase::Connect(const QString &connectionString)
{
    close();
    m_connStr = connectionString;
    try {
        open();
    } catch (const std::exception &e) {
        close();
        const auto *dbe = dynamic_cast<const EDatabaseError *>(&e);
        InfoMessage(ConnectFailureText(!Dialect().FileDatabase(), dbe ? dbe->message() : QString::fromUtf8(e.what())));
    }
    return Connected();
}

bool TDatabase::Connected() const { return m_db.isValid() && m_db.isOpen(); }

void TDatabase::SetConnected(bool open_)
{
    if (open_ == Connected())
        return;
    if (open_)
        open();
    else
        close();
}

void TDatabase::SetConnectionString(const QString &connectionString)
{
    close();
    m_connStr = connectionString;
}

void TDatabase::SetCommandTimeout(int seconds)
{
    m_commandTimeout = qMax(0, seconds);
    if (Connected())
        Dialect().ApplyTimeout(m_db, m_commandTimeout);
}

void TDatabase::close()
{
    m_prepared.clear();
    if (m_db.isValid() && m_db.isOpen()) {
        if (m_transLevel > 0)
            m_db.rollback();
        m_db.close();
    }
    m_transLevel = 0;
    m_rollbackOnly = false;
}

void TDatabase::raiseConnectionError(const QString &fallback)
{
    const QString msg = DriverErrorText(m_db.lastError(), fallback);
    throw EDatabaseError(msg, msg);
}

void TDatabase::open()
{
    m_prepared.clear();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connName);
    }
    m_transLevel = 0;
    m_rollbackOnly = false;
    const TSqlDialect &dialect = Dialect();
    m_db = QSqlDatabase::addDatabase(dialect.DriverName(), m_connName);
    if (!m_db.isValid())
        throw EDatabaseError(QStringLiteral("数据库驱动 %1 不可用").arg(dialect.DriverName()));
    m_sqliteFile.clear();
    m_db.setConnectOptions(dialect.ConnectOptions());
    if (dialect.FileDatabase()) {
        const QString file = DataSourceValue().trimmed();
        if (file.isEmpty())
            throw EDatabaseError(QStringLiteral("连接字符串中没有指定数据库文件(Data Source)."));
        // The embedded engine would create a missing file silently: a mistyped path must fail.
        const QFileInfo fi(file);
        if (!fi.exists() || !fi.isFile())
            throw EDatabaseError(QStringLiteral("找不到文件 '%1'.").arg(QDir::toNativeSeparators(fi.absoluteFilePath())));
        m_sqliteFile = fi.absoluteFilePath();
        m_db.setDatabaseName(m_sqliteFile);
    } else {
        const QString ds = DataSourceValue().trimmed();
        TServerAddress addr;
        if (g_aliasResolver)
            addr = g_aliasResolver(ds);
        if (addr.host.isEmpty()) {
            // "host", "host,port" (the server engine's own form) or "host:port"
            static const QRegularExpression re(QStringLiteral("^(.*?)(?:[,:](\\d+))?$"));
            const auto m = re.match(ds);
            addr.host = m.captured(1).trimmed();
            if (!m.captured(2).isEmpty())
                addr.port = m.captured(2).toInt();
        }
        if (addr.host.isEmpty() || addr.host == u"." || addr.host.compare(u"(local)", Qt::CaseInsensitive) == 0)
            addr.host = QStringLiteral("localhost");
        m_db.setHostName(addr.host);
        m_db.setPort(addr.port);
        m_db.setDatabaseName(ConnStrValue(m_connStr, QStringLiteral("Initial Catalog")));
        m_db.setUserName(ConnStrValue(m_connStr, QStringLiteral("User ID")));
        m_db.setPassword(ConnStrValue(m_connStr, QStringLiteral("Password")));
    }
    if (!m_db.open()) {
        try {
            raiseConnectionError(QStringLiteral("无法打开数据库."));
        } catch (...) {
            m_db.close();
            throw;
        }
    }
    dialect.PrepareConnection(m_db);
    dialect.ApplyTimeout(m_db, m_commandTimeout);
    // Refuse what is not a database of this system; bring older ones up to date.
    try {
        TSchema::Prepare(*this);
    } catch (...) {
        close();
        throw;
    }
}

void TDatabase::raise(const QSqlQuery &q, const QString &sql, int timedOutAfter)
{
    const QSqlError err = q.lastError();
    QString msg = DriverErrorText(err, QStringLiteral("语句执行失败."));
    const bool unique = Dialect().IsUniqueViolation(err.nativeErrorCode(), msg);
    const bool busy = Dialect().IsBusy(err.nativeErrorCode(), msg);
    if (timedOutAfter > 0)
        msg = QStringLiteral("语句执行超过 %1 秒,已被中止. (%2)").arg(timedOutAfter).arg(msg);
    dropIfLost();
    throw EDatabaseError(msg + QStringLiteral("\r\n") + sql, msg, sql, unique, busy);
}

void TDatabase::dropIfLost()
{
    // Only the server connection can go away under us. Inside a transaction the failed
    // statement has aborted the transaction anyway, and the caller's rollback comes first.
    if (!Dialect().ConnectionCanBeLost() || m_transLevel > 0 || !Connected())
        return;
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("select 1")))
        close();
}

// Does ":name" occur in the statement as a whole placeholder? (Runs for every parameter of
// every statement, so no regular expression.)
static bool hasPlaceholder(const QString &text, const QString &name)
{
    if (name.isEmpty())
        return false;
    const auto isIdent = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        const qsizetype end = at + name.size();
        if (at > 0 && text.at(at - 1) == QLatin1Char(':') && (end >= text.size() || !isIdent(text.at(end))))
            return true;
    }
    return false;
}

namespace {
// A statement's text as an engine runs it, and the parameter names already found in it: made
// once per text and engine, so that a statement run again pays neither the translation nor the
// search for its names (reads included).
struct TStatementText {
    QString text;
    QStringList names;     // parameter names met so far, in the order callers pass them
    QStringList bound;     // the same with their colon, as they are bound
    // Every placeholder of the text, collected on the first name not met before: a long
    // statement (a multi-row insert has thousands) is then read once, not once per name.
    QSet<QString> placeholders;
    bool scanned = false;
};

// The names of all ":name" placeholders of a statement's text, as hasPlaceholder finds them.
QSet<QString> placeholdersOf(const QString &text)
{
    QSet<QString> out;
    const auto isIdent = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype at = text.indexOf(QLatin1Char(':')); at >= 0; at = text.indexOf(QLatin1Char(':'), at + 1)) {
        qsizetype end = at + 1;
        while (end < text.size() && isIdent(text.at(end)))
            ++end;
        if (end > at + 1)
            out.insert(text.mid(at + 1, end - at - 1));
    }
    return out;
}

TStatementText &statementText(const TSqlDialect &dialect, const QString &sql)
{
    thread_local QHash<const TSqlDialect *, QHash<QString, TStatementText>> made;
    QHash<QString, TStatementText> &texts = made[&dialect];
    auto it = texts.find(sql);
    if (it != texts.end())
        return *it;
    // Texts made with values in them (keys, dates) are mostly run once: the store is emptied
    // rather than left to grow with them.
    constexpr int Kept = 4000;
    if (texts.size() >= Kept)
        texts.clear();
    return *texts.insert(sql, TStatementText{dialect.Translate(sql), {}});
}
} // namespace

QVariant TDatabase::Bindable(const QVariant &v) const
{
    if (v.isNull())
        return v;
    // Dates travel as text in the one stored shape; an empty date (a cleared date field) is
    // NULL, never an empty text.
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().date().isValid() ? QVariant(DateTimeText(v.toDateTime())) : QVariant();
    case QMetaType::QDate:
        return v.toDate().isValid() ? QVariant(DateTimeText(WallClock(v.toDate()))) : QVariant();
    case QMetaType::Bool:
        return Dialect().BoolValue(v.toBool());
    default:
        return v;
    }
}

std::shared_ptr<QSqlQuery> TDatabase::preparedFor(const QString &key)
{
    for (int i = 0; i < m_prepared.size(); ++i) {
        if (m_prepared[i].first == key) {
            if (i > 0)
                m_prepared.move(i, 0);
            return m_prepared.first().second;
        }
    }
    return std::make_shared<QSqlQuery>(m_db);
}

void TDatabase::keepPrepared(const QString &key, const std::shared_ptr<QSqlQuery> &q)
{
    // Loops that write row after row repeat a few statements; keeping them prepared spares
    // the engine the parsing and the server two round trips per statement.
    constexpr int Kept = 24;
    m_prepared.prepend({key, q});
    while (m_prepared.size() > Kept)
        m_prepared.removeLast();
}

void TDatabase::forgetPrepared(const QString &key)
{
    for (int i = 0; i < m_prepared.size(); ++i)
        if (m_prepared[i].first == key) {
            m_prepared.removeAt(i);
            return;
        }
}

std::shared_ptr<QSqlQuery> TDatabase::prepare(const QString &sql, const TDBParameters &params,
                                              const TxDBParameters &blobs, QString *translated, bool reuse,
                                              QString *cacheKey)
{
    if (!Connected())
        open();
    const bool hasParams = !params.isEmpty() || !blobs.isEmpty();
    QString key;
    if (reuse && hasParams) {
        // The same text with the same names binds every placeholder again, so nothing of the
        // previous call survives in a reused statement.
        qsizetype size = sql.size() + params.size() + blobs.size();
        for (const auto &p : params)
            size += p.Name.size();
        for (const auto &b : blobs)
            size += b.Name.size();
        key.reserve(size);
        key.append(sql);
        for (const auto &p : params)
            key.append(QLatin1Char('\x01')).append(p.Name);
        for (const auto &b : blobs)
            key.append(QLatin1Char('\x02')).append(b.Name);
        if (cacheKey)
            *cacheKey = key;
    }
    std::shared_ptr<QSqlQuery> query = key.isEmpty() ? std::make_shared<QSqlQuery>(m_db) : preparedFor(key);
    QSqlQuery &q = *query;
    TStatementText &st = statementText(Dialect(), sql);
    const QString &text = st.text;
    if (translated)
        *translated = text;
    // A name missing from the statement is a caller's mistake: report it before anything runs.
    // Callers mostly name the parameters in the same order each time.
    // Returns the name with its colon, as it is bound.
    int at = 0;
    auto checkName = [&](const QString &name) -> QString {
        const int i = at++;
        if (i < st.names.size() && st.names.at(i) == name)
            return st.bound.at(i);
        // A name past the end of the list is new when a caller passes a statement's names
        // for the first time (thousands of them in a multi-row insert): no search then.
        const qsizetype known = i == st.names.size() ? -1 : st.names.indexOf(name);
        if (known >= 0)
            return st.bound.at(known);
        if (text.size() < 2000) {
            if (!hasPlaceholder(text, name))
                throw EDatabaseError(QStringLiteral("参数 %1 不在语句中\r\n%2").arg(name, sql), QString(), sql);
        } else {
            if (!st.scanned) {
                st.placeholders = placeholdersOf(text);
                st.scanned = true;
            }
            if (!st.placeholders.contains(name))
                throw EDatabaseError(QStringLiteral("参数 %1 不在语句中\r\n%2").arg(name, sql), QString(), sql);
        }
        st.names.append(name);
        st.bound.append(QLatin1Char(':') + name);
        return st.bound.last();
    };
    QStringList boundNames;
    boundNames.reserve(params.size() + blobs.size());
    for (const auto &p : params)
        boundNames << checkName(p.Name);
    for (const auto &b : blobs)
        boundNames << checkName(b.Name);
    if (q.lastQuery().isEmpty()) {
        // The server driver streams a forward-only result row by row, and the next statement
        // on the connection silently drops the rows not read yet: there it is fetched whole.
        q.setForwardOnly(Dialect().ForwardOnlyReads());
        if (hasParams && !q.prepare(text))
            raise(q, sql, 0);
        if (!key.isEmpty())
            keepPrepared(key, query);
    }
    int bind = 0;
    for (const auto &p : params)
        q.bindValue(boundNames.at(bind++), Bindable(p.Value));
    for (const auto &b : blobs) {
        QByteArray bytes = b.Bytes;
        if (b.Stream) {
            if (b.Stream->isSequential()) {
                bytes = b.Stream->readAll();
            } else {
                const qint64 pos = b.Stream->pos();
                b.Stream->seek(0);
                bytes = b.Stream->readAll();
                b.Stream->seek(pos);
            }
        }
        // A null byte array would store NULL; empty content is still content.
        q.bindValue(boundNames.at(bind++), bytes.isNull() ? QByteArray("") : bytes);
    }
    return query;
}

void TDatabase::run(QSqlQuery &q, const QString &text, const QString &sql, int timeout)
{
    const bool bySession = Dialect().TimeoutBySession();
    const bool ownTimeout = timeout != m_commandTimeout && bySession;
    if (ownTimeout)
        Dialect().ApplyTimeout(m_db, timeout);
    bool ok;
    bool timedOut;
    {
        TStatementDeadline deadline(bySession ? 0 : timeout);
        // Statements with parameters were prepared; the others run directly.
        ok = q.lastQuery().isEmpty() ? q.exec(text) : q.exec();
        timedOut = !ok && deadline.Expired();
    }
    if (ownTimeout)
        Dialect().ApplyTimeout(m_db, m_commandTimeout);
    if (!ok)
        raise(q, sql, timedOut ? timeout : 0);
}

int TDatabase::execute(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs, int timeout)
{
    QString text, key;
    const std::shared_ptr<QSqlQuery> query = prepare(sql, params, blobs, &text, true, &key);
    QSqlQuery &q = *query;
    try {
        run(q, text, sql, timeout);
    } catch (...) {
        if (!key.isEmpty())
            forgetPrepared(key);
        throw;
    }
    const int rows = q.numRowsAffected();
    q.finish();   // a kept statement holds no result (and no read lock) between uses
    return rows;
}

int TDatabase::Execute(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    return execute(sql, params, blobs, m_commandTimeout);
}

int TDBCommand::Execute(const TDBParameters &params, const TxDBParameters &blobs)
{
    return m_db.execute(CommandText, params, blobs, CommandTimeout);
}

void TDatabase::ExecuteCommand(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    CreateCommand(sql)->Execute(params, blobs);
}

void TDatabase::ExecuteOneRow(const QString &sql, const TDBParameters &params, const QString &failMessage,
                              const TxDBParameters &blobs)
{
    InTransactionOn(*this, [&] {
        const int rows = Execute(sql, params, blobs);
        if (rows != 1)
            throw ENotOneRow(failMessage, rows);
    });
}

void TDatabase::LockTable(const QString &table)
{
    const QString lock = Dialect().LockTableSql(table);
    if (!lock.isEmpty())
        Execute(lock);
}

void TDatabase::RefreshStatistics(const QStringList &tables)
{
    for (const QString &table : tables)
        RefreshStatistics(table, {});
}

void TDatabase::RefreshStatistics(const QString &table, const QStringList &columns)
{
    const QString sql = Dialect().RefreshStatisticsSql(table, columns);
    if (!sql.isEmpty())
        Execute(sql);
}

std::unique_ptr<TDBCommand> TDatabase::CreateCommand(const QString &sql)
{
    return std::make_unique<TDBCommand>(*this, sql);
}

QSqlQuery TDatabase::Select(const QString &sql, const TDBParameters &params)
{
    QString text;
    const std::shared_ptr<QSqlQuery> query = prepare(sql, params, {}, &text, false, nullptr);
    run(*query, text, sql, m_commandTimeout);
    return std::move(*query);
}

QVariant TDatabase::SelectValue(const QString &sql, const TDBParameters &params)
{
    QSqlQuery q = Select(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

int TDatabase::BeginTrans()
{
    if (!Connected())
        open();
    if (m_transLevel == 0) {
        QString error;
        if (!Dialect().BeginTransaction(m_db, &error)) {
            dropIfLost();
            if (error.isEmpty())
                error = QStringLiteral("不能开始事务.");
            throw EDatabaseError(error, error);
        }
        m_rollbackOnly = false;
    }
    return ++m_transLevel;
}

void TDatabase::CommitTrans()
{
    if (m_transLevel <= 0)
        return;
    if (--m_transLevel > 0)
        return;
    if (m_rollbackOnly) {
        m_db.rollback();
        m_rollbackOnly = false;
        throw EDatabaseError(QStringLiteral("事务中的操作已失败,全部更改已撤销."));
    }
    if (!m_db.commit()) {
        const QString msg = DriverErrorText(m_db.lastError(), QStringLiteral("不能提交事务."));
        m_db.rollback();
        dropIfLost();
        throw EDatabaseError(msg, msg);
    }
}

void TDatabase::RollbackTrans()
{
    if (m_transLevel <= 0)
        return;
    if (--m_transLevel > 0) {
        // An inner level failed: the outermost level can only roll back.
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    if (!m_db.rollback())
        dropIfLost();
}
