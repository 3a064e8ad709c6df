#pragma once
// The cut-scene player as the layers below the story library reach it. The
// story library installs the one player (story::InstallCutscenePlayer); until
// then Instance() is null and callers go without cut-scenes. A cut-scene asset
// is a "timeline" asset whose text is the stored form of
// story/timeline/README.md. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace engine {

class Object;
class PlayableDirector;

class CutscenePlayer {
public:
    static constexpr const char* AssetKind = "timeline";
    // (director, realFinish, stop reason: None 0, Success 1, Cancel 2, Skip 3, Error -1).
    using StopCallback = std::function<void(PlayableDirector*, bool realFinish, int32_t reason)>;

    static CutscenePlayer* Instance() { return installed_; }
    static void Install(CutscenePlayer* player) { installed_ = player; }

    virtual ~CutscenePlayer() = default;
    // Pre-loads what the cut-scene's clips name; done runs when that ended,
    // also when the asset was refused (the player logs why).
    virtual void PrepareAssetsAsync(const Object* asset, std::function<void()> done) = 0;
    virtual void Play(const Object* asset, std::function<void()> onPlay, StopCallback onStop) = 0;
    virtual void Stop() = 0;
    virtual bool isPlaying() const = 0;
    // The characters the playing (or last) cut-scene directs; none when it has none.
    virtual std::optional<std::vector<int32_t>> timelineNpcs() const = 0;
    virtual void SetIsEmptyAssetName(bool empty) = 0;
    virtual void SetPreviewTimelineType(int32_t type) = 0;

private:
    static inline CutscenePlayer* installed_ = nullptr;
};

}  // namespace engine
