#pragma once
// Clips that close the screen around a point (or fade it), open it again and
// write a caption on the closed screen, for scene changes inside a
// cut-scene. The transitions themselves are the story world's; each clip
// instance starts its own once, so seeking back never repeats it. A caption
// type the transitions do not know is logged with the clip and skipped.

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/color.h"
#include "engine/timeline.h"
#include "engine/vector.h"
#include "storyworld/transitions/black_screen_animation_data.h"

namespace story {

struct TimelineReaderKinds;

struct BlackScreenStartBehaviour : engine::PlayableBehaviour {
    float CircleBorder = 2.5f;
    storyworld::BlackScreenType type = storyworld::BlackScreenType::Circle;
    engine::Color BlackColor{0, 0, 0, 0};
    bool _played = false;
    engine::Vector3 v3{0.5f, 0.5f, 0};
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
    // Takes the world position of the scene object "BlackScreenPoint".
    void SetTargetPosClick();
};

struct BlackScreenEndBehaviour : engine::PlayableBehaviour {
    float CircleBorder = 2.5f;
    engine::Color BlackColor{0, 0, 0, 0};
    storyworld::BlackScreenType type = storyworld::BlackScreenType::Circle;
    engine::Vector3 v3{0.5f, 0.5f, 0};
    bool _hasRun = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
    void SetTargetPosClick();
};

struct BlackScreenTextBehaviour : engine::PlayableBehaviour {
    engine::Color TextFontColor{};
    storyworld::BlackScreenTextType type = storyworld::BlackScreenTextType::AMomentLater;
    int32_t textID = 0;
    bool _hasRun = false;
    // The clip's name and start, for the log.
    std::string _clipName;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

template <class Behaviour>
class BlackScreenClipOf : public engine::PlayableAsset {
public:
    Behaviour template_;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<Behaviour>(template_));
    }
    int32_t clipCaps() const { return 0; }
};

using BlackScreenStartClip = BlackScreenClipOf<BlackScreenStartBehaviour>;
using BlackScreenEndClip = BlackScreenClipOf<BlackScreenEndBehaviour>;

class BlackScreenTextClip : public BlackScreenClipOf<BlackScreenTextBehaviour> {
public:
    bool CheckIsEmptyClip() const {
        return template_.type == storyworld::BlackScreenTextType::Text && template_.textID == 0;
    }
};

class BlackScreenTrack : public engine::TrackAsset {};
class BlackScreenTextTrack : public engine::TrackAsset {};

// The stored kinds of the three clips and their two tracks.
void RegisterBlackScreenClipKinds(TimelineReaderKinds& kinds);
// A colour stored as {"r", "g", "b", "a"} (each 0 when absent) and a point as {"x", "y", "z"}.
engine::Color ReadTimelineColor(const nlohmann::json& obj, const char* key, engine::Color fallback);
engine::Vector3 ReadTimelineVector3(const nlohmann::json& obj, const char* key, engine::Vector3 fallback);

}  // namespace story
