#pragma once
// The block parse worker: the main thread queues parse commands, one pool
// task decodes and encodes persistent block bytes off the main thread and
// hands back results, and the main thread passes each result to its
// listeners in its late update. A server answer holding many blocks comes
// back as one result per block, then the command itself. No locks: one
// double buffer per direction.
//
// The worker stays on the pool only while it has work: with nothing queued
// and every result handed over it leaves, and the late update starts it again
// for the next batch, so the pool goes idle between batches (what a caller
// waiting for the background work to settle waits for).
//
// Of an answer only the blocks the command asked for, of its world's
// home-data type, are delivered; anything else is logged and dropped.
// Dispose stops the worker and waits for it before the buffers go.

#include <atomic>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "home/remote/parse_object.h"
#include "home/remote/produce_consume_model.h"

namespace home {

class IParseResultProcess {
public:
    virtual ~IParseResultProcess() = default;
    virtual bool Valid() const = 0;
    virtual void OnParseResultProcess(const ParseObjectPtr& parseObject) = 0;
};

class RemoteBlockParser {
public:
    // The worker's side asks for its first batch at once, so the first
    // commands go over in the late update that starts it.
    RemoteBlockParser() { _inputs.RequestConsume(); }
    ~RemoteBlockParser() { Dispose(); }
    RemoteBlockParser(const RemoteBlockParser&) = delete;
    RemoteBlockParser& operator=(const RemoteBlockParser&) = delete;

    // The world whose home-data type answers must carry (0: either type).
    void Init(int32_t worldId) { _worldId = worldId; }
    void AddParseCmd(ParseObjectPtr parseObject);
    // Once per frame, from the block manager's late update.
    void LateUpdate();
    void RegisterListener(IParseResultProcess* listener);
    void UnregisterListener(IParseResultProcess* listener);
    void Dispose();

    // The worker's step for one command: the results it hands back, in order
    // (the reused list; valid until the next call).
    std::vector<ParseObjectPtr>& CmdProcess(const ParseObjectPtr& parseObject);

    // A worker holds the buffers' worker side (started, not yet left).
    bool parseWorking() const { return _parseWorking.load(std::memory_order_acquire); }

private:
    void ParseWorkInSubThread();
    void ProcessResultInMainThread();
    void ProcessRemote(const ParseObjectPtr& parseObject);

    ProduceConsumeModel<ParseObjectPtr> _inputs;
    ProduceConsumeModel<ParseObjectPtr> _outputs;
    std::vector<ParseObjectPtr> _tempParseObjects;
    std::unordered_set<uint64_t> _tempResponseBlockId;
    std::vector<IParseResultProcess*> _listeners;  // in registration order
    std::vector<IParseResultProcess*> _handOut;    // the listeners of one hand-out, reused
    std::atomic<bool> _parseWorking{false};
    std::atomic<bool> _parseWorkState{true};
    std::atomic<int32_t> _workersAlive{0};
    int32_t _worldId = 0;
    bool _disposed = false;
};

}  // namespace home
