#include "NoticeForwarder.h"

#include "system/Notifications.h"
#include "ui/windows/MdiHost.h"

#include <QPointer>

void InstallNoticeForwarding()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QObject::connect(&TNotifications::Instance(), &TNotifications::notice, [](int code) {
        // Guarded copies: a window may close itself while it handles the notice.
        QList<QPointer<QWidget>> children;
        for (QWidget *w : MDIChildren())
            children.append(w);
        for (const QPointer<QWidget> &w : children)
            if (w)
                DeliverNotice(w, code);
    });
}
