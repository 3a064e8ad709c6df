#pragma once
// Timeline assets and the director that plays them. A timeline holds root
// tracks; a track holds clips and child tracks (a group track only groups);
// each clip points at its playable asset, which makes one playable with its
// own behaviour per clip instance when the director builds its graph. Game
// code derives its own track and clip asset kinds.
//
// The director never advances by itself here: its owner sets the time or
// steps the graph (Evaluate) once per frame. A behaviour may stop the
// director, or give it another asset, from inside its callbacks: the step in
// progress keeps the old graph alive and ends at once, calling nothing more
// of it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class GameObject;
class PlayableBehaviour;
class PlayableDirector;
class TimelineAsset;

// A running playable: its behaviour and its duration; the director calls the
// behaviour's play hook each time its clip starts playing.
struct Playable {
    std::shared_ptr<PlayableBehaviour> behaviour;
    double duration = 0;
    int inputCount = 0;
    // Local time inside the clip (seconds from the clip's start).
    double time = 0;
    // The director playing it (null outside a director's graph).
    PlayableDirector* director = nullptr;
    // Starts (or restarts, after a seek back) the clip: runs the behaviour's hook.
    void Play();
};

enum class PlayState { Paused, Playing };

// What a playable knows of the frame it plays in. A clip left because its own
// step ran past its end, or left while the director is not playing, sees
// Paused; one left by a seek or cut off while the director plays sees Playing.
struct FrameData {
    double deltaTime = 0;
    double effectiveSpeed = 1;
    PlayState effectivePlayState = PlayState::Playing;
    // The director's time reached its duration.
    bool rootDone = false;
};

class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;
    // The clip became active.
    virtual void OnBehaviourPlay(Playable& playable, const FrameData& info) {
        (void)playable;
        (void)info;
    }
    // Each evaluation while the clip is active.
    virtual void ProcessFrame(Playable& playable, const FrameData& info) {
        (void)playable;
        (void)info;
    }
    // The clip stopped being active (passed, stopped, or the graph was dropped).
    virtual void OnBehaviourPause(Playable& playable, const FrameData& info) {
        (void)playable;
        (void)info;
    }
    // The graph holding the playable is dropped; after any pause call, once.
    virtual void OnPlayableDestroy(Playable& playable) { (void)playable; }
};

// The graph the director builds its playables in.
class PlayableGraph {
public:
    std::vector<std::shared_ptr<Playable>> playables;
    // Where exposed names resolve while the graph is built (the building director).
    PlayableDirector* resolver = nullptr;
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
    double duration() const { return end - start; }
};

class TrackAsset {
public:
    virtual ~TrackAsset() = default;
    std::string name;
    std::vector<TimelineClip> clips;
    std::vector<std::shared_ptr<TrackAsset>> childTracks;
    bool muted = false;
    // A group only holds child tracks; it is no output of its own.
    virtual bool isGroup() const { return false; }
    // The earliest clip start and latest clip end (0 without clips).
    double start() const;
    double end() const;
};

class GroupTrack : public TrackAsset {
public:
    bool isGroup() const override { return true; }
};

// A component with a clock of its own that a control clip drives: started
// when the clip starts playing, given the clip's local time each frame, and
// stopped when the clip stops.
class ITimeControl {
public:
    virtual ~ITimeControl() = default;
    virtual void OnControlTimeStart() = 0;
    virtual void OnControlTimeStop() = 0;
    virtual void SetTime(double time) = 0;
};

// The time-controlled components of an object and its children, in search
// order (inactive ones included). A component removed meanwhile is skipped;
// a stop follows only a start.
class TimeControlSet {
public:
    static TimeControlSet Find(GameObject* root);
    bool empty() const { return entries_.empty(); }
    void Start();
    void SetTime(double time);
    void Stop();

private:
    struct Entry {
        ObjectRef<Component> component;
        ITimeControl* control = nullptr;
    };
    std::vector<Entry> entries_;
    bool started_ = false;
};

// A control clip's playable driving its time-controlled components.
class TimeControlPlayable : public PlayableBehaviour {
public:
    TimeControlSet controls;
    void OnBehaviourPlay(Playable& playable, const FrameData& info) override;
    void ProcessFrame(Playable& playable, const FrameData& info) override;
    void OnBehaviourPause(Playable& playable, const FrameData& info) override;
    void OnPlayableDestroy(Playable& playable) override;
};

// A clip that plays a nested timeline on a director of its own, in step with
// the outer one: the nested timeline's clips play at the outer time minus the
// clip's start, inside the clip.
class ControlPlayableAsset : public PlayableAsset {
public:
    // The object template the nested director sits on; missing when false.
    bool hasSourceObject = true;
    std::shared_ptr<TimelineAsset> timeline;
    // The exposed name of the object the clip controls, resolved through the
    // building director's references; empty or unresolved: no object.
    std::string sourceObject;
    // Drive the source object's time-controlled components (it and its children).
    bool updateTimeControl = true;

    GameObject* ResolveSourceObject(const PlayableGraph& graph) const;
    // A time-control playable when there is something to control, else none.
    std::shared_ptr<Playable> CreatePlayable(PlayableGraph& graph, GameObject* owner) override;

    // The timelines built inside the clip, asked once per build with the
    // timeline the clip sits on and its nesting depth (0: the root timeline):
    // by default `timeline` when there is a source object. EndNested follows
    // once the clip's own playable is made.
    virtual std::vector<std::shared_ptr<TimelineAsset>> BeginNested(const TimelineAsset& outer, int depth) {
        (void)depth;
        if (!hasSourceObject || !timeline || timeline.get() == &outer) return {};
        return {timeline};
    }
    virtual void EndNested() {}
};

class ControlTrack : public TrackAsset {};

class TimelineAsset : public PlayableAsset {
public:
    std::string name;
    std::vector<std::shared_ptr<TrackAsset>> rootTracks;
    // A fixed length; negative: the latest clip end of every track.
    double fixedDuration = -1;
    // The outputs in track order: every non-group track, nested ones included,
    // each after its parents.
    std::vector<std::shared_ptr<TrackAsset>> outputs() const;
    double duration() const;
};

enum class DirectorUpdateMode { DSPClock, GameTime, UnscaledGameTime, Manual };

class PlayableDirector : public Component {
public:
    // Nested timelines deeper than this are not built.
    static constexpr int kMaxNesting = 8;

    double duration = 0;
    double time = 0;
    std::shared_ptr<PlayableAsset> playableAsset;
    DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;

    std::vector<std::function<void(PlayableDirector*)>> played;
    std::vector<std::function<void(PlayableDirector*)>> stopped;

    ~PlayableDirector() override;

    // Builds the graph when there is none, then plays; raises played.
    void Play();
    // Drops the graph (active clips get their pause call) and raises stopped
    // synchronously when it was playing.
    void Stop();
    bool isPlaying() const { return playing_; }
    PlayState state() const { return playing_ ? PlayState::Playing : PlayState::Paused; }

    // Builds the graph of playableAsset anew; duration is read from the asset.
    void RebuildGraph();
    bool IsGraphValid() const { return graph_ != nullptr; }
    // Advances the time by deltaTime times the root speed and evaluates every
    // clip at the new time. Past the end the director stops (raising stopped).
    void Evaluate(double deltaTime);
    // Evaluates at the current time without moving it.
    void Evaluate() { Evaluate(0); }
    void SetSpeed(double speed) { speed_ = speed; }
    double GetSpeed() const { return speed_; }
    // The exposed-reference table: names the director's clips resolve to
    // objects. A removed object reads back as null with its name still valid.
    void SetReferenceValue(const std::string& id, Object* value);
    Object* GetReferenceValue(const std::string& id, bool* idValid = nullptr) const;
    void ClearReferenceValue(const std::string& id);

    // The clip instances of the graph, for diagnostics.
    size_t InstanceCount() const;

    struct Instance {
        double start = 0;
        double end = 0;
        std::shared_ptr<Playable> playable;
        bool active = false;
    };
    struct Graph {
        PlayableGraph graph;
        std::vector<Instance> instances;
    };

private:
    void DropGraph(bool wasPlaying);
    bool playing_ = false;
    double speed_ = 1;
    std::vector<std::pair<std::string, ObjectRef<Object>>> references_;
    std::shared_ptr<Graph> graph_;
};

}  // namespace engine
