#pragma once
// Headless stand-in for the engine's Android notification package: channels,
// the status of a notification by id, sending with an explicit id, replacing
// a scheduled one and cancelling. Every call is kept in order as text, and
// tests set the status the package answers for an id.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine::android {

struct NotificationChannel {
    std::string id, name, description;
    int importance = 0;
    bool canBypassDnd = false, canShowBadge = false, enableLights = false, enableVibration = false;
    int lockScreenVisibility = 0;
};

struct Notification {
    std::string title, text, smallIcon, largeIcon;
    double fireTimeUnixSeconds = 0;
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool shouldAutoCancel = false;
};

enum class NotificationStatus : int { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };

class AndroidNotificationCenter {
public:
    static void RegisterNotificationChannel(const NotificationChannel& channel);
    static NotificationStatus CheckScheduledNotificationStatus(int32_t id);
    static void SendNotificationWithExplicitID(const Notification& n, const std::string& channel, int32_t id);
    static void UpdateScheduledNotification(int32_t id, const Notification& n, const std::string& channel);
    static void CancelNotification(int32_t id);

    // Test side.
    static void SetStatus(int32_t id, NotificationStatus status);
    static std::vector<std::string> Calls();
    static std::map<int32_t, Notification> Scheduled();
    static std::vector<NotificationChannel> Channels();
    static void Reset();
};

}  // namespace engine::android
