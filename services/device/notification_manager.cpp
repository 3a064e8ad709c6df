/*
 * Posts local notifications through Android's notification centre under ids chosen by the caller.
 * The channel is registered when the singleton is first asked for, and so before a first send. A
 * send looks up the state of its id and, by that state, updates, replaces, creates or does
 * nothing. Fire times come from a clock that tests can swap.
 */
#include "services/device/notification_manager.h"

#include <chrono>
#include <mutex>

#include "engine/android_notifications.h"
#include "engine/log_console.h"

namespace {

using engine::android::AndroidNotificationCenter;
using engine::android::NotificationStatus;

// Guards g_now, which SetClock writes and Now reads.
std::mutex g_notificationManagerMutex;
// Empty means the system clock.
std::function<double()> g_now;

double Now() {
    {
        std::lock_guard<std::mutex> lock(g_notificationManagerMutex);
        // The replacement clock runs with the mutex held, so it must not call SetClock or Now
        // itself: the mutex is not recursive.
        if (g_now) return g_now();
    }
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Log(const std::string& text) { engine::LogConsole::Write(engine::LogType::Log, text); }

const char* StatusName(NotificationStatus s) {
    switch (s) {
        case NotificationStatus::Unavailable: return "Unavailable";
        case NotificationStatus::Unknown: return "Unknown";
        case NotificationStatus::Scheduled: return "Scheduled";
        case NotificationStatus::Delivered: return "Delivered";
    }
    return "Unknown";
}

}  // namespace

// Runs once, from Instance(). The id registered here has to be the one SendNotification passes,
// and both take it from channel_id.
NotificationManager::NotificationManager() {
    engine::android::NotificationChannel c;
    c.id = channel_id;
    c.name = "Android Notification";
    c.description = "Generic Notification";
    c.importance = 4;
    c.lockScreenVisibility = 0;
    AndroidNotificationCenter::RegisterNotificationChannel(c);
}

NotificationManager& NotificationManager::Instance() {
    static NotificationManager instance;
    return instance;
}

void NotificationManager::SetClock(std::function<double()> now) {
    std::lock_guard<std::mutex> lock(g_notificationManagerMutex);
    g_now = std::move(now);
}

void NotificationManager::SendNotification(int32_t identifier, const std::string& title, const std::string& text,
                                           float delay) {
    // Read before anything is changed, because the whole choice below depends on it.
    const NotificationStatus status = AndroidNotificationCenter::CheckScheduledNotificationStatus(identifier);
    Log(std::string("Notification---") + StatusName(status));
    engine::android::Notification n;
    n.title = title;
    n.text = text;
    n.smallIcon = "ic_notification";
    n.largeIcon = "app_icon";
    // delay is in seconds from now: at a present time of 1000, a delay of 5 fires at 1005.
    n.fireTimeUnixSeconds = Now() + delay;
    n.r = 229;
    n.g = 1;
    n.b = 18;
    n.a = 255;
    n.shouldAutoCancel = false;
    switch (status) {
        case NotificationStatus::Scheduled:
            Log("Notification---1111");
            // The pending entry takes the new content and fire time under the same id, so no
            // second one is created.
            AndroidNotificationCenter::UpdateScheduledNotification(identifier, n, channel_id);
            return;
        case NotificationStatus::Delivered:
            Log("Notification---222");
            // The shown notification is removed before its id is used again. The log then reads
            // 222, 444, 333, as CancelNotification writes a line of its own.
            CancelNotification(identifier);
            [[fallthrough]];
        case NotificationStatus::Unknown:
            Log("Notification---333");
            AndroidNotificationCenter::SendNotificationWithExplicitID(n, channel_id, identifier);
            return;
        // With the status Unavailable nothing is sent, and the caller is not told; only the status
        // line in the log shows it.
        default: return;
    }
}

void NotificationManager::CancelNotification(int32_t identifier) {
    Log("Notification---444");
    AndroidNotificationCenter::CancelNotification(identifier);
}
