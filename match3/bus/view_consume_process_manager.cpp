#include "match3/bus/view_consume_process_manager.h"

#include <exception>
#include <string>

#include "match3/bridge/game_logic_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/bus/consumer.h"
#include "match3/bus/frame_message.h"
#include "match3/bus/i_game_message_level.h"
#include "match3/bus/message_structs.h"

namespace Core {

ViewMsgCache& ViewMsgCacheList::push_back(int32_t produceFrame) {
    ViewMsgCache* entry;
    if (!free_.empty()) {
        entry = free_.back();
        free_.pop_back();
    } else {
        all_.push_back(std::make_unique<ViewMsgCache>());
        entry = all_.back().get();
    }
    entry->produceFrame = produceFrame;
    queue_.push_back(entry);
    last_ = entry;
    return *entry;
}

void ViewMsgCacheList::recycle(ViewMsgCache* entry) {
    entry->messages.clear();
    free_.push_back(entry);
}

void ViewConsumeProcessManager::Initialize(Consumer* consumer) {
    _consumer = consumer;
    _viewChaseProduceTimeTime = 0.0f;
    GameLogicBridge::ViewConsumeProcessManagerInit(_processMap);
    _noPauseMsg = {RecordType::Of<UsePropStruct>(), RecordType::Of<ConfirmUsePropStruct>(),
                   RecordType::Of<ToolChangeStruct>()};
    _noWaitMsg = {RecordType::Of<ForTipOnSwapStateEnterStruct>()};
    _routes.clear();
    for (RecordType type : _noPauseMsg) setRoute(type, Route::NoPause);
    for (RecordType type : _noWaitMsg) setRoute(type, Route::NoWait);
}

void ViewConsumeProcessManager::setRoute(RecordType type, Route route) {
    if (type.id() >= _routes.size()) _routes.resize(type.id() + 1, Route::Wait);
    _routes[type.id()] = route;
}

int32_t ViewConsumeProcessManager::logicTime() const { return level_ != nullptr ? level_->LogicTimeMs() : 0; }

// Inlined: the frame loop runs it once a message.
[[gnu::always_inline]] inline void ViewConsumeProcessManager::addMsg(ViewMsgCacheList& list, int32_t produceFrame,
                                                                     int32_t guid, IMessageProcess* process) {
    ViewMsgCache* last = list.back();
    ViewMsgCache& entry = last != nullptr && last->produceFrame == produceFrame ? *last : list.push_back(produceFrame);
    entry.messages.push_back({guid, process});
}

// Inlined: the frame loop runs it once a message.
[[gnu::always_inline]] inline void ViewConsumeProcessManager::processMessage(const FrameMessage& frame,
                                                                             MessagePoolObjectHandle& handle,
                                                                             const MessageLocation& location) {
    const RecordType type = handle.MessageType();
    IMessageProcess* process = _processMap.Find(type);
    if (process == nullptr) return;
    // The record is copied now: its slot goes back at the next hand-over.
    const int32_t guid = process->GetResult(&handle, location);
    const Route route = type.id() < _routes.size() ? _routes[type.id()] : Route::Wait;
    if (route == Route::NoWait) {
        process->ProcessMessage(this, 0, guid);
        return;
    }
    addMsg(route == Route::NoPause ? _viewMsgCacheList_NoPause : _viewMsgCacheList, frame.ProduceFrame(), guid,
           process);
}

void ViewConsumeProcessManager::ProcessMessage(FrameMessage* frame, const MessageLocation& location) {
    if (_consumer == nullptr) return;
    processMessage(*frame, *_consumer->GetHandle(location), location);
}

void ViewConsumeProcessManager::ProcessMessages(FrameMessage* frame, int32_t& next) {
    if (_consumer == nullptr) {
        next = frame->Length();
        return;
    }
    // The consumer's frame loop, with the handler and the route looked up
    // once a run of one record type rather than once a message.
    const MessageLocation* const messages = frame->Messages();
    const MessageLocation* const end = frame->End();
    const MessageLocation* at = messages + next;
    const int32_t produceFrame = frame->ProduceFrame();
    try {
        while (at < end) {
            const int32_t archetype = at->ArchetypeIndex;
            MessagePoolObjectHandle& handle = *_consumer->GetHandle(*at);
            const RecordType type = handle.MessageType();
            IMessageProcess* const process = _processMap.Find(type);
            // The location past the frame's last has no record type: a run ends there.
            if (process == nullptr) {
                while ((++at)->ArchetypeIndex == archetype) {
                }
                continue;
            }
            const Route route = type.id() < _routes.size() ? _routes[type.id()] : Route::Wait;
            ViewMsgCacheList& list = route == Route::NoPause ? _viewMsgCacheList_NoPause : _viewMsgCacheList;
            do {
                // The record is copied now: its slot goes back at the next hand-over.
                const int32_t guid = process->GetResult(&handle, *at);
                if (route == Route::NoWait) {
                    process->ProcessMessage(this, 0, guid);
                } else {
                    addMsg(list, produceFrame, guid, process);
                }
            } while ((++at)->ArchetypeIndex == archetype);
        }
    } catch (...) {
        next = static_cast<int32_t>(at - messages) + 1;
        throw;
    }
    next = static_cast<int32_t>(end - messages);
}

void ViewConsumeProcessManager::AddMsg(ViewMsgCacheList& list, int32_t produceFrame, int32_t guid,
                                       IMessageProcess* process) {
    addMsg(list, produceFrame, guid, process);
}

void ViewConsumeProcessManager::Update(bool isPause, float fixedDeltaTime) {
    if (!isPause) {
        if (!viewStopExecTag && _viewChaseProduceTimeTime * 1000.0f < static_cast<float>(logicTime()))
            _viewChaseProduceTimeTime += fixedDeltaTime;
        // An empty list costs no call.
        if (!_viewMsgCacheList.empty()) CacheProgress(_viewMsgCacheList, false);
    }
    if (!_viewMsgCacheList_NoPause.empty()) CacheProgress(_viewMsgCacheList_NoPause, true);
}

void ViewConsumeProcessManager::CacheProgress(ViewMsgCacheList& list, bool isForceExec) {
    while (!list.empty()) {
        // A record waits until the clock has passed its logic time; once the
        // clock has caught up with a logic that stands still (waiting for the
        // player), records of that very time play too, or they would wait for ever.
        if (!isForceExec && !(static_cast<float>(list.front().produceFrame) / 1000.0f < _viewChaseProduceTimeTime) &&
            !(NoLogicFrameExec() && list.front().produceFrame <= logicTime()))
            return;
        ViewMsgCache* entry = list.take_front();
        // Taken out of the list, the entry gains no message while it plays.
        for (const ViewMsgCache::Msg& msg : entry->messages) {
            try {
                msg.process->ProcessMessage(this, entry->produceFrame, msg.guid);
            } catch (const std::exception& e) {
                Match3LogBridge::LogNoConditional(std::string("[TestGameLogic] CacheProgress exception:") + e.what());
            } catch (...) {
                Match3LogBridge::LogNoConditional("[TestGameLogic] CacheProgress exception:unknown exception");
            }
        }
        list.recycle(entry);
    }
}

bool ViewConsumeProcessManager::NoLogicFrameExec() const {
    return !(_viewChaseProduceTimeTime * 1000.0f < static_cast<float>(logicTime()));
}

}  // namespace Core
