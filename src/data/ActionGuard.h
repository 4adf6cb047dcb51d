#pragma once
// Errors never cross the event loop: every window action runs through RunGuarded, which shows
// a database error with its message and stops the action; EAbort stops it silently (a refused
// right has already said why).
#include <QString>
#include <functional>
#include <stdexcept>

// Ends the running action without a further message.
class EAbort : public std::exception {
public:
    const char *what() const noexcept override { return "aborted"; }
};

// A record set that failed to open was used: the action stops (its message was shown already).
class EDataSetClosed : public std::runtime_error {
public:
    explicit EDataSetClosed(const QString &setName)
        : std::runtime_error(QString(QStringLiteral("数据集未打开: ") + setName).toStdString()) {}
};

[[noreturn]] inline void Abort() { throw EAbort(); }

// Runs the action; returns true when it ran to the end. EAbort and EDataSetClosed end it
// quietly, EDatabaseError and other errors end it after an information message.
bool RunGuarded(const std::function<void()> &action);
