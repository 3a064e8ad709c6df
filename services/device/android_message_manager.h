#pragma once
// Asks Android whether the app may show notifications, opens the app's
// notification settings, and receives the Android side's messages (the
// notification answer and a permission request's result, raised as the
// application event PermissionsResult). The messages may arrive on any
// thread; they reach the main thread through MainThreadTaskManager before
// touching any state.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>

#include "engine/component.h"
#include "engine/android_java.h"

class AndroidMessageManagerBehaviour : public engine::Component {
public:
    static constexpr const char* kObjectName = "AndroidMessageManagerBehaviour";
    static constexpr int NOTIFICATION_NOT_SHOW = -1, NOTIFICATION_CLOSE = 0, NOTIFICATION_OPEN = 1;

    static AndroidMessageManagerBehaviour* Instance();

    void getNotificationState(std::function<void(bool)> callback);
    void openNotificationSetting();
    // Messages from the Android side (any thread).
    void getAndroidNotificationStateCallback(const std::string& value);
    void setAndroidPermissionsResult(const std::string& value);
    // The message forms: "true"/"false" in any letter case; "<int32>|<bool>".
    static std::optional<bool> ParseNotificationState(const std::string& value);
    static std::optional<std::pair<int32_t, bool>> ParsePermissionsResult(const std::string& value);
    bool CheckEvent(const std::function<void(bool)>& action) const { return static_cast<bool>(action); }

    std::function<void(bool)> getNotificationStateCallback;

protected:
    void OnDestroy() override;

private:
    void NotificationAnswer(const std::string& value);
    void PermissionsResult(const std::string& value);
};

class AndroidMessageManager {
public:
    static AndroidMessageManager& Instance();
    void getAndroidNotificationState(std::function<void(bool)> callback) {
        AndroidMessageManagerBehaviour::Instance()->getNotificationState(std::move(callback));
    }
    void openAndroidNotificationSetting() { AndroidMessageManagerBehaviour::Instance()->openNotificationSetting(); }
};

// The engine player's current activity ("currentActivity" of
// com.engine.player.EnginePlayer), or the engine's own when the field is empty.
engine::android::JavaObjectPtr EnginePlayerActivity();
