#pragma once
// The board mini-game's throw of two dice: where they land (random
// quadrants, beside a piece, or given), the stagger of the second die, the
// doubles effect, and one completion call once both have landed. Which faces
// come up is decided by the caller. Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/vector.h"
#include "storyworld/home_shell/dice_roll_component.h"

namespace storyworld {

class ThrowDiceLogic : public engine::Component {
public:
    // Frames between the first and the second die of a positioned throw.
    static constexpr int SecondDieDelayFrames = 5;

    engine::Vector3 posbegin;
    DiceRollComponent* comp1 = nullptr;
    DiceRollComponent* comp2 = nullptr;
    std::vector<engine::Rect> rectdic;
    bool isinitialized = false;
    std::vector<engine::Vector3> areapoints;

    // The three rectangles of the board no die may land in (built once).
    static const std::array<engine::Rect, 3>& cantTouchesList();
    static bool InRect(const engine::Rect& r, engine::Vector3 p) {
        return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
    }

    ThrowDiceLogic();

    void SetLayer(int layer);
    void Init(engine::Vector2 min, engine::Vector2 max) { Init(min.x, min.y, max.x, max.y); }
    void Init(float minx, float miny, float maxx, float maxy);
    // The board's reference points, in the order the caller's table enumerates them.
    void InitByMulPoint(const std::vector<engine::Vector3>* mulpoints);
    void SetBeginPos(engine::Vector3 beginpos) { posbegin = beginpos; }
    void ThrowByPosition(engine::Vector3 pos1, engine::Vector3 pos2, int num1, int num2,
                         std::function<void()> finished);
    void ThrowByNearPosition(engine::GameObject* piecego, int num1, int num2, std::function<void()> finished);
    void Throw(int num1, int num2, std::function<void()> finished);

    // The two targets beside a piece at `input` (computed on a job, completed in the call).
    static std::array<engine::Vector3, 2> NearTargets(const std::vector<engine::Vector3>& areapoints,
                                                      engine::Vector3 input);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Pending {
        int framesLeft = 0;
        engine::Vector3 target;
        int num = 0;
        bool effect = false;
        std::function<void()> done;
    };
    // Calls finished after the second report; the first is only counted.
    static std::function<void()> SharedCompletion(std::function<void()> finished);
    // Second dice still to start, one per running positioned throw.
    std::vector<Pending> pendingSecond_;
};

// The dice throw's components as scene kinds with the fields the editor sets:
// the throw with its two dice, each die's materials and procedural roll, the
// go button's two images and the board label's box.
void RegisterDiceKinds();

}  // namespace storyworld
