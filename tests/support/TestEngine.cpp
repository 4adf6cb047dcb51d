/*
 * Gives each parameterised data-layer test a freshly connected Session. On SQLite that is a copy
 * of a template file built once per process. On PostgreSQL the public schema is dropped and
 * recreated over a separate connection before Session connects. EngineTest::SetUp connects first
 * and only then installs its message recorder, keeping the previous handler so TearDown can
 * restore it and disconnect Session.
 */
#include "TestEngine.h"

#include "data/engine/Schema.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

std::string EngineName(const ::testing::TestParamInfo<Engine> &info)
{
    // Supplies the suffix of each instantiated test name; any value other than Sqlite is named
    // postgres.
    return info.param == Engine::Sqlite ? "sqlite" : "postgres";
}

QString PostgresTestConnectionString() { return qEnvironmentVariable("ORGBOOK_TEST_PG"); }

QString FreshSqliteFile(const QString &dir)
{
    static QTemporaryDir templateDir;
    static QString templateFile;
    // Only the first call builds the template. Later calls just copy it. If creation throws,
    // templateFile stays empty and the next call tries again.
    if (templateFile.isEmpty()) {
        const QString f = templateDir.filePath(QStringLiteral("template.mdb"));
        QString err;
        if (!CreateDatabaseFile(f, &err))
            throw std::runtime_error(err.toStdString());
        templateFile = f;
    }
    static int counter = 0;
    // The counter is shared by all calls, so file names stay unique even across different folders:
    // the first call gives test1.mdb, the second test2.mdb.
    const QString file = QDir(dir).filePath(QStringLiteral("test%1.mdb").arg(++counter));
    // QFile::copy does not overwrite an existing file, so any old file is removed first.
    QFile::remove(file);
    QFile::copy(templateFile, file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

bool RunOnPostgresSide(const QString &connStr, const QStringList &statements, QString *why)
{
    // A side connection of its own, so the session under test is not involved.
    const QString name = QStringLiteral("orgbook_test_side");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        QString ds = TDatabase::ConnStrValue(connStr, QStringLiteral("Data Source"));
        int port = 5432;
        // A port may follow the host after a comma: "host,5433" gives host "host" and port 5433.
        // Without a comma the port stays 5432.
        const int comma = ds.indexOf(QLatin1Char(','));
        if (comma >= 0) { port = ds.mid(comma + 1).toInt(); ds = ds.left(comma); }
        db.setHostName(ds);
        db.setPort(port);
        db.setDatabaseName(TDatabase::ConnStrValue(connStr, QStringLiteral("Initial Catalog")));
        db.setUserName(TDatabase::ConnStrValue(connStr, QStringLiteral("User ID")));
        db.setPassword(TDatabase::ConnStrValue(connStr, QStringLiteral("Password")));
        if (!db.open()) {
            *why = db.lastError().text();
        } else {
            QSqlQuery q(db);
            q.exec(QStringLiteral("set client_min_messages to warning"));
            ok = true;
            for (const QString &sql : statements) {
                if (!q.exec(sql)) {
                    *why = q.lastError().text() + QStringLiteral(" in ") + sql;
                    ok = false;
                    break;
                }
            }
            db.close();
        }
    }
    // Qt only lets a connection be removed once every QSqlDatabase handle to it is gone, which is
    // why db lives in the inner scope.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

static bool resetPostgres(const QString &connStr, QString *why)
{
    // The cascade clears every object earlier tests left in the public schema.
    return RunOnPostgresSide(connStr, {QStringLiteral("drop schema if exists public cascade"), QStringLiteral("create schema public")},
                             why);
}

bool ConnectFreshDatabase(Engine engine, QString *why)
{
    // Messages raised while connecting are recorded rather than shown; on failure their texts,
    // joined by newlines, become the reason.
    TRecordingMessages quiet;
    TMessageScope scope(&quiet);
    // Session is disconnected before its database is replaced, and it stays disconnected if any
    // later step fails.
    Session.SetConnected(false);
    QString connStr;
    if (engine == Engine::Sqlite) {
        static QTemporaryDir dir;
        connStr = DefaultConnectionString(FreshSqliteFile(dir.path()));
    } else {
        connStr = PostgresTestConnectionString();
        if (connStr.isEmpty()) {
            *why = QStringLiteral("ORGBOOK_TEST_PG is not set (run the tests through scripts/test.sh)");
            return false;
        }
        if (!resetPostgres(connStr, why))
            return false;
    }
    if (!Session.Connect(connStr)) {
        *why = quiet.texts().join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

void EngineTest::SetUp()
{
    // The case is skipped only when the connection string is empty and the skip variable is
    // exactly 1. Otherwise a missing configuration fails in ConnectFreshDatabase.
    if (isPg() && PostgresTestConnectionString().isEmpty() && qEnvironmentVariable("ORGBOOK_TEST_SKIP_PG") == u"1")
        GTEST_SKIP() << "PostgreSQL not configured";
    QString why;
    ASSERT_TRUE(ConnectFreshDatabase(GetParam(), &why)) << why.toStdString();
    // The recorder is installed only after connecting, so msgs holds just what the test body
    // triggers.
    m_prev = SetMessageHandler(&msgs);
}

void EngineTest::TearDown()
{
    if (m_prev)
        SetMessageHandler(m_prev);
    Session.SetConnected(false);
}
