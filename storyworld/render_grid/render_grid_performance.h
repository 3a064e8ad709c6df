#pragma once
// The render grid's three performance levels: margins around the view for
// loading and keeping, streaming batch size, instances per frame and the
// release time budget per frame (ms, 0: no limit).

#include <array>
#include <cstdint>

#include "storyworld/loading/loader_type_base.h"

namespace storyworld {

struct RenderGridPerformanceParam {
    uint32_t UnloadOffset = 0;
    uint32_t LoadOffset = 0;
    int32_t StreamBatchCount = 0;
    int32_t AsyncInstanceCount = 0;
    int32_t AsyncReleaseCount = 0;
};

// The loaders that stream with the render grid take their batch size from it.
class RenderGridPerformance final : public IStreamLoaderPerformance {
public:
    int32_t StreamBatchCount() const override {
        Ensure();
        return _curParam.StreamBatchCount;
    }
    static constexpr std::array<RenderGridPerformanceParam, 3> Levels{{{0, 0, 8, 6, 4}, {2, 1, 8, 4, 8}, {4, 2, 64, 10, 32}}};

    // Levels outside 0..2 are ignored.
    void SetLevel(int32_t level) {
        if (level < 0 || level >= static_cast<int32_t>(Levels.size())) return;
        if (level != _curLevel) _curParam = Levels[static_cast<size_t>(level)];
        _curLevel = level;
    }
    int32_t GetLevel() {
        Ensure();
        return _curLevel;
    }
    const RenderGridPerformanceParam& GetParam() {
        Ensure();
        return _curParam;
    }
    void ChangeCurLevelParam(uint32_t unloadOffset, uint32_t loadOffset, int32_t streamBatchCount, int32_t asyncInstanceCount,
                             int32_t asyncReleaseCount) {
        Ensure();
        _curParam = {unloadOffset, loadOffset, streamBatchCount, asyncInstanceCount, asyncReleaseCount};
    }

private:
    // Every read first takes level 0 when no level was set.
    void Ensure() const {
        if (_curLevel < 0) {
            _curParam = Levels[0];
            _curLevel = 0;
        }
    }
    mutable RenderGridPerformanceParam _curParam;
    mutable int32_t _curLevel = -1;
};

}  // namespace storyworld
