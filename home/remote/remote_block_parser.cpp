/*
 * Commands queued on the main thread are swapped over to a pool task, and its results are swapped
 * back and offered to the registered listeners. LateUpdate drives the main-thread half: hand over
 * the batch, start a worker if none holds the flag, give out finished results.
 * ParseWorkInSubThread is the other half and runs CmdProcess on the commands, with ProcessRemote
 * splitting a server answer. The scratch list and id set are reused between commands, so two
 * workers must not be in CmdProcess at once; _parseWorking keeps them apart.
 */
#include "home/remote/remote_block_parser.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <thread>

#include "engine/log_console.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/home_load_data.h"
#include "protocol/core/proto_util.h"
#include "runtime/core/thread_pool.h"
#include "runtime/logging/debug.h"
#include "runtime/platform/base64.h"

namespace home {

namespace Protocol = Com::Orvane::Tessily::Protocol;

namespace {
constexpr auto kParsePoll = std::chrono::milliseconds(3);
constexpr const char* kFullWidthColon = "\xEF\xBC\x9A";  // the full-width colon of the logs

void ParserLogError(const std::string& text) { engine::LogConsole::Write(engine::LogType::Error, text); }
}  // namespace

void RemoteBlockParser::AddParseCmd(ParseObjectPtr parseObject) {
    if (_disposed || !parseObject) return;
    _inputs.AddProduceData(std::move(parseObject));
}

// The pointer is stored without ownership, so a listener has to be unregistered before it is
// destroyed. Null is ignored, and registering the same listener twice still gives it each result
// once.
void RemoteBlockParser::RegisterListener(IParseResultProcess* listener) {
    if (listener && std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end())
        _listeners.push_back(listener);
}

void RemoteBlockParser::UnregisterListener(IParseResultProcess* listener) {
    _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

void RemoteBlockParser::LateUpdate() {
    if (_disposed) return;
    // The batch goes over first, so a worker started now finds it.
    _inputs.ExeSwap();
    // A batch handed over (and not asked past) that no worker holds: start
    // one. A parking worker may take the batch back itself; one of the two
    // wins the flag.
    if (_inputs.ConsumeReady() && !_parseWorking.load()) {
        bool parked = false;
        if (_parseWorking.compare_exchange_strong(parked, true)) {
            // Counted before the task is posted, so that Dispose also waits for a worker that is
            // queued in the pool but has not begun; its lambda holds a bare this.
            _workersAlive.fetch_add(1, std::memory_order_acq_rel);
            Framework::Tasks::ThreadPool::Post([this] { ParseWorkInSubThread(); });
        }
    }
    ProcessResultInMainThread();
}

void RemoteBlockParser::ProcessResultInMainThread() {
    if (!_outputs.ConsumeReady()) return;
    const int32_t count = _outputs.ConsumeCount();
    for (int32_t i = 0; i < count; ++i) {
        ParseObjectPtr result = std::move(_outputs.GetConsumeData(i));
        // A listener may unregister itself or another one while called.
        _handOut.assign(_listeners.begin(), _listeners.end());
        for (IParseResultProcess* listener : _handOut) {
            // The copy may still name a listener that an earlier call removed and perhaps
            // destroyed, so membership is checked before Valid() touches the pointer.
            if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end() || !listener->Valid())
                continue;
            try {
                listener->OnParseResultProcess(result);
            } catch (const std::exception& e) {
                ParserLogError(std::string("ProcessResultInMainThread OnParseResultProcess Exception") + kFullWidthColon + e.what());
            }
        }
    }
    _outputs.RequestConsume();
}

// Each pass offers finished results first, then works through a batch if one is ready. Once this
// task clears _parseWorking it must win the flag back before it may touch the buffers' worker side
// in another pass.
void RemoteBlockParser::ParseWorkInSubThread() {
    try {
        while (_parseWorkState.load(std::memory_order_acquire)) {
            _outputs.ExeSwap();
            if (_inputs.ConsumeReady()) {
                const int32_t count = _inputs.ConsumeCount();
                // The stop flag is read again before each command, so Dispose waits for the
                // command in progress and not for the rest of the batch.
                for (int32_t i = 0; i < count && _parseWorkState.load(std::memory_order_acquire); ++i) {
                    // Taken out, so that a stop in mid-batch disposes each command once.
                    ParseObjectPtr cmd = std::move(_inputs.GetConsumeData(i));
                    if (!cmd) continue;  // taken by a worker that failed in mid-batch
                    for (auto& result : CmdProcess(cmd)) _outputs.AddProduceData(std::move(result));
                    _tempParseObjects.clear();
                }
                _inputs.RequestConsume();
                continue;
            }
            if (_outputs.ProduceCount() > 0) {
                // Results wait for the main thread to ask for them.
                std::this_thread::sleep_for(kParsePoll);
                continue;
            }
            // Nothing queued and every result handed over: the worker leaves
            // the pool, and the late update starts it again for the next
            // batch. A batch handed over while it was leaving is taken back
            // here unless the late update already started a new worker.
            _parseWorking.store(false);
            // This look has to follow the store above. In the other order, a batch swapped in
            // between the two steps would be passed over by both sides until the next late update:
            // the worker would have looked already, and LateUpdate would still see the flag set.
            if (!_inputs.ConsumeReady()) break;
            bool parked = false;
            if (!_parseWorking.compare_exchange_strong(parked, true)) break;
        }
    } catch (const std::exception& e) {
        Debug::LogError(std::string("ParseWorkInSubThread Exception ") + e.what());
        // With the flag cleared, a later LateUpdate can start another worker. A batch interrupted
        // before RequestConsume is still ready, so that worker goes through it again and skips the
        // slots already emptied.
        _parseWorking.store(false);
    }
    _workersAlive.fetch_sub(1, std::memory_order_acq_rel);
    _workersAlive.notify_all();
}

std::vector<ParseObjectPtr>& RemoteBlockParser::CmdProcess(const ParseObjectPtr& parseObject) {
    _tempParseObjects.clear();
    auto& cmd = *parseObject;
    try {
        switch (cmd.cmdType) {
            case ParseType::ByteToPersistentData:
            case ParseType::ByteToPersistentDataAndSync: {
                cmd.datas = std::make_unique<PersistentData>();
                // These commands carry a single record, so just the front id counts; a missing or
                // empty list gives 0.
                const uint64_t id = cmd.persistentBlockIds && !cmd.persistentBlockIds->empty() ? cmd.persistentBlockIds->front() : 0;
                std::string error;
                // Bytes that do not decode are a failed command, not an empty record.
                const bool ok = cmd.bytes && cmd.datas->Convert(*cmd.bytes, engine::Allocator::Persistent, id, &error);
                if (!ok) throw std::runtime_error(cmd.bytes ? error : "no bytes");
                cmd.result = ParseResult::Success;
                _tempParseObjects.push_back(parseObject);
                break;
            }
            case ParseType::PersistentDataToByte: {
                std::string error;
                auto encoded = cmd.datas ? cmd.datas->ToBytes(&error) : std::nullopt;
                if (!encoded) throw std::runtime_error(cmd.datas ? error : "no record");
                cmd.bytes = std::move(*encoded);
                cmd.result = ParseResult::Success;
                _tempParseObjects.push_back(parseObject);
                break;
            }
            case ParseType::Remote:
                ProcessRemote(parseObject);
                break;
            case ParseType::ByteToPersistentDataAndSave:
                break;
        }
    } catch (const std::exception& e) {
        // ProcessRemote may have stopped halfway. Ids left in the set would let a later answer
        // deliver blocks its command did not ask for, and the block results already made are
        // disposed so that the failed command goes back alone.
        _tempResponseBlockId.clear();
        for (auto& made : _tempParseObjects)
            if (made != parseObject) made->Dispose();
        _tempParseObjects.clear();
        cmd.result = ParseResult::Failed;
        _tempParseObjects.push_back(parseObject);
        if (cmd.fromCache)
            engine::LogConsole::Write(engine::LogType::Warning, "CmdProcess " + cmd.ToString() + ": the block cache's copy " +
                                                                    "does not decode (" + e.what() +
                                                                    "), the server's copy is read instead");
        else
            ParserLogError("CmdProcess " + cmd.ToString() + ",Exception:" + e.what());
    }
    return _tempParseObjects;
}

void RemoteBlockParser::ProcessRemote(const ParseObjectPtr& parseObject) {
    auto& cmd = *parseObject;
    if (!cmd.byteString) throw std::runtime_error("no frame");
    std::string error;
    // The frame has two layers: the outer packet, then the response bytes in its serialized field.
    // If either does not decode, the throw becomes one Failed result in CmdProcess.
    auto packet = Protocol::TryParse<Protocol::OuterResponsePacket>(*cmd.byteString, &error);
    if (!packet) throw std::runtime_error(error);
    auto answer = Protocol::DecodeHomeLoadDataResponse(packet->serialized(), &error);
    if (!answer) throw std::runtime_error(error);
    const uint64_t first = cmd.persistentBlockIds && !cmd.persistentBlockIds->empty() ? cmd.persistentBlockIds->front() : 0;
    // The inner status wins unless it is 0: inner 5 with outer 0 gives 5, inner 0 with outer 7
    // gives 7. Anything but 0 ends the command before its blocks are looked at.
    const int32_t status = answer->statusCode != 0 ? answer->statusCode : packet->statuscode();
    if (status != 0) {
        ParserLogError("CmdProcess Parse Remote " + std::to_string(first) +
                 " HomeLoadDataResponse.Parser error StatusCode:" + std::to_string(status));
        cmd.result = ParseResult::Failed;
        _tempParseObjects.push_back(parseObject);
        return;
    }
    for (const auto& refused : answer->errors) ParserLogError("CmdProcess Parse Remote " + refused);
    // The set holds the ids still outstanding. A delivered block removes its id, so what remains
    // after the loop is what the answer did not supply.
    if (cmd.persistentBlockIds) _tempResponseBlockId.insert(cmd.persistentBlockIds->begin(), cmd.persistentBlockIds->end());
    // World 1 gives type 10001. With _worldId at 0 or below the value is 0 and the type check is
    // skipped.
    const int32_t worldType = _worldId > 0 ? 10000 + _worldId : 0;
    for (auto& block : answer->blocks) {
        if (block.id == 0) continue;
        const auto id = static_cast<uint64_t>(block.id);
        const auto tp = static_cast<int32_t>(block.tp);
        // An id of another world or one not asked for (or already delivered)
        // must not be filed into this world's blocks.
        if ((worldType != 0 && tp != worldType) || _tempResponseBlockId.count(id) == 0) {
            ParserLogError("CmdProcess Parse Remote " + std::to_string(id) + "," + std::to_string(tp) +
                     " not requested by this command, dropped");
            continue;
        }
        auto data = std::make_unique<PersistentData>();
        std::string why;
        // The span points into the answer's own string, so the result below takes a copy that
        // outlives this call.
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(block.data.data()), block.data.size());
        const bool decoded = data->Convert(bytes, engine::Allocator::Persistent, id, &why);
        // The bytes of another block must not be filed under this id.
        if (decoded && data->BlockId() != id) why = "holds block " + std::to_string(data->BlockId());
        // A bad block does not end the loop. Its id stays outstanding, so the good blocks are
        // still delivered while the command ends as Failed, unless a good copy follows.
        if (!decoded || data->BlockId() != id) {
            ParserLogError("CmdProcess Parse Remote " + std::to_string(id) + "," + std::to_string(tp) +
                     ",bytes:" + Core::Base64::Encode(block.data) + ",Exception:" + why);
            continue;
        }
        auto made = std::make_shared<ParseObject>();
        made->cmdType = ParseType::ByteToPersistentDataAndSave;
        made->datas = std::move(data);
        made->persistentBlockIds = std::vector<uint64_t>{id};
        made->bytes = std::vector<uint8_t>(bytes.begin(), bytes.end());
        made->result = ParseResult::Success;
        // Removed once the block has passed its checks, so a bad first copy leaves room for a good
        // second one, while a repeat of a delivered block is dropped.
        _tempResponseBlockId.erase(id);
        _tempParseObjects.push_back(std::move(made));
    }
    if (_tempResponseBlockId.empty()) {
        cmd.result = ParseResult::Success;
    } else {
        std::string missing = "CmdProcess Parse Remote ";
        for (uint64_t id : *cmd.persistentBlockIds)
            if (_tempResponseBlockId.count(id)) missing += std::to_string(id) + ",";
        ParserLogError(missing + " blockBytes Invalid!!!!");
        cmd.result = ParseResult::Failed;
    }
    _tempParseObjects.push_back(parseObject);
    _tempResponseBlockId.clear();
}

void RemoteBlockParser::Dispose() {
    if (_disposed) return;
    _disposed = true;
    // The stop flag must be down before the wait, or an idle-looking worker could go on with new
    // batches. The count can pass 1 when a worker that gave up its flag has not yet returned and a
    // new one has started, so the wait is for 0 and not for a single exit.
    _parseWorkState.store(false, std::memory_order_release);
    // The worker leaves its loop at its next check; the buffers go after it.
    for (int32_t alive = _workersAlive.load(std::memory_order_acquire); alive != 0;
         alive = _workersAlive.load(std::memory_order_acquire))
        _workersAlive.wait(alive, std::memory_order_acquire);
    _inputs.Dispose();
    _outputs.Dispose();
    _tempParseObjects.clear();
    _listeners.clear();
}

}  // namespace home
