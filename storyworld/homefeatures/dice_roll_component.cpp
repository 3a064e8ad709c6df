/*
 * Plays one die's roll and reports when it has landed. StartRoll puts the die on its target at
 * once, plays the clip of the wanted face and sets watching_; Update then polls the animation
 * until it stops, and Report calls the stored callback followed by onLanded. A die that can't roll
 * reports straight away, so a throw waiting for two dice still completes. The go button's image
 * swap and the label's font size stand apart from this.
 */
#include "storyworld/homefeatures/dice_roll_component.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

#include "engine/transform.h"
#include "home/edit/iso_object.h"
#include "runtime/logging/debug.h"

namespace storyworld {

const std::array<std::string, 6> DiceRollComponent::animations = {"Dice1", "Dice2", "Dice3",
                                                                   "Dice4", "Dice5", "Dice6"};
const std::array<std::string, 6> DiceRollComponent::animationPurples = {
    "purpleani1", "purpleani2", "purpleani3", "purpleani4", "purpleani5", "purpleani6"};
const std::array<std::string, 3> DiceRollComponent::particles = {"12", "34", "56"};
const std::array<engine::Vector2, 6> DiceRollComponent::DiceNumDic = {
    engine::Vector2{0, -90}, engine::Vector2{90, 90}, engine::Vector2{180, 0},
    engine::Vector2{0, 0},   engine::Vector2{90, 0},  engine::Vector2{90, 180}};

namespace {

// The effect folder: a grandchild of the die named "Dice".
engine::Transform* DiceRollEffectFolder(engine::Transform* die) {
    // The first match in child order wins. A "Dice" directly under the die is not found, as the
    // search looks at grandchildren only.
    for (int i = 0; i < die->childCount(); ++i) {
        engine::Transform* child = die->GetChild(i);
        for (int j = 0; j < child->childCount(); ++j) {
            engine::Transform* grand = child->GetChild(j);
            if (grand->gameObject()->name() == "Dice") return grand;
        }
    }
    return nullptr;
}

}  // namespace

void DiceRollComponent::Awake() {
    // An animation assigned beforehand is kept. The renderers are collected once, so one added
    // later gets no material switch.
    if (animation == nullptr) animation = gameObject()->GetComponentInChildren<engine::Animation>(true);
    renders = gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true);
}

void DiceRollComponent::StartRoll(engine::Vector3 /*posbegin*/, engine::Vector3 postarget, int targetnum,
                                  std::function<void()> finishedcb, bool showeffect) {
    lastFace = targetnum;
    // The range check also guards the face - 1 lookups into the clip tables below.
    if (animation == nullptr || targetnum < 1 || targetnum > 6) {
        if (animation == nullptr)
            Debug::LogError(NoAnimationError);
        else
            Debug::LogError("DiceRollComponent: no face " + std::to_string(targetnum));
        // Counted as landed: the throw's completion must still run.
        watching_ = false;
        // With watching_ cleared, a roll still in progress can't report a second time through
        // Update.
        rotefinishedAction = std::move(finishedcb);
        Report();
        return;
    }
    std::string clip;
    if (auto* iso = gameObject()->GetComponent<home::IsoObject>()) {
        iso->SetPosition(postarget);
        clip = animations[targetnum - 1];
    } else {
        // Hides the previous throw's effect, which would otherwise stay on through a throw that is
        // no double.
        if (usedparticleobj != nullptr) usedparticleobj->SetActive(false);
        transform()->SetLocalPosition(postarget);
        clip = animationPurples[targetnum - 1];
        if (showeffect) {
            engine::Transform* folder = DiceRollEffectFolder(transform());
            // Faces pair up as 1-2, 3-4 and 5-6: face 4 gives 5 / 2 - 1 = 1, which is "34".
            engine::Transform* effect =
                folder != nullptr ? folder->Find(particles[(targetnum + 1) / 2 - 1]) : nullptr;
            if (effect != nullptr) {
                effect->gameObject()->SetActive(true);
                usedparticleobj = effect->gameObject();
            }
        }
    }
    // Replaces the callback of a roll still in progress; that one is then never called.
    rotefinishedAction = std::move(finishedcb);
    animation->Play(clip);
    watching_ = true;
    SetMatRenderQueue(true);
    // If Play started nothing, the die lands within this call instead of a frame later.
    WatchStep();
}

void DiceRollComponent::Update() {
    if (watching_) WatchStep();
}

void DiceRollComponent::WatchStep() {
    if (animation != nullptr && animation->isPlaying()) return;
    // Cleared before Report, because the callback may start this die again and set it; clearing it
    // afterwards would leave the new roll unwatched.
    watching_ = false;
    if (!rotefinishedAction) return;
    SetMatRenderQueue(false);
    Report();
}

void DiceRollComponent::Report() {
    if (!rotefinishedAction) return;
    auto cb = rotefinishedAction;  // the callback may start this die again
    auto observer = onLanded;
    cb();
    if (observer) observer(*this);
}

void DiceRollComponent::SetMatRenderQueue(bool ishigh) {
    // Both materials are needed, or a roll would switch to one and have nothing to switch back to.
    if (!normal || !hightlayer) return;
    for (engine::MeshRenderer* r : renders) {
        if (r == nullptr) continue;
        // The whole list becomes this one material; further slots are dropped.
        r->materials.assign(1, ishigh ? hightlayer : normal);
    }
}

void GoBtnComponent::Awake() {
    if (engine::Transform* t = transform()->Find("Ani/btnImg1")) btnimg1 = t->gameObject();
    if (engine::Transform* t = transform()->Find("Ani/btnImg2")) btnimg2 = t->gameObject();
}

void GoBtnComponent::OnPointerDown() {
    if (btnimg1 != nullptr) btnimg1->SetActive(false);
    if (btnimg2 != nullptr) btnimg2->SetActive(true);
}

void GoBtnComponent::OnPointerUp() {
    if (btnimg1 != nullptr) btnimg1->SetActive(true);
    if (btnimg2 != nullptr) btnimg2->SetActive(false);
}

int MonopolyTextMeshSize::FontSizeFor(const std::string& text) const {
    // Counts UTF-16 units, not bytes; a character beyond the basic plane, such as an emoji, counts
    // as 2.
    const int32_t units = icu::UnicodeString::fromUTF8(text).length();
    const float size = units == 0 ? maxHeight : std::min(maxWidth / static_cast<float>(units), maxHeight);
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return static_cast<int>(std::nearbyint(size));
}

}  // namespace storyworld
