/*
 * Runs the home guide: picks a row for the triggers raised, has it drawn, and ends it when its
 * conditions no longer hold. Trigger fills a queue that Update works off, in the order draw, check
 * the running guide, choose a new one. A row's position in the data table must equal its id, which
 * serves for lookup and for the completed records. Those records belong to the caller, who hands
 * them to InitializeAsync; that call also opens the queue, so it comes before the first trigger.
 */
#include "match3/guide/home/guide.h"

#include <algorithm>

#include "data/tables/flatbuffer_obj_manager.h"
#include "match3/guide/home/guide_debugger.h"
#include "match3/guide/home/guide_utility.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/debug.h"

namespace Core {

namespace {

using Core::Event::EventManager;
using Core::Event::GameEventDef;

GuideText GuideTextOf(const flatbuffers::String* s) {
    if (s == nullptr) return std::nullopt;
    return s->str();
}

template <class T>
std::unique_ptr<config::UnsafeDataOperater<T>> LoadTable(const std::string& name) {
    auto op = std::make_unique<config::UnsafeDataOperater<T>>();
    op->Init(config::FlatbufferObjManager::Instance().LoadNativeBinaryTableAsync<T>(name, {}, false).get());
    return op;
}

}  // namespace

Guide::~Guide() { Reset(); }

const GuideDataSchema::GuideData* Guide::Row(int32_t index) const {
    const auto* t = DataTable();
    if (t == nullptr || t->data() == nullptr || index < 0 || static_cast<uint32_t>(index) >= t->data()->size())
        return nullptr;
    return t->data()->Get(static_cast<flatbuffers::uoffset_t>(index));
}

const GuideDataSchema::GuideControlGroup* Guide::Group(int32_t index) const {
    const auto* t = _guideControlGroup ? _guideControlGroup->table() : nullptr;
    if (t == nullptr || t->data() == nullptr || index < 0 || static_cast<uint32_t>(index) >= t->data()->size())
        return nullptr;
    return t->data()->Get(static_cast<flatbuffers::uoffset_t>(index));
}

// ExitGuide leaves _currentGroupId as it is, so between guides this still answers for the last
// group entered.
int32_t Guide::Force() const {
    const auto* g = m_isInitialized ? Group(_currentGroupId) : nullptr;
    return g != nullptr ? g->force() : 0;
}

int32_t Guide::Style() const {
    const auto* g = m_isInitialized ? Group(_currentGroupId) : nullptr;
    return g != nullptr ? g->style() : 0;
}

// The two records are kept as pointers and must outlive their use here. A second call reloads the
// tables and clears the queue, but keeps the presenter, the event sink and the current guide id.
void Guide::InitializeAsync(CompletedGuides& completedGuides, CompletedGroups& completedGroups) {
    _completedGuides = &completedGuides;
    _completedGroups = &completedGroups;
    LoadData();
    if (DataTable() != nullptr && !(defaultDataComparator && defaultDataComparator->IsValid())) {
        const auto* rows = DataTable()->data();
        defaultDataComparator = std::make_unique<DataComparator>(rows != nullptr ? static_cast<int32_t>(rows->size()) : 0);
    }
    if (!m_isInitialized) {
        controlGroup = GuideLuaSlots::ControlGroup();
        _guideEvent = GuideLuaSlots::GuideEvent();
        m_currentGuideId = -1;
        m_isInitialized = true;
    }
    // Sent even when no table was found.
    EventManager::Instance()->DispatchEvent(GameEventDef::GuideLoadComplete);
}

void Guide::LoadData() {
    _isLoading = true;
    Reset();
    _triggerQueue.clear();
    _triggerQueue.reserve(TriggerQueueCapacity);
    _hasQueue = true;
    // The path also keys the completed guides, so equal ids in two tables do not mix.
    _curGuideDataPath = GuideUtility::GuideDataPath();
    _guideData = LoadTable<GuideDataSchema::GuideDataTable>(_curGuideDataPath);
    _guideControlGroup = LoadTable<GuideDataSchema::GuideControlGroupTable>(GuideUtility::GuideControlGroupPath());
    if (!m_isInitialized) {
        for (int32_t id : {1, 2, 16, 17, 18}) IN_LEVEL_TRIGGER_MAP[id] = true;
    }
    _isLoading = false;
}

// Drops tables, triggers and comparator without exiting a guide that is on screen. ExitGuide needs
// the data table, so a caller that wants the exit reported must call Exit first. The completed
// records stay.
void Guide::Reset() {
    if (_guideData) _guideData->Dispose();
    if (_guideControlGroup) _guideControlGroup->Dispose();
    _guideData.reset();
    _guideControlGroup.reset();
    _hasQueue = false;
    _triggerQueue.clear();
    _waitingTriggers.clear();
    if (defaultDataComparator) defaultDataComparator->Dispose();
    defaultDataComparator.reset();
}

void Guide::Dispose() { Reset(); }

void Guide::Trigger(int32_t triggerId) {
    if (_hasQueue) {
        // Beyond the ten slots a trigger waits for the next frame, in order.
        if (_triggerQueue.size() < TriggerQueueCapacity) {
            _triggerQueue.push_back(triggerId);
        } else {
            _waitingTriggers.push_back(triggerId);
        }
    }
    m_triggerId = triggerId;
}

void Guide::Update() {
    if (!_hasQueue) return;
    // Skipped on frames with nothing to compare. The snapshot taken here serves both the running
    // guide and the choice of a new one.
    if (defaultDataComparator && (!_triggerQueue.empty() || m_currentGuideId != -1)) defaultDataComparator->Collect();
    if (_guideEvent) {
        for (int32_t t : _triggerQueue) _guideEvent->OnMatchGuideStart(t);
    }
    // Drawing comes before choosing, so a guide chosen in this frame is drawn in the next.
    NewGuideEntering();
    HandleOldGuide();
    HandleNewGuide();
    EndFrameQueue();
}

void Guide::EndFrameQueue() {
    if (_guideEvent) {
        for (int32_t t : _triggerQueue) _guideEvent->OnMatchGuideEnd(t);
    }
    _triggerQueue.clear();
    // With 13 triggers raised in one frame, 10 are handled and 3 move up here for the next Update,
    // ahead of later calls to Trigger.
    while (!_waitingTriggers.empty() && _triggerQueue.size() < TriggerQueueCapacity) {
        _triggerQueue.push_back(_waitingTriggers.front());
        _waitingTriggers.pop_front();
    }
}

void Guide::NewGuideEntering() {
    if (m_currentGuideId == -1) return;
    const GuideDataSchema::GuideData* row = Row(m_currentGuideId);
    if (row == nullptr) return;
    // Without a group there is nothing to draw; the guide was recorded on entry, so it still
    // counts as done.
    if (row->group_id() < 1) {
        ExitGuide();
        return;
    }
    // The scripts may install the presenter late; until then isPlaying stays false and the drawing
    // is tried again next frame.
    if (!controlGroup) controlGroup = GuideLuaSlots::ControlGroup();
    if (!controlGroup || isPlaying) return;
    const GuideDataSchema::GuideControlGroup* g = Group(row->group_id());
    controlGroup->enterGuide(g ? g->type() : 0, g ? GuideTextOf(g->highlights()) : std::nullopt,
                             g ? GuideTextOf(g->moves()) : std::nullopt, g ? GuideTextOf(g->text_position()) : std::nullopt,
                             g ? g->text_id() : 0, g ? g->control_id() : 0, g != nullptr && g->force() > 0,
                             g ? g->style() : 0, g ? GuideTextOf(g->data()) : std::nullopt, row->delay(), row->show_npc(),
                             row->show_progress_btn());
    m_isOn = true;
    isPlaying = true;
    m_missingCount = 0;
}

void Guide::HandleOldGuide() {
    if (m_currentGuideId == -1 || !defaultDataComparator) return;
    const GuideDataSchema::GuideData* row = Row(m_currentGuideId);
    if (row == nullptr) return;
    bool skip = false;
    if (defaultDataComparator->Compare(*row, skip)) return;
    // A skipped guide is recorded so that it is not chosen again; other failures just end it.
    if (skip) RecordGuide(row->id(), row->stage(), row->group_id());
    ExitGuide();
}

void Guide::HandleNewGuide() {
    if (_triggerQueue.empty() || !m_isInitialized || DataTable() == nullptr) return;
    int32_t type = -1;
    EnterGuide(TriggerImmediate(_triggerQueue, type));
}

int32_t Guide::TriggerImmediate(int32_t triggerId, int32_t& type) {
    return TriggerImmediate(std::vector<int32_t>{triggerId}, type);
}

// Goes through the table once and returns the matching row with the lowest priority number, or -1;
// nothing is entered. type gets the group's type, 0 when the group is missing, and stays -1 if no
// row fits.
int32_t Guide::TriggerImmediate(const std::vector<int32_t>& triggers, int32_t& type) {
    GuideDebugger& trace = GuideDebugger::Instance();
    trace.BeginWrite("【新手引导】（进入判断）");
    type = -1;
    int32_t chosen = -1;
    int32_t chosenPriority = 0;
    const auto* t = DataTable();
    const int32_t count = t != nullptr && t->data() != nullptr ? static_cast<int32_t>(t->data()->size()) : 0;
    for (int32_t i = 0; i < count; ++i) {
        trace.WriteLine("引导：\r\n" + std::to_string(i));
        const GuideDataSchema::GuideData* row = Row(i);
        if (row == nullptr) {
            trace.WriteLine("数据不存在");
            continue;
        }
        if (row->id() != i) {
            Debug::LogError("引导序号不匹配: " + std::to_string(i) + ", " + std::to_string(row->id()));
            continue;
        }
        if (IsCompleted(row->id(), row->group_id())) {
            trace.WriteLine("已在本次游戏中完成");
            continue;
        }
        // pre_id 0 means no predecessor. The row's own group cannot be complete at this point, so
        // the second test rests on the predecessor's own record, which is made when it is entered.
        const bool preDone = row->pre_id() == 0 || IsCompleted(row->pre_id(), row->group_id());
        const bool listed = std::find(triggers.begin(), triggers.end(), row->trigger_id()) != triggers.end();
        if (!preDone || !listed) {
            trace.WriteLine("触发点不匹配：\r\n" + std::to_string(row->trigger_id()));
            continue;
        }
        trace.WriteLine("匹配的触发点：\r\n" + std::to_string(row->trigger_id()));
        // Equal priorities keep the earlier row: with 5, 3, 3 the second row wins. Compare runs
        // just for rows that would win, and a row that fails it leaves the choice unchanged.
        if (chosen == -1 || row->priority() < chosenPriority) {
            bool skip = false;
            if (!defaultDataComparator || !defaultDataComparator->Compare(*row, skip)) continue;
            chosen = row->id();
            chosenPriority = row->priority();
            const GuideDataSchema::GuideControlGroup* g = Group(row->group_id());
            type = g != nullptr ? g->type() : 0;
            trace.WriteLine("暂定引导：\r\n" + std::to_string(chosen));
        } else {
            trace.WriteLine("已找到优先的引导：\r\n" + std::to_string(chosen));
        }
    }
    trace.EndWrite();
    return chosen;
}

// A query with tracing switched off while it runs. It does not collect progress, so the answer
// rests on the snapshot taken last.
bool Guide::CanTrigger(int32_t triggerId) {
    GuideDebugger::Instance().SetActive(false);
    int32_t type = -1;
    const int32_t id = TriggerImmediate(triggerId, type);
    GuideDebugger::Instance().SetActive(true);
    return id != -1 && type != -1;
}

void Guide::EnterGuide(int32_t id) {
    GuideDebugger& trace = GuideDebugger::Instance();
    if (id == -1) {
        trace.BeginWrite("【新手引导】（进入判断）");
        trace.WriteLine("未找到匹配的引导");
        trace.EndWrite();
        ++m_missingCount;
        return;
    }
    if (id == m_currentGuideId) {
        trace.BeginWrite("【新手引导】（进入判断）");
        trace.WriteLine("与当前引导\r\n" + std::to_string(id) + "\r\n相同，跳过");
        trace.EndWrite();
        ++m_missingCount;
        return;
    }
    trace.BeginWrite("【新手引导】（进入判断）");
    trace.WriteLine("进入引导：\r\n" + std::to_string(id));
    trace.EndWrite();
    // Must run before m_currentGuideId changes, because it reads that field to find the guide to
    // end. If the new id has no row, no guide is current afterwards.
    ExitGuide();
    const GuideDataSchema::GuideData* row = Row(id);
    if (row == nullptr) return;
    m_currentGuideId = id;
    _currentGroupId = row->group_id();
    const GuideDataSchema::GuideControlGroup* g = Group(_currentGroupId);
    if (!_guideEvent) _guideEvent = GuideLuaSlots::GuideEvent();
    if (_guideEvent)
        _guideEvent->OnGuideEnter(id, row->group_id(), row->stage(), g ? g->type() : 0, g != nullptr && g->force() > 0,
                                  row->trigger_id());
    EventManager::Instance()->DispatchEvent(GameEventDef::GuideEnter);
    isPlaying = false;
    m_isOn = false;
    // Recorded on entry, not on exit, so a guide cut short is not offered again while the record
    // stands.
    RecordGuide(id, row->stage(), row->group_id());
}

void Guide::ExitGuide() {
    if (m_currentGuideId == -1 || DataTable() == nullptr) return;
    const int32_t id = m_currentGuideId;
    GuideDebugger& trace = GuideDebugger::Instance();
    trace.BeginWrite("【新手引导】（退出判断），退出引导：\r\n" + std::to_string(id));
    trace.EndWrite();
    const GuideDataSchema::GuideData* row = Row(id);
    const GuideDataSchema::GuideControlGroup* g = row != nullptr ? Group(row->group_id()) : nullptr;
    if (row != nullptr) {
        if (_guideEvent)
            _guideEvent->OnGuideExit(id, row->group_id(), row->stage(), g ? g->type() : 0,
                                     g != nullptr && g->force() > 0, row->trigger_id());
        EventManager::Instance()->DispatchEvent(GameEventDef::GuideExit);
        // The presenter hears of the exit just when it drew the guide, while the events above do
        // not depend on that.
        if (controlGroup && isPlaying) {
            if (row->group_id() > 0)
                controlGroup->exitGuide(g ? g->type() : 0, g ? GuideTextOf(g->highlights()) : std::nullopt,
                                        g ? GuideTextOf(g->moves()) : std::nullopt,
                                        g ? GuideTextOf(g->text_position()) : std::nullopt, g ? g->text_id() : 0,
                                        g ? g->control_id() : 0, g != nullptr && g->force() > 0, g ? g->style() : 0,
                                        g ? GuideTextOf(g->data()) : std::nullopt, row->show_npc());
            isPlaying = false;
        }
    }
    // Cleared last, so listeners to the exit event still find the guide current.
    m_currentGuideId = -1;
    m_isOn = false;
}

void Guide::Exit(bool clearTriggerQueue) {
    ExitGuide();
    // Pending triggers get their end event; ones that were waiting move up and stay queued.
    if (clearTriggerQueue) EndFrameQueue();
}

std::set<int32_t>& Guide::PathSet() {
    static CompletedGuides none;
    CompletedGuides& all = _completedGuides != nullptr ? *_completedGuides : none;
    return all[_curGuideDataPath];
}

void Guide::RecordGuide(int32_t id, int32_t stage, int32_t groupId) {
    if (stage < -1) return;
    // Stage 1 completes the whole group: recording a guide of group 7 at stage 1 makes IsCompleted
    // true for every guide of that group. Other stages record the guide alone.
    AddToComplete(id, stage == 1 ? groupId : 0);
}

void Guide::AddToComplete(int32_t id, int32_t groupId) {
    if (groupId > 0 && _completedGroups != nullptr) _completedGroups->insert(groupId);
    PathSet().insert(id);
}

bool Guide::IsCompleted(int32_t id, int32_t groupId) const {
    if (_completedGroups != nullptr && _completedGroups->count(groupId) != 0) return true;
    if (_completedGuides == nullptr) return false;
    // Unlike PathSet, find adds no empty entry for a path that has none.
    auto it = _completedGuides->find(_curGuideDataPath);
    return it != _completedGuides->end() && it->second.count(id) != 0;
}

void Guide::RemoveFromComplete(int32_t guideId, int32_t groupId) {
    if (groupId > 0 && _completedGroups != nullptr) _completedGroups->erase(groupId);
    PathSet().erase(guideId);
}

void Guide::OnSceneLoaded() {
    const auto* t = DataTable();
    if (t == nullptr || t->data() == nullptr) return;
    for (const GuideDataSchema::GuideData* row : *t->data()) {
        // Guides with these triggers may run again after a scene load. Group 0 leaves the group
        // records alone, so a guide of a completed group stays done.
        if (row != nullptr && IN_LEVEL_TRIGGER_MAP.count(row->trigger_id()) != 0) RemoveFromComplete(row->id(), 0);
    }
}

}  // namespace Core
