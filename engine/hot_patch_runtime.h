#pragma once
// The hot-patch runtime: code patch images are handed to it as streams, in
// file order. Headless it records the images and runs nothing.

#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

class HotPatchRuntime {
public:
    static void Load(std::vector<uint8_t> image) {
        std::lock_guard<std::mutex> lock(mutex_);
        images_.push_back(std::move(image));
    }
    static std::vector<std::vector<uint8_t>> LoadedImages() {
        std::lock_guard<std::mutex> lock(mutex_);
        return images_;
    }
    static void Reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        images_.clear();
    }

private:
    static inline std::mutex mutex_;
    static inline std::vector<std::vector<uint8_t>> images_;
};

}  // namespace engine
