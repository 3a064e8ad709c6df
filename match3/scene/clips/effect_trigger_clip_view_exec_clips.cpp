/*
 * Carries out the clips that start effects, a sound or a re-run of an item's tracks. A Run reads
 * clip strings and item data during the call and hands a lambda to Schedule, or for the jump
 * straight to ViewClipAction. Effect work makes a view under a new hash, plays it with a pooled
 * data list and uses the returned length to time its removal, so playing must come before removal
 * is set up. ViewExecClipSystem files effect hashes and action guids under the item's hash code,
 * though not for every kind of clip.
 */
#include "match3/scene/clips/effect_trigger_clip_view_exec_clips.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/random.h"
#include "engine/time.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/scene/clips/clip_exec_util.h"
#include "match3/scene/view_controller.h"
#include "match3/view/colors_view_manager_com.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/i_view_factory.h"
#include "match3/view/iron_chain_view_com.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"
#include "match3/view/view_clip_action.h"
#include "runtime/motion/engine_utility.h"
#include "runtime/pools/referenced_pool.h"

namespace Core {

using namespace clips;
using K = ViewDatabasesKey;

namespace clips {

// Entries are appended, so what the caller already had in the list stays. A malformed entry throws
// out of ParseClipInt with the earlier ones already added. Strings after the "|" are not parsed
// and may hold anything.
void ConsecutiveDataList(const ActionClipTableCache& clip, std::vector<int32_t>& out) {
    for (int32_t i = 0; i < clip.ParamLength(); ++i) {
        const std::string& p = clip.Param(i);
        if (p == "|") break;
        out.push_back(ParseClipInt(p));
    }
}

void CommaDataList(const std::string& text, std::vector<int32_t>& out) {
    // Without a "|", find gives npos and substr keeps the whole text.
    const std::string head = text.substr(0, text.find('|'));
    std::size_t start = 0;
    // The test includes equality so that empty text and a trailing comma get one last pass, which
    // finds an empty piece and breaks. For "4,,2" the pieces start at 0, 2 and 3, and the one at 2
    // is empty, so the result is 4 and 2.
    while (start <= head.size()) {
        const std::size_t comma = head.find(',', start);
        const std::size_t end = comma == std::string::npos ? head.size() : comma;
        if (end > start) out.push_back(ParseClipInt(head.substr(start, end - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

// With weights 3, 5, 2 and r = 4, the first weight is passed (4 > 3), r becomes 1, and 1 is within
// 5, so index 1 is picked. An r of 3 still picks index 0, as does zero or a negative r. An r above
// the sum runs off the end and returns the number of weights, so callers must check the index
// before using it.
int32_t PickWeighted(const std::vector<int32_t>& weights, int32_t r) {
    int32_t i = 0;
    while (r > 0 && i < static_cast<int32_t>(weights.size()) && r > weights[static_cast<std::size_t>(i)]) {
        r -= weights[static_cast<std::size_t>(i)];
        ++i;
    }
    return i;
}

}  // namespace clips

namespace {

using DataList = ReferencedPool<std::vector<int32_t>>;

void LogNotLoaded(int32_t effectId) { Match3LogBridge::LogError("特效未加载到 effect id " + std::to_string(effectId)); }

// An effect view made at the cell under a fresh hash; null (logged when the
// effect was not available at all) when none could be made.
std::shared_ptr<View> MakeEffect(int32_t effectId, int32_t row, int32_t col, int32_t& hash, int32_t& lod) {
    hash = ViewController::GetEffectNewHashCode();
    // The zero matters: it is compared after the call to tell whether GetEffectView set a level.
    lod = 0;
    std::shared_ptr<View> effect = ViewController::GetEffectView(effectId, hash, row, col, lod);
    // A null view with a nonzero lod is not logged. Callers see null in both cases and must stop
    // using the effect there.
    if (effect == nullptr && lod == 0) LogNotLoaded(effectId);
    return effect;
}

// Plays the effect's tracks for the data list; the play length.
float Play(int32_t effectId, int32_t lod, int32_t hash, const std::vector<int32_t>& list, const ViewDatabases& data) {
    return ViewController::OnTriggerEffect(effectId, lod, hash, list, data);
}

void RecordLive(View* effect, float length, int32_t row, int32_t col) {
    // The cache gets an end time rather than a duration: a length of 2 played at fixed time 10 is
    // stored as 12.
    NewViewManager::lodCache.AddLodCacheData(effect->engineViewId, length + engine::Time::fixedTime(), row, col);
}

// Removes the effect view after the length unless it has gone already; bound
// to `owner` (run also when the owner's actions are stopped, if asked).
ViewClipAction* RemoveAfter(float length, View* owner, bool onStop, const std::shared_ptr<View>& effect) {
    // A weak pointer keeps the waiting action from extending the view's life. The guid is taken
    // now and compared later, so a view object that carries another guid by then is left alone.
    std::weak_ptr<View> weak = effect;
    const int32_t guid = effect->guid;
    return ViewClipAction::GetAction(length, owner, onStop, [weak, guid] {
        std::shared_ptr<View> e = weak.lock();
        if (e != nullptr && !e->isRemoved && e->guid == guid) NewViewManager::RemoveEffectView(e.get());
    });
}

void RecordAction(ViewClipAction* a, int32_t itemHash) {
    if (a != nullptr) ViewExecClipSystem::Instance().AddViewClipActionCache(itemHash, a->guid);
}

// Position data for an effect, read while the clip runs and applied once the view exists. The x
// and y count only when hasXY is set, since one of them may have been filled without the other.
struct Placement {
    float ox = 0, oy = 0, oz = 0;
    bool hasXY = false;
    float x = 0, y = 0;
};

Placement ReadPlacement(const ActionClipTableCache& clip, const ViewDatabases& data, bool offsets) {
    Placement p;
    if (offsets) {
        p.ox = clip.OffsetX();
        p.oy = clip.OffsetY();
        p.oz = clip.OffsetZ();
    }
    // Both keys must be present; with X alone the effect keeps the position it was made with.
    p.hasXY = data.TryGetValue(K::X, p.x) && data.TryGetValue(K::Y, p.y);
    return p;
}

void Place(View* effect, const Placement& p) {
    effect->setOffsetX(p.ox);
    effect->setOffsetY(p.oy);
    // Depth is added to what the view already has, while the x and y offsets replace its own.
    effect->setZ(effect->z() + p.oz);
    if (p.hasXY) effect->setPosition(p.x, p.y);
}

// The share of kinds 7 and 38: made, placed, played, recorded, removed later.
enum class Removal { ByCloseFlag, WithEffect };
void TriggerOnCell(View* clipView, const ActionClipTableCache& clip, const ViewDatabases& data, int32_t effectId,
                   bool closeWithItem, bool live, Removal removal) {
    // Offsets and position are fixed at this moment, so later changes to the item's data do not
    // move an effect that is still waiting to start.
    const Placement placement = ReadPlacement(clip, data, true);
    // The work may run after this call has returned, so it uses a clone instead of the caller's
    // reference. Holding it in a shared pointer keeps the lambda copyable, as std::function
    // requires.
    auto copy = std::shared_ptr<const ViewDatabases>(data.Clone());
    // The list is read now; a malformed entry fails the clip before any work.
    std::vector<int32_t> keys;
    ConsecutiveDataList(clip, keys);
    const int32_t item = data.itemHashCode;
    // Bind::None means the start does not depend on clipView: the effect is made even when that
    // view is null.
    Schedule(clipView, clip, data, Bind::None, Record::Yes, [=] {
        int32_t hash = 0, lod = 0;
        std::shared_ptr<View> effect = MakeEffect(effectId, copy->row, copy->col, hash, lod);
        if (effect == nullptr) return;
        ViewExecClipSystem::Instance().AddEffectCache(item, hash);
        Place(effect.get(), placement);
        auto list = DataList::Get();
        // The keys are copied into a pooled list for the play call. It goes back to the pool only
        // after Play has returned, because Play reads it by reference.
        list->ins = keys;
        const float length = Play(effectId, lod, hash, list->ins, *copy);
        list.Dispose();
        if (live) RecordLive(effect.get(), length, copy->row, copy->col);
        // With the close flag the removal is bound to the clip's view and also runs when that
        // view's actions are stopped, so the effect ends with the item. Otherwise it is bound to
        // the effect itself and waits out the full length.
        ViewClipAction* a = removal == Removal::ByCloseFlag && closeWithItem
                                ? RemoveAfter(length, clipView, true, effect)
                                : RemoveAfter(length, effect.get(), false, effect);
        RecordAction(a, item);
    });
}

}  // namespace

// The first node string is the effect id. The third is an optional close flag, on only when it is
// exactly "1"; a clip with fewer than three node strings leaves it off.
void TriggerEffectClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    const int32_t effectId = ParseClipInt(clip.Nodes(0));
    const bool close = clip.NodesLength() > 2 && IsFlag(clip.Nodes(2));
    TriggerOnCell(view, clip, userData, effectId, close, true, Removal::ByCloseFlag);
}

// The second and third node strings are parsed only as a check: a malformed one throws before
// anything is scheduled, and their values are dropped. Unlike the plain trigger, the effect is not
// entered in the lod cache and its removal never follows the item's view.
void TriggerLowEffectClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    const int32_t effectId = ParseClipInt(clip.Nodes(0));
    (void)ParseClipInt(clip.Nodes(1));
    (void)ParseClipInt(clip.Nodes(2));
    TriggerOnCell(view, clip, userData, effectId, false, false, Removal::WithEffect);
}

void TriggerFiveEffectClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                            const ViewDatabases& userData) {
    // The id stays text until the work runs, so a malformed one is caught by the guard and logged
    // there, whereas a malformed data list throws from this call.
    const std::string idText = clip.Nodes(0);
    const bool close = clip.NodesLength() > 2 && IsFlag(clip.Nodes(2));
    std::vector<int32_t> keys;
    ConsecutiveDataList(clip, keys);
    auto copy = std::shared_ptr<const ViewDatabases>(userData.Clone());
    const int32_t item = userData.itemHashCode;
    Schedule(view, clip, userData, Bind::None, Record::Yes, [=] {
        const int32_t effectId = ParseClipInt(idText);
        int32_t hash = 0, lod = 0;
        std::shared_ptr<View> effect = MakeEffect(effectId, copy->row, copy->col, hash, lod);
        if (effect == nullptr) return;
        ViewExecClipSystem::Instance().AddEffectCache(item, hash);
        ItemType partner = ItemType::None;
        int32_t row = 0, col = 0;
        // A missing key puts the default back, whatever the lookup may have left in the variable.
        if (!copy->TryGetValue(K::SwapWithItemType, partner)) partner = ItemType::None;
        if (!copy->TryGetValue(K::SwapWithItemRow, row)) row = 0;
        if (!copy->TryGetValue(K::SwapWithItemCol, col)) col = 0;
        // The effect is turned toward the swap partner only when that is also a Five. For an item
        // at row 4, column 4, a partner at (4,5) gives 0 degrees, (4,3) gives 180, (3,4) gives 90
        // and (5,4) gives 270. A difference in row takes priority over one in column.
        if (partner == ItemType::Five) {
            if (row == copy->row)
                effect->setRotation(col <= copy->col ? 180.0f : 0.0f);
            else
                effect->setRotation(row < copy->row ? 90.0f : 270.0f);
        }
        auto list = DataList::Get();
        list->ins = keys;
        const float length = Play(effectId, lod, hash, list->ins, *copy);
        list.Dispose();
        if (close)
            RemoveAfter(length, view, true, effect);
        else
            RemoveAfter(length, effect.get(), false, effect);
    });
}

// The effect becomes a child of a node in the item's view, so the view must exist, and the start
// is bound to it through Bind::View. The removal has to undo the parenting as well as drop the
// effect.
void TriggerEffectAttacheClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                               const ViewDatabases& userData) {
    if (view == nullptr) {
        LogViewNull(userData.itemHashCode);
        return;
    }
    const std::string idText = clip.Nodes(0), attachName = clip.Nodes(1);
    const Placement placement = ReadPlacement(clip, userData, true);
    std::vector<int32_t> keys;
    ConsecutiveDataList(clip, keys);
    auto copy = std::shared_ptr<const ViewDatabases>(userData.Clone());
    const int32_t item = userData.itemHashCode;
    Schedule(view, clip, userData, Bind::View, Record::Yes, [=] {
        // The node is looked up when the work starts, not when the clip is read. Node falls back
        // to the view's own object when the name is not found, so null here means that the view
        // has no object.
        engine::Transform* attach = Node(view, attachName);
        if (attach == nullptr) return;
        const int32_t effectId = ParseClipInt(idText);
        int32_t hash = 0, lod = 0;
        std::shared_ptr<View> effect = MakeEffect(effectId, copy->row, copy->col, hash, lod);
        if (effect == nullptr) return;
        engine::GameObject* go = effect->getSceneObject();
        if (go == nullptr) return;
        go->transform()->SetParent(attach);
        // Changing the parent does not by itself change the layer, so the effect takes over the
        // attach node's layer explicitly.
        Engine::Utility::ChangeLayer(go->transform(), attach->gameObject()->layer());
        // The zero position and unit scale are local values, which put the effect exactly on the
        // attach node at that node's scale.
        go->transform()->SetLocalPosition({0, 0, 0});
        go->transform()->SetLocalScale({1, 1, 1});
        go->transform()->SetRotation(engine::Quaternion{});
        ViewExecClipSystem::Instance().AddEffectCache(item, hash);
        view->AddChildView(effect.get());
        effect->setOffsetX(placement.ox);
        effect->setOffsetY(placement.oy);
        // The position set for the board cell is cleared because coordinates now count from the
        // attach node. A position carried in the item's data overrides this below.
        effect->setPosition(0, 0);
        effect->setZ(effect->z() + placement.oz);
        effect->setRotation(0);
        if (placement.hasXY) effect->setPosition(placement.x, placement.y);
        auto list = DataList::Get();
        list->ins = keys;
        const float length = Play(effectId, lod, hash, list->ins, *copy);
        list.Dispose();
        RecordLive(effect.get(), length, copy->row, copy->col);
        std::weak_ptr<View> weak = effect;
        const int32_t guid = effect->guid;
        // Being bound to the view with the stop flag on, the removal also runs when the view's
        // actions are stopped, and its guid is recorded under the item.
        RecordAction(ViewClipAction::GetAction(length, view, true,
                                         [weak, guid] {
                                             std::shared_ptr<View> e = weak.lock();
                                             if (e == nullptr || e->isRemoved || e->guid != guid) return;
                                             IViewFactory* factory = View::viewFactory();
                                             // The object is moved from the item's node to the
                                             // parent for its z order before removal, so it no
                                             // longer hangs below the item. Without a factory or
                                             // such a parent the move is skipped, but the effect
                                             // is still removed.
                                             if (engine::GameObject* o = e->getSceneObject(); o != nullptr && factory)
                                                 if (engine::GameObject* parent = factory->getParentNodeByZorder(e->zOrder()))
                                                     o->transform()->SetParent(parent->transform());
                                             NewViewManager::RemoveEffectView(e.get());
                                         }),
               item);
    });
}

// An effect is played on each cell of an area taken from the item's data. Without both a width and
// a height, nothing is scheduled.
void TriggerAreaEffectClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                            const ViewDatabases& userData) {
    int32_t width = 0, height = 0;
    if (!userData.TryGetValue(K::LargeItemWidth, width) || !userData.TryGetValue(K::LargeItemHeight, height)) return;
    const std::string idText = clip.Nodes(0);
    // A true flag cuts the area to its first row, though it has no effect on an explicit range.
    if (ParseClipBool(clip.Nodes(1))) height = 1;
    std::vector<RowCol> cells;
    const std::vector<RowCol>* range = nullptr;
    if (clip.NodesLength() == 3 && ParseClipBool(clip.Nodes(2)) && userData.TryGetValue(K::EffectRange, range) &&
        range != nullptr) {
        // The cells are copied because the range is only a pointer obtained from the item's data,
        // which the delayed work may outlive.
        cells = *range;
    } else {
        // The rectangle grows from the item's own cell toward higher rows and columns. Width 2 and
        // height 2 at (3,4) give (3,4), (3,5), (4,4) and (4,5).
        for (int32_t r = 0; r < height; ++r)
            for (int32_t c = 0; c < width; ++c) cells.emplace_back(userData.row + r, userData.col + c);
    }
    std::vector<int32_t> keys;
    ConsecutiveDataList(clip, keys);
    auto copy = std::shared_ptr<const ViewDatabases>(userData.Clone());
    Schedule(view, clip, userData, Bind::None, Record::Yes, [=] {
        const int32_t effectId = ParseClipInt(idText);
        for (const RowCol& cell : cells) {
            int32_t hash = 0, lod = 0;
            std::shared_ptr<View> effect = MakeEffect(effectId, cell.row, cell.col, hash, lod);
            // The first cell whose effect cannot be made ends the work; effects already started on
            // earlier cells keep their own removals.
            if (effect == nullptr) return;
            auto list = DataList::Get();
            list->ins = keys;
            const float length = Play(effectId, lod, hash, list->ins, *copy);
            list.Dispose();
            RemoveAfter(length, effect.get(), false, effect);
        }
    });
}

void TriggerColorsElementClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                               const ViewDatabases& userData) {
    if (view == nullptr) {
        LogViewNull(userData.itemHashCode);
        return;
    }
    ColorType color = ColorType::None;
    if (!userData.TryGetValue(K::HitColor, color) || SceneObject(view) == nullptr) return;
    // The component is found now but held through an ObjectRef, and the work tests it again
    // because it may be gone by the start time.
    engine::ObjectRef<ColorsViewManagerCom> com(ComponentOn<ColorsViewManagerCom>(Node(view, clip.Nodes(0))));
    if (!com) return;
    const std::string idText = clip.Nodes(1);
    std::vector<std::string> params;
    // Parameters are kept as text because a malformed one is tolerated here, unlike in
    // ConsecutiveDataList.
    for (int32_t i = 0; i < clip.ParamLength() && clip.Param(i) != "|"; ++i) params.push_back(clip.Param(i));
    auto copy = std::shared_ptr<const ViewDatabases>(userData.Clone());
    const int32_t kind = clip.ActionClipEnum();
    Schedule(view, clip, userData, Bind::View, Record::No, [=] {
        ColorsViewManagerCom* c = com.get();
        if (c == nullptr) return;
        // The color is triggered on the component before the effect id is looked at, so it takes
        // place even when the id turns out to be malformed or below 1.
        ColorsViewElementCom* element = c->TriggerColor(color);
        if (element == nullptr) return;
        const std::string itemType = std::to_string(static_cast<int32_t>(copy->itemType));
        int32_t effectId = 0;
        try {
            effectId = ParseClipInt(idText);
        } catch (const std::invalid_argument&) {
            engine::LogConsole::Write(engine::LogType::Error, "effectId Error " + idText + "  itemType " + itemType);
            return;
        }
        if (effectId < 1) return;
        int32_t hash = 0, lod = 0;
        std::shared_ptr<View> effect = MakeEffect(effectId, copy->row, copy->col, hash, lod);
        if (effect == nullptr) return;
        // The effect is made for the item's cell and then moved to the triggered element, so the
        // element's position decides where it shows.
        const engine::Vector3 at = element->transform()->position();
        effect->setPosition(at.x, at.y);
        auto list = DataList::Get();
        for (const std::string& p : params) {
            try {
                list->ins.push_back(ParseClipInt(p));
            } catch (const std::invalid_argument&) {
                Match3LogBridge::LogError(itemType + "  clipType " + std::to_string(kind) + " 参数错误 " + p);
                // A placeholder of -1 keeps the later entries at their positions: "4", "x", "7"
                // become 4, -1, 7.
                list->ins.push_back(-1);
            }
        }
        const float length = Play(effectId, lod, hash, list->ins, *copy);
        list.Dispose();
        RemoveAfter(length, effect.get(), false, effect);
    });
}

void TriggerFourAxleEffectClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                                const ViewDatabases& userData) {
    int32_t preDir = 0, dir = 0;
    if (!userData.TryGetValue(K::PreDir, preDir)) preDir = 0;
    if (!userData.TryGetValue(K::Dir, dir)) dir = 0;
    std::vector<std::string> ids, lists;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t bit = 1 << i;
        // Only directions set in PreDir and no longer set in Dir play an effect. With PreDir 11
        // (bits 0, 1, 3) and Dir 2 (bit 1), bits 0 and 3 remain, so node and parameter strings 0
        // and 3 are used. A missing Dir counts as 0 and leaves all PreDir bits.
        if ((preDir & bit) == 0 || (dir & bit) != 0) continue;
        ids.push_back(clip.Nodes(i));
        lists.push_back(clip.Param(i));
    }
    auto copy = std::shared_ptr<const ViewDatabases>(userData.Clone());
    const int32_t item = userData.itemHashCode;
    Schedule(view, clip, userData, Bind::None, Record::Yes, [=] {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            auto list = DataList::Get();
            // The list and id are parsed before the view is made, so a malformed string leaves no
            // effect behind for this direction. The exception also ends the loop, so the
            // directions after it are not played.
            CommaDataList(lists[i], list->ins);
            const int32_t effectId = ParseClipInt(ids[i]);
            int32_t hash = 0, lod = 0;
            std::shared_ptr<View> effect = MakeEffect(effectId, copy->row, copy->col, hash, lod);
            // An effect that cannot be made skips just this direction.
            if (effect == nullptr) continue;
            ViewExecClipSystem::Instance().AddEffectCache(item, hash);
            const float length = Play(effectId, lod, hash, list->ins, *copy);
            list.Dispose();
            RecordLive(effect.get(), length, copy->row, copy->col);
            RemoveAfter(length, effect.get(), false, effect);
        }
    });
}

void TriggerSoundClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    const std::string& text = clip.Param(0);
    int32_t audio = 0;
    // The id is parsed up front so that a malformed one is logged with the item type and no action
    // is made.
    try {
        audio = ParseClipInt(text);
    } catch (const std::invalid_argument&) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  "audio error " + text + "  " + std::to_string(static_cast<int32_t>(userData.itemType)));
        return;
    }
    Schedule(view, clip, userData, Bind::None, Record::Yes, [audio] {
        // The instance is read when the sound is due, and without one nothing plays.
        if (GameViewLogic* v = GameViewLogic::Instance) v->playCommandSoundEffect(audio);
    });
}

// This goes directly to ViewClipAction instead of Schedule because its delay can differ from the
// clip's start time and the action's type must be set. It therefore does without Schedule's guard
// and handles malformed data lists itself.
void JumpActionClipViewExecClip::Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    if (view == nullptr) return;
    float delay = clip.StartTime();
    // A positive last time acts as random spread: start 0.5 and last 1 give a delay between 0.5
    // and 1.5.
    if (clip.LastTime() > 0) delay += engine::Random::Range(0.0f, clip.LastTime());
    std::vector<int32_t> weights;
    // Weights are parsed at once, so a malformed one throws before an action exists. The node
    // strings stay text, and only the picked one has to be valid.
    for (int32_t i = 0; i < clip.ParamLength(); ++i) weights.push_back(ParseClipInt(clip.Param(i)));
    std::vector<std::string> nodes;
    for (int32_t i = 0; i < clip.NodesLength(); ++i) nodes.push_back(clip.Nodes(i));
    auto copy = std::shared_ptr<const ViewDatabases>(userData.Clone());
    ViewClipAction* a = ViewClipAction::GetAction(delay, view, [weights, nodes, copy] {
        if (weights.empty()) return;
        int32_t sum = 0;
        for (int32_t w : weights) sum += w;
        GameViewLogic* viewLogic = GameViewLogic::Instance;
        // Without a GameViewLogic the roll is 0, which picks the first weight.
        const int32_t r = viewLogic != nullptr ? viewLogic->viewRand(0, sum) : 0;
        const int32_t pick = PickWeighted(weights, r);
        // Weight i belongs to node string i. This check covers both a clip with fewer node strings
        // than weights and a roll that ran past the last weight.
        if (pick >= static_cast<int32_t>(nodes.size())) {
            Match3LogBridge::LogError("view clip 10 of item " + std::to_string(copy->itemHashCode) +
                                      ": the pick has no data list");
            return;
        }
        auto list = DataList::Get();
        try {
            CommaDataList(nodes[static_cast<std::size_t>(pick)], list->ins);
        } catch (const std::invalid_argument& e) {
            Match3LogBridge::LogError("view clip 10 of item " + std::to_string(copy->itemHashCode) + " skipped: " +
                                      e.what());
            return;
        }
        // The item's tracks run again with the picked list in place of the old one, while the rest
        // of the data comes from the clone taken when the clip ran.
        ViewController::OnItemBaseDataChange(copy->itemType, copy->itemHashCode, list->ins, *copy);
    });
    if (a != nullptr) {
        // The type marks the action as a jump, which its guid alone would not show.
        a->viewClipActionType = ViewClipActionType::JumpViewClipAction;
        ViewExecClipSystem::Instance().AddViewClipActionCache(userData.itemHashCode, a->guid);
    }
}

}  // namespace Core
