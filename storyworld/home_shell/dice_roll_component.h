#pragma once
// One die of the board mini-game: plays the canned roll clip that ends on a
// face, shows the doubles effect and raises the die above other objects
// while it rolls. Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/vector.h"
#include "runtime/core/enumerator.h"

namespace storyworld {

class DiceRollComponent : public engine::Component {
public:
    static const std::array<std::string, 6> animations;
    static const std::array<std::string, 6> animationPurples;
    static const std::array<std::string, 3> particles;
    // x and y angles (degrees) of each face, index face - 1.
    static const std::array<engine::Vector2, 6> DiceNumDic;
    static constexpr const char* NoAnimationError = "骰子 没有动画控制器";

    std::function<void()> rotefinishedAction;
    engine::Animation* animation = nullptr;
    engine::GameObject* usedparticleobj = nullptr;
    std::shared_ptr<engine::Material> normal;
    std::shared_ptr<engine::Material> hightlayer;
    std::vector<engine::MeshRenderer*> renders;
    float rollspeed = 20.0f;
    float movetime = 0.4f;
    engine::Vector2 targetrota;
    // Observers of each report of this die (after rotefinishedAction).
    std::function<void(DiceRollComponent&)> onLanded;
    // The face the last roll was started for.
    int lastFace = 0;

    // posbegin is not used. A die that cannot roll (no animation component,
    // a face outside 1..6) is logged and reports at once, so a throw waiting
    // on it still completes.
    void StartRoll(engine::Vector3 posbegin, engine::Vector3 postarget, int targetnum,
                   std::function<void()> finishedcb = nullptr, bool showeffect = false);
    // Nothing unless both materials are assigned.
    void SetMatRenderQueue(bool ishigh);
    // The procedural roll from posbegin to postarget, ending on targetrota;
    // its caller runs it across frames (one step a frame).
    Framework::Tasks::EnumeratorPtr RollDice(engine::Vector2 posbegin, engine::Vector2 postarget);
    // Whether the completion watch of the last roll still runs.
    bool IsRolling() const { return watching_; }

protected:
    void Awake() override;
    void Update() override;

private:
    void WatchStep();
    void Report();
    bool watching_ = false;
};

// The mini-game's go button: its pressed image replaces the normal one while held.
class GoBtnComponent : public engine::Component {
public:
    engine::GameObject* btnimg1 = nullptr;
    engine::GameObject* btnimg2 = nullptr;
    void OnPointerDown();
    void OnPointerUp();

protected:
    void Awake() override;
};

// Keeps a board label inside its box by its font size.
class MonopolyTextMeshSize : public engine::Component {
public:
    float maxWidth = 10.0f;
    float maxHeight = 10.0f;
    // The smaller of maxWidth per character (UTF-16 units) and maxHeight,
    // rounded half to even; an empty text gives maxHeight.
    int FontSizeFor(const std::string& text) const;
};

}  // namespace storyworld
