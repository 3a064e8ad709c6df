#pragma once
// The consume process of the logic-to-view channel (main thread). A message
// is not played when it is consumed: its handler copies the record out of the
// pool (the slot is given back at the next hand-over) and keeps it under an
// id, and the message waits until the view's replay clock has passed the
// logic time that produced it. The clock moves by one fixed step per unpaused
// tick while it is behind the logic, so the view replays a burst of logic
// frames at its own pace. A few record types skip the clock or the pause.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/bus/i_consume_process.h"
#include "match3/bus/message_pool_manager.h"
#include "match3/bus/message_process_map.h"
#include "match3/bus/record_type.h"
#include "runtime/pools/ring_queue.h"

namespace Core {

class Consumer;
class IGameMessageLevel;

// A logic-to-view handler; the host registers one per record type.
class IMessageProcess {
public:
    virtual ~IMessageProcess() = default;
    // Plays the record kept under guid, then forgets it.
    virtual void ProcessMessage(IConsumeProcess* consumeProcess, int32_t produceFrame, int32_t guid) = 0;
    // Copies the record at the location, keeps it under a new id and returns
    // the id (0 when it cannot be read).
    virtual int32_t GetResult(MessagePoolObjectHandle* handle, const MessageLocation& location) = 0;
};

class ViewMessageProcessMap : public MessageProcessMap<IMessageProcess> {};

// Messages of one logic time waiting for the clock.
struct ViewMsgCache {
    // A kept record's id and the handler that plays it.
    struct Msg {
        int32_t guid;
        IMessageProcess* process;
    };
    int32_t produceFrame = 0;
    std::vector<Msg> messages;
};

// Waiting entries, oldest first; entries are reused with their lists.
class ViewMsgCacheList {
public:
    bool empty() const { return queue_.empty(); }
    int32_t size() const { return static_cast<int32_t>(queue_.size()); }
    ViewMsgCache& front() { return *queue_[0]; }
    ViewMsgCache* back() { return last_; }
    const ViewMsgCache& at(int32_t i) const { return *queue_[static_cast<size_t>(i)]; }
    ViewMsgCache& push_back(int32_t produceFrame);
    // Takes the first entry out; hand it back with recycle once played.
    ViewMsgCache* take_front() {
        ViewMsgCache* entry = queue_.pop_front();
        if (queue_.empty()) last_ = nullptr;
        return entry;
    }
    void recycle(ViewMsgCache* entry);

private:
    detail::RingQueue<ViewMsgCache*> queue_;
    // The newest entry, null while the queue is empty: every message looks at it.
    ViewMsgCache* last_ = nullptr;
    std::vector<std::unique_ptr<ViewMsgCache>> all_;
    std::vector<ViewMsgCache*> free_;
};

class ViewConsumeProcessManager : public IConsumeProcess {
public:
    // The level gives the logic time the clock chases (0 without one).
    explicit ViewConsumeProcessManager(const IGameMessageLevel* level = nullptr) : level_(level) {}

    void Initialize(Consumer* consumer) override;
    void PreProcessFrame(FrameMessage*) override {}
    void ProcessMessage(FrameMessage* frame, const MessageLocation& location) override;
    void ProcessMessages(FrameMessage* frame, int32_t& next) override;
    void PostProcessFrame(FrameMessage*) override {}

    // Once per view tick, after the view consumer's tick.
    void Update(bool isPause, float fixedDeltaTime);
    void CacheProgress(ViewMsgCacheList& list, bool isForceExec);
    void AddMsg(ViewMsgCacheList& list, int32_t produceFrame, int32_t guid, IMessageProcess* process);
    // The clock has caught up with the logic.
    bool NoLogicFrameExec() const;
    Consumer* GetConsumer() const { return _consumer; }
    // Stops the clock for the rest of the level.
    void SetViewStopExec() { viewStopExecTag = true; }

    ViewMessageProcessMap& ProcessMap() { return _processMap; }
    float ReplayClock() const { return _viewChaseProduceTimeTime; }
    const ViewMsgCacheList& CacheList() const { return _viewMsgCacheList; }
    const ViewMsgCacheList& NoPauseCacheList() const { return _viewMsgCacheList_NoPause; }

private:
    void processMessage(const FrameMessage& frame, MessagePoolObjectHandle& handle, const MessageLocation& location);
    static void addMsg(ViewMsgCacheList& list, int32_t produceFrame, int32_t guid, IMessageProcess* process);
    int32_t logicTime() const;
    // How a record type's messages wait: for the clock, for the clock but
    // not a pause, or not at all.
    enum class Route : uint8_t { Wait, NoPause, NoWait };
    void setRoute(RecordType type, Route route);

    ViewMessageProcessMap _processMap;
    std::vector<RecordType> _noPauseMsg;
    std::vector<RecordType> _noWaitMsg;
    // By record type id, from the two lists above.
    std::vector<Route> _routes;
    Consumer* _consumer = nullptr;
    ViewMsgCacheList _viewMsgCacheList;
    ViewMsgCacheList _viewMsgCacheList_NoPause;
    float _viewChaseProduceTimeTime = 0.0f;
    bool viewStopExecTag = false;
    const IGameMessageLevel* level_;
};

}  // namespace Core
