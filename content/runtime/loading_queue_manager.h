#pragma once
// The loading queue of the keyed-asset providers: synchronous requests are
// served at once; asynchronous ones wait in a priority list and start in
// batches, a new batch only in an update that began with no started work.
// A frame with synchronous loads holds the asynchronous queue for that frame
// and the two after it. Waiting requests live in 512-slot blocks linked into
// one intrusive list, so queueing allocates nothing in the steady state.
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/player_loop.h"
#include "engine/resource_manager.h"

namespace AssetBundleMgr {

using engine::InsertMode;
using engine::LoadingSyncMode;
enum class LoadingState : int32_t { NIL = 0, FINISH = 1, CANCEL = 2 };

// A provider request of the resource manager.
using engine::ProvideHandle;
using engine::ProvideHandlePtr;

class ILoadingOperator {
public:
    virtual ~ILoadingOperator() = default;
    virtual void Provide(const ProvideHandlePtr& handle) = 0;
    virtual void Cancel(const ProvideHandlePtr& handle) = 0;
    virtual LoadingState State() const = 0;
};

struct LoadingQueueLocation {
    int32_t Hash = 0;
    int32_t BlockIndex = -1;
    int32_t Index = -1;
    static constexpr LoadingQueueLocation Invalid() { return {0, -1, -1}; }
    bool valid() const { return BlockIndex >= 0; }
    bool operator==(const LoadingQueueLocation&) const = default;
};

struct LoadingQueueObject {
    ProvideHandlePtr handle;
    ILoadingOperator* _operator = nullptr;
    // The neighbours in the waiting list, as direct slot pointers: a block
    // never moves while any of its slots is linked.
    LoadingQueueObject* _nextLocation = nullptr;
    LoadingQueueObject* _preLocation = nullptr;
    LoadingQueueLocation _selfLocation = LoadingQueueLocation::Invalid();
    void Dispose() {
        handle.reset();
        _operator = nullptr;
        _nextLocation = _preLocation = nullptr;
        _selfLocation = LoadingQueueLocation::Invalid();
    }
};

class LoadingQueueBlock {
public:
    static constexpr int32_t Size = 512;
    explicit LoadingQueueBlock(int32_t index) {
        _freeLength = 0;  // forces the full reset
        Reset(index);
    }
    void Reset(int32_t index);
    int32_t index() const { return _index; }
    int32_t FreeLength() const { return _freeLength; }
    int32_t AllocatedLength() const { return Size - _freeLength; }
    int32_t Alloc() { return _freeLength == 0 ? -1 : _free[static_cast<size_t>(--_freeLength)]; }
    void Free(int32_t slot) {
        _objects[static_cast<size_t>(slot)].Dispose();
        _free[static_cast<size_t>(_freeLength++)] = slot;
    }
    LoadingQueueObject& operator[](int32_t slot) { return _objects[static_cast<size_t>(slot)]; }

private:
    // In the block itself: a slot is one hop from the block.
    std::array<LoadingQueueObject, Size> _objects{};
    std::array<int32_t, Size> _free{};
    int32_t _freeLength = 0;
    int32_t _index = 0;
};

class LoadingQueueBlockFactory {
public:
    static constexpr int CacheLimitCount = 5;
    static constexpr int ReleaseMinTime = 10;
    std::unique_ptr<LoadingQueueBlock> Get(int32_t index);
    template <class OnCancel>
    void Recover(std::unique_ptr<LoadingQueueBlock> block, OnCancel onCancel);
    size_t CachedCount() const { return _freeBlocks.size(); }

private:
    std::vector<std::unique_ptr<LoadingQueueBlock>> _freeBlocks;
    std::vector<int> _freeTimes;
};

// The waiting requests' slots by hash: open addressing over power-of-two
// tables, so a lookup is a multiply, a shift and a short probe (no division,
// no node). It grows by doubling when half full and never shrinks.
class LoadingQueueIndex {
public:
    explicit LoadingQueueIndex(size_t capacity);
    size_t Count() const { return _count; }
    // The slot of a waiting hash, or null.
    const LoadingQueueLocation* Find(int32_t hash) const {
        for (size_t i = Home(hash);; i = (i + 1) & _mask) {
            const LoadingQueueLocation& c = _cells[i];
            if (!c.valid()) return nullptr;
            if (c.Hash == hash) return &c;
        }
    }
    // Adds a hash not present.
    void Insert(const LoadingQueueLocation& l) { Fill(Claim(l.Hash), l); }
    // One probe for a lookup that may add: the hash's cell when present,
    // else the free cell where it would go (room made first, so a Fill
    // after it never grows the table).
    LoadingQueueLocation& Claim(int32_t hash) {
        if (_count >= _growAt) Grow();
        for (size_t i = Home(hash);; i = (i + 1) & _mask) {
            LoadingQueueLocation& c = _cells[i];
            if (!c.valid() || c.Hash == hash) return c;
        }
    }
    // Takes a free cell Claim gave, with nothing changed in between.
    void Fill(LoadingQueueLocation& cell, const LoadingQueueLocation& l) noexcept {
        cell = l;
        ++_count;
    }
    bool Erase(int32_t hash) {
        for (size_t i = Home(hash);; i = (i + 1) & _mask) {
            LoadingQueueLocation& c = _cells[i];
            if (!c.valid()) return false;
            if (c.Hash != hash) continue;
            // Most runs end at once: nothing behind the hole to move up.
            if (_cells[(i + 1) & _mask].valid())
                ShiftBack(i);
            else
                c = LoadingQueueLocation::Invalid();
            --_count;
            return true;
        }
    }

private:
    size_t Home(int32_t hash) const {
        return static_cast<size_t>((static_cast<uint32_t>(hash) * 0x9E3779B1u) >> _shift);
    }
    void Grow();
    // Empties cell i, moving later cells of its run up into the hole.
    void ShiftBack(size_t i);
    // A free cell has BlockIndex -1; Hash is the key.
    std::vector<LoadingQueueLocation> _cells;
    size_t _mask = 0;
    size_t _growAt = 0;  // half the cells
    int _shift = 0;
    size_t _count = 0;
};

class LoadingAsyncQueue {
public:
    explicit LoadingAsyncQueue(int32_t batchCount) : _queueMap(1024), _batchCount(batchCount < 1 ? 1 : batchCount) {
        _workings.reserve(64);
    }
    void Request(const ProvideHandlePtr& handle, ILoadingOperator* op, InsertMode mode) {
        // The usual case inline: nothing remembered to load at once, room in the first block.
        if (!_loadingNowCacheMap.empty() || _blocks.empty() || _blocks.front()->FreeLength() == 0) {
            RequestSlow(handle, op, mode);
            return;
        }
        LoadingQueueLocation& cell = _queueMap.Claim(handle->hash);
        if (cell.valid()) {
            ServeWaitingAgain(handle, op);
            return;
        }
        Enqueue(*_blocks.front(), cell, handle, op, mode);
    }
    void Update();
    void AdjustPriority(int32_t hash, InsertMode mode);
    void Cancel(int32_t hash);
    void LoadingNow(const ProvideHandlePtr& handle, bool sync);
    void SetTmpBatchCount(int32_t n) { _tmpBatchCount = n; }

    size_t WaitingCount() const { return _queueMap.Count(); }
    size_t WorkingCount() const { return _workings.size(); }
    size_t BlockCount() const { return _blocks.size(); }
    size_t CachedBlockCount() const { return _factory.CachedCount(); }

private:
    LoadingQueueObject& At(const LoadingQueueLocation& l) { return (*_blocks[static_cast<size_t>(l.BlockIndex)])[l.Index]; }
    void Link(LoadingQueueObject& o, InsertMode mode) {
        if (_beginNode == nullptr) {
            o._preLocation = o._nextLocation = nullptr;
            _beginNode = _endNode = &o;
        } else if (mode == InsertMode::HEAD) {
            o._preLocation = nullptr;
            o._nextLocation = _beginNode;
            _beginNode->_preLocation = &o;
            _beginNode = &o;
        } else {
            o._nextLocation = nullptr;
            o._preLocation = _endNode;
            _endNode->_nextLocation = &o;
            _endNode = &o;
        }
    }
    void Unlink(LoadingQueueObject& o);
    void RequestSlow(const ProvideHandlePtr& handle, ILoadingOperator* op, InsertMode mode);
    void ServeWaitingAgain(const ProvideHandlePtr& handle, ILoadingOperator* op);
    // Takes a slot of the block for the request, indexed in the free cell Claim gave.
    void Enqueue(LoadingQueueBlock& block, LoadingQueueLocation& cell, const ProvideHandlePtr& handle,
                 ILoadingOperator* op, InsertMode mode) {
        const int32_t slot = block.Alloc();
        const LoadingQueueLocation l{handle->hash, block.index(), slot};
        _queueMap.Fill(cell, l);
        LoadingQueueObject& o = block[slot];
        o.handle = handle;
        o._operator = op;
        o._selfLocation = l;
        Link(o, mode);
    }
    // Runs the slot's Provide, frees the slot and gives the operator.
    ILoadingOperator* Pop(LoadingQueueObject& o) {
        ILoadingOperator* op = o._operator;
        ProvideHandlePtr handle = std::move(o.handle);
        const LoadingQueueLocation l = o._selfLocation;
        _blocks[static_cast<size_t>(l.BlockIndex)]->Free(l.Index);
        op->Provide(handle);
        return op;
    }

    // Flat storage: below its first size, entering and leaving allocates nothing.
    LoadingQueueIndex _queueMap;
    LoadingQueueObject* _beginNode = nullptr;
    LoadingQueueObject* _endNode = nullptr;
    std::vector<std::unique_ptr<LoadingQueueBlock>> _blocks;
    LoadingQueueBlockFactory _factory;
    std::vector<ILoadingOperator*> _workings;
    std::unordered_map<int32_t, bool> _loadingNowCacheMap;
    int32_t _batchCount = 1;
    int32_t _tmpBatchCount = -1;
};

class LoadingSyncQueue {
public:
    void Request(const ProvideHandlePtr& handle, ILoadingOperator* op) {
        op->Provide(handle);
        ++_workCount;
    }
    void BeginFrame() { _workCount = 0; }
    // True while the asynchronous queue has to wait.
    bool Update();

private:
    int32_t _workCount = 0;
    int32_t _needWaitingTime = 0;
};

class LoadingQueueManager {
public:
    explicit LoadingQueueManager(int32_t asyncBatchCount);
    ~LoadingQueueManager();
    static LoadingQueueManager* instance;

    void ReqLoadingOperation(const ProvideHandlePtr& handle, ILoadingOperator* op, InsertMode mode, LoadingSyncMode sync) {
        if (sync == LoadingSyncMode::ASYNC)
            _asyncQueue.Request(handle, op, mode);
        else if (sync == LoadingSyncMode::SYNC)
            _syncQueue.Request(handle, op);
    }
    void AdjustPriority(int32_t hash, InsertMode mode, LoadingSyncMode sync);
    void CancelLoadingQueueObject(int32_t hash, LoadingSyncMode sync);
    void LoadingNowInAsyncQueue(const ProvideHandlePtr& handle, bool sync);
    void PauseAsyncRequestProcess(bool pause) { _pauseAsyncQueueUpdate = pause; }
    void ProcessedNodeEnd(bool oneFrame);
    static std::unordered_set<int32_t>& ProcessedNodeMap();

    // Serves the resource manager's slots: a waiting request released for
    // the last time is cancelled, a synchronous request for one still waiting
    // is served now. Detach clears them.
    void AttachTo(engine::ResourceManager& manager);
    static void Detach(engine::ResourceManager& manager);

    // The frame steps: early in the frame and after the late update.
    void EarlyUpdate() { _syncQueue.BeginFrame(); }
    void PostLateUpdate();

    LoadingAsyncQueue& asyncQueue() { return _asyncQueue; }
    void Dispose();

private:
    LoadingAsyncQueue _asyncQueue;
    LoadingSyncQueue _syncQueue;
    engine::PlayerLoop::Subscription _earlyUpdate;
    engine::PlayerLoop::Subscription _postLateUpdate;
    bool _pauseAsyncQueueUpdate = false;
};

}  // namespace AssetBundleMgr
