#pragma once
// Timeline assets as the director plays them: root tracks holding clips,
// each clip pointing at its playable asset. Game code derives its own track
// and clip asset kinds.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class PlayableBehaviour;

// A running playable: its behaviour and its duration; the director calls the
// behaviour's play hook each time its clip starts playing.
struct Playable {
    std::shared_ptr<PlayableBehaviour> behaviour;
    double duration = 0;
    int inputCount = 0;
    // Starts (or restarts, after a seek back) the clip: runs the behaviour's hook.
    void Play();
};

// What a playable knows of the frame it plays in (headless: nothing more).
struct FrameData {};

class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;
    virtual void OnBehaviourPlay(Playable& playable, const FrameData& info) {
        (void)playable;
        (void)info;
    }
};

// The graph the director builds its playables in.
class PlayableGraph {
public:
    std::vector<std::shared_ptr<Playable>> playables;
    // A playable running the behaviour, kept by the graph.
    std::shared_ptr<Playable> Create(std::shared_ptr<PlayableBehaviour> behaviour, int inputCount = 0) {
        auto p = std::make_shared<Playable>();
        p->behaviour = std::move(behaviour);
        p->inputCount = inputCount;
        playables.push_back(p);
        return p;
    }
};

class PlayableAsset {
public:
    virtual ~PlayableAsset() = default;
    // The playable of a clip (none for assets that play nothing).
    virtual std::shared_ptr<Playable> CreatePlayable(PlayableGraph& graph, GameObject* owner) {
        (void)graph;
        (void)owner;
        return nullptr;
    }
};

inline void Playable::Play() {
    if (behaviour) behaviour->OnBehaviourPlay(*this, FrameData{});
}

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
