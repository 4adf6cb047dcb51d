#pragma once
// What the embedded engine lacks and the stored SQL calls: year(), month(), day(), len(),
// left() (as leftstr), datediff(), and the interruption of statements that run too long.
#include <QtGlobal>

class QSqlDatabase;

// Registers the functions and the deadline check on a newly opened embedded connection.
void RegisterSqliteFunctions(QSqlDatabase &db);

// Bounds the running time of the statements run while it lives. The embedded engine checks it
// from a progress handler and interrupts the statement; the server engine enforces its own
// statement_timeout. Statements run on one thread, one at a time, so one deadline serves all
// connections. Nested deadlines restore the outer one.
class TStatementDeadline {
public:
    explicit TStatementDeadline(int seconds);
    ~TStatementDeadline();
    TStatementDeadline(const TStatementDeadline &) = delete;
    TStatementDeadline &operator=(const TStatementDeadline &) = delete;
    // Did a statement run past the deadline (and get interrupted)?
    bool Expired() const;
private:
    qint64 m_prev;
    qint64 m_deadline;
};
