#pragma once
// Clips and tracks of a cut-scene that name their assets by key. Before the
// cut-scene plays, the analyser hands every addressable clip the cut-scene's
// instance id and collects its keys; the clip's behaviours later find the
// loaded pack by that id.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "runtime/core/task.h"

namespace story {

// One asset a clip refers to (asset tooling).
struct ClipAsset {
    int32_t Id = 0;
    std::string Name;
    std::string Path;
    std::string Group;
};

class IAddressableClip;

struct ClipData {
    const engine::TimelineAsset* timeline = nullptr;
    const engine::TrackAsset* track = nullptr;
    IAddressableClip* Clip = nullptr;
    std::string ToString() const;
};

// What the player's pause, skip and data companions read of a clip or track.
enum class CutsceneKind : int32_t {
    Other = 0,
    DialogTrack,
    DialogClip,
    ThreeInOneTrack,
    ThreeInOneClip,
    ShowSkipAllTrack,
    ShowSkipAllClip,
    NpcTrack,
    NpcClip,
    FinishTrack,
    OpenUiClip,
    IllustrationClip,
    HandObjectTrack,
    HandObjectClip,
};

class ICutsceneKind {
public:
    virtual ~ICutsceneKind() = default;
    virtual CutsceneKind cutsceneKind() const = 0;
    // The character an NPC clip directs.
    virtual int32_t npcName() const { return 0; }
};

// A clip of a hand-prop track: what it does to which character's prop.
class IHandObjectClip {
public:
    virtual ~IHandObjectClip() = default;
    virtual int32_t npcId() const = 0;
    virtual int32_t handObjectId() const = 0;
    // A HandObjectActionType.
    virtual int32_t handObjectActionType() const = 0;
};

// A dialog clip that may hold the cut-scene at its end.
class IEndPauseClip {
public:
    virtual ~IEndPauseClip() = default;
    virtual bool isEndPause() const = 0;
    virtual void SetPausedId(int32_t id) = 0;
};

class IAddressableClip {
public:
    virtual ~IAddressableClip() = default;
    virtual void SetTimelineInstanceId(const engine::TimelineAsset* timeline, int32_t instanceId) = 0;
    virtual const engine::TimelineAsset* GetTimelineAsset() const = 0;
    virtual int32_t GetTimelineInstanceId() const = 0;
    virtual const std::vector<ClipAsset>& GetClipAssets(const ClipData& data) = 0;
    virtual const std::vector<std::shared_ptr<engine::TimelineAsset>>& GetTimelineAssets(const ClipData& data) = 0;
    // Appends the keys the clip needs; an invalid task when there is nothing to wait for.
    virtual Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) = 0;
};

// The engine's clip capabilities, as bit flags.
struct ClipCaps {
    enum : int32_t { None = 0, Looping = 1, Extrapolation = 2, ClipIn = 4, SpeedMultiplier = 8, Blending = 16 };
};

class AddressableClip : public engine::PlayableAsset, public IAddressableClip {
public:
    static const std::vector<ClipAsset> ClipAssets;
    static const std::vector<std::shared_ptr<engine::TimelineAsset>> TimelineAssets;

    // Every concrete clip makes its own behaviour.
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
    virtual int32_t clipCaps() const { return 0; }
    const std::vector<ClipAsset>& GetClipAssets(const ClipData& data) override;
    const std::vector<std::shared_ptr<engine::TimelineAsset>>& GetTimelineAssets(const ClipData& data) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;

    void SetTimelineInstanceId(const engine::TimelineAsset* timeline, int32_t instanceId) final {
        _timelineAsset = timeline;
        _timelineInstanceID = instanceId;
    }
    const engine::TimelineAsset* GetTimelineAsset() const final { return _timelineAsset; }
    int32_t GetTimelineInstanceId() const final { return _timelineInstanceID; }

protected:
    const engine::TimelineAsset* _timelineAsset = nullptr;
    int32_t _timelineInstanceID = 0;
};

class IAddressableTrack {
public:
    virtual ~IAddressableTrack() = default;
    virtual std::vector<IAddressableClip*> GetAddressableClips() = 0;
};

class AddressableTrack : public engine::TrackAsset, public IAddressableTrack {
public:
    std::vector<IAddressableClip*> GetAddressableClips() override;
};

}  // namespace story
