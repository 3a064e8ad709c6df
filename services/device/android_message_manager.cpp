/*
 * Carries questions to Android through the Java bridge and brings the answers back as strings. An
 * incoming message is copied into a task for the main thread, which looks the behaviour up again,
 * parses the text and then calls the stored callback or raises the event. The behaviour lives on a
 * named object that survives scene loads and is created on demand. AndroidMessageManager is a thin
 * front that makes sure this object exists.
 */
#include "services/device/android_message_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "engine/game_object.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/engine_main_activity.h"

namespace {

// Runs the step on the main thread: at once there, else queued.
void AndroidMessageManagerOnMainThread(std::function<void()> step) {
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->RunOnMainThread(std::move(step));
}

}  // namespace

std::optional<bool> AndroidMessageManagerBehaviour::ParseNotificationState(const std::string& value) {
    std::string s = value;
    // The character goes through unsigned char because tolower is undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (s == "true") return true;
    if (s == "false") return false;
    return std::nullopt;
}

std::optional<std::pair<int32_t, bool>> AndroidMessageManagerBehaviour::ParsePermissionsResult(
    const std::string& value) {
    const size_t bar = value.find('|');
    // Exactly one bar is allowed, so "7|true|1" is refused.
    if (bar == std::string::npos || value.find('|', bar + 1) != std::string::npos) return std::nullopt;
    const std::string codeText = value.substr(0, bar);
    int32_t code = 0;
    const auto [end, ec] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    // The number must fill the whole text before the bar: for "7x" the parse stops at the x, short
    // of the end, and a value beyond 32 bits sets the error code.
    if (codeText.empty() || ec != std::errc() || end != codeText.data() + codeText.size()) return std::nullopt;
    const std::optional<bool> granted = ParseNotificationState(value.substr(bar + 1));
    if (!granted) return std::nullopt;
    return std::make_pair(code, *granted);
}

engine::android::JavaObjectPtr EnginePlayerActivity() {
    auto player = engine::android::AndroidJavaClass::Create("com.engine.player.EnginePlayer");
    auto activity = player->GetStatic<engine::android::JavaObjectPtr>("currentActivity");
    return activity ? activity : engine::android::JavaBridge::CurrentActivity();
}

AndroidMessageManagerBehaviour* AndroidMessageManagerBehaviour::Instance() {
    // Found through its object each time: an engine reset destroys objects
    // without a word to the holders of raw pointers.
    engine::GameObject* go = engine::GameObject::Find(kObjectName);
    if (go == nullptr) {
        go = engine::GameObject::Create(kObjectName);
        engine::Object::DontDestroyOnLoad(go);
    }
    // A component already marked for destruction can still be found, so it is passed over and a
    // new one is added to the same object.
    if (auto* b = go->GetComponent<AndroidMessageManagerBehaviour>(); b != nullptr && !b->destroyRequested()) return b;
    return go->AddComponent<AndroidMessageManagerBehaviour>();
}

void AndroidMessageManagerBehaviour::OnDestroy() {}

AndroidMessageManager& AndroidMessageManager::Instance() {
    static AndroidMessageManager instance;
    // Runs on each call, not just the first, so the behaviour is there again after an engine
    // reset.
    AndroidMessageManagerBehaviour::Instance();
    return instance;
}

// Holds one callback: a new question replaces the previous one. It is stored before the Java call
// so that it is in place whenever the answer comes, and it stays set afterwards, so a later answer
// calls it again.
void AndroidMessageManagerBehaviour::getNotificationState(std::function<void(bool)> callback) {
    getNotificationStateCallback = std::move(callback);
    EnginePlayerActivity()->Call("checkNotificationState");
}

void AndroidMessageManagerBehaviour::openNotificationSetting() {
    Core::EngineMainActivity::Instance()->GotoAndroidAppNotificationPage();
}

void AndroidMessageManagerBehaviour::getAndroidNotificationStateCallback(const std::string& value) {
    // Captures a copy of the text and not this: by the time the task runs, the caller's string and
    // this component may both be gone.
    AndroidMessageManagerOnMainThread([value] {
        if (auto* self = AndroidMessageManagerBehaviour::Instance()) self->NotificationAnswer(value);
    });
}

void AndroidMessageManagerBehaviour::setAndroidPermissionsResult(const std::string& value) {
    AndroidMessageManagerOnMainThread([value] {
        if (auto* self = AndroidMessageManagerBehaviour::Instance()) self->PermissionsResult(value);
    });
}

void AndroidMessageManagerBehaviour::NotificationAnswer(const std::string& value) {
    // With nobody asking, the answer is dropped before it is parsed, so even a malformed one logs
    // no error.
    if (!getNotificationStateCallback) return;
    const std::optional<bool> on = ParseNotificationState(value);
    if (!on) {
        ZBDebug::LogError("AndroidMessageManagerBehaviour: not a boolean: " + value);
        return;
    }
    getNotificationStateCallback(*on);
}

void AndroidMessageManagerBehaviour::PermissionsResult(const std::string& value) {
    ZBDebug::Log("AndroidMessageManagerBahaviour.getAndroidPermissionsResultCallback:  " + value);
    if (value.empty()) return;
    const auto parsed = ParsePermissionsResult(value);
    // A malformed result raises no event; the log line above is its one trace. For "7|true" the
    // event carries 7 and 1.
    if (!parsed) return;
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::PermissionsResult, parsed->first,
                                                         parsed->second ? 1 : 0);
}
