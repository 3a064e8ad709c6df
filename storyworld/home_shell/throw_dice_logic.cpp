/*
 * Chooses where two dice land and starts their rolls. Throw picks random spots in two of the
 * quarters laid out by Init and starts both dice at once. ThrowByNearPosition works out two spots
 * beside a piece from the points given to InitByMulPoint and passes them to ThrowByPosition, which
 * starts the first die and leaves the second to Update some frames later. In each case both dice
 * share one completion, so the caller's callback runs after the second report.
 */
#include "storyworld/home_shell/throw_dice_logic.h"

#include <cmath>

#include "engine/async_read.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "home/edit/iso_object.h"
#include "runtime/logging/debug.h"

namespace storyworld {

namespace {

// Distance of each die from the middle of the pair, so two dice beside a piece land 1.5 units
// apart.
constexpr float kDiceNearOffset = 0.75f;

// The starting object is set whatever its state, but an inactive child is skipped together with
// everything below it.
void ThrowDiceSetLayerDeep(engine::Transform* t, int layer) {
    t->gameObject()->SetLayer(layer);
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* c = t->GetChild(i);
        if (c->gameObject()->activeSelf()) ThrowDiceSetLayerDeep(c, layer);
    }
}

// Each rect takes the mean of its points as x and y. The first is a square with the distance from
// p1 to p2 as its side, about 3.08; the fixed sizes of the others equal the extent of their
// points, such as 25.7671 - 24.2 = 1.5671.
std::array<engine::Rect, 3> ThrowDiceBuildNoLanding() {
    const engine::Vector2 p1{22.0f, 410.9f}, p2{19.7661f, 408.7799f}, p3{25.7671f, 405.1f}, p4{24.5088f, 405.0f},
        p5{24.2f, 403.0f}, p6{25.7f, 403.3f}, p7{25.25f, 405.8f}, p8{26.7f, 406.2f}, p9{25.3f, 404.1f},
        p10{26.41f, 404.0f};
    const float side = engine::Vector2::Distance(p1, p2);
    const engine::Vector2 m0{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    const engine::Vector2 m1{(p3.x + p4.x + p5.x + p6.x) / 4, (p3.y + p4.y + p5.y + p6.y) / 4};
    const engine::Vector2 m2{(p7.x + p8.x + p9.x + p10.x) / 4, (p7.y + p8.y + p9.y + p10.y) / 4};
    return {engine::Rect{m0.x, m0.y, side, side}, engine::Rect{m1.x, m1.y, 1.5671f, 2.1f},
            engine::Rect{m2.x, m2.y, 1.45f, 2.2f}};
}

}  // namespace

const std::array<engine::Rect, 3>& ThrowDiceLogic::cantTouchesList() {
    static const std::array<engine::Rect, 3> list = ThrowDiceBuildNoLanding();
    return list;
}

// Builds the shared table on construction, so a later throw from this object, whose NearTargets
// runs in a job, only reads it.
ThrowDiceLogic::ThrowDiceLogic() { (void)cantTouchesList(); }

void ThrowDiceLogic::SetLayer(int layer) { ThrowDiceSetLayerDeep(transform(), layer); }

// Splits the area into quarters in the order low x low y, low x high y, high x low y, high x high
// y. The default area from -244 to 170 gives quarters 207 wide, starting at -244 and -37.
void ThrowDiceLogic::Init(float minx, float miny, float maxx, float maxy) {
    const float hw = (maxx - minx) / 2;
    const float hh = (maxy - miny) / 2;
    rectdic = {engine::Rect{minx, miny, hw, hh}, engine::Rect{minx, miny + hh, hw, hh},
               engine::Rect{minx + hw, miny, hw, hh}, engine::Rect{minx + hw, miny + hh, hw, hh}};
    isinitialized = true;
}

void ThrowDiceLogic::InitByMulPoint(const std::vector<engine::Vector3>* mulpoints) {
    // The object itself moves to posbegin, which is then zeroed so that rolls start from the new
    // origin. The order matters: zeroing first would lose the position, and a repeated call moves
    // the object to zero unless posbegin was set again.
    transform()->SetLocalPosition(posbegin);
    posbegin = engine::Vector3{};
    // Fewer than two points are replaced by a single zero point. NearTargets reads points[1] only
    // when a later point is nearest, which needs at least two.
    if (mulpoints != nullptr && mulpoints->size() > 1)
        areapoints = *mulpoints;
    else
        areapoints.assign(1, engine::Vector3{});
}

// Copies of the returned function share one counter through the shared_ptr. The first call only
// counts, the second runs finished, and further calls do nothing.
std::function<void()> ThrowDiceLogic::SharedCompletion(std::function<void()> finished) {
    auto state = std::make_shared<std::pair<int, std::function<void()>>>(0, std::move(finished));
    return [state] {
        if (++state->first != 2) return;
        // Moved out and cleared before the call, so the shared state no longer holds the callback
        // or its captures while it runs.
        auto fn = std::move(state->second);
        state->second = nullptr;
        if (fn) fn();
    };
}

void ThrowDiceLogic::ThrowByPosition(engine::Vector3 pos1, engine::Vector3 pos2, int num1, int num2,
                                     std::function<void()> finished) {
    // Equal numbers set the last StartRoll argument for both dice.
    const bool doubles = num1 == num2;
    auto done = SharedCompletion(std::move(finished));
    // Queued before the first die starts, so the second throw is already on record if that start
    // calls back into this object.
    pendingSecond_.push_back(Pending{SecondDieDelayFrames, pos2, num2, doubles, done});
    if (comp1 != nullptr)
        comp1->StartRoll(posbegin, pos1, num1, done, doubles);
    else
        Debug::LogError("ThrowDiceLogic: no first die");
}

void ThrowDiceLogic::Update() {
    // Started in throw order; a start may queue another throw.
    std::vector<Pending> due;
    // Due entries are taken out of the list before any die starts, because a throw queued during a
    // start would invalidate the iterator. An entry with framesLeft 2 survives one Update and
    // starts in the next.
    for (auto it = pendingSecond_.begin(); it != pendingSecond_.end();) {
        if (--it->framesLeft <= 0) {
            due.push_back(std::move(*it));
            it = pendingSecond_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) {
        if (comp2 != nullptr)
            comp2->StartRoll(posbegin, p.target, p.num, p.done, p.effect);
        else
            Debug::LogError("ThrowDiceLogic: no second die");
    }
    // Key A throws with both numbers left to chance, laying out a default area if Init has not
    // run.
    if (engine::Input::GetKeyDown(engine::KeyCode::A)) {
        if (!isinitialized) Init(-244, -244, 170, 170);
        Throw(0, 0, nullptr);
    }
}

// Puts the dice on either side of the midpoint between the input and its nearest point, at right
// angles to the line joining them. For input (2, 0) and nearest point (0, 0) the midpoint is (1,
// 0) and, if neither spot is blocked, the dice land at (1, 0.75) and (1, -0.75).
std::array<engine::Vector3, 2> ThrowDiceLogic::NearTargets(const std::vector<engine::Vector3>& points,
                                                           engine::Vector3 input) {
    const engine::Vector3 first = points.empty() ? engine::Vector3{} : points.front();
    engine::Vector3 nearest = first;
    size_t nearestIndex = 0;
    float best = engine::Vector3::Distance(input, nearest);
    for (size_t i = 1; i < points.size(); ++i) {
        const float d = engine::Vector3::Distance(input, points[i]);
        // The strict comparison keeps the earlier point when two are equally near.
        if (d < best) best = d, nearest = points[i], nearestIndex = i;
    }
    const engine::Vector3 d{input.x - nearest.x, input.y - nearest.y, 0};
    const float len = d.magnitude();
    // When the input lies on its nearest point there is no direction to normalise; perp stays zero
    // and both targets fall on the same spot.
    const engine::Vector3 perp = len > 0.00001f ? engine::Vector3{-d.y, d.x, 0} / len : engine::Vector3{};
    engine::Vector3 centre = (nearest + input) * 0.5f;
    auto blocked = [](engine::Vector3 p) {
        for (const engine::Rect& r : cantTouchesList())
            if (InRect(r, p)) return true;
        return false;
    };
    // One blocked spot moves the whole pair: onto the first point if that is the nearest,
    // otherwise to half a unit above the middle of the first two points. The moved spots are not
    // tested again.
    if (blocked(centre + kDiceNearOffset * perp) || blocked(centre - kDiceNearOffset * perp)) {
        if (nearestIndex == 0)
            centre = nearest;
        else
            centre = (points[0] + points[1]) * 0.5f + engine::Vector3{0, 0.5f, 0};
    }
    return {centre + kDiceNearOffset * perp, centre - kDiceNearOffset * perp};
}

void ThrowDiceLogic::ThrowByNearPosition(engine::GameObject* piecego, int num1, int num2,
                                         std::function<void()> finished) {
    engine::Vector3 input;
    if (piecego == nullptr) {
        Debug::LogError("ThrowDiceLogic: no piece to throw beside");
    } else if (auto* iso = piecego->GetComponent<home::IsoObject>()) {
        input = iso->position();
    } else {
        input = piecego->transform()->localPosition();
    }
    std::array<engine::Vector3, 2> targets;
    const std::vector<engine::Vector3> points = areapoints;
    // The job works through references to these locals, so Complete has to come before targets is
    // read and before the function returns.
    engine::JobSystem::Schedule([&targets, &points, input] { targets = NearTargets(points, input); }).Complete();
    ThrowByPosition(targets[0], targets[1], num1, num2, std::move(finished));
}

// A number of 0 means a random one. Needs the four quarters from Init; without them it logs and
// returns, and finished is not called.
void ThrowDiceLogic::Throw(int num1, int num2, std::function<void()> finished) {
    if (rectdic.size() < 4) {
        Debug::LogError("ThrowDiceLogic: Throw before Init");
        return;
    }
    std::vector<int> candidates = {1, 2, 3, 4};
    auto done = SharedCompletion(std::move(finished));
    auto target = [this](int value) {
        const engine::Rect& q = rectdic[value];
        return engine::Vector3{q.x + engine::Random::Range(0.0f, q.width), q.y + engine::Random::Range(0.0f, q.height),
                               0};
    };
    const int a = engine::Random::Range(1, static_cast<int>(candidates.size()));
    const int first = candidates[a - 1];
    // The first die's quarter is removed from the choice, so the two dice never aim at the same
    // quarter.
    candidates.erase(candidates.begin() + (a - 1));
    const engine::Vector3 t1 = target(first);
    if (num1 == 0) num1 = engine::Random::Range(1, 7);
    if (comp1 != nullptr) comp1->StartRoll(posbegin, t1, num1, done, false);
    const int b = engine::Random::Range(1, static_cast<int>(candidates.size()));
    const engine::Vector3 t2 = target(candidates[b - 1]);
    if (num2 == 0) num2 = engine::Random::Range(1, 7);
    if (comp2 != nullptr) comp2->StartRoll(posbegin, t2, num2, done, false);
}

void ThrowDiceLogic::OnDestroy() {
    rectdic.clear();
    areapoints.clear();
    // Drops second dice that have not started yet, along with their hold on the completion
    // callback.
    pendingSecond_.clear();
}

// Registers the dice components and also the button and text size kinds. The quarters and area
// points are no fields; they come from Init and InitByMulPoint at run time.
void RegisterDiceKinds() {
    using engine::ComponentFields;
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ThrowDiceLogic>("ThrowDiceLogic");
    ComponentFields::Add("ThrowDiceLogic", "posbegin", &ThrowDiceLogic::posbegin);
    ComponentFields::Add("ThrowDiceLogic", "comp1", &ThrowDiceLogic::comp1);
    ComponentFields::Add("ThrowDiceLogic", "comp2", &ThrowDiceLogic::comp2);
    ComponentRegistry::Register<DiceRollComponent>("DiceRollComponent");
    ComponentFields::Add("DiceRollComponent", "normal", &DiceRollComponent::normal);
    ComponentFields::Add("DiceRollComponent", "hightlayer", &DiceRollComponent::hightlayer);
    ComponentFields::Add("DiceRollComponent", "rollspeed", &DiceRollComponent::rollspeed);
    ComponentFields::Add("DiceRollComponent", "movetime", &DiceRollComponent::movetime);
    ComponentFields::Add("DiceRollComponent", "targetrota", &DiceRollComponent::targetrota);
    ComponentRegistry::Register<GoBtnComponent>("GoBtnComponent");
    ComponentFields::Add("GoBtnComponent", "btnimg1", &GoBtnComponent::btnimg1);
    ComponentFields::Add("GoBtnComponent", "btnimg2", &GoBtnComponent::btnimg2);
    ComponentRegistry::Register<MonopolyTextMeshSize>("MonopolyTextMeshSize");
    ComponentFields::Add("MonopolyTextMeshSize", "maxWidth", &MonopolyTextMeshSize::maxWidth);
    ComponentFields::Add("MonopolyTextMeshSize", "maxHeight", &MonopolyTextMeshSize::maxHeight);
}

}  // namespace storyworld
