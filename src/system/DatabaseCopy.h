#pragma once
// Moving an office's data between engines (the file database to a shared server and back):
// every table of a database of this system is copied into an empty database of the same
// schema version, in one transaction, and both sides are compared table by table (row count
// and an order-independent checksum of the values) before that transaction commits.
#include <QList>
#include <QString>
#include <functional>

class TDatabase;

struct RTableSum {
    QString Table;        // lower case
    qint64 Rows = 0;
    quint64 Checksum = 0; // sum of the rows' hashes: independent of row order and engine
};

class TDatabaseCopy {
public:
    using TProgress = std::function<void(const QString &line)>;

    // Row count and checksum of every table of the database (the version table left out),
    // sorted by table name.
    static QList<RTableSum> Summarize(TDatabase &db);
    // "" when the target holds nothing but the shipped rows of a new database, else why not.
    static QString CheckEmptyTarget(TDatabase &to);
    // Copies from -> to in one transaction on the target (its shipped rows are replaced) and
    // compares the two before committing; returns the tables' sums. Raises EDatabaseError (a
    // difference included); on failure the target is left as it was.
    static QList<RTableSum> Copy(TDatabase &from, TDatabase &to, const TProgress &progress = {});
    // The tables whose count or checksum differ ("" when none).
    static QString Compare(const QList<RTableSum> &a, const QList<RTableSum> &b);
};
