#pragma once
// The program-wide notices: the employee field captions changed (0xA001), the pick lists
// changed (0xA002), and an employee changed (employeeChanged, with his key). Data code raises them after a successful save; the main window listens to
// `notice` and forwards each one as a QEvent of the same number to every open child window, so
// windows that show captions or drop-down lists re-apply them in their event() handler.
//
//   main window:  connect(&TNotifications::Instance(), &TNotifications::notice, this,
//                         [this](int code) { for each MDI child w: DeliverNotice(w, code); });
//   child window: bool event(QEvent *e) override { if (e->type() == LabelsChangedEvent) ... }
//
// While a TNoticeHold is alive (a save that runs in one transaction), notices are collected and
// sent once each when the hold is released after the commit; a hold dropped without release
// (the save failed and was rolled back) discards them, so no window re-reads unsaved values.
#include <QEvent>
#include <QObject>
#include <QVector>

inline constexpr int LabelsChangedNotice = 0xA001;
inline constexpr int ListsChangedNotice = 0xA002;
inline const QEvent::Type LabelsChangedEvent = QEvent::Type(LabelsChangedNotice);
inline const QEvent::Type ListsChangedEvent = QEvent::Type(ListsChangedNotice);

class TNotifications : public QObject {
    Q_OBJECT
public:
    static TNotifications &Instance();

    // Emits the notice now, or collects it while a hold is alive.
    void Send(int code);
    void SendLabelsChanged() { Send(LabelsChangedNotice); }
    void SendListsChanged() { Send(ListsChangedNotice); }
    // An employee's own row changed (a transfer, a leaving, a re-entry, a save): every window
    // that shows the employee reads him again. Windows connect to employeeChanged queued, so
    // they read after the action that saved has finished with its own rows.
    void SendEmployeeChanged(int empId);

Q_SIGNALS:
    void notice(int code);          // every notice
    void labelsChanged();           // 0xA001
    void listsChanged();            // 0xA002
    void employeeChanged(int empId);

private:
    friend class TNoticeHold;
    void emitNow(int code);
    int m_holds = 0;
    QVector<int> m_pending;
    QVector<int> m_pendingEmployees;
};

// Collects notices for the duration of a save; Release() sends the collected ones (each once),
// destruction without Release() discards them. Holds nest: only the outermost release sends.
class TNoticeHold {
public:
    TNoticeHold();
    ~TNoticeHold();
    TNoticeHold(const TNoticeHold &) = delete;
    TNoticeHold &operator=(const TNoticeHold &) = delete;
    void Release();
private:
    bool m_active = true;
    bool m_outer = false;
};

// Sends the notice to one window (or any object) as a QEvent of that number.
void DeliverNotice(QObject *target, int code);
