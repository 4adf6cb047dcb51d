#pragma once
// One fixture for every data-layer suite: each test gets the session connected to a fresh
// database with the full schema and the shipped rows, on SQLite and on PostgreSQL.
//
//   class MyTest : public EngineTest {};
//   TEST_P(MyTest, Something) { ... Session.Execute(...) ... msgs.texts() ... }
//   INSTANTIATE_ENGINES(MyTest);
//
// PostgreSQL comes from ORGBOOK_TEST_PG (a connection string; scripts/test.sh starts a server
// and sets it). Without it the PostgreSQL cases fail, unless ORGBOOK_TEST_SKIP_PG=1.
#include "data/engine/Database.h"
#include "data/hxLib.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

enum class Engine { Sqlite, Postgres };

std::string EngineName(const ::testing::TestParamInfo<Engine> &info);

// Connects Session to a fresh database of the engine; returns false with a reason otherwise.
bool ConnectFreshDatabase(Engine engine, QString *why);
// The connection string the PostgreSQL cases use ("" when not configured).
QString PostgresTestConnectionString();
// Runs statements on the PostgreSQL test database through a connection of its own.
bool RunOnPostgresSide(const QString &connStr, const QStringList &statements, QString *why);
// A fresh SQLite database file (copied from a template built once per process).
QString FreshSqliteFile(const QString &dir);

class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    bool isPg() const { return GetParam() == Engine::Postgres; }
    TRecordingMessages msgs;
    QTemporaryDir tmp;
private:
    TMessageHandler *m_prev = nullptr;
};

#define INSTANTIATE_ENGINES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName)
