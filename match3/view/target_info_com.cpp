/*
 * Shows how far a goal is from done, through an icon with a count, digit sprites or a water level,
 * and shares effect copies among target objects. TargetLodCom keeps its counts and its pool of
 * copies in static maps, so all instances work on the same data. Awake registers an object under
 * its name, OnEnable takes or makes copies while the cap allows, Recycle parks them under a common
 * root, and OnDestroy of the last object of a name destroys the parked ones.
 */
#include "match3/view/target_info_com.h"

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/transform.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/view/scene_ui_layers.h"

namespace Core {

// --- goal icon and count ---

void TargetInfoCom::SetTargetCom(int32_t targetId, int32_t targetNum) {
    ViewComUsage::Report("TargetInfoCom");
    setTarget(targetId);
    setTargetNum(targetNum);
}

void TargetInfoCom::setTarget(int32_t targetId) {
    auto* r = SpriteRendererOf(targetSpriteGo);
    // While an icon is set, a further call changes neither the renderer nor _targetSprite.
    // OnDisable empties the renderer and so opens the way for a new icon.
    if (r == nullptr || r->sprite) return;  // the first icon of a life stays
    if (targetId == -1) {
        r->sprite = nullptr;
    } else if (targetId < 108) {
        r->sprite = getTargetIcon ? getTargetIcon(targetId) : nullptr;
    } else {
        // These ids map to positions in effectTargetSprite. Any other id from 108 up, such as 134,
        // keeps -1 and leaves the renderer empty, so a later call can still set an icon.
        int32_t index = -1;
        switch (targetId) {
            case 108: index = 0; break;
            case 109: index = 1; break;
            case 110: index = 2; break;
            case 111: index = 3; break;
            case 112: index = 4; break;
            case 133: index = 5; break;
            case 329: index = 6; break;
            default: break;
        }
        SpritePtr s;
        if (index >= 0 && SpriteAt(effectTargetSprite, index, "TargetInfoCom", s)) r->sprite = s;
    }
    // Kept apart from the renderer, so GetTargetSprite still answers after OnDisable has cleared
    // the icon.
    _targetSprite = r->sprite;
}

void TargetInfoCom::setTargetNum(int32_t n) {
    auto show = [this](engine::GameObject* go, int32_t d) {
        SetActive(go, true);
        SpritePtr s;
        if (auto* r = SpriteRendererOf(go); r != nullptr && SpriteAt(targetNumSpriteList, d, "TargetInfoCom", s)) r->sprite = s;
    };
    // A single digit has its own object, numGo3, while two digits use numGo1 for the tens and
    // numGo2 for the units. Each branch also hides the objects it doesn't use, since an earlier
    // count may have left them on.
    if (n < 1) {
        for (engine::GameObject* go : {numGo1, numGo2, numGo3}) SetActive(go, false);
    } else if (n < 10) {
        SetActive(numGo1, false);
        SetActive(numGo2, false);
        show(numGo3, n);
    } else {
        // 37 shows 3 and 7; 150 is cut to 99 and shows 9 and 9.
        const int32_t shown = std::min(n, 99);  // two digits at most
        show(numGo1, shown / 10);
        show(numGo2, shown % 10);
        SetActive(numGo3, false);
    }
}

void TargetInfoCom::OnDisable() {
    if (auto* r = SpriteRendererOf(targetSpriteGo)) r->sprite = nullptr;
}

// --- remaining count ---

bool ProgressTextCom::CheckSprites() {
    for (size_t i = 0; i < numSp.size(); ++i)
        if (!numSp[i]) {
            // Stops at the first empty slot, so one check logs at most one error.
            Match3LogBridge::LogError("Sprite Index " + std::to_string(i) + " is Null");
            return false;
        }
    return true;
}

SpritePtr ProgressTextCom::digit(int32_t d) const {
    SpritePtr s;
    SpriteAt(numSp, d, "ProgressTextCom", s);
    return s;
}

void ProgressTextCom::SetProgressCom(int32_t current, int32_t total) {
    ViewComUsage::Report("ProgressTextCom");
    if (progress_units == nullptr) return;
    // The digits say 0..99 (0..9 with one renderer); anything else is logged and clamped.
    const int32_t limit = progress == nullptr ? 9 : 99;
    // With 3 of 12 done, 9 remain. A current above total gives a negative number, which is logged
    // and shown as 0.
    int32_t r = total - current;
    if (r < 0 || r > limit) {
        Match3LogBridge::LogError("ProgressTextCom 剩余数量越界: " + std::to_string(r));
        r = std::clamp(r, 0, limit);
    }
    if (progress == nullptr) {
        progress_units->sprite = digit(r);
        return;
    }
    progress_units->sprite = digit(0);
    // Both digits go off first; each branch below switches on just what it needs.
    progress_units->gameObject()->SetActive(false);
    progress->gameObject()->SetActive(false);
    if (r >= 10) {
        progress_units->gameObject()->SetActive(true);
        progress_units->sprite = digit(r % 10);
        progress->gameObject()->SetActive(true);
        progress->sprite = digit(r / 10);
        // Positions are restored only once the one-digit layout has saved them. Until then nothing
        // has moved.
        if (needIniePos) {
            progress_units->transform()->SetLocalPosition(progress_unitsInitPos);
            progress->transform()->SetLocalPosition(progressInitPos);
        }
        return;
    }
    // Saved once, before the first centring. Saving again later would take the centred place of
    // the units digit for its original one.
    if (!needIniePos) {
        progress_unitsInitPos = progress_units->transform()->localPosition();
        progressInitPos = progress->transform()->localPosition();
        needIniePos = true;
    }
    progress_units->gameObject()->SetActive(true);
    // One digit sits midway between the two places: x of 0.2 and -0.2 gives 0.
    progress_units->transform()->SetLocalPosition({(progress_unitsInitPos.x + progressInitPos.x) / 2,
                                                   (progress_unitsInitPos.y + progressInitPos.y) / 2,
                                                   (progress_unitsInitPos.z + progressInitPos.z) / 2});
    progress_units->sprite = digit(r);
}

// --- water level ---

void WaterProgressCom::SetProgressCom(int32_t current, int32_t total) {
    ViewComUsage::Report("WaterProgressCom");
    if (renderer == nullptr) return;
    m_material = renderer->material();
    // A total of 0 counts as 1, which avoids dividing by zero; 1 of 0 then reads as full.
    const float x = static_cast<float>(current) / static_cast<float>(std::max(total, 1));
    // The level runs from 0 to 0.8: 2 of 4 gives 0.8 * 0.5 = 0.4.
    m_material->SetFloat("_lift", 0.8f * std::clamp(x, 0.0f, 1.0f));
}

// --- shared target effects ---

void TargetLodCom::Awake() {
    effects.clear();
    effects.reserve(attachInfos.size());
    // The name is stored because it is the key into calCount; renaming the object later must not
    // lose its entry.
    oriName = gameObject()->name();
    ++calCount[oriName].targetCount;
}

engine::Transform* TargetLodCom::liveCacheRoot() {
    // Both tests matter: the object must still live, and cacheRoot must still point at its
    // transform, so resetting cacheRoot alone also counts as having no root. The pool is then
    // emptied, as its pointers belong to copies parked under the old root.
    if (engine::GameObject* root = cacheRootObject_.get(); root != nullptr && root->transform() == cacheRoot)
        return cacheRoot;
    cacheRoot = nullptr;
    cacheRootObject_ = {};
    effectPool.clear();
    return nullptr;
}

void TargetLodCom::OnEnable() {
    auto it = calCount.find(oriName);
    if (it == calCount.end()) return;
    // Called before the pool is read, so no copy that went with an old root is handed out.
    liveCacheRoot();
    if (it->second.inShowCount < kMaxShown) {
        for (const AttachEffectData& info : attachInfos) {
            if (info.effect == nullptr || info.attachNode == nullptr) continue;
            engine::GameObject* copy = nullptr;
            auto& queue = effectPool[info.effect->name()];
            if (!queue.empty()) {
                copy = queue.front();
                queue.pop_front();
                copy->transform()->SetParent(info.attachNode->transform(), false);
            } else {
                copy = engine::Instantiate(info.effect, info.attachNode->transform());
            }
            copy->SetActive(true);
            // Recycle files a copy under its own name, so that name has to equal the template's,
            // which is the key looked up here.
            copy->SetName(info.effect->name());
            effects.push_back(copy);
        }
    }
    // Counts each enabled object, even one that got no effects, so the number can pass kMaxShown.
    // Recycle takes one off in the same way, so each enable needs exactly one Recycle.
    ++it->second.inShowCount;
}

void TargetLodCom::Recycle() {
    auto it = calCount.find(oriName);
    if (it == calCount.end()) return;
    for (engine::GameObject* copy : effects) {
        if (copy == nullptr) continue;
        // The root is made only when there is a copy to park. Both cacheRoot and the object
        // reference must be set, or the next check would find no live root and empty the pool.
        if (liveCacheRoot() == nullptr) {
            engine::GameObject* root = engine::GameObject::Create("effectRootCache");
            if (engine::Transform* layer = SceneUiLayers::GetLayer(40)) root->transform()->SetParent(layer, false);
            cacheRoot = root->transform();
            cacheRootObject_ = root;
        }
        copy->transform()->SetParent(cacheRoot, false);
        copy->SetActive(false);
        copy->transform()->SetLocalPosition({});
        copy->transform()->SetLocalScale({1, 1, 1});
        effectPool[copy->name()].push_back(copy);
    }
    // Emptied so that a later Recycle cannot put the same copy into the pool twice.
    effects.clear();
    --it->second.inShowCount;
}

void TargetLodCom::OnDestroy() {
    auto it = calCount.find(oriName);
    if (it == calCount.end()) return;
    // Objects of the same name share the parked copies, so only the last one to go cleans up.
    if (--it->second.targetCount > 0) return;
    it->second.inShowCount = 0;
    for (const AttachEffectData& info : attachInfos) {
        if (info.effect == nullptr) continue;
        auto pooled = effectPool.find(info.effect->name());
        if (pooled == effectPool.end()) continue;
        for (engine::GameObject* go : pooled->second) engine::Object::Destroy(go);
        // The queue is cleared with its copies, so a later OnEnable cannot take a destroyed one.
        pooled->second.clear();
    }
}

}  // namespace Core
