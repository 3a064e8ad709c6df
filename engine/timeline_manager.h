#pragma once
// The cut-scene manager, headless. A cut-scene asset is a "timeline" asset
// whose text is a JSON object; its "npcs" array names the characters the
// cut-scene uses. Play stops a running cut-scene first (its stop callback
// gets realFinish false); the host ends a playing one with Finish (the
// director reached its end) or Stop. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Object;
class PlayableDirector;

class TimelineManager {
public:
    static constexpr const char* AssetKind = "timeline";
    enum class StopReason : int32_t { Finished = 0, Stopped = 1 };
    // (director, realFinish, reason); the headless director is null.
    using StopCallback = std::function<void(PlayableDirector*, bool, StopReason)>;

    // The installed manager, or null.
    static TimelineManager* Instance();
    static TimelineManager& Create();
    static void Destroy();

    // Pre-loads what the cut-scene's tracks reference; headless: done at once.
    void PrepareAssetsAsync(const Object* asset, const std::function<void()>& done);
    void Play(const Object* asset, std::function<void()> onPlay, StopCallback onStop);
    void Stop();
    // The playing cut-scene reached its end.
    void Finish();

    bool isPlaying() const { return _playing != nullptr; }
    const Object* playingAsset() const { return _playing; }
    int playCount() const { return _playCount; }

    bool IsEmptyAssetName = false;
    int32_t PreviewTimelineType = 0;
    std::optional<std::vector<int32_t>> timelineNpcs;

private:
    void End(bool realFinish, StopReason reason);
    const Object* _playing = nullptr;
    StopCallback _onStop;
    int _playCount = 0;
};

}  // namespace engine
