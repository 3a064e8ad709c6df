#pragma once
// The clouds over the worlds of the home scene that cannot be entered. One
// entry per world (a sub-world object under the "CloudRoot" instance); a
// world's clouds fade in or out once per reset of the fading marks. The
// clouds' shader reads one global fade strength, so the last fade started
// decides what every cloud shows. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/tween.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace storyworld {

// The cloud object of one sub-world; only its active state matters at run time.
class SubWorld : public engine::Component {
public:
    int32_t GirdSize = 32;
    float TileSize = 1;
    float TileRatio = 0.5f;
    float TileAngle = 45;
    float TileHeight = 1;
    std::vector<std::array<int32_t, 3>> maskPoints;
};

struct CloudSubWorld {
    CloudSubWorld() = default;
    CloudSubWorld(int32_t sceneWorldId) : SceneWorldId(sceneWorldId) {}  // NOLINT: scene lists name ids
    int32_t SceneWorldId = 0;
    engine::ObjectRef<SubWorld> subWorld;
    bool fading = false;
    float fadeStrength = 0;
    bool readyState = true;
};

class CloudSetting {
public:
    static constexpr int32_t SceneWorldId = 100;
    static constexpr const char* FadeStrengthName = "_fadeStrength";

    float fadeTime = 1;
    engine::Transform* cloudRootTrf = nullptr;
    std::vector<CloudSubWorld> cloudSubWorlds;

    ~CloudSetting() { Dispose(); }

    // Binds the entries to the children of the root ("NewHome" for world 100,
    // "SubWorld<id>" otherwise). A repeated world id is logged; its first entry is kept.
    void Init(engine::GameObject* cloudRoot);
    bool IsInitialized() const { return cloudRootTrf != nullptr; }

    bool SubWorldIsReady(int32_t sceneWorldId) const;
    void SubWorldNotReady(int32_t sceneWorldId, const std::string& reason, std::function<void()> onComplete, bool immediate);
    void SubWorldReady(int32_t sceneWorldId, std::function<void()> onComplete, bool immediate);
    void ResetFadingState();
    static void ChangeCloudFadeStrength(float strength);
    static float CurrentCloudFadeStrength();
    void Dispose();

    const CloudSubWorld* Entry(int32_t sceneWorldId) const;
    bool IsFadeRunning() const { return _fadeStrengthTweener && _fadeStrengthTweener->IsActive(); }

private:
    CloudSubWorld* Find(int32_t sceneWorldId);
    void Fade(size_t index, float from, float to, bool deactivateAtEnd, std::function<void()> onComplete);

    float _fadeStrength = 0;
    engine::TweenPtr _fadeStrengthTweener;
    std::unordered_map<int32_t, size_t> subWorldMapping;
};

}  // namespace storyworld
