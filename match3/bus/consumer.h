#pragma once
// The consuming end of a channel, used from one thread. Each tick takes the
// handed-over batch one frame further: a frame goes through pre-process,
// its delay, every message in order and post-process; the tick that
// post-processes the batch's last frame hands the consume list back. Every
// tick ends with the share-data release hand-over. An exception from the
// consume process is logged and the consumer goes on as if the call had
// returned.

#include <cstdint>
#include <memory>

#include "match3/bus/i_consume_process.h"
#include "match3/bus/i_share_data.h"
#include "match3/bus/message_location.h"
#include "match3/bus/message_manager.h"

namespace Core {

// On a cache line of its own: the producer's fields are written as often.
class alignas(kCacheLine) Consumer {
public:
    enum class ConsumeState : int32_t { Wait = 0, Process = 1, Finish = 2 };
    enum class ProcessState : int32_t { PreProcess = 0, Delay = 1, Process = 2, PostProcess = 3 };
    enum class ProcessStage : int32_t { Start = 0, Wait = 1, Finish = 2 };

    Consumer(MessageManager* messageManager, IConsumeProcess* consumeProcess)
        : _messageManager(messageManager),
          _poolManager(messageManager != nullptr ? &messageManager->PoolManager() : nullptr),
          _consumeProcess(consumeProcess) {}
    virtual ~Consumer() = default;
    Consumer(const Consumer&) = delete;
    Consumer& operator=(const Consumer&) = delete;

    void Update();
    // The tick of a consumer with no reader: a batch handed over is handed
    // straight back, no record read, its share data asked to be released.
    // Never mixed with Update on one consumer.
    void UpdateUnread();
    // A batch is handed over.
    bool HasMsg() const { return _messageManager != nullptr && _messageManager->ConsumeReady(); }
    // The handle of the location's record type; out_of_range for a location of no type here.
    MessagePoolObjectHandle* GetHandle(const MessageLocation& location) const {
        return _poolManager->GetHandle(location);
    }
    // A consume process's ProcessMessages body: hands fn(handle, location)
    // each message of the frame from next on, in order, and leaves next at
    // the frame's end, or past the message whose call threw. Runs of one
    // record type share one look-up of the handle.
    template <class Fn>
    void ForEachMessage(const FrameMessage& frame, int32_t& next, Fn&& fn) const {
        const MessageLocation* const messages = frame.Messages();
        const MessageLocation* const end = frame.End();
        const MessageLocation* at = messages + next;
        // The position goes to next only on a throw: the loop keeps it in a register.
        try {
            while (at < end) {
                const int32_t archetype = at->ArchetypeIndex;
                MessagePoolObjectHandle& handle = *GetHandle(*at);
                // The location past the frame's last has no record type: a run ends there.
                do {
                    fn(handle, *at);
                } while ((++at)->ArchetypeIndex == archetype);
            }
        } catch (...) {
            next = static_cast<int32_t>(at - messages) + 1;
            throw;
        }
        next = static_cast<int32_t>(end - messages);
    }
    std::shared_ptr<IShareData> GetReadOnly(uint32_t instanceId) const {
        return _messageManager->ShareDataManager().GetReadOnly(instanceId);
    }
    IShareData* PeekReadOnly(uint32_t instanceId) const {
        return _messageManager->ShareDataManager().PeekReadOnly(instanceId);
    }
    void AddRequestRelease(const IShareData& data) { _messageManager->ShareDataManager().AddRequestRelease(data); }
    void AddRequestRelease(uint32_t instanceId) { _messageManager->ShareDataManager().AddRequestRelease(instanceId); }

    virtual void Dispose();

    ConsumeState State() const { return _state; }
    ProcessState CurrentProcessState() const { return _processState; }

private:
    void processStep();
    void preProcess();
    bool delay();
    void processMessages();
    void postProcess();

    ConsumeState _state = ConsumeState::Wait;
    ProcessState _processState = ProcessState::PreProcess;
    ProcessStage _processStage = ProcessStage::Start;
    int32_t _curFrameIndex = 0;
    int32_t _curMsgIndex = 0;
    float _delayTime = -1.0f;
    MessageManager* _messageManager;
    // The registry every read of a message goes through, one load closer.
    MessagePoolManager* _poolManager;
    FrameMessage* _curFrameMessage = nullptr;
    IConsumeProcess* _consumeProcess;
};

}  // namespace Core
