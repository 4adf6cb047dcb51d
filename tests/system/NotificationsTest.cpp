/*
 * Checks how TNoticeHold batches notices from the TNotifications singleton. While a hold is alive,
 * sends are only collected. Releasing the outermost hold emits each distinct notice once, in the
 * order it was first sent, and a hold dropped without release discards them. Counter records every
 * emitted code through a connection it removes when destroyed, so each test sees only its own
 * notices.
 */
#include "system/Notifications.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {
struct Counter {
    QVector<int> codes;
    QMetaObject::Connection c;
    // The lambda captures this, so the disconnect in the destructor keeps later notices away from
    // a destroyed Counter.
    Counter() { c = QObject::connect(&TNotifications::Instance(), &TNotifications::notice, [this](int n) { codes.append(n); }); }
    ~Counter() { QObject::disconnect(c); }
};
}

TEST(Notifications, HoldSendsEachNoticeOnceAfterRelease)
{
    Counter seen;
    {
        TNoticeHold hold;
        TNotifications::Instance().SendLabelsChanged();
        TNotifications::Instance().SendLabelsChanged();
        TNotifications::Instance().SendListsChanged();
        EXPECT_TRUE(seen.codes.isEmpty());
        hold.Release();
    }
    // Two labels sends and one lists send give a single 0xA001 followed by 0xA002.
    EXPECT_EQ(seen.codes, (QVector<int>{0xA001, 0xA002}));
}

TEST(Notifications, DroppedHoldDiscardsAndLaterNoticesFlowAgain)
{
    Counter seen;
    {
        TNoticeHold outer;
        {
            TNoticeHold inner;
            TNotifications::Instance().SendListsChanged();
            inner.Release();          // inner release never sends on its own
        }
        EXPECT_TRUE(seen.codes.isEmpty());
    }                                  // failed save: dropped without release
    // Neither the inner release nor the dropped outer hold sent anything.
    EXPECT_TRUE(seen.codes.isEmpty());
    TNotifications::Instance().SendLabelsChanged();
    EXPECT_EQ(seen.codes, (QVector<int>{0xA001}));
}
