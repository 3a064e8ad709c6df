/*
 * Turns numbers into visible state: which objects are active, which renderers are enabled, and
 * which sprite, animation, sorting order or stencil value is used. Components with initView read
 * their keys from ViewDatabases, where a missing key leaves the view as it is or falls back to a
 * default; the others get the number as an argument. The helpers at the top copy objects, show
 * them by rank and choose sprites for several components. Some results depend on earlier calls:
 * the target box compares each new stage with the previous one, and the light box lists keep the
 * copies already made.
 */
#include "match3/view/level_view_com.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/instantiate.h"
#include "engine/ui_graphics.h"
#include "match3/board/game_logic.h"
#include "match3/bus/message_structs.h"
#include "match3/core/view_databases.h"

namespace Core {

namespace {

// The sprite renderers under both objects get the first's orders plus added, when they pair up.
void AddOrders(engine::GameObject* first, engine::GameObject* copy, int32_t added) {
    // Renderers are paired by their position in the two searches, inactive ones included, so
    // differing counts leave the copy unchanged. The sum starts from the first object's order, not
    // the copy's: orders 10 and 11 with 3 added give 13 and 14.
    if (first == nullptr || copy == nullptr) return;
    auto from = first->GetComponentsInChildren<engine::SpriteRenderer>(true);
    auto to = copy->GetComponentsInChildren<engine::SpriteRenderer>(true);
    if (from.empty() || from.size() != to.size()) return;
    for (size_t j = 0; j < to.size(); ++j) to[j]->sortingOrder = from[j]->sortingOrder + added;
}

// Gives a null pointer past the end, which lets the per-index lists be shorter than the object
// list. The pointer refers into the vector and must not outlive a change to it.
template <class T>
const T* Entry(const std::vector<T>& list, size_t i) {
    return i < list.size() ? &list[i] : nullptr;
}

// Copies the first object until the list holds count, placing each copy from the per-index lists.
void Grow(std::vector<engine::GameObject*>& list, int32_t count, const std::vector<engine::GameObject*>& shakeNodes,
          const std::vector<engine::Vector3>& positions, const std::vector<engine::Vector3>& eulerAngles,
          const std::vector<engine::Vector3>& scales, const std::vector<int32_t>& orders, const SpriteList& sprites) {
    // The first entry is the pattern for the copies, so an empty list cannot grow. A count at or
    // below the present size adds nothing, and no entry is removed.
    if (list.empty() || list.front() == nullptr) return;
    engine::GameObject* first = list.front();
    while (static_cast<int32_t>(list.size()) < count) {
        // The index the copy is about to get, used for all the per-index lists: with 3 objects and
        // a count of 5, entries 3 and 4 are read and entries 0 to 2 are not.
        const size_t i = list.size();
        engine::GameObject* copy = engine::Instantiate(first, first->transform()->parent());
        copy->transform()->SetLocalPosition({});
        if (const auto* node = Entry(shakeNodes, i); node != nullptr && *node != nullptr)
            copy->transform()->SetParent((*node)->transform(), true);
        // Placed only after the change of parent, because a local position and scale are relative
        // to the final parent. Without an entry the copy keeps what the earlier steps left.
        if (const auto* p = Entry(positions, i)) copy->transform()->SetLocalPosition(*p);
        if (const auto* e = Entry(eulerAngles, i)) copy->transform()->SetEulerAngles(*e);
        if (const auto* s = Entry(scales, i)) copy->transform()->SetLocalScale(*s);
        if (const auto* o = Entry(orders, i)) AddOrders(first, copy, *o);
        if (const auto* s = Entry(sprites, i))
            if (auto* r = copy->GetComponent<engine::SpriteRenderer>()) r->sprite = *s;
        list.push_back(copy);
    }
}

void ShowByRank(const std::vector<engine::GameObject*>& list, int32_t count, bool reversal) {
    // Rank counts from the front, or from the back when reversed. With 5 entries, a count of 2 and
    // reversal, indexes 4 and 3 have ranks 0 and 1 and are shown; the rest are hidden.
    const auto n = static_cast<int32_t>(list.size());
    for (int32_t i = 0; i < n; ++i) SetActive(list[static_cast<size_t>(i)], (reversal ? n - 1 - i : i) < count);
}

void ShowStep(engine::GameObject* icon, const ToolVo& tool) {
    engine::Transform* t = icon != nullptr ? icon->transform()->Find("plusfiveText") : nullptr;
    if (t == nullptr) return;
    const bool step = tool.type == static_cast<int32_t>(ToolType::StepActivity);
    // Switched off for other tools as well, so an icon used again does not keep the text of an
    // earlier reward.
    t->gameObject()->SetActive(step);
    if (step)
        if (auto* text = t->gameObject()->GetComponent<engine::Text>()) text->text = "+" + std::to_string(tool.step);
}

void PutSprite(engine::GameObject* go, const SpriteList& list, int32_t at, const char* who) {
    SpritePtr s;
    // The renderer is tested first, so the sprite list is not consulted for an object without one.
    // If the lookup fails, the old sprite stays.
    if (auto* r = SpriteRendererOf(go); r != nullptr && SpriteAt(list, at, who, s)) r->sprite = s;
}

}  // namespace

void LevelViewCom::setLevel(int32_t level) {
    ViewComUsage::Report("LevelViewCom");
    // The signed 64-bit comparison keeps a negative level below every index, so it hides all
    // parts; an unsigned one would turn -1 into a huge number and show them all.
    for (size_t i = 0; i < sprites.size(); ++i) SetActive(sprites[i], static_cast<int64_t>(i) < level);
}

void LevelSpineAniCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("LevelSpineAniCom");
    int32_t level = 0;
    // The test for a negative level must come before the cast to size_t. On any failure the
    // animation already playing is left alone.
    if (!data.TryGetValue(ViewDatabasesKey::Level, level) || level < 0 || static_cast<size_t>(level) >= AniName.size() ||
        target == nullptr)
        return;
    target->SetEnabled(true);
    target->SetAnimation(0, AniName[static_cast<size_t>(level)], false);
    // Puts the speed back to normal in case the state was slowed or paused before.
    target->AnimationState().timeScale = 1;
}

std::vector<std::string> LevelSpineAniCom::GetAniName() const {
    // Lists the names known to the target, not the AniName field. Without a target the result
    // still has one entry, an empty name.
    return target != nullptr ? target->animationNames() : std::vector<std::string>{std::string()};
}

void LightBoxInitActiveCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("LightBoxInitActiveCom");
    int32_t count = 0;
    if (!data.TryGetValue(ViewDatabasesKey::Count, count)) return;
    // The lists must grow before they are ranked, or new copies would miss the show and hide pass.
    // Each list is ranked by its own length, so with reversal lamps and shake nodes line up only
    // when their lists are equally long.
    InitCount(count);
    ShowByRank(gameObjects, count, isReversal);
    ShowByRank(subGameObjects, count, isReversal);
    ShowByRank(shakeNodeList, count, isReversal);
}

void LightBoxInitActiveCom::InitCount(int32_t count) {
    // Nodes come first because Grow hangs copy i under shake node i. The number in the name is the
    // index plus one, so the node at index 3 becomes Shake04.
    while (static_cast<int32_t>(shakeNodeList.size()) < count) {
        const size_t k = shakeNodeList.size();
        engine::GameObject* node = engine::GameObject::Create("Shake0" + std::to_string(k + 1));
        node->transform()->SetParent(transform(), false);
        if (const auto* p = Entry(shakeNodePosition, k)) node->transform()->SetLocalPosition(*p);
        shakeNodeList.push_back(node);
    }
    Grow(gameObjects, count, shakeNodeList, positions, eulerAngles, scales, orders, sprites);
    Grow(subGameObjects, count, shakeNodeList, subPositions, subEulerAngles, subScales, subOrders, subSprites);
}

void ShootingBoxItemCom::Reset() {
    for (engine::GameObject* go : levels)
        if (go != nullptr)
            if (auto* r = go->GetComponentInChildren<engine::SpriteRenderer>(true)) r->SetEnabled(false);
    // Marks that no stage is shown, so the next ShowLevel sets the renderers directly and plays no
    // animation.
    preLevel = -1;
}

void ShootingBoxItemCom::showFrom(int32_t stage) {
    // A stage of 0 enables all targets and a stage equal to the list size enables none. Renderers
    // are switched rather than objects, so the objects stay active.
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] != nullptr)
            if (auto* r = levels[i]->GetComponentInChildren<engine::SpriteRenderer>(true))
                r->SetEnabled(static_cast<int32_t>(i) >= stage);
}

void ShootingBoxItemCom::play(const std::string& name) {
    if (currentAnimation != nullptr) currentAnimation->Play(name);
}

void ShootingBoxItemCom::ShowLevel(int32_t level) {
    ViewComUsage::Report("ShootingBoxItemCom");
    // The stage is the number of targets gone. With 4 targets, level 4 gives stage 0 and level 3
    // gives stage 1, which plays TargetHit01. Going back to level 4 enables the renderers from 0
    // on and plays TargetSpringback01, numbered by the stage being left. An unchanged stage does
    // nothing.
    const int32_t s = static_cast<int32_t>(levels.size()) - level;
    if (preLevel == -1) {
        showFrom(s);
    } else if (s > preLevel) {
        // A hit leaves the renderers as they are; only the first display and a spring back set
        // them here.
        play("TargetHit0" + std::to_string(s));
    } else if (s < preLevel) {
        showFrom(s);
        play("TargetSpringback0" + std::to_string(preLevel));
    }
    preLevel = s;
}

void ShootingBoxItemCom::Click(int32_t level) {
    // One more than the current stage, which is the number the next single hit will use: 4 targets
    // at level 4 give TargetboxClick01. preLevel is not touched.
    play("TargetboxClick0" + std::to_string(static_cast<int32_t>(levels.size()) - level + 1));
}

void ToyBoxItemCom::ShowLevel(int32_t level) {
    ViewComUsage::Report("ToyBoxItemCom");
    if (levels.empty()) return;
    // Hiding the last group before showing the requested one matters when they are the same group:
    // it then ends up visible. Groups other than these two keep their state.
    levels.back().Show(false);
    if (level < 0 || static_cast<size_t>(level) >= levels.size()) return;  // beyond the groups: nothing read
    levels[static_cast<size_t>(level)].Show(true);
}

void StreetLampCom::initCom() {
    for (engine::GameObject* go : gameObjects) SetActive(go, false);
}

void StreetLampCom::initLevel(bool isActive) {
    // Entry 0 is the look for inactive and entry 1 the look for active, so fewer than two entries
    // cannot be switched.
    if (gameObjects.size() < 2) return;
    SetActive(gameObjects[0], !isActive);
    SetActive(gameObjects[1], isActive);
}

void PocketWatchItemViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("PocketWatchItemViewCom");
    int32_t n = 0;
    if (data.TryGetValue(ViewDatabasesKey::NumInfo, n)) PutSprite(numGo, AddStep, n, "PocketWatchItemViewCom");
}

void PotViewCom::initView(const ViewDatabases&) {
    ViewComUsage::Report("PotViewCom");
    // A white tint and an active object undo what an earlier use may have left on the pot.
    if (auto* r = SpriteRendererOf(pot2Go)) r->color = engine::Color::white();
    SetActive(pot2Go, true);
    engine::Transform* first = transform()->GetChild(0);
    engine::Transform* inner = first != nullptr ? first->GetChild(0) : nullptr;
    // Taken from the first child's first child on each call, and null when that level is absent,
    // so the template's child order matters.
    spriteGo = inner != nullptr ? inner->gameObject() : nullptr;
    if (inner != nullptr) inner->SetLocalRotation({});
}

void PortalViewCom::setSprite(int32_t color) { PutSprite(spriteGo, portalSpriteList, color, "PortalViewCom"); }

// --- level user interface ---

bool TokenDoubleTipCom::IsTimePass(int32_t seconds) const {
    // Both sides are 64-bit, so neither the absolute value of the lowest int32_t nor a large
    // hideDay overflows. The limit is strict: with 5 days, 432000 seconds has not passed but
    // 432001 has, in either direction.
    return std::llabs(static_cast<int64_t>(seconds)) > static_cast<int64_t>(hideDay) * daySeconds;
}

int32_t WinningToolRewardViewCom::SpritePosition(int32_t type) {
    // Special cases come before the plain offset, under which type 104 gives 1 and type 107 gives
    // 4. The result may fall outside a sprite list, so it goes through PutSprite.
    if (type == static_cast<int32_t>(ToolType::StepActivity)) return 7;
    if (type == static_cast<int32_t>(ToolType::Four) && GameLogic::isNewMatch) return 6;
    return type - 103;
}

int32_t WinningToolRewardIconViewCom::SpritePosition(int32_t type) {
    // Positions 6 and 7 are swapped compared with WinningToolRewardViewCom, so sprite lists laid
    // out for one class do not suit the other.
    if (type == static_cast<int32_t>(ToolType::StepActivity)) return 6;
    if (type == static_cast<int32_t>(ToolType::Four) && GameLogic::isNewMatch) return 7;
    return type - 103;
}

void WinningToolRewardViewCom::init(const std::vector<ToolVo>& tools) {
    ViewComUsage::Report("WinningToolRewardViewCom");
    // All slots are cleared first, so a shorter list of tools leaves none from an earlier call
    // showing. Tools beyond the last slot are dropped.
    for (engine::GameObject* go : rewardGos) SetActive(go, false);
    for (size_t i = 0; i < tools.size() && i < rewardGos.size(); ++i) {
        SetActive(rewardGos[i], true);
        const int32_t p = SpritePosition(tools[i].type);
        if (i < glowGos.size()) PutSprite(glowGos[i], glowSprites, p, "WinningToolRewardViewCom");
        if (i < iconGos.size()) {
            PutSprite(iconGos[i], iconSprites, p, "WinningToolRewardViewCom");
            ShowStep(iconGos[i], tools[i]);
        }
    }
}

void WinningToolRewardIconViewCom::init(const ToolVo& tool) {
    ViewComUsage::Report("WinningToolRewardIconViewCom");
    const int32_t p = SpritePosition(tool.type);
    PutSprite(glowGos, glowSprites, p, "WinningToolRewardIconViewCom");
    PutSprite(iconGos, iconSprites, p, "WinningToolRewardIconViewCom");
    ShowStep(iconGos, tool);
}

// --- drawing order and stencils ---

void SetChildOrderCom::initView(const ViewDatabases&) {
    ViewComUsage::Report("SetChildOrderCom");
    auto renderers = gameObject()->GetComponentsInChildren<engine::Renderer>();
    if (renderers.empty() || targetRenderer == nullptr) return;
    int32_t lowest = INT32_MAX;
    for (auto* r : renderers) lowest = std::min(lowest, r->sortingOrder);
    // Read before the loop below, so the base stays fixed even if the target is among the
    // renderers being changed. With a target at 100 and offset 2, orders 5, 7 and 10 become 102,
    // 104 and 107.
    const int32_t base = targetRenderer->sortingOrder + offset;
    for (auto* r : renderers) r->sortingOrder = base + (r->sortingOrder - lowest);
}

void ShowMeshOrder::Update() {
    if (auto* mesh = GetComponent<engine::MeshRenderer>()) meshOrder = mesh->sortingOrder;
}

void RoseConveyorViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("RoseConveyorViewCom");
    int32_t group = 0;
    bool hide = false;
    // The return values are ignored because the defaults serve for missing keys: group 0 means no
    // group, and then the hide sign has no effect either.
    data.TryGetValue(ViewDatabasesKey::RoseConveyorGroupIndex, group);
    data.TryGetValue(ViewDatabasesKey::RoseConveyorHideSign, hide);
    if (group == 0) return;
    if (auto* r = GetComponent<engine::SpriteRenderer>()) r->material()->SetInt("_StencilRef", group);
    if (hide) gameObject()->SetActive(false);
}

void RoseQuadViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("RoseQuadViewCom");
    int32_t group = 0;
    data.TryGetValue(ViewDatabasesKey::RoseConveyorGroupIndex, group);
    if (group == 0) return;
    // Uses the same property and group number as RoseConveyorViewCom, so the quad and the conveyor
    // pieces of one group carry equal stencil references.
    if (auto* r = GetComponent<engine::MeshRenderer>()) r->material()->SetInt("_StencilRef", group);
}

}  // namespace Core
