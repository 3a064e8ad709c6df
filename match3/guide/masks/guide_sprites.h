#pragma once
// How the guide's masks load sprites from the interface's atlases: the UI
// subsystem installs the loader; each load hands back a request that keeps
// the sprite until it is released. Without a loader no sprite loads.

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Sprite;
}

namespace Core {

struct GuideSpriteRequest {
    std::shared_ptr<const engine::Sprite> sprite;
    // Gives the load back; empty when nothing is held.
    std::function<void()> release;
};

struct GuideSprites {
    static constexpr int GuideAtlas = 8;
    static inline std::function<GuideSpriteRequest(int resType, const std::string& name)> loadSpriteSync;
    static GuideSpriteRequest LoadSpriteSync(int resType, const std::string& name) {
        if (name.empty() || !loadSpriteSync) return {};
        return loadSpriteSync(resType, name);
    }
    // Whether the device counts as a tablet, and the mask offset used there (the UI subsystem's answers).
    static inline std::function<bool()> isTablet;
    static inline std::function<float()> maskOffset;
};

}  // namespace Core
