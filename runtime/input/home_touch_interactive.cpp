/*
 * Counts pauses against resumes and keeps canTouchInteractive in step with the count, while
 * holding five gesture subscriptions for as long as it is enabled. The last instance enabled
 * becomes Root.
 */
#include "runtime/input/home_touch_interactive.h"

#include <charconv>
#include <stdexcept>

#include "engine/log_console.h"

namespace Core::TouchSystem {

namespace {
engine::ObjectRef<HomeTouchInteractive>& RootRef() {
    static engine::ObjectRef<HomeTouchInteractive> root;
    return root;
}
}  // namespace

HomeTouchInteractive::~HomeTouchInteractive() { UnsubscribeEvent(); }

HomeTouchInteractive* HomeTouchInteractive::Root() { return RootRef().get(); }

void HomeTouchInteractive::OnEnable() {
    RootRef() = this;
    SubscribeEvent();
}

void HomeTouchInteractive::OnDisable() {
    // A later instance may have become the root already, and disabling this one must not clear it.
    if (RootRef().get() == this) RootRef() = nullptr;
    UnsubscribeEvent();
}

void HomeTouchInteractive::SubscribeEvent() {
    // Dropping the old handlers first keeps a second call from overwriting handles that are still
    // needed to remove them.
    UnsubscribeEvent();
    auto none = [](const Gesture&) {};
    handles_[0] = {EvtType::On_TouchStart, Skivan::On_TouchStart.Add(none)};
    handles_[1] = {EvtType::On_TouchEnd, Skivan::On_TouchEnd.Add(none)};
    handles_[2] = {EvtType::On_LongTapStart, Skivan::On_LongTapStart.Add(none)};
    handles_[3] = {EvtType::On_LongTapEnd, Skivan::On_LongTapEnd.Add([this](const Gesture&) {
                       if (canTouchInteractive) buttonEnabled = true;
                   })};
    handles_[4] = {EvtType::On_SimpleTap, Skivan::On_SimpleTap.Add(none)};
}

void HomeTouchInteractive::UnsubscribeEvent() {
    for (auto& [type, handle] : handles_) {
        // Handle 0 marks an empty slot, so repeated calls, as from OnDisable and then the
        // destructor, remove nothing twice.
        if (handle != 0) Skivan::EventOf(type).Remove(handle);
        handle = 0;
    }
}

// The count starts at 1, so one pause closes touches. Two pauses bring it to -1, and two resumes
// are then needed to reach 1.
void HomeTouchInteractive::pauseTouchInteractive() {
    engine::LogConsole::Write(engine::LogType::Log, "关闭场景点击事件");
    --_touchInteractive;
    if (_touchInteractive <= 0) canTouchInteractive = false;
}

void HomeTouchInteractive::resumeTouchInteractive() {
    engine::LogConsole::Write(engine::LogType::Log, "打开场景点击事件");
    ++_touchInteractive;
    if (_touchInteractive >= 1) {
        canTouchInteractive = true;
        buttonEnabled = true;
    }
}

void HomeTouchInteractive::Update() {
    if (engine::Input::touchCount() == 0 && !buttonEnabled) buttonEnabled = true;
}

void HomeTouchInteractive::setLockedMultipleRendererId(std::string_view text) {
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first foreign character, so "12x" is caught by the end check. The
    // old id survives a throw.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty())
        throw std::invalid_argument("not a 64-bit integer: " + std::string(text));
    lockedMultipleRendererId = v;
}

}  // namespace Core::TouchSystem
