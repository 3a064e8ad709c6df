#pragma once
// The clips the timeline editor puts on the CG tracks: a subtitle clip whose
// behaviour shows its start-up text once per playable, and a video clip
// whose behaviour plays its video in the CG player; and CgRatio, which sizes
// the video picture to the 1642 : 720 shape and feeds it the video texture.

#include <memory>

#include "engine/component.h"
#include "engine/timeline.h"
#include "engine/video_player.h"

class CGTimelineControl;

namespace engine {
class RawImage;
}

class CGPlaySubtitileBehavior : public engine::PlayableBehaviour {
public:
    int id = 0;
    double duration = 3;
    CGTimelineControl* m_Control = nullptr;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

// The CG video track's behaviour: plays its clip in the CG player.
class CGplayBehavior : public engine::PlayableBehaviour {
public:
    std::shared_ptr<const engine::VideoClip> videoClip;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class CGplaySubtitleClip : public engine::PlayableAsset {
public:
    CGPlaySubtitileBehavior cgplaySubtitileBehavior;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
};

class CGPlayVideoClip : public engine::PlayableAsset {
public:
    CGplayBehavior cgplayBehavior;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
};

class CgRatio : public engine::Component {
public:
    engine::VideoPlayer* videoPlayer = nullptr;
    engine::RawImage* rawImage = nullptr;

protected:
    void Awake() override;
    void Update() override;
};
