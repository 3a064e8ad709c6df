#pragma once
// Local notifications on one channel ("android_channel"): sending an id that
// is scheduled replaces it, one that was shown is cancelled and sent anew.

#include <cstdint>
#include <functional>
#include <string>

class NotificationManager {
public:
    static constexpr const char* channel_id = "android_channel";
    static NotificationManager& Instance();

    void SendNotification(int32_t identifier, const std::string& title, const std::string& text, float delay);
    void CancelNotification(int32_t identifier);

    // The local present time in Unix seconds (tests).
    static void SetClock(std::function<double()> now);

private:
    NotificationManager();
};
