#pragma once
// The camera clip of a cut-scene: at its start it places the world camera or
// sets its size at once, then starts a move and a zoom that last as long as
// the clip on the world's camera controller, and may send the camera back to
// its default view. The tweens outlive the clip; nothing is restored at its
// end. Move and zoom types are kept as stored and checked when the clip
// plays: a clip with one outside its enumeration logs once (track, start
// time) and does nothing.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/timeline.h"
#include "engine/tween_ease.h"
#include "engine/vector.h"

namespace storyworld {
class BaseCameraController;
}

namespace story {

struct TimelineReaderKinds;

enum CameraSetStateType : int32_t { CameraSetNone = 0, CameraSetPosition = 1, CameraSetSize = 2 };
enum class CameraZoomType : int32_t { None = 0, ZoomInto = 1, ZoomIntoPosition = 2 };
enum class CameraMoveType : int32_t { None = 0, MoveTo = 1, LookAt = 2 };

std::optional<CameraZoomType> CameraZoomTypeOf(int32_t stored);
std::optional<CameraMoveType> CameraMoveTypeOf(int32_t stored);

struct CameraControllerFields {
    int32_t cameraSetStateType = CameraSetNone;
    engine::Vector2 setPosition{};
    float setSize = 0;
    int32_t zoomType = 0;  // a CameraZoomType once checked
    float endSize = 0;
    engine::Ease zoomEase = engine::Ease::Unset;
    engine::Vector2 ZoomPosition{};
    int32_t moveType = 0;  // a CameraMoveType once checked
    engine::Vector2 targetPos{};
    engine::Ease moveEase = engine::Ease::Unset;
    int32_t NPCName = 0;
    bool needReturnCamera = false;
};

class CameraControllerBehaviour : public engine::PlayableBehaviour, public CameraControllerFields {
public:
    // The clip that made it, to name its track and start in the log.
    const engine::PlayableAsset* clip = nullptr;
    // Where a MoveTo that names a character goes: it stays at the origin.
    engine::Vector3 moveTarget{};
    bool _hasRun = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
    // Acts on the controller given (home: whether it is the shared home camera).
    void Apply(storyworld::BaseCameraController& controller, bool home, float duration);
};

class CameraControllerClip : public engine::PlayableAsset, public CameraControllerFields {
public:
    bool CheckIsEmptyClip() const { return cameraSetStateType == 0 && zoomType == 0 && moveType == 0; }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override;
};

class CameraTrack : public engine::TrackAsset {};

void RegisterCameraClipKinds(TimelineReaderKinds& kinds);

}  // namespace story
