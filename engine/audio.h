#pragma once
// The engine's audio, headless: clips with a length, sources that play one
// clip on the real-time clock (unaffected by the time scale, as sound is),
// with volume, mute, loop, pause and an output mixer group, the listener,
// and a mixer with named groups and snapshots whose transitions move the
// group volumes over real time. Nothing is heard: AudioRecorder keeps what
// the sources did and tells which of them play, which is what tests read.
//
// A clip asset (kind "audioclip") holds a small JSON document,
// {"length": <seconds>}. The mixer is the built-in resource of its name:
//   {"groups": {"Master": 0, "Music": 0},
//    "snapshots": {"Default": {"Music": 0}, "MuteMusic": {"Music": -80}}}
// with group volumes in decibels. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/vector.h"

namespace engine {

class Object;
class Tween;

struct AudioClip {
    static constexpr const char* kAssetKind = "audioclip";

    std::string name;
    float length = 0;  // seconds

    // The clip an asset holds, named `name` (the asset's name when empty);
    // null when the asset is not a readable clip.
    static std::shared_ptr<const AudioClip> FromAsset(const Object* asset, std::string name = {});
    // The bytes of a clip asset of this length.
    static std::string AssetBytes(float length);
};

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<const AudioClip> clip;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;
    // The mixer group the source plays into (empty: the master output).
    std::string outputAudioMixerGroup;

    float volume() const { return volume_; }
    void setVolume(float v);
    // Seconds into the clip.
    float time() const { return time_; }

    // From the start (a source without a clip counts as playing until stopped).
    void Play();
    void Stop();
    // Keeps the position; UnPause goes on from it.
    void Pause();
    void UnPause();
    // A new object "One shot audio" at the point plays the clip once and goes when it ends.
    static AudioSource* PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, Vector3 position);
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }

protected:
    void Update() override;

private:
    void Note(const char* what);
    float volume_ = 1;
    float time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool oneShot_ = false;
};

class AudioListener : public Component {};

class AudioMixer;

class AudioMixerSnapshot {
public:
    const std::string& name() const { return name_; }
    // Moves the mixer's groups to this snapshot's volumes over the given real seconds.
    void TransitionTo(float seconds);

private:
    friend class AudioMixer;
    AudioMixer* mixer_ = nullptr;
    std::string name_;
    std::map<std::string, float> volumes_;  // group -> dB
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    // The built-in resource of that name (engine::Resources); null, with an
    // error line, when it is missing or malformed.
    static std::shared_ptr<AudioMixer> Load(std::string_view name);
    // A mixer from its document; null when malformed.
    static std::shared_ptr<AudioMixer> FromJson(std::string name, const std::string& text);

    const std::string& name() const { return name_; }
    AudioMixerSnapshot* FindSnapshot(std::string_view snapshot);
    // The last snapshot transitioned to (empty before the first).
    const std::string& currentSnapshot() const { return current_; }
    // A group's present volume in dB; none for an unknown group.
    std::optional<float> GetFloat(std::string_view group) const;
    bool SetFloat(std::string_view group, float decibels);
    bool inTransition() const { return transition_ != nullptr; }

private:
    friend class AudioMixerSnapshot;
    void Begin(const AudioMixerSnapshot& s, float seconds);

    std::string name_;
    std::map<std::string, float> groups_;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots_;
    std::string current_;
    std::map<std::string, float> from_, to_;
    std::shared_ptr<Tween> transition_;
};

// What the sources did, and which play now.
class AudioRecorder {
public:
    struct Event {
        std::string what;  // "play", "stop", "pause", "unpause"
        std::string clip;  // empty without a clip
        std::string object;
        std::string group;  // the source's mixer group; empty: the master output
        float volume = 0;
        bool mute = false;
        bool loop = false;
        float time = 0;  // real seconds since start-up
    };
    struct Playing {
        std::string clip;
        std::string object;
        float volume = 0;
        bool mute = false;
        bool loop = false;
    };

    static constexpr size_t kMaxEvents = 4096;

    // The latest events, oldest first (at most kMaxEvents).
    static const std::vector<Event>& Events();
    // Every live source that plays, in the order the sources were made.
    static std::vector<Playing> NowPlaying();
    // The clip names of NowPlaying.
    static std::vector<std::string> PlayingClips();
    static size_t LiveSources();
    // Drops the events (a fresh engine does so too).
    static void Clear();

private:
    friend class AudioSource;
    static void Add(Event e);
    static std::vector<AudioSource*>& Sources();
};

}  // namespace engine
