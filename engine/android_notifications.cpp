/*
 * Imitates a notification service in memory, with one mutex-guarded state shared by the whole
 * process. The service operations append a line of text to the call log and then read or change
 * the channels, scheduled notifications and statuses. Status and scheduled content live in
 * separate maps keyed by id, so one can change without the other. The getters return copies, which
 * later calls do not alter.
 */
#include "engine/android_notifications.h"

namespace engine::android {

namespace {
struct AndroidNotificationsState {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::map<int32_t, NotificationStatus> status;
    std::map<int32_t, Notification> scheduled;
    std::vector<NotificationChannel> channels;
};
AndroidNotificationsState& androidNotificationsState() {
    static AndroidNotificationsState s;
    return s;
}
}  // namespace

void AndroidNotificationCenter::RegisterNotificationChannel(const NotificationChannel& channel) {
    std::lock_guard lock(androidNotificationsState().mutex);
    // Channels are appended without looking at the id, so registering the same one twice lists it
    // twice.
    androidNotificationsState().channels.push_back(channel);
    androidNotificationsState().calls.push_back("RegisterNotificationChannel " + channel.id);
}

NotificationStatus AndroidNotificationCenter::CheckScheduledNotificationStatus(int32_t id) {
    std::lock_guard lock(androidNotificationsState().mutex);
    androidNotificationsState().calls.push_back("CheckScheduledNotificationStatus " + std::to_string(id));
    auto it = androidNotificationsState().status.find(id);
    // An id with no stored status answers Unknown, the same as a cancelled one.
    return it == androidNotificationsState().status.end() ? NotificationStatus::Unknown : it->second;
}

void AndroidNotificationCenter::SendNotificationWithExplicitID(const Notification& n, const std::string& channel,
                                                               int32_t id) {
    std::lock_guard lock(androidNotificationsState().mutex);
    androidNotificationsState().calls.push_back("SendNotificationWithExplicitID " + std::to_string(id) + " " + channel);
    // Sending again with the same id replaces the earlier content and sets the status back to
    // Scheduled. For id 7 and channel "c" the log line is "SendNotificationWithExplicitID 7 c".
    androidNotificationsState().scheduled[id] = n;
    androidNotificationsState().status[id] = NotificationStatus::Scheduled;
}

void AndroidNotificationCenter::UpdateScheduledNotification(int32_t id, const Notification& n,
                                                            const std::string& channel) {
    std::lock_guard lock(androidNotificationsState().mutex);
    androidNotificationsState().calls.push_back("UpdateScheduledNotification " + std::to_string(id) + " " + channel);
    // Only the content changes: an id set to Delivered still answers Delivered afterwards. An id
    // that was not scheduled gains an entry here but no status.
    androidNotificationsState().scheduled[id] = n;
}

void AndroidNotificationCenter::CancelNotification(int32_t id) {
    std::lock_guard lock(androidNotificationsState().mutex);
    androidNotificationsState().calls.push_back("CancelNotification " + std::to_string(id));
    androidNotificationsState().scheduled.erase(id);
    androidNotificationsState().status[id] = NotificationStatus::Unknown;
}

void AndroidNotificationCenter::SetStatus(int32_t id, NotificationStatus status) {
    std::lock_guard lock(androidNotificationsState().mutex);
    // Not logged, so test setup does not show up among the calls, and the scheduled map is left as
    // it is.
    androidNotificationsState().status[id] = status;
}

std::vector<std::string> AndroidNotificationCenter::Calls() {
    std::lock_guard lock(androidNotificationsState().mutex);
    return androidNotificationsState().calls;
}

std::map<int32_t, Notification> AndroidNotificationCenter::Scheduled() {
    std::lock_guard lock(androidNotificationsState().mutex);
    return androidNotificationsState().scheduled;
}

std::vector<NotificationChannel> AndroidNotificationCenter::Channels() {
    std::lock_guard lock(androidNotificationsState().mutex);
    return androidNotificationsState().channels;
}

void AndroidNotificationCenter::Reset() {
    std::lock_guard lock(androidNotificationsState().mutex);
    androidNotificationsState().calls.clear();
    androidNotificationsState().status.clear();
    androidNotificationsState().scheduled.clear();
    androidNotificationsState().channels.clear();
}

}  // namespace engine::android
