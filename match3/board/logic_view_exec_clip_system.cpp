/*
 * Executes the clips that have a handler on the logic side. ExecLogic finds the handler by clip
 * kind in a table filled at construction and calls its Run, which reads the clip's text nodes and
 * throws on bad text; ExecLogic turns that into a log line. Deal and hidden-board clips send one
 * view message at once with the start time inside it, while line waves and type refreshes wait for
 * the start time on the logic runner. These two parse their nodes before scheduling, while the
 * exception can still be caught.
 */
#include "match3/board/logic_view_exec_clip_system.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/action_clip_table_cache.h"
#include "match3/config/key_frame_data_config.h"
#include "match3/core/dir_utility.h"
#include "match3/core/view_databases.h"
#include "match3/items/game_item.h"
#include "match3/items/item.h"

namespace Core {

namespace {

// The result points into text, which must outlive it.
std::string_view Trimmed(const std::string& text) {
    std::string_view s(text);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    // from_chars accepts no leading plus, so "+5" is cut to "5". "+-5" and a lone "+" keep theirs
    // and are then rejected.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    return s;
}

[[noreturn]] void NotANumber(const std::string& text) {
    throw std::invalid_argument("\"" + text + "\" is not a number");
}

// Files the handler under its own viewType; emplace keeps an entry that is already there.
template <class T>
void Register(std::unordered_map<int32_t, std::unique_ptr<ILogicExecClip>>& map) {
    map.emplace(static_cast<int32_t>(T::viewType), std::make_unique<T>());
}

// A cell whose game item may play a force animation: it exists, is not empty,
// may fall, holds no sub item, is not falling and has no cover above it.
GameItem* ForcePlayable(GameLogic& logic, int32_t row, int32_t col) {
    GameCell* cell = logic.getCell(row, col);
    if (cell == nullptr || cell->isEmpty() || cell->isHasCoverGameItem()) return nullptr;
    GameItem* item = cell->item();
    if (item == nullptr || item->isForbidFall() || item->hasChildItem()) return nullptr;
    if (item->containStatus(GameItemStatus::FallStart_FallEnd)) return nullptr;
    return item;
}

// Compares the exact text and never throws: " 1" and "01" count as false here, though ParseClipInt
// reads both as 1.
bool NodeIsOne(const ActionClipTableCache& clip, int32_t i) { return clip.Nodes(i) == "1"; }

}  // namespace

// The whole trimmed text has to be the number: " 12 " gives 12, while "12a" stops early,
// 3000000000 overflows and empty text has no digits, so these three throw.
int32_t ParseClipInt(const std::string& text) {
    std::string_view s = Trimmed(text);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) NotANumber(text);
    return v;
}

// Same rules as ParseClipInt. from_chars ignores the locale, so "0.25" reads the same where the
// decimal sign is a comma.
float ParseClipFloat(const std::string& text) {
    std::string_view s = Trimmed(text);
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) NotANumber(text);
    return v;
}

// KeyFrameEffectClip is a logic kind too but gets no handler here. Until one is given through Add,
// ExecLogic passes over such clips silently.
LogicViewExecClipSystem::LogicViewExecClipSystem() {
    Register<LineEffectForceAniClipViewExecClip>(typeLogicEventMap);
    Register<TriggerRefreshWhereTypeClipViewExecClip>(typeLogicEventMap);
    Register<DealOtherViewInCellClipViewExecClip>(typeLogicEventMap);
    Register<HiddenBoardShowMapExecClip>(typeLogicEventMap);
}

// Allocated once and never deleted, so code that runs during program exit can still reach it.
LogicViewExecClipSystem& LogicViewExecClipSystem::Instance() {
    static auto* instance = new LogicViewExecClipSystem();
    return *instance;
}

// Must stay free of state: the controller calls it at load time to build its mask of logic kinds.
// Listing a kind here also stops it from counting as one for the view, so a group made up only of
// such kinds is no longer sent there.
bool LogicViewExecClipSystem::IsLogicExecClip(ActionClipEnum kind) {
    switch (kind) {
        case ActionClipEnum::KeyFrameEffectClip:
        case ActionClipEnum::LineEffectForceAniClip:
        case ActionClipEnum::TriggerRefreshWhereTypeClip:
        case ActionClipEnum::DealOtherViewInCellClip:
        case ActionClipEnum::HiddenBoardShowMapClip: return true;
        default: return false;
    }
}

bool LogicViewExecClipSystem::IsLogicExecClip(const ActionClipTableCache& clip) {
    return IsLogicExecClip(static_cast<ActionClipEnum>(clip.ActionClipEnum()));
}

// Refuses a kind ExecLogic would never dispatch, a null handler and a kind already taken; in the
// last case the existing handler stays.
bool LogicViewExecClipSystem::Add(ActionClipEnum kind, std::unique_ptr<ILogicExecClip> handler) {
    if (!IsLogicExecClip(kind) || handler == nullptr) return false;
    return typeLogicEventMap.emplace(static_cast<int32_t>(kind), std::move(handler)).second;
}

// The map keeps ownership of the returned handler.
ILogicExecClip* LogicViewExecClipSystem::Find(ActionClipEnum kind) const {
    auto it = typeLogicEventMap.find(static_cast<int32_t>(kind));
    return it == typeLogicEventMap.end() ? nullptr : it->second.get();
}

void LogicViewExecClipSystem::ExecLogic(Item* item, const ActionClipTableCache& clip, ViewDatabases* userData) {
    const int32_t kind = clip.ActionClipEnum();
    // Only logic kinds are ever installed; most clips of a group are view clips.
    if (!IsLogicExecClip(static_cast<ActionClipEnum>(kind))) return;
    ILogicExecClip* handler = Instance().Find(static_cast<ActionClipEnum>(kind));
    if (handler == nullptr || userData == nullptr) return;
    // One bad clip must not stop the rest of its group: the caller's loop goes on with the next
    // clip. Work handed to the logic runner for later is outside this catch.
    try {
        handler->Run(item, clip, *userData);
    } catch (const std::exception& e) {
        Match3LogBridge::LogError("logic clip " + std::to_string(kind) + " of item " +
                                  std::to_string(userData->itemHashCode) + " skipped: " + e.what());
    }
}

// ---- deal clip -------------------------------------------------------------------

void DealOtherViewInCellClipViewExecClip::Run(Item*, const ActionClipTableCache& clip, ViewDatabases& userData) {
    const std::vector<RowCol>* cells = nullptr;
    // Without a stored cell list there is nothing to search and no message is sent. The pointer
    // leads into userData and is not kept beyond this call.
    if (!userData.TryGetValue(ViewDatabasesKey::ItemRangeCellList, cells)) return;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;

    DealClipInfoStruct info;
    info.isActiveAll = NodeIsOne(clip, 0);
    info.isRevertScale = NodeIsOne(clip, 1);
    info.isAllStopAni = NodeIsOne(clip, 2);
    // Three closed ranges of item types as from/to pairs. With fewer than nine nodes the defaults
    // stay and every type from -1 to 80002 is in range.
    int32_t bounds[6] = {-1, 80002, -1, 80002, -1, 80002};
    if (clip.NodesLength() >= 9)
        for (int32_t i = 0; i < 6; ++i) bounds[i] = ParseClipInt(clip.Nodes(3 + i));
    // The most items taken from one cell; any value below 1 means no limit.
    const int32_t limit = clip.NodesLength() >= 10 ? ParseClipInt(clip.Nodes(9)) : -1;
    info.startItemType_1 = static_cast<ItemType>(bounds[0]);
    info.endItemType_1 = static_cast<ItemType>(bounds[1]);
    info.startItemType_2 = static_cast<ItemType>(bounds[2]);
    info.endItemType_2 = static_cast<ItemType>(bounds[3]);
    info.startItemType_3 = static_cast<ItemType>(bounds[4]);
    info.endItemType_3 = static_cast<ItemType>(bounds[5]);

    // A param is a comma list headed by an item type: "12,a,b" files the parts "12", "a" and "b"
    // under 12. An empty param yields one empty part, which ParseClipInt rejects. That, like a
    // type given twice, drops the whole clip before anything is sent.
    std::map<int32_t, std::vector<std::string>> paramTypes;
    for (int32_t i = 0; i < clip.ParamLength(); ++i) {
        std::vector<std::string> parts;
        const std::string& p = clip.Param(i);
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = p.find(',', start);
            parts.push_back(p.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        const int32_t type = ParseClipInt(parts[0]);
        if (!paramTypes.emplace(type, std::move(parts)).second)
            throw std::invalid_argument("item type " + std::to_string(type) + " given twice");
    }

    auto inRanges = [&](int32_t t) {
        for (int32_t r = 0; r < 3; ++r)
            if (t >= bounds[2 * r] && t <= bounds[2 * r + 1]) return true;
        return false;
    };
    // Parallel lists: containHash[i] goes with containValue[i], and otherHash[i] with
    // otherType[i], so each pair must be filled together.
    auto containHash = std::make_shared<std::vector<int32_t>>();
    auto containValue = std::make_shared<std::vector<std::vector<std::string>>>();
    auto otherHash = std::make_shared<std::vector<int32_t>>();
    auto otherType = std::make_shared<std::vector<ItemType>>();
    // Kept across all cells, so an item listed in several of them is reported once.
    std::unordered_set<const Item*> seen;
    for (RowCol rc : *cells) {
        GameCell* cell = logic->getCell(rc);
        if (cell == nullptr) continue;
        int32_t count = 0;
        for (Item* it : cell->getAllItemList()) {
            // Only types numerically below the owner's qualify: for an owner of type 500, 499 is
            // looked at, while 500 and above are passed over and use up none of the limit.
            if (it == nullptr || seen.count(it) != 0 || ToInt(it->itemType) >= ToInt(userData.itemType)) continue;
            seen.insert(it);
            const int32_t t = ToInt(it->itemType);
            auto param = paramTypes.find(t);
            // This ends the cell, not just the item: once a type fits neither the ranges nor the
            // params, whatever follows it in the cell's list is left out. The order of
            // getAllItemList therefore matters.
            if (!inRanges(t) && param == paramTypes.end()) break;
            // A type with params goes to the contain lists alone, even when it also lies in a
            // range.
            if (param != paramTypes.end()) {
                containHash->push_back(it->GetHashCode());
                containValue->push_back(param->second);
            } else {
                otherHash->push_back(it->GetHashCode());
                otherType->push_back(it->itemType);
            }
            ++count;
            // count starts again in each cell, so a limit of 2 takes up to two items from every
            // one.
            if (limit >= 1 && count >= limit) break;
        }
    }
    // Sent now even when the lists are empty; the start time travels along instead of being waited
    // for.
    ViewBridge::DealOtherViewInCellClipViewExec(clip.StartTime(), containHash, containValue, otherHash, otherType, info);
}

// ---- hidden-board reveal -------------------------------------------------------------

void HiddenBoardShowMapExecClip::Run(Item*, const ActionClipTableCache& clip, ViewDatabases& userData) {
    const std::vector<RowCol>* cells = nullptr;
    if (!userData.TryGetValue(ViewDatabasesKey::ItemRangeCellList, cells)) return;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    const bool isShowGradually = NodeIsOne(clip, 0);
    auto infos = std::make_shared<std::vector<HiddenBoardShowMapItemInfoStruct>>();
    std::unordered_set<const Item*> seen;
    for (RowCol rc : *cells) {
        GameCell* cell = logic->getCell(rc);
        if (cell == nullptr) continue;
        for (Item* it : cell->getAllItemList()) {
            // Map items stay out of the reveal, and an item found in several cells is added once.
            if (it == nullptr || seen.count(it) != 0 || it->isMapItem()) continue;
            seen.insert(it);
            HiddenBoardShowMapItemInfoStruct info;
            info.itemHashCode = it->GetHashCode();
            const GameItem* g = it->asGameItem();
            // -1 tells the view that there is no sub item.
            info.subItemHashCode = g != nullptr && g->hasChildItem() ? g->subItem()->GetHashCode() : -1;
            infos->push_back(info);
        }
    }
    ViewBridge::HiddenBoardShowMapExec(clip.StartTime(), isShowGradually, infos);
}

// ---- straight force waves ---------------------------------------------------------------

namespace {

// A force wave travelling in one direction, one cell per interval. The pending callback holds the
// shared pointer, so the wave lives as long as a next step is scheduled and frees itself after the
// last. It must be created through make_shared, or shared_from_this throws.
struct LineWave : std::enable_shared_from_this<LineWave> {
    GameLogic* logic = nullptr;
    RowCol origin;
    RowCol cell;
    RowCol step;
    int32_t position = 0;
    float interval = 0;

    void Play(RowCol at, const std::shared_ptr<KeyFrameArray>& frames) {
        // Missing frames or an unsuitable item only skip this cell; the wave itself goes on.
        if (frames == nullptr) return;
        if (GameItem* g = ForcePlayable(*logic, at.row, at.col)) ViewBridge::KeyFramesPlay(g->GetHashCode(), frames);
    }

    void Next() {
        // Leaving the match rectangle ends the wave, since nothing more is scheduled. Going up
        // from row 2 where the first row is 0, it plays rows 2, 1 and 0 and stops at -1.
        if (!logic->inMatchRect(cell.row, cell.col)) return;
        Play(cell, KeyFrameDataConfig::GetForceAnim(KeyFrameDataConfig::LineForceAnim, position));
        // Up and down waves look right then left; left and right waves below then above.
        const RowCol sides[2] = {step.col == 0 ? RowCol(0, 1) : RowCol(1, 0),
                                 step.col == 0 ? RowCol(0, -1) : RowCol(-1, 0)};
        for (RowCol side : sides) {
            const RowCol at = cell + side;
            // Side animations are chosen by the offset from the wave's start, not from its current
            // cell. With the origin at (4, 4) and an upward wave at (2, 4), the right-hand
            // neighbour (2, 5) uses offset (-2, 1).
            const RowCol off = at - origin;
            Play(at, KeyFrameDataConfig::GetForceAnim(KeyFrameDataConfig::LineAroundRingForceAnim,
                                                      GameCell::GetCellKey(off.row, off.col)));
        }
        cell = cell + step;
        auto self = shared_from_this();
        // Not tied to an item, so a wave under way continues even if the item that started it is
        // gone.
        logic->logicRunner.delay(interval, [self] { self->Next(); });
    }
};

}  // namespace

void LineEffectForceAniClipViewExecClip::Run(Item*, const ActionClipTableCache& clip, ViewDatabases& userData) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    const float interval = ParseClipFloat(clip.Nodes(0));
    const int32_t dir = ParseClipInt(clip.Nodes(1));
    // Fixed now, so a later move of the item does not shift the wave: an item at (5, 3) with
    // offsets -1 and 0 starts it from (4, 3). The callback below uses these copies and never
    // touches userData.
    const RowCol start(userData.row + ParseClipInt(clip.Nodes(2)), userData.col + ParseClipInt(clip.Nodes(3)));
    logic->logicRunner.delay(clip.StartTime(), [logic, interval, dir, start] {
        struct Way {
            AroundDir bit;
            int32_t position;
            RowCol step;
        };
        static constexpr Way ways[] = {{AroundDir::Top, 15, RowCol(-1, 0)},
                                       {AroundDir::Bottom, 22, RowCol(1, 0)},
                                       {AroundDir::Left, 1, RowCol(0, -1)},
                                       {AroundDir::Right, 8, RowCol(0, 1)}};
        for (const Way& w : ways) {
            // dir is a set of bits: each one set starts its own wave, and none set starts nothing.
            if (!HasBits(dir, w.bit)) continue;
            auto wave = std::make_shared<LineWave>();
            wave->logic = logic;
            wave->origin = wave->cell = start;
            wave->step = w.step;
            wave->position = w.position;
            wave->interval = interval;
            // The first step plays the start cell at once; the interval applies from the second
            // cell on.
            wave->Next();
        }
    });
}

// ---- refresh by type ---------------------------------------------------------------------

void TriggerRefreshWhereTypeClipViewExecClip::Run(Item* item, const ActionClipTableCache& clip,
                                                  ViewDatabases& userData) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // Exactly 1 limits the refresh to the surroundings; any other integer covers the whole match
    // rectangle.
    const bool onlyRefreshAround = ParseClipInt(clip.Nodes(0)) == 1;
    // A pointer and not a copy, so position and type are read when the refresh runs. The store
    // must live as long as the item, to which the delayed call is tied by the last argument.
    ViewDatabases* data = &userData;
    logic->logicRunner.delay(
        clip.StartTime(),
        [logic, data, onlyRefreshAround] {
            auto refresh = [&](int32_t r, int32_t c) {
                if (!logic->inMatchRect(r, c)) return;
                GameCell* cell = logic->getCell(r, c);
                if (cell == nullptr) return;
                if (Item* target = cell->getItemByType(data->itemType)) {
                    // OnRefresh is only passed through: the item ends in None, whatever state it
                    // was in before.
                    target->setItemState(ItemState::OnRefresh);
                    target->setItemState(ItemState::None);
                }
            };
            if (onlyRefreshAround) {
                // The block of nine includes the item's own cell. Cells beyond the edge are
                // dropped by refresh, so in the top left corner of the rectangle four remain.
                const int32_t row = data->row, col = data->col;
                for (int32_t r = row - 1; r <= row + 1; ++r)
                    for (int32_t c = col - 1; c <= col + 1; ++c) refresh(r, c);
            } else {
                // Both limits are inclusive.
                for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
                    for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c) refresh(r, c);
            }
        },
        item);
}

}  // namespace Core
