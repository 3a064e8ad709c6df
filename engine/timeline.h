#pragma once
// Timeline assets as the director plays them: root tracks holding clips,
// each clip pointing at its playable asset. Game code derives its own track
// and clip asset kinds.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class PlayableAsset {
public:
    virtual ~PlayableAsset() = default;
};

struct TimelineClip {
    double start = 0;
    double end = 0;
    std::string displayName;
    std::shared_ptr<PlayableAsset> asset;
};

class TrackAsset {
public:
    virtual ~TrackAsset() = default;
    std::string name;
    std::vector<TimelineClip> clips;
};

class TimelineAsset : public PlayableAsset {
public:
    std::vector<std::shared_ptr<TrackAsset>> rootTracks;
    // The outputs in track order (every track, nested ones included).
    const std::vector<std::shared_ptr<TrackAsset>>& outputs() const { return rootTracks; }
};

enum class DirectorUpdateMode { DSPClock, GameTime, UnscaledGameTime, Manual };

}  // namespace engine
