/*
 * Builds the board's camera with its input components and converts world points to screen points.
 * The zoom is worked out once, in Create, from the aspect at that moment.
 */
#include "merge/merge_board_camera.h"

#include <cmath>

#include "engine/event_system.h"
#include "engine/game_object.h"
#include "engine/physics2d_raycaster.h"
#include "merge/merge_const.h"

namespace merge {

engine::Camera* MergeBoardCamera::Create() {
    engine::GameObject* go = engine::GameObject::Create("MergeCamera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = go->AddComponent<engine::Camera>();
    camera->orthographic = true;
    // Half a cell of margin beside the outer columns.
    const float halfWidth = (static_cast<float>(MergeConst::MaxCol) + 1.0f) * std::fabs(MergeConst::CellWidth) * 0.5f;
    // orthographicSize is half the visible height, so the half width is divided by width over
    // height. Nine columns give a half width of five cells.
    camera->orthographicSize = halfWidth / camera->aspect();
    go->AddComponent<engine::EventSystem>();
    go->AddComponent<engine::TouchInputModule>();
    go->AddComponent<engine::Physics2DRaycaster>();
    return camera;
}

engine::Vector2 MergeBoardCamera::ScreenPoint(const engine::Camera& camera, engine::Vector3 world) {
    const engine::Vector3 s = camera.WorldToScreenPoint(world);
    return {s.x, s.y};
}

}  // namespace merge
