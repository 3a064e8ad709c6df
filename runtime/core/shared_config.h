#pragma once
// The application version, set by start-up once the asset system is up.

#include <mutex>
#include <string>

namespace Global {

class SharedConfig {
public:
    static std::string AppVersion() {
        std::lock_guard lock(mutex_);
        return appVersion_;
    }
    static void SetAppVersion(std::string v) {
        std::lock_guard lock(mutex_);
        appVersion_ = std::move(v);
    }

private:
    static inline std::mutex mutex_;
    static inline std::string appVersion_;
};

}  // namespace Global
