/*
 * Fades a character by writing one alpha to its body materials and a scaled one to its ground
 * shadow. init must come first: it collects the materials by part name and picks the shadow, which
 * startAni and Update then write to. startAni sets the clock and the opening alpha; each Update
 * adds the frame time and writes the blend until the end values are set and the fade stops.
 */
#include "storyworld/cover/new_npc_fade.h"

#include <string_view>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "storyworld/world/table_batch_npc_data.h"

namespace storyworld {

namespace {

// The first descendant of that name, depth first.
engine::Transform* NpcFadeFindPart(engine::Transform* t, std::string_view name) {
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* c = t->GetChild(i);
        // A child is compared before its own descendants and before its later siblings. The
        // starting transform itself is never compared.
        if (c->gameObject()->name() == name) return c;
        if (engine::Transform* found = NpcFadeFindPart(c, name)) return found;
    }
    return nullptr;
}

}  // namespace

void NewNpcFade::init(engine::Transform* root, int32_t npcId, const TableBatchNpcData& npcData) {
    init(root, npcData.GetNpsRenderName(npcId));
}

void NewNpcFade::init(engine::Transform* root, const std::array<std::string, 3>& renderNames) {
    _root = root;
    bodyMats.clear();
    if (root == nullptr) return;
    for (const std::string& name : renderNames) {
        if (name.empty()) continue;
        engine::Transform* part = NpcFadeFindPart(root, name);
        // A missing part is logged and passed over, so the remaining parts still fade.
        if (part == nullptr) {
            engine::LogConsole::Write(engine::LogType::Warning, "character part " + name + " not found under " + root->gameObject()->name());
            continue;
        }
        auto* smr = part->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
        if (smr == nullptr) continue;
        // This must run before the loop below, which would otherwise keep pointers to the material
        // from before the instance was made.
        if (!smr->materials.empty()) smr->material();  // the object's own instance, not the shared one
        // Empty slots are left out here, so SetBodyAlpha can use each entry unchecked.
        for (const auto& m : smr->materials)
            if (m) bodyMats.push_back(m);
    }
    InitShadow();
}

void NewNpcFade::InitShadow() {
    spriteShadow_ = nullptr;
    materialShadow_.reset();
    if (_root == nullptr) return;
    for (std::string_view name : {"npc-shadow", "npc-shadow2", "npc-shadow3"}) {
        engine::Transform* child = nullptr;
        for (int i = 0; i < _root->childCount() && child == nullptr; ++i)
            if (_root->GetChild(i)->gameObject()->name() == name) child = _root->GetChild(i);
        // Direct children only, in the order of the names. The first active one decides, even if
        // it lacks the expected renderer; the character then has no shadow to fade.
        if (child == nullptr || !child->gameObject()->activeSelf()) continue;
        if (name == "npc-shadow") {
            spriteShadow_ = child->gameObject()->GetComponent<engine::SpriteRenderer>();
        } else if (auto* mr = child->gameObject()->GetComponent<engine::MeshRenderer>()) {
            mr->material();
            materialShadow_ = mr->materials.empty() ? nullptr : mr->materials.front();
        }
        return;
    }
}

// InitShadow sets at most one of the two targets; with neither, this does nothing.
void NewNpcFade::setAlpha(float alpha) {
    if (spriteShadow_ != nullptr) {
        spriteShadow_->color.a = alpha;
    } else if (materialShadow_) {
        materialShadow_->SetFloat("_Transparent", alpha);
    }
}

void NewNpcFade::SetBodyAlpha(float alpha) {
    for (const auto& m : bodyMats) m->SetFloat("_AlphaValue", alpha);
}

// A call during a running fade restarts it from the opening value. Disappear leaves the shadow as
// it is until the first Update.
void NewNpcFade::startAni(float seconds, NPCFadeType type) {
    curtime = 0;
    start = true;
    duration = seconds;
    fadeType = type;
    if (type == NPCFadeType::Disappear) {
        SetBodyAlpha(1);
    } else if (type == NPCFadeType::Appear) {
        SetBodyAlpha(0);
        setAlpha(0);
    }
}

void NewNpcFade::Update() {
    if (!start) return;
    curtime += engine::Time::deltaTime();
    // Tested before the division, so a duration of 0 ends on the first Update instead of dividing
    // by zero, and a long frame lands exactly on the end values.
    if (curtime >= duration) {
        if (fadeType == NPCFadeType::Appear) {
            SetBodyAlpha(1);
            setAlpha(shadowOrgAlpha);
        } else if (fadeType == NPCFadeType::Disappear) {
            SetBodyAlpha(0);
            setAlpha(0);
        }
        start = false;
        return;
    }
    // Below 1 here. After 0.1 of 0.5 seconds k is 0.2: an appearing body has alpha 0.2 and its
    // shadow about 0.066.
    const float k = curtime / duration;
    if (fadeType == NPCFadeType::Appear) {
        SetBodyAlpha(k);
        setAlpha(shadowOrgAlpha * k);
    } else if (fadeType == NPCFadeType::Disappear) {
        SetBodyAlpha(1 - k);
        setAlpha(shadowOrgAlpha * (1 - k));
    }
}

}  // namespace storyworld
