/*
 * Sets one alpha on the renderers of a view. The first call walks the object's children and keeps
 * references to what it finds, and every call then writes through those kept lists, so a renderer
 * added later is not faded.
 */
#include "match3/view/opacity_support_com.h"

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "match3/view/init_view_com.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "match3/view/view_com_util.h"

namespace Core {

void OpacitySupportCom::opacity(float value) {
    ViewComUsage::Report("OpacitySupportCom");
    if (!inited) {
        inited = true;
        // Straight into the kept lists, without a list of their own per kind.
        const engine::GameObject* go = gameObject();
        go->ForEachComponentInChildren<engine::SpriteRenderer>(true, [this](auto* r) { spriteRenderers.emplace_back(r); });
        go->ForEachComponentInChildren<BaseAlphaSupport>(true, [this](auto* a) { baseAlphaSupports.emplace_back(a); });
        go->ForEachComponentInChildren<engine::SkeletonAnimation>(true,
                                                                  [this](auto* s) { skeletonAnimations.emplace_back(s); });
    }
    // A kept renderer may be gone by a later fade, so each reference is checked for null before
    // the write.
    for (auto& ref : spriteRenderers)
        if (engine::SpriteRenderer* r = ref.get()) r->color.a = value;
    for (auto& ref : baseAlphaSupports)
        if (BaseAlphaSupport* a = ref.get()) FadeAlphaSupport(a, value);
}

}  // namespace Core
