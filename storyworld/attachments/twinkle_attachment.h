#pragma once
// Makes a furniture object blink for the highlight service: its renderers
// move onto copies of their shared materials with the twinkle keyword on
// (one copy per source material, kept for the next blink) and back again.
// Skeletal renderers rebuild their materials as they draw, so theirs get the
// keyword again after every frame while twinkling. Main thread.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/renderer.h"

namespace storyworld {

class TwinkleAttachment : public engine::Component {
public:
    static constexpr const char* TwinkleKeyword = "TWINKLE_UTILITIES_ENABLED";

    struct MaterialDatas {
        std::shared_ptr<engine::Material> oldMat;
        std::shared_ptr<engine::Material> newMat;
    };

    void GetRenderer();
    void SetRendererCanTwinkle();
    void SetRendererCannotTwinkle();
    bool ShouldTwinkle() const { return shouldTwinkle; }
    // Distinct source materials copied so far.
    size_t CopyCount() const { return matDatasDic.size() / 2; }

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool _cached = false;
    bool _isDestroyed = false;
    bool shouldTwinkle = false;
    std::vector<engine::Renderer*> rendererObjs;
    std::unordered_map<int, MaterialDatas> matDatasDic;
    std::unordered_map<int, engine::Renderer*> skeletonRenderersDic;
    std::shared_ptr<engine::Material> sharedMaterial;
};

}  // namespace storyworld
