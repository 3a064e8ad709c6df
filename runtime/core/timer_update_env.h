#pragma once
// Registry service that advances the timer service once per frame.

#include <atomic>

#include "runtime/core/singleton_instance_base.h"

namespace Global {

class TimerUpdateEnv : public SingletonInstanceBase {
public:
    void Init() override { _isInitialized.store(true); }
    void OnDestroy() override {}
    bool IsInitialized() const override { return _isInitialized.load(); }
    void Update() override;

private:
    std::atomic<bool> _isInitialized{false};
};

}  // namespace Global
