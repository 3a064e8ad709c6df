/*
 * Carries out the codes of a guide step: waiting for a start or end condition, running an event
 * and finding cells to highlight. A trigger's Invoke drops what the same guide had armed, parses
 * its data and then either calls back at once or hands a condition to Arm. Arm registers an
 * observer that tests the condition on each raise of the event, disarms the guide and only then
 * calls back. Handles are kept by guide id within each interpreter, so one interpreter waits for
 * at most one event per guide. Data that doesn't parse as an event id or activity kind arms
 * nothing.
 */
#include "match3/guide/level/level_guide_interpreters.h"

#include <charconv>

#include "engine/time.h"
#include "match3/guide/level/level_guide_runner.h"
#include "match3/guide/level/level_guide_utility.h"
#include "match3/scene/level_guide_extras_manager.h"
#include "match3/scene/level_guide_manager.h"
#include "match3/view/game_view_logic.h"
#include "runtime/core/event_manager.h"

namespace Core {

namespace {

using Core::Event::EventManager;
using Core::Event::GameEvent;

std::string LevelGuideInterpretersTrim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Without a running view this is false, so triggers fall back to waiting for their event.
bool InSwapState() {
    const GameViewLogic* view = GameViewLogic::Instance;
    return view != nullptr && view->gameViewData.state == StateName::SwapState;
}

}  // namespace

// ---- shared -----------------------------------------------------------------------------------

void LevelGuideTriggerBase::ClearGuide(int32_t guideId) {
    // A guide that isn't armed is left alone, so callers may clear without checking first.
    auto it = m_handles.find(guideId);
    if (it == m_handles.end()) return;
    EventManager::Instance()->UnRegisterObserver(it->second);
    m_handles.erase(it);
}

void LevelGuideTriggerBase::Dispose() {
    for (const auto& [id, handle] : m_handles) EventManager::Instance()->UnRegisterObserver(handle);
    m_handles.clear();
}

// The caller has to clear the guide first: storing a new handle over an old one would leave the
// old observer registered with nothing left to remove it by. The observer captures this, so
// Dispose must run before the interpreter is destroyed while guides are still armed.
void LevelGuideTriggerBase::Arm(int32_t guideId, uint32_t eventId, std::function<bool()> holds,
                                LevelGuideCallback callback, std::function<void()> afterFire) {
    const uint32_t handle = EventManager::Instance()->RegisterObserver(
        eventId, [this, guideId, holds = std::move(holds), callback = std::move(callback),
                  afterFire = std::move(afterFire)](GameEvent&) {
            // A failed condition leaves the observer in place, and the next raise tests it again.
            // An empty condition counts as met.
            if (holds && !holds()) return;
            // The callback may re-arm this guide: copy what runs after the clear.
            LevelGuideCallback fire = callback;
            std::function<void()> after = afterFire;
            // Disarming comes before the callback, so raising the same event inside it can't fire
            // this guide twice, and a guide re-armed there keeps its new handle. The call is
            // virtual, so the delayed trigger drops its start time here too.
            ClearGuide(guideId);
            if (fire) fire();
            if (after) after();
        });
    m_handles[guideId] = handle;
}

// The whole trimmed text has to be a number that fits 32 bits. " 3013 " gives 3013; "-1" fails on
// the sign, "30x" because parsing stops at the x, and 4294967296 because it overflows.
std::optional<uint32_t> LevelGuideTriggerBase::ParseEventId(const std::string& text) {
    const std::string t = LevelGuideInterpretersTrim(text);
    uint32_t id = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), id);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return id;
}

// ---- code 1 -----------------------------------------------------------------------------------

void RegisterEventLevelGuideTriggerInterpreter::Invoke(const GuideText& data, const LevelGuideConfig& step,
                                                       LevelGuideCallback callback) {
    // Clearing comes before parsing, so even a call with unusable data ends the guide's earlier
    // wait.
    ClearGuide(step.guideId);
    const auto eventId = ParseEventId(data.value_or(""));
    if (!eventId) return;
    Arm(step.guideId, *eventId, {}, std::move(callback));
}

// ---- code 2 -----------------------------------------------------------------------------------

bool EnterSwapAndCheckItemTypeLevelGuideTriggerInterpreter::CheckItemType(const std::set<ItemType>& kinds) {
    // A non-zero count for one of the kinds is needed before the board is fetched and searched.
    // The count alone isn't enough, since a counted item may be covered; an empty set, no view or
    // no board gives false.
    const GameViewLogic* view = GameViewLogic::Instance;
    if (view == nullptr) return false;
    bool anyCounted = false;
    for (ItemType k : kinds) {
        if (view->GetItemCount(k) != 0) {
            anyCounted = true;
            break;
        }
    }
    if (!anyCounted) return false;
    auto board = LevelGuideUtility::CurrentBoard();
    return board && LevelGuideUtility::CheckChessBoard(*board, kinds);
}

void EnterSwapAndCheckItemTypeLevelGuideTriggerInterpreter::Invoke(const GuideText& data,
                                                                   const LevelGuideConfig& step,
                                                                   LevelGuideCallback callback) {
    ClearGuide(step.guideId);
    if (!data) return;
    std::set<ItemType> kinds = LevelGuideUtility::StringToItemTypes(*data);
    // When the condition already holds, the callback runs inside Invoke and nothing stays armed.
    if (InSwapState() && CheckItemType(kinds)) {
        if (callback) callback();
        return;
    }
    // The event is fixed for this trigger; the data lists only kinds. The set moves into the
    // condition, which looks at the board afresh on each raise.
    Arm(step.guideId, Core::Event::GameEventDef::GameInSwapAndCanTouch,
        [kinds = std::move(kinds)] { return CheckItemType(kinds); }, std::move(callback));
}

// ---- code 3 -----------------------------------------------------------------------------------

std::optional<GuideType> ActivityLevelGuideTriggerInterpreter::ParseGuideType(const std::string& text) {
    const std::string t = LevelGuideInterpretersTrim(text);
    // Name and number are both accepted, with exact case: "1" and "CumulativeD4PatchGuide1" give
    // the same kind.
    for (GuideType g : {GuideType::None, GuideType::CumulativeD4PatchGuide1, GuideType::CumulativeD4PatchGuide2,
                        GuideType::SuperFive}) {
        if (t == GuideTypeName(g) || t == std::to_string(static_cast<int32_t>(g))) return g;
    }
    return std::nullopt;
}

// These names are also the keys under which shown activity guides are recorded, so changing one
// would make existing records miss.
std::string ActivityLevelGuideTriggerInterpreter::GuideTypeName(GuideType type) {
    switch (type) {
        case GuideType::None: return "None";
        case GuideType::CumulativeD4PatchGuide1: return "CumulativeD4PatchGuide1";
        case GuideType::CumulativeD4PatchGuide2: return "CumulativeD4PatchGuide2";
        case GuideType::SuperFive: return "SuperFive";
    }
    return std::to_string(static_cast<int32_t>(type));
}

bool ActivityLevelGuideTriggerInterpreter::IsPresent(GuideType type) {
    const GameViewLogic* view = GameViewLogic::Instance;
    return view != nullptr && view->gameViewData.guideList.count(type) != 0;
}

void ActivityLevelGuideTriggerInterpreter::Invoke(const GuideText& data, const LevelGuideConfig& step,
                                                  LevelGuideCallback callback) {
    ClearGuide(step.guideId);
    if (!data) return;
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are kept: "3013," splits into "3013" and "", and the empty kind is then refused.
    // Parts after the second are ignored.
    while (true) {
        const size_t end = data->find(',', start);
        parts.push_back(data->substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (parts.size() < 2) return;
    const auto eventId = ParseEventId(parts[0]);
    const auto kind = ParseGuideType(parts[1]);
    if (!eventId || !kind) return;
    // The record uses the kind's name even when the data gave its number, so both spellings share
    // one record.
    const std::string name = GuideTypeName(*kind);
    std::shared_ptr<ILuaLevelGuideManager> lua = manager_.LuaRecord();
    // This test comes before the check for the swap state, so a recorded guide neither shows at
    // once nor arms. Without a record object, no guide counts as recorded.
    if (lua && lua->IsActivityGuideRecorded(name)) return;
    // Only a firing on the event records the guide; one shown at once is not recorded.
    auto save = [lua, name] {
        if (lua) lua->SaveActivityGuideRecord(name);
    };
    if (InSwapState() && IsPresent(*kind)) {
        if (callback) callback();
        return;
    }
    const GuideType k = *kind;
    // The save is passed as the step after firing, so the record is written once the callback has
    // returned.
    Arm(step.guideId, *eventId, [k] { return IsPresent(k); }, std::move(callback), save);
}

// ---- code 4 -----------------------------------------------------------------------------------

void TimerRegisterEventLevelGuideTriggerInterpreter::ClearGuide(int32_t guideId) {
    // Handle and start time are removed together; a start time left behind would belong to no
    // armed guide.
    LevelGuideTriggerBase::ClearGuide(guideId);
    m_handlesTimer.erase(guideId);
}

void TimerRegisterEventLevelGuideTriggerInterpreter::Dispose() {
    LevelGuideTriggerBase::Dispose();
    m_handlesTimer.clear();
}

void TimerRegisterEventLevelGuideTriggerInterpreter::Invoke(const GuideText& data, const LevelGuideConfig& step,
                                                            LevelGuideCallback callback) {
    ClearGuide(step.guideId);
    const auto eventId = ParseEventId(data.value_or(""));
    if (!eventId) return;
    const int32_t guideId = step.guideId;
    // The time is stored after ClearGuide, which would erase it, and after the parse, so bad data
    // leaves no entry.
    m_handlesTimer[guideId] = engine::Time::unscaledTime();
    // A raise that comes too early is not kept for later: the event has to be raised again once
    // the delay has passed.
    Arm(guideId, *eventId,
        [this, guideId] {
            auto it = m_handlesTimer.find(guideId);
            return it != m_handlesTimer.end() && engine::Time::unscaledTime() - it->second > MinDelay;
        },
        std::move(callback));
}

// ---- events and highlights --------------------------------------------------------------------

void ExtrasGuideSaveLevelGuideEventInterpreter::Invoke(const GuideText& data, const LevelGuideConfig& step) {
    // The guide leaves the runner first, then its name is saved both in the extras manager and, if
    // there is one, in the Lua record. Absent data is saved as an empty name.
    manager_.RemoveGuide(step.guideId);
    const std::string name = data.value_or("");
    LevelGuideExtrasManager::Instance().SaveGuideExtrasRecordOnce(name);
    if (auto lua = manager_.LuaRecord()) lua->SaveGuideExtrasRecordOnce(name);
}

void ToolsCanCancelGuideEventInterpreter::Invoke(const GuideText& data, const LevelGuideConfig&) {
    const std::string t = LevelGuideInterpretersTrim(data.value_or(""));
    int32_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Only a complete number equal to 1 sets the lock. "0", "x" and absent data all write 0, so
    // they also release a lock set earlier.
    const bool one = !t.empty() && ec == std::errc() && p == t.data() + t.size() && v == 1;
    LevelGuideManager::Instance().canCancel = one ? 1 : 0;
}

std::vector<RowCol> ItemTypeLevelGuideHighlightsInterpreter::Invoke(const GuideText& data) {
    const std::set<ItemType> kinds = LevelGuideUtility::StringToItemTypes(data.value_or(""));
    RowColSet positions;
    LevelGuideUtility::GetItemTypeStrPos(kinds, positions);
    return positions.Items();
}

}  // namespace Core
