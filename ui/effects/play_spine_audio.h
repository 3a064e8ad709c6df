#pragma once
// Plays sounds on the animation events of a UI skeleton graphic: every entry
// naming the event plays its clip once.

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class SkeletonGraphic;
struct AudioClip;
struct SkeletonEvent;
struct SkeletonTrackEntry;
}  // namespace engine

struct AniToAudio {
    std::string ani;
    std::shared_ptr<const engine::AudioClip> audioClip;
};

class PlaySpineAudio : public engine::Component {
public:
    std::vector<AniToAudio> aniToAudioList;
    void HandleEvent(engine::SkeletonTrackEntry& entry, const engine::SkeletonEvent& e);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::SkeletonGraphic* _skeleton = nullptr;
    bool listening_ = false;
};
