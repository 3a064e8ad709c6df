/*
 * Plays one board die's roll, places its result effect and reports when it has landed. StartRoll
 * places the die, starts the clip for the wanted face and sets a watch, which Update repeats
 * through WatchStep until the clip stops; Report then tells the completion callback first and the
 * observer second. RollDice is a separate way to roll that moves and spins the transform step by
 * step instead of playing a clip. Awake must have run before a roll, since it finds the animation
 * and the renderers. The go button and the label font size are small helpers that share no state
 * with the die.
 */
#include "storyworld/home_shell/dice_roll_component.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "engine/time.h"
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
    // Looks exactly two levels down and takes the first match in child order; a "Dice" that is a
    // direct child of the die is not found.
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
    // An animation assigned beforehand is kept; the search only fills an empty field.
    if (animation == nullptr) animation = gameObject()->GetComponentInChildren<engine::Animation>(true);
    renders = gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true);
}

// Both outcomes end in Report: a die that cannot roll gets there inside this call, a rolling one
// when its clip stops.
void DiceRollComponent::StartRoll(engine::Vector3 /*posbegin*/, engine::Vector3 postarget, int targetnum,
                                  std::function<void()> finishedcb, bool showeffect) {
    // Set before the checks, so a refused face such as 7 is recorded here too.
    lastFace = targetnum;
    if (animation == nullptr || targetnum < 1 || targetnum > 6) {
        if (animation == nullptr)
            Debug::LogError(NoAnimationError);
        else
            Debug::LogError("DiceRollComponent: no face " + std::to_string(targetnum));
        // Counted as landed: otherwise the throw's completion would never be called.
        watching_ = false;
        // Report reads this field, so it has to be stored before the call, here as on the normal
        // path.
        rotefinishedAction = std::move(finishedcb);
        Report();
        return;
    }
    std::string clip;
    // A die with an IsoObject is placed through it and uses the first clip set. Any other die is
    // moved by its local position and uses the purple set, and only this kind shows effects.
    if (auto* iso = gameObject()->GetComponent<home::IsoObject>()) {
        iso->SetPosition(postarget);
        clip = animations[targetnum - 1];
    } else {
        // Hides the effect of the previous roll even when this one asks for none; otherwise it
        // would stay visible beside the new face.
        if (usedparticleobj != nullptr) usedparticleobj->SetActive(false);
        transform()->SetLocalPosition(postarget);
        clip = animationPurples[targetnum - 1];
        if (showeffect) {
            engine::Transform* folder = DiceRollEffectFolder(transform());
            // Two neighbouring faces share an effect. Face 3 gives (3 + 1) / 2 - 1 = 1 and face 4
            // gives 5 / 2 - 1 = 1 in integer division, so both find "34".
            engine::Transform* effect =
                folder != nullptr ? folder->Find(particles[(targetnum + 1) / 2 - 1]) : nullptr;
            if (effect != nullptr) {
                effect->gameObject()->SetActive(true);
                usedparticleobj = effect->gameObject();
            }
        }
    }
    rotefinishedAction = std::move(finishedcb);
    animation->Play(clip);
    watching_ = true;
    SetMatRenderQueue(true);
    // Checked at once as well as in Update: if Play started nothing, the roll counts as landed
    // within this call. The callback, the flag and the raised material must therefore all be set
    // above.
    WatchStep();
}

void DiceRollComponent::Update() {
    if (watching_) WatchStep();
}

void DiceRollComponent::WatchStep() {
    if (animation != nullptr && animation->isPlaying()) return;
    // Cleared before Report, because the callback may call StartRoll, which sets it again;
    // clearing it afterwards would drop the watch of that new roll.
    watching_ = false;
    if (!rotefinishedAction) return;
    SetMatRenderQueue(false);
    Report();
}

void DiceRollComponent::Report() {
    // Without a completion callback nothing is reported, so onLanded stays silent too.
    if (!rotefinishedAction) return;
    auto cb = rotefinishedAction;  // the callback may start this die again
    auto observer = onLanded;
    cb();
    if (observer) observer(*this);
}

void DiceRollComponent::SetMatRenderQueue(bool ishigh) {
    if (!normal || !hightlayer) return;
    for (engine::MeshRenderer* r : renders) {
        if (r == nullptr) continue;
        // Replaces the whole material list with a single entry, however many the renderer had.
        r->materials.assign(1, ishigh ? hightlayer : normal);
    }
}

Framework::Tasks::EnumeratorPtr DiceRollComponent::RollDice(engine::Vector2 posbegin, engine::Vector2 postarget) {
    struct State {
        bool started = false;
        engine::Vector3 direction, spin;
        float speed = 0;
        bool stopX = false, stopY = false;
    };
    // Shared with the lambda, because the steps run after this method has returned. The lambda
    // also holds this, so the die must outlive the enumerator.
    auto st = std::make_shared<State>();
    return std::make_shared<Framework::Tasks::FuncEnumerator>([this, st, posbegin, postarget](Framework::Tasks::YieldValue&) {
        // Set up on the first step, not when RollDice is called, so rollspeed and movetime are
        // read when the roll really begins.
        if (!st->started) {
            st->started = true;
            st->direction = {postarget.x - posbegin.x, postarget.y - posbegin.y, 0};
            st->spin = {engine::Random::Range(0.1f, 1.0f) * rollspeed, engine::Random::Range(0.1f, 1.0f) * rollspeed,
                        engine::Random::Range(0.1f, 1.0f) * rollspeed};
            // Units per second: a distance of 200 with movetime 0.4 gives 500, which is a step of
            // 10 in a frame of 0.02 s.
            st->speed = engine::Vector2::Distance(posbegin, postarget) / movetime;
        }
        engine::Transform* t = transform();
        const engine::Vector3 before = t->localEulerAngles();
        t->Rotate(st->spin, engine::Space::World);
        const float step = st->speed * engine::Time::deltaTime();
        const engine::Vector3 target{postarget.x, postarget.y, 0};
        const engine::Vector3 here = t->localPosition();
        if (engine::Vector3::Distance(here, target) > step) {
            // The length check avoids a division by zero when posbegin and postarget are the same
            // point.
            if (st->direction.magnitude() >= 0.00001f) t->SetLocalPosition(here + st->direction / st->direction.magnitude() * step);
            return true;
        }
        if (before.x == targetrota.x && before.y == targetrota.y) return true;
        const engine::Vector3 now = t->localEulerAngles();
        if (now.x == targetrota.x || now.x > before.x) st->stopX = true, st->spin.x = 0;
        if (now.y == targetrota.y || now.y > before.y) st->stopY = true, st->spin.y = 0;
        if (!(st->stopX && st->stopY)) return true;
        st->spin.z = 0;
        // Sets the face angles outright, so the die rests exactly on them whatever angle the last
        // turn left.
        t->SetLocalEulerAngles({targetrota.x, targetrota.y, 0});
        // Called directly and not through Report, so a procedural roll does not notify onLanded;
        // IsRolling and the material swap belong to StartRoll alone.
        if (rotefinishedAction) rotefinishedAction();
        return false;
    });
}

void GoBtnComponent::Awake() {
    // A child that is not found leaves its pointer null, and the pointer handlers then skip that
    // image.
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
    // Counts UTF-16 units, not bytes: a Chinese character is 1 unit although it takes 3 bytes in
    // UTF-8, while most emoji are 2.
    const int32_t units = icu::UnicodeString::fromUTF8(text).length();
    // With both limits at 10, four units give 10 / 4 = 2.5, which rounds to 2, and one unit gives
    // 10. The test for zero keeps an empty text from dividing by zero.
    const float size = units == 0 ? maxHeight : std::min(maxWidth / static_cast<float>(units), maxHeight);
    return static_cast<int>(std::nearbyint(size));
}

}  // namespace storyworld
