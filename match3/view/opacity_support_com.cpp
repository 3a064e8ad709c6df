#include "match3/view/opacity_support_com.h"

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

void OpacitySupportCom::opacity(float value) {
    ViewComUsage::Report("OpacitySupportCom");
    if (!inited) {
        inited = true;
        for (auto* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) spriteRenderers.emplace_back(r);
        for (auto* a : gameObject()->GetComponentsInChildren<BaseAlphaSupport>(true)) baseAlphaSupports.emplace_back(a);
        for (auto* s : gameObject()->GetComponentsInChildren<engine::SkeletonAnimation>(true))
            skeletonAnimations.emplace_back(s);
    }
    for (auto& ref : spriteRenderers)
        if (engine::SpriteRenderer* r = ref.get()) r->color.a = value;
    for (auto& ref : baseAlphaSupports)
        if (BaseAlphaSupport* a = ref.get()) a->opacity(value);
}

}  // namespace Core
