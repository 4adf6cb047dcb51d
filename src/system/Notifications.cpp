/*
 * Holds the single notifier of the process and a count of live holds. Send and SendEmployeeChanged
 * emit at once or, while the count is above zero, queue each code or key once. The outermost
 * hold's Release emits the queued codes and then the employee keys, in the order they arrived.
 * Destroying that hold without Release drops both queues.
 */
#include "Notifications.h"

#include <QCoreApplication>
#include <utility>

TNotifications &TNotifications::Instance()
{
    static TNotifications *instance = new TNotifications;   // lives as long as the process
    return *instance;
}

void TNotifications::Send(int code)
{
    // A duplicate is dropped while held, so several caption saves in one transaction give one
    // notice.
    if (m_holds > 0) {
        if (!m_pending.contains(code))
            m_pending.append(code);
        return;
    }
    emitNow(code);
}

void TNotifications::SendEmployeeChanged(int empId)
{
    // Keys of zero or below are ignored, whether held or not.
    if (empId <= 0)
        return;
    if (m_holds > 0) {
        if (!m_pendingEmployees.contains(empId))
            m_pendingEmployees.append(empId);
        return;
    }
    Q_EMIT employeeChanged(empId);
}

void TNotifications::emitNow(int code)
{
    Q_EMIT notice(code);
    if (code == LabelsChangedNotice)
        Q_EMIT labelsChanged();
    else if (code == ListsChangedNotice)
        Q_EMIT listsChanged();
}

TNoticeHold::TNoticeHold()
{
    TNotifications &n = TNotifications::Instance();
    // Only the hold that found the count at zero sends or discards; inner holds only count.
    m_outer = n.m_holds == 0;
    ++n.m_holds;
}

TNoticeHold::~TNoticeHold()
{
    if (!m_active)
        return;
    TNotifications &n = TNotifications::Instance();
    --n.m_holds;
    // An inner hold dropped without Release leaves the queues to the outer hold, which decides for
    // the whole transaction.
    if (m_outer) {
        n.m_pending.clear();
        n.m_pendingEmployees.clear();
    }
}

void TNoticeHold::Release()
{
    if (!m_active)
        return;
    m_active = false;
    TNotifications &n = TNotifications::Instance();
    --n.m_holds;
    if (!m_outer)
        return;
    // The queues are emptied and the count lowered before emitting, so a notice sent by a slot is
    // emitted at once rather than lost.
    const QVector<int> pending = std::exchange(n.m_pending, {});
    for (int code : pending)
        n.emitNow(code);
    const QVector<int> employees = std::exchange(n.m_pendingEmployees, {});
    for (int id : employees)
        Q_EMIT n.employeeChanged(id);
}

void DeliverNotice(QObject *target, int code)
{
    if (!target)
        return;
    // The code becomes the event type itself, and sendEvent delivers it synchronously.
    QEvent e{static_cast<QEvent::Type>(code)};
    QCoreApplication::sendEvent(target, &e);
}
