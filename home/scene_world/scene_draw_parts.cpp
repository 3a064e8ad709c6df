/*
 * Keeps one process-wide maker in a function-local static and calls it for each request; while
 * none is installed, or an empty one was set, callers get a null result.
 */
#include "home/scene_world/scene_draw_parts.h"

namespace home {

namespace {
SceneDrawPartsMaker& Maker() {
    static SceneDrawPartsMaker maker;
    return maker;
}
}  // namespace

void SetSceneDrawPartsMaker(SceneDrawPartsMaker maker) { Maker() = std::move(maker); }

bool HasSceneDrawPartsMaker() { return static_cast<bool>(Maker()); }

std::unique_ptr<ISceneDrawParts> MakeSceneDrawParts(const engine::AssetRequestPtr& editModeAsset,
                                                    std::shared_ptr<engine::Mesh> foundationMesh) {
    return Maker() ? Maker()(editModeAsset, std::move(foundationMesh)) : nullptr;
}

}  // namespace home
