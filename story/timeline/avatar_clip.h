#pragma once
// The avatar clip: a story character changes outfit, carried out by the Lua
// side on AvatarChange (4032) and AvatarChangeReturn (4033). At each start
// of its clip the behaviour raises AvatarChange (and may show the avatar's
// effect at the character); when the cut-scene stops it raises
// AvatarChangeReturn unless the change is recorded; at graph teardown a
// recorded change is raised again and the effect goes.
//
// Its stop handler holds its own copy of the values, runs at most once per
// cut-scene and then leaves the player's stop event; a graph torn down
// outside a stop of its director (rebuilt, or the director gone) disarms it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/timeline.h"
#include "story/timeline/addressable_clip.h"
#include "story/timeline/timeline_manager.h"

namespace engine {
class GameObject;
}
namespace storyworld {
class TableBatchNpcData;
}

namespace story {

struct TimelineReaderKinds;

// What a stop handler of an avatar clip needs; shared with its behaviour.
struct AvatarStopLink {
    int32_t avatarId = 0;
    bool isRecordChange = false;
    bool returnAvatar = false;
    bool armed = true;
};

// The handler in TimelineManager::OnStopEvent (found there by its link).
struct AvatarStopHandler {
    std::shared_ptr<AvatarStopLink> link;
    void operator()(engine::PlayableDirector* director, bool realFinish, TimelineStopReason reason) const;
};

class AvatarBehaviour : public engine::PlayableBehaviour {
public:
    int32_t avatarId = 0;
    bool isRecordChange = false;
    bool haveEffect = false;
    bool needToScreen = false;
    bool isMoveCamera = false;
    bool returnAvatar = false;
    const engine::GameObject* effectTemplate = nullptr;
    engine::GameObject* _effectObj = nullptr;
    int32_t _timeLineInstanceId = 0;

    AvatarBehaviour() = default;
    AvatarBehaviour(const AvatarBehaviour& other);
    AvatarBehaviour& operator=(const AvatarBehaviour&) = delete;
    // The graph's teardown.
    ~AvatarBehaviour() override;
    void SetTimelineInstanceId(int32_t id) { _timeLineInstanceId = id; }
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;

private:
    void RaiseChange() const;
    void Subscribe(TimelineManager& manager);
    std::shared_ptr<AvatarStopLink> _link;
    engine::ObjectRef<engine::PlayableDirector> _director;
};

class AvatarClip : public AddressableClip {
public:
    // The current story world's character table; none: no world with one.
    // By default the table the loaded world's character manager was made over.
    static std::function<storyworld::TableBatchNpcData*()> NpcTable;
    AvatarBehaviour template_;
    bool CheckIsEmptyClip() const { return template_.avatarId == 0; }
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override;
};

class AvatarTrack : public AddressableTrack {};

void RegisterAvatarClipKinds(TimelineReaderKinds& kinds);

}  // namespace story
