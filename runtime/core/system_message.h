#pragma once
// The component (kind "SystemMessage") that turns the application's focus,
// pause and quit notifications into immediate events of the event bus. A
// scene carries it; when it wakes it marks its object persistent, so it hears
// the whole run.

#include <functional>

#include "engine/component.h"

namespace Core::Event {

class SystemMessage : public engine::Component {
public:
    // Told the new paused state after each pause or resume (the thread
    // watchdog installs it).
    static void SetPauseStateListener(std::function<void(bool paused)> listener);

protected:
    void Awake() override;
    // ApplicationResumeFocus or ApplicationLoseFocus.
    void OnApplicationFocus(bool hasFocus) override;
    // ApplicationPause or ApplicationResume, then the listener.
    void OnApplicationPause(bool paused) override;
    // ApplicationPause: the registry raises ApplicationQuit itself.
    void OnApplicationQuit() override;
};

}  // namespace Core::Event
