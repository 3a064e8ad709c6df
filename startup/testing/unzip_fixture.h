#pragma once
// Test support for unpacking: a platform with a set amount of free storage
// and an unzip plug-in scripted from the test's counters.

#include <cstdint>
#include <string>

#include "engine/android_java.h"
#include "runtime/platform/android_unzip.h"
#include "runtime/platform/platform_tool.h"

namespace unzip_testing {

// With exits given, quitting is counted there instead of done (the frames go on).
class FreeSpace : public Core::PlatformToolOther {
public:
    explicit FreeSpace(int64_t bytes, int* exits = nullptr) : bytes_(bytes), exits_(exits) {}
    int64_t getFreeStorageSpace() override { return bytes_; }
    void Exit(float delay) override {
        if (exits_)
            ++*exits_;
        else
            PlatformToolOther::Exit(delay);
    }

private:
    int64_t bytes_;
    int* exits_;
};

// A plug-in that reports the counters the test sets (an empty error is none).
inline void ScriptPlugin(int* total, int* done, bool* complete, std::string* error) {
    using engine::android::JavaBridge;
    const std::string cls = Core::AndroidUnzip::kAssetsHelperClass;
    JavaBridge::ScriptValue(cls, "New", int32_t{1});
    JavaBridge::Script(cls, "GetUnZipTotalFileCount", [total](const auto&) { return int32_t{*total}; });
    JavaBridge::Script(cls, "GetUnZipCompleteFileCount", [done](const auto&) { return int32_t{*done}; });
    JavaBridge::Script(cls, "GetUnZipCompleteFlag", [complete](const auto&) { return *complete; });
    JavaBridge::Script(cls, "GetUnzipExceptionInfo", [error](const auto&) -> engine::android::JavaValue {
        if (error->empty()) return {};
        return *error;
    });
}

}  // namespace unzip_testing
