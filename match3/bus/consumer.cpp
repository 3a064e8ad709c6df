/*
 * Moves a handed-over batch along with two nested state machines: the outer one waits for,
 * processes and finishes a batch, the inner one takes the current frame through its steps. Update
 * runs processStep at most once per tick, so a tick completes at most one frame, and the fields
 * carry the position to the next tick. Calls into the consume process go through guarded, so a
 * throwing handler cannot stop the state from advancing.
 */
#include "match3/bus/consumer.h"

#include <exception>
#include <string>

#include "match3/bridge/match3_log_bridge.h"
#include "match3/bridge/time_bridge.h"
#include "runtime/core/exception.h"

namespace Core {

namespace {

// Runs one call of the consume process; a throw is logged under the stage's
// name and answers false.
template <class Fn>
bool guarded(const char* stage, Fn&& fn) {
    // The false result matters to processMessages, which resumes after a throw; the pre- and
    // post-process callers ignore it.
    try {
        fn();
        return true;
    } catch (...) {
        Match3LogBridge::LogException(std::string("[TestGameLogic] ") + stage +
                                      " exception:" + Global::ExceptionMessage(std::current_exception()));
        return false;
    }
}
}  // namespace

void Consumer::Update() {
    if (_messageManager == nullptr) return;
    // Registrations are taken once per batch, before its first frame is processed.
    if (_state == ConsumeState::Wait && _messageManager->ConsumeReady()) {
        _state = ConsumeState::Process;
        _messageManager->ShareDataManager().TakeRegistrations();
    }
    if (_state == ConsumeState::Process) processStep();
    // Tested separately rather than as an else, so a batch that processStep has just finished goes
    // back in the same tick. The frame pointer is dropped because the list is no longer the
    // consumer's, and the indices restart at 0 for the next batch.
    if (_state == ConsumeState::Finish) {
        _messageManager->RequestConsumeFrame();
        _curFrameMessage = nullptr;
        _curFrameIndex = 0;
        _curMsgIndex = 0;
        _processState = ProcessState::PreProcess;
        _processStage = ProcessStage::Start;
        _state = ConsumeState::Wait;
    }
    _messageManager->ShareDataManager().BatchReleaseShareData();
}

void Consumer::UpdateUnread() {
    if (_messageManager == nullptr) return;
    MessageShareDataManager& shareData = _messageManager->ShareDataManager();
    if (_messageManager->ConsumeReady()) {
        // The batch's registrations are dealt with before its list is handed back.
        shareData.ReleaseRegistrationsUnread();
        _messageManager->RequestConsumeFrame();
    }
    shareData.BatchReleaseShareData();
}

void Consumer::processStep() {
    // Each step runs straight into the next one it leads to.
    switch (_processState) {
        case ProcessState::PreProcess:
            // Reached with an empty batch, which finishes without a call to the consume process.
            if (_curFrameIndex >= _messageManager->GetConsumeFrameCount()) {
                _state = ConsumeState::Finish;
                return;
            }
            preProcess();
            [[fallthrough]];
        case ProcessState::Delay:
            // A waiting frame leaves the state at Delay, so the next tick enters here and
            // PreProcessFrame is not called twice.
            if (!delay()) return;
            // A frame without its message goes straight to post-process.
            if (_processState != ProcessState::Process) break;
            [[fallthrough]];
        case ProcessState::Process:
            processMessages();
            break;
        case ProcessState::PostProcess:
            break;
    }
    postProcess();
}

inline void Consumer::preProcess() {
    _curFrameMessage = _messageManager->GetConsumeFrame(_curFrameIndex);
    _curMsgIndex = 0;
    // Negative means no deadline set yet; without this reset a delayed frame would inherit the
    // deadline of the one before.
    _delayTime = -1.0f;
    guarded("PreProcessFrame", [&] {
        if (_consumeProcess != nullptr) _consumeProcess->PreProcessFrame(_curFrameMessage);
    });
    _processState = ProcessState::Delay;
}

// False while a delayed frame waits (the step ends there).
inline bool Consumer::delay() {
    if (_curFrameMessage == nullptr) {
        _processState = ProcessState::PostProcess;
        return true;
    }
    // With a delay of 250 ms first seen at 10.0 s, the deadline becomes 10.25 and the frame waits
    // until a tick at or after it. A positive delay thus costs at least one extra tick, while zero
    // or less passes at once.
    const int32_t ms = _curFrameMessage->Delay();
    if (ms > 0) {
        const float now = TimeBridge::realtimeSinceStartup();
        if (_delayTime < 0.0f) {
            _delayTime = now + static_cast<float>(ms) / 1000.0f;
            return false;
        }
        if (now < _delayTime) return false;
    }
    _processState = ProcessState::Process;
    return true;
}

inline void Consumer::processMessages() {
    FrameMessage* const frame = _curFrameMessage;
    const int32_t length = frame->Length();
    IConsumeProcess* const process = _consumeProcess;
    _processStage = ProcessStage::Wait;
    // The whole frame in one call; a throw costs only its own message, the
    // next call goes on after it.
    if (process != nullptr) {
        // Relies on the process leaving _curMsgIndex past the message that threw, as
        // ForEachMessage does. In a frame of 5, a throw at index 2 leaves 3 and the next call
        // handles 3 and 4; a throw at index 4 leaves 5 and ends the loop.
        while (!guarded("StartProcess", [&] { process->ProcessMessages(frame, _curMsgIndex); }) &&
               _curMsgIndex < length) {
        }
    }
    _curMsgIndex = length;
    _processStage = ProcessStage::Start;
    _processState = ProcessState::PostProcess;
}

inline void Consumer::postProcess() {
    if (_curFrameMessage != nullptr)
        guarded("PostProcessFrame", [&] {
            if (_consumeProcess != nullptr) _consumeProcess->PostProcessFrame(_curFrameMessage);
        });
    // Advances even when the post-process call threw or the frame was null, so one bad frame
    // cannot hold up the batch.
    ++_curFrameIndex;
    if (_curFrameIndex < _messageManager->GetConsumeFrameCount()) {
        _processState = ProcessState::PreProcess;
    } else {
        _state = ConsumeState::Finish;
    }
}

// The pointers are not owned, so nothing is deleted; with no manager, both kinds of tick return at
// once and HasMsg answers false.
void Consumer::Dispose() {
    _curFrameMessage = nullptr;
    _messageManager = nullptr;
    _poolManager = nullptr;
    _consumeProcess = nullptr;
}

}  // namespace Core
