#pragma once
// A value that does not convert to the type asked for ("abc" as an integer): typed edits and
// record-set fields raise it with the system's message. RunGuarded shows the message.
#include <QString>
#include <stdexcept>

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};
