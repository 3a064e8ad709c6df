/*
 * Loads camera clips from JSON and, the first time one plays, drives the world's camera controller
 * from the clip's fields. Creating the playable copies those fields into a behaviour, which checks
 * the stored move and zoom types, fetches the controller and applies everything in one call.
 * Immediate position and size come first, then the move and zoom tweens, which last as long as the
 * clip. Whether the camera is at home decides which sizing methods are called.
 */
#include "story/timeline/camera_controller_clip.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "runtime/logging/debug.h"
#include "story/timeline/timeline_clip_place.h"
#include "story/timeline/timeline_reader_fields.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/world/isometric_world_behavior.h"

namespace story {

namespace {

// The z given to each camera move started here; stored positions carry just x and y.
constexpr float kCameraClipDepth = -10.0f;

engine::Vector2 CameraClipVector(const nlohmann::json& obj, const char* key) {
    const nlohmann::json& v = TimelineReaderObject(obj, key, false);
    return {TimelineReaderFloat(v, "x", 0), TimelineReaderFloat(v, "y", 0)};
}

// Refuses an ease outside 0 to InOutBounce while loading, so later code can use the enum value
// without checking it.
engine::Ease CameraClipEase(const nlohmann::json& obj, const char* key) {
    const int32_t e = TimelineReaderInt(obj, key, 0);
    if (e < 0 || e > static_cast<int32_t>(engine::Ease::InOutBounce))
        TimelineReaderFail(std::string(key) + " " + std::to_string(e) + " is no ease");
    return static_cast<engine::Ease>(e);
}

engine::Ease CameraClipEaseOrLinear(engine::Ease e) { return e == engine::Ease::Unset ? engine::Ease::Linear : e; }

}  // namespace

// Empty for a number outside the enum. The upper bound is the last enumerator, so a type added
// after it must also be put here.
std::optional<CameraZoomType> CameraZoomTypeOf(int32_t stored) {
    if (stored < 0 || stored > static_cast<int32_t>(CameraZoomType::ZoomIntoPosition)) return std::nullopt;
    return static_cast<CameraZoomType>(stored);
}

std::optional<CameraMoveType> CameraMoveTypeOf(int32_t stored) {
    if (stored < 0 || stored > static_cast<int32_t>(CameraMoveType::LookAt)) return std::nullopt;
    return static_cast<CameraMoveType>(stored);
}

std::shared_ptr<engine::Playable> CameraControllerClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    auto b = std::make_shared<CameraControllerBehaviour>();
    // Copies just the shared fields. Apply later overwrites eases and the move target, and the
    // copy keeps those changes out of the clip asset.
    static_cast<CameraControllerFields&>(*b) = *this;
    // A plain pointer, used to find the clip's track and start time for the error message; the
    // behaviour does not keep the clip alive through it.
    b->clip = this;
    return graph.Create(b);
}

void CameraControllerBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || _hasRun) return;
    // Set before the checks, so a clip with an unknown type logs once and a clip without a
    // controller does not try again. Outside play mode the flag stays clear.
    _hasRun = true;
    if (!CameraZoomTypeOf(zoomType) || !CameraMoveTypeOf(moveType)) {
        const TimelineClipPlace at = FindTimelineClipPlace(playable.director, clip);
        Debug::LogError("camera clip on track \"" + at.track + "\" at " + std::to_string(at.start) +
                        " s: move type " + std::to_string(moveType) + " or zoom type " + std::to_string(zoomType) +
                        " is unknown; the clip does nothing");
        return;
    }
    storyworld::BaseCameraController* controller = nullptr;
    const bool home = storyworld::IsometricWorldBehavior::GetBaseCameraController(controller);
    if (!controller) return;
    Apply(*controller, home, static_cast<float>(playable.duration));
}

void CameraControllerBehaviour::Apply(storyworld::BaseCameraController& controller, bool home, float d) {
    const auto zoom = CameraZoomTypeOf(zoomType);
    const auto move = CameraMoveTypeOf(moveType);
    if (!zoom || !move) return;
    controller.KillDragInertiaTweener();
    // The state type is a set of bits, so position and size can be set together, separately or not
    // at all.
    if (cameraSetStateType & CameraSetPosition) controller.setPosition(setPosition.x, setPosition.y);
    if (cameraSetStateType & CameraSetSize) {
        if (home)
            controller.setOrthographicSize(setSize);
        else
            controller.setOrthographicSizeNotInHome(setSize);
    }
    moveEase = CameraClipEaseOrLinear(moveEase);
    zoomEase = CameraClipEaseOrLinear(zoomEase);
    if (*move == CameraMoveType::MoveTo) {
        // With NPCName 0 the stored position is the goal; otherwise moveTarget is used with the
        // value it already holds.
        if (NPCName == 0) moveTarget = {targetPos.x, targetPos.y, kCameraClipDepth};
        controller.doMoveAndSetEase(moveTarget, d, moveEase);
    }
    if (*zoom == CameraZoomType::ZoomInto) {
        if (home)
            controller.moveCameraSizeTo(endSize, d, zoomEase, nullptr);
        else
            controller.moveCameraSizeNotInHome(endSize, d, zoomEase);
    } else if (*zoom == CameraZoomType::ZoomIntoPosition) {
        // Size and position are read before the tweens are started, because the goal of the move
        // is worked out from the starting view.
        const float s = home ? controller.GetCurCameraSize() : controller.RealSize();
        const engine::Vector3 c = controller.CameraPos();
        if (home)
            controller.doOrthoSizeAndSetEase(endSize, d, zoomEase);
        else
            controller.moveCameraSizeNotInHome(endSize, d, zoomEase);
        // Keeps ZoomPosition on the same place of the screen while the size changes:
        // the move follows the size's ease (the plain move's default ease would let the point drift).
        const float k = s != 0 && std::isfinite(s) ? 1 - endSize / s : 0;
        // For size 10 going to 5, k is 0.5. With the camera at x 0 and the point at 4, the goal is
        // 2: the point was 4/10 of the size away and ends at (4 - 2)/5, the same 0.4. A zero or
        // non-finite size gives k 0 and leaves the camera in place.
        controller.doMoveAndSetEase({c.x + (ZoomPosition.x - c.x) * k, c.y + (ZoomPosition.y - c.y) * k, kCameraClipDepth},
                                    d, zoomEase);
    }
    if (needReturnCamera) controller.ReturnDefaultCamera();
}

void RegisterCameraClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["CameraTrack"] = [] { return std::make_shared<CameraTrack>(); };
    kinds.clips["CameraControllerClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<CameraControllerClip>();
        clip->cameraSetStateType = TimelineReaderInt(c, "cameraSetStateType", 0);
        clip->setPosition = CameraClipVector(c, "setPosition");
        clip->setSize = TimelineReaderFloat(c, "setSize", 0);
        // Zoom and move types are kept as plain numbers and not checked here. An unknown one still
        // loads and is reported when the clip plays, whereas a bad ease fails the read.
        clip->zoomType = TimelineReaderInt(c, "zoomType", 0);
        clip->endSize = TimelineReaderFloat(c, "endSize", 0);
        clip->zoomEase = CameraClipEase(c, "zoomEase");
        clip->ZoomPosition = CameraClipVector(c, "ZoomPosition");
        clip->moveType = TimelineReaderInt(c, "moveType", 0);
        clip->targetPos = CameraClipVector(c, "targetPos");
        clip->moveEase = CameraClipEase(c, "moveEase");
        clip->NPCName = TimelineReaderInt(c, "NPCName", 0);
        clip->needReturnCamera = TimelineReaderBool(c, "needReturnCamera", false);
        return clip;
    };
}

}  // namespace story
