#pragma once
// The bus of one level: the logic-to-view and the view-to-logic channels with
// their consume processes. The running level holds the logic's ends (the
// logic-to-view producer and the view-to-logic consumer); the centre keeps
// the view's ends, drives the view's side once per fixed step on the main
// thread, sends the view's messages, starts the logic's worker and ends the
// logic when the level closes.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "match3/bus/logic_consume_process_manager.h"
#include "match3/bus/message_center.h"
#include "match3/bus/view_consume_process_manager.h"

namespace Core {

class IGameMessageLevel;

class GameMessageViewCenter {
public:
    GameMessageViewCenter() = default;
    ~GameMessageViewCenter() { Release(); }
    GameMessageViewCenter(const GameMessageViewCenter&) = delete;
    GameMessageViewCenter& operator=(const GameMessageViewCenter&) = delete;

    // Builds both channels and hands the level its ends.
    void Init(IGameMessageLevel& level);
    // Threaded logic: the level's frame loop starts on a worker.
    void Start();
    // The view's tick: one logic frame to the view's consume process, the
    // replay clock, then an empty view frame that retries the hand-over of
    // the view's messages and runs that channel's share-data release.
    void Update(bool isPause, float fixedDeltaTime);
    // The tick of a level played with no view: the logic-to-view channel's
    // batches go back unread (no handler runs, their share data is
    // released), then the same empty view frame as Update sends.
    void UpdateUnread();

    // Sends the records, in order, as one frame of their own (main thread).
    // False when a record was refused; the others are sent.
    template <class T>
    bool AddMessage(const T* msgs, std::size_t count) {
        if (_producer == nullptr) return false;
        bool all = true;
        _producer->BeginProduceFrame(0, 0);
        for (std::size_t i = 0; i < count; ++i) all = _producer->AddMessage(msgs[i]) && all;
        _producer->EndProduceFrame();
        return all;
    }
    template <class T>
    bool AddMessage(const std::vector<T>& msgs) {
        return AddMessage(msgs.data(), msgs.size());
    }
    template <class T>
    bool AddMessage(std::initializer_list<T> msgs) {
        return AddMessage(msgs.begin(), msgs.size());
    }
    // Registers share data on the view-to-logic channel.
    uint32_t AddShareMessage(std::shared_ptr<IShareData> data) {
        return _producer != nullptr ? _producer->AddShareData(std::move(data)) : 0;
    }

    void SetViewStopExec() {
        if (_viewConsumeProcessManager) _viewConsumeProcessManager->SetViewStopExec();
    }
    bool NoLogicFrameExec() const {
        return _viewConsumeProcessManager ? _viewConsumeProcessManager->NoLogicFrameExec() : true;
    }
    // The view's producer (view to logic) and consumer (logic to view).
    Producer* GetProducer() const { return _producer; }
    Consumer* GetConsumer() const { return _consumer; }

    // Ends the level's logic (main-thread logic raises the end event here).
    void Close();
    void Dispose() { Close(); }
    // Drops both consume processes and disposes both channels; the logic
    // thread has left its loop.
    void Release();

    MessageCenter* Logic2ViewCenter() const { return _logic2ViewCenter.get(); }
    MessageCenter* View2LogicCenter() const { return _view2LogicCenter.get(); }
    ViewConsumeProcessManager* ViewProcesses() const { return _viewConsumeProcessManager.get(); }
    LogicConsumeProcessManager* LogicProcesses() const { return _logicConsumeProcessManager.get(); }

private:
    std::unique_ptr<ViewConsumeProcessManager> _viewConsumeProcessManager;
    std::unique_ptr<LogicConsumeProcessManager> _logicConsumeProcessManager;
    std::unique_ptr<MessageCenter> _logic2ViewCenter;
    std::unique_ptr<MessageCenter> _view2LogicCenter;
    Producer* _producer = nullptr;
    Consumer* _consumer = nullptr;
    IGameMessageLevel* level_ = nullptr;
};

}  // namespace Core
