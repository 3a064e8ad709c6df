#pragma once
// Registry service that turns the Android back key into UIAndroidBackKeyPress
// (1001) and runs the event bus's per-frame update.

#include <atomic>
#include <functional>

#include "runtime/core/singleton_instance_base.h"

namespace Global {

class EventUpdateEnv : public SingletonInstanceBase {
public:
    void Init() override { _isInitialized.store(true); }
    void OnDestroy() override {}
    bool IsInitialized() const override { return _isInitialized.load(); }
    void Update() override;

    // Whether the Escape (Android back) key was released in this frame; the
    // engine's input hook installs it on the platforms that have the key.
    static void SetBackKeyReleasedQuery(std::function<bool()> query);

private:
    std::atomic<bool> _isInitialized{false};
};

}  // namespace Global
