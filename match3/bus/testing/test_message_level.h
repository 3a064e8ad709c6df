/*
 * Lets a test play the level's part on a bus by hand and read back what the view handlers did.
 * Once SetMessageEnds has stored the producer, frame pushes records through it; a handler's
 * GetResult later copies each record under an id, and ProcessMessage turns that id into a log
 * line.
 */
#pragma once
// Test helpers (header only): a stand-in for the running level as its bus
// sees it, and a view handler that records what it plays.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "match3/bus/consumer.h"
#include "match3/bus/i_game_message_level.h"
#include "match3/bus/logic_consume_process_manager.h"
#include "match3/bus/producer.h"
#include "match3/bus/view_consume_process_manager.h"

namespace Core::testing {

// The state is public: a test sets threaded, ended and logicTime directly and reads starts and
// endEvents as call counts.
class TestMessageLevel : public IGameMessageLevel {
public:
    int32_t LogicTimeMs() const override { return logicTime.load(std::memory_order_relaxed); }
    bool IsThreadLogic() const override { return threaded; }
    void SetMessageEnds(Producer* p, Consumer* c) override {
        producer = p;
        consumer = c;
    }
    void StartLogicThread() override { ++starts; }
    bool IsLogicEnded() const override { return ended; }
    void EndLogic() override { ended = true; }
    void RaiseLogicEnd() override { ++endEvents; }
    void RegisterLogicMessageProcesses(LogicConsumeProcessManager& manager) override {
        if (registerProcesses) registerProcesses(manager);
    }

    // One logic frame as the level produces it.
    template <class T>
    void frame(int32_t time, std::initializer_list<T> records) {
        // Logic time moves to the frame's own time first, so a test that wants the logic ahead of
        // its records must set logicTime again after this call.
        logicTime = time;
        producer->BeginProduceFrame(0, time);
        for (const T& r : records) producer->AddMessage(r);
        producer->EndProduceFrame();
    }

    std::atomic<int32_t> logicTime{0};
    bool threaded = false;
    bool ended = false;
    int starts = 0;
    int endEvents = 0;
    Producer* producer = nullptr;
    Consumer* consumer = nullptr;
    std::function<void(LogicConsumeProcessManager&)> registerProcesses;
};

// Keeps a copy of each record of T and logs "<name>:<field>@<logic time>"
// when it is played; throws when told to.
template <class T>
class RecordingProcess : public IMessageProcess {
public:
    RecordingProcess(std::string name, std::vector<std::string>* log, std::function<int32_t(const T&)> field = {})
        : name_(std::move(name)), log_(log), field_(std::move(field)) {}
    int32_t GetResult(MessagePoolObjectHandle* handle, const MessageLocation& location) override {
        T record;
        if (!handle->Get(location, record)) return 0;
        // Ids start at 1, which leaves 0 free to mean a record that could not be read.
        kept_[++next_] = record;
        return next_;
    }
    void ProcessMessage(IConsumeProcess*, int32_t produceFrame, int32_t guid) override {
        auto it = kept_.find(guid);
        if (it == kept_.end()) return;
        const T record = it->second;
        // Forgotten before the logging and the throw, so a play that fails keeps nothing behind
        // and a second play of the same id does nothing.
        kept_.erase(it);
        std::string line = name_;
        if (field_) line += ":" + std::to_string(field_(record));
        log_->push_back(line + "@" + std::to_string(produceFrame));
        // Thrown only after the line is logged, so a failed play still shows in the log. Without a
        // field function throwOn has no effect.
        if (throwOn && field_ && field_(record) == *throwOn) throw std::runtime_error("cannot play");
    }
    int kept() const { return static_cast<int>(kept_.size()); }
    std::optional<int32_t> throwOn;

private:
    std::string name_;
    // Not owned; it must outlive the last play.
    std::vector<std::string>* log_;
    std::function<int32_t(const T&)> field_;
    std::map<int32_t, T> kept_;
    int32_t next_ = 0;
};

}  // namespace Core::testing
