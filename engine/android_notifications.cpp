#include "engine/android_notifications.h"

namespace engine::android {

namespace {
struct State {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::map<int32_t, NotificationStatus> status;
    std::map<int32_t, Notification> scheduled;
    std::vector<NotificationChannel> channels;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void AndroidNotificationCenter::RegisterNotificationChannel(const NotificationChannel& channel) {
    std::lock_guard lock(S().mutex);
    S().channels.push_back(channel);
    S().calls.push_back("RegisterNotificationChannel " + channel.id);
}

NotificationStatus AndroidNotificationCenter::CheckScheduledNotificationStatus(int32_t id) {
    std::lock_guard lock(S().mutex);
    S().calls.push_back("CheckScheduledNotificationStatus " + std::to_string(id));
    auto it = S().status.find(id);
    return it == S().status.end() ? NotificationStatus::Unknown : it->second;
}

void AndroidNotificationCenter::SendNotificationWithExplicitID(const Notification& n, const std::string& channel,
                                                               int32_t id) {
    std::lock_guard lock(S().mutex);
    S().calls.push_back("SendNotificationWithExplicitID " + std::to_string(id) + " " + channel);
    S().scheduled[id] = n;
    S().status[id] = NotificationStatus::Scheduled;
}

void AndroidNotificationCenter::UpdateScheduledNotification(int32_t id, const Notification& n,
                                                            const std::string& channel) {
    std::lock_guard lock(S().mutex);
    S().calls.push_back("UpdateScheduledNotification " + std::to_string(id) + " " + channel);
    S().scheduled[id] = n;
}

void AndroidNotificationCenter::CancelNotification(int32_t id) {
    std::lock_guard lock(S().mutex);
    S().calls.push_back("CancelNotification " + std::to_string(id));
    S().scheduled.erase(id);
    S().status[id] = NotificationStatus::Unknown;
}

void AndroidNotificationCenter::SetStatus(int32_t id, NotificationStatus status) {
    std::lock_guard lock(S().mutex);
    S().status[id] = status;
}

std::vector<std::string> AndroidNotificationCenter::Calls() {
    std::lock_guard lock(S().mutex);
    return S().calls;
}

std::map<int32_t, Notification> AndroidNotificationCenter::Scheduled() {
    std::lock_guard lock(S().mutex);
    return S().scheduled;
}

std::vector<NotificationChannel> AndroidNotificationCenter::Channels() {
    std::lock_guard lock(S().mutex);
    return S().channels;
}

void AndroidNotificationCenter::Reset() {
    std::lock_guard lock(S().mutex);
    S().calls.clear();
    S().status.clear();
    S().scheduled.clear();
    S().channels.clear();
}

}  // namespace engine::android
