/*
 * Queues loading requests and decides when they start. A waiting request sits in a slot of a
 * fixed-size block; a hash index finds the slot, and a linked list through the slots gives the
 * starting order. PostLateUpdate first lets the sync queue hold things back, then has the async
 * queue start a batch from the head once the previous batch has finished. A request that starts,
 * is cancelled or is wanted now must leave the index, the list and its slot together.
 */
#include "content/runtime/loading_queue_manager.h"

#include "runtime/logging/debug.h"

namespace AssetBundleMgr {

void LoadingQueueBlock::Reset(int32_t index) {
    _index = index;
    // A block that is entirely free has every slot cleared and every index on its stack.
    if (_freeLength == Size) return;
    _freeLength = Size;
    // Popped from the end: slot 0 first.
    for (int32_t i = 0; i < Size; ++i) _free[static_cast<size_t>(i)] = Size - 1 - i;
    for (auto& o : _objects) o.Dispose();
}

std::unique_ptr<LoadingQueueBlock> LoadingQueueBlockFactory::Get(int32_t index) {
    if (_freeBlocks.empty()) return std::make_unique<LoadingQueueBlock>(index);
    auto block = std::move(_freeBlocks.back());
    _freeBlocks.pop_back();
    _freeTimes.pop_back();
    block->Reset(index);
    return block;
}

// Takes a block back, cancelling requests still in it. A free time counts the blocks returned
// since, so the existing ones age before the new one enters at 0. Above CacheLimitCount, blocks
// older than ReleaseMinTime are deleted; younger ones stay, so the cache can remain above the
// limit.
template <class OnCancel>
void LoadingQueueBlockFactory::Recover(std::unique_ptr<LoadingQueueBlock> block, OnCancel onCancel) {
    for (int32_t i = 0; block->FreeLength() < LoadingQueueBlock::Size && i < LoadingQueueBlock::Size; ++i) {
        LoadingQueueObject& o = (*block)[i];
        if (o._operator == nullptr) continue;
        onCancel(o);
        o.Dispose();
    }
    if (_freeBlocks.capacity() == 0) {
        _freeBlocks.reserve(16);
        _freeTimes.reserve(16);
    }
    for (int& t : _freeTimes) ++t;
    _freeBlocks.push_back(std::move(block));
    _freeTimes.push_back(0);
    if (static_cast<int>(_freeBlocks.size()) > CacheLimitCount) {
        for (size_t i = 0; i < _freeBlocks.size();) {
            if (_freeTimes[i] > ReleaseMinTime) {
                _freeBlocks[i] = std::move(_freeBlocks.back());
                _freeTimes[i] = _freeTimes.back();
                _freeBlocks.pop_back();
                _freeTimes.pop_back();
            } else {
                ++i;
            }
        }
    }
}

// Sized so that at most half of the cells fill up. A capacity of 20 needs 40 cells, rounded up to
// 64: the mask is 63, the growth limit 32 and the shift 32 - 6 = 26.
LoadingQueueIndex::LoadingQueueIndex(size_t capacity) {
    size_t cells = 16;
    while (cells < 2 * capacity) cells *= 2;
    _cells.assign(cells, LoadingQueueLocation::Invalid());
    _mask = cells - 1;
    _growAt = cells / 2;
    _shift = 32;
    for (size_t c = cells; c > 1; c >>= 1) --_shift;
}

void LoadingQueueIndex::ShiftBack(size_t i) {
    // Backward shift: later cells of the run move up into the hole when
    // their home does not lie between the hole and them.
    for (size_t j = (i + 1) & _mask;; j = (j + 1) & _mask) {
        if (!_cells[j].valid()) break;
        const size_t home = Home(_cells[j].Hash);
        // Distances are taken modulo the table size, so a run may wrap. With 16 cells and the hole
        // at 15, an entry at 0 with home 15 has 1 >= 1 and moves; one with home 0 has 0 >= 1 and
        // stays, as it must not land before its home.
        if (((j - home) & _mask) >= ((j - i) & _mask)) {
            _cells[i] = _cells[j];
            i = j;
        }
    }
    _cells[i] = LoadingQueueLocation::Invalid();
}

void LoadingQueueIndex::Grow() {
    std::vector<LoadingQueueLocation> old(2 * _cells.size(), LoadingQueueLocation::Invalid());
    old.swap(_cells);
    _mask = _cells.size() - 1;
    _growAt = _cells.size() / 2;
    --_shift;
    _count = 0;
    for (const LoadingQueueLocation& c : old)
        if (c.valid()) Insert(c);
}

void LoadingAsyncQueue::Unlink(LoadingQueueObject& o) {
    if (o._preLocation != nullptr)
        o._preLocation->_nextLocation = o._nextLocation;
    else
        _beginNode = o._nextLocation;
    if (o._nextLocation != nullptr)
        o._nextLocation->_preLocation = o._preLocation;
    else
        _endNode = o._preLocation;
    o._preLocation = o._nextLocation = nullptr;
}

void LoadingAsyncQueue::RequestSlow(const ProvideHandlePtr& handle, ILoadingOperator* op, InsertMode mode) {
    // LoadingNow may have asked for this hash before its request arrived. The note is used once,
    // and the request starts at once in the noted sync mode without entering the queue.
    if (!_loadingNowCacheMap.empty()) {
        if (auto it = _loadingNowCacheMap.find(handle->hash); it != _loadingNowCacheMap.end()) {
            handle->syncMode = it->second ? LoadingSyncMode::SYNC : LoadingSyncMode::ASYNC;
            _loadingNowCacheMap.erase(it);
            op->Provide(handle);
            return;
        }
    }
    LoadingQueueLocation& cell = _queueMap.Claim(handle->hash);
    if (cell.valid()) {
        ServeWaitingAgain(handle, op);
        return;
    }
    LoadingQueueBlock* block = nullptr;
    for (auto& b : _blocks)
        if (b->FreeLength() > 0) {
            block = b.get();
            break;
        }
    // The new block's index is its position in _blocks, which Cancel relies on to find the block
    // from a location.
    if (block == nullptr) {
        _blocks.push_back(_factory.Get(static_cast<int32_t>(_blocks.size())));
        block = _blocks.back().get();
    }
    Enqueue(*block, cell, handle, op, mode);
}

void LoadingAsyncQueue::ServeWaitingAgain(const ProvideHandlePtr& handle, ILoadingOperator* op) {
    // Two waiting requests cannot share a hash: serve this one now rather than lose it.
    Debug::LogError("LoadingQueue: request " + handle->internalId + " is waiting already, served at once");
    op->Provide(handle);
}

void LoadingAsyncQueue::Update() {
    // Taken before finished work is removed, so the update that sees the last load finish starts
    // nothing; the next batch begins an update later.
    const bool hadWork = !_workings.empty();
    for (size_t i = 0; i < _workings.size();) {
        if (_workings[i]->State() == LoadingState::FINISH) {
            _workings[i] = _workings.back();
            _workings.pop_back();
        } else {
            ++i;
        }
    }
    if (hadWork) return;
    if (_beginNode != nullptr) {
        // A temporary count serves for one batch: with 40 set and a normal count of 8, up to 40
        // start now and later batches take 8 again.
        const int32_t batch = _tmpBatchCount > 0 ? _tmpBatchCount : _batchCount;
        for (int32_t n = 0; n < batch && _beginNode != nullptr; ++n) {
            // The head leaves: only its successor's link changes (Pop clears its own).
            LoadingQueueObject& o = *_beginNode;
            _beginNode = o._nextLocation;
            if (_beginNode != nullptr)
                _beginNode->_preLocation = nullptr;
            else
                _endNode = nullptr;
            _queueMap.Erase(o._selfLocation.Hash);
            _workings.push_back(Pop(o));
        }
        _tmpBatchCount = -1;
    }
    // Blocks leave from the end alone, since removing one in the middle would shift the positions
    // stored in locations. A free block in front of a used one therefore stays.
    while (!_blocks.empty() && _blocks.back()->FreeLength() == LoadingQueueBlock::Size) {
        auto block = std::move(_blocks.back());
        _blocks.pop_back();
        _factory.Recover(std::move(block), [this](LoadingQueueObject& o) {
            _queueMap.Erase(o._selfLocation.Hash);
            o._operator->Cancel(o.handle);
        });
    }
}

void LoadingAsyncQueue::AdjustPriority(int32_t hash, InsertMode mode) {
    const LoadingQueueLocation* found = _queueMap.Find(hash);
    if (!found) return;
    LoadingQueueObject& o = At(*found);
    if ((mode == InsertMode::HEAD && _beginNode == &o) || (mode == InsertMode::TAIL && _endNode == &o)) return;
    Unlink(o);
    Link(o, mode);
}

void LoadingAsyncQueue::Cancel(int32_t hash) {
    const LoadingQueueLocation* found = _queueMap.Find(hash);
    if (!found) return;
    // Copied because found points into the index, whose cells may move on Erase. Handle and
    // operator are likewise taken out before Free gives the slot up, and the operator is told
    // last, when the queue no longer holds the request.
    const LoadingQueueLocation l = *found;
    _queueMap.Erase(hash);
    LoadingQueueObject& o = At(l);
    Unlink(o);
    ProvideHandlePtr handle = std::move(o.handle);
    ILoadingOperator* op = o._operator;
    _blocks[static_cast<size_t>(l.BlockIndex)]->Free(l.Index);
    op->Cancel(handle);
}

void LoadingAsyncQueue::LoadingNow(const ProvideHandlePtr& handle, bool sync) {
    if (!handle) return;
    // Dependencies go first, so they are started before the request that needs them.
    for (const auto& dep : handle->dependencies) LoadingNow(dep, sync);
    if (const LoadingQueueLocation* found = _queueMap.Find(handle->hash)) {
        LoadingQueueObject& o = At(*found);
        _queueMap.Erase(handle->hash);
        Unlink(o);
        if (sync) handle->syncMode = LoadingSyncMode::SYNC;
        Debug::Log(" loadingNow assets:" + handle->internalId + " ");
        // The result is not put into _workings, so unlike a batch this load does not hold the next
        // one back.
        Pop(o);
        return;
    }
    // Neither waiting nor done: noted for RequestSlow. When the hash is noted already, the earlier
    // sync flag is kept.
    if (!handle->isDone && !_loadingNowCacheMap.count(handle->hash)) _loadingNowCacheMap.emplace(handle->hash, sync);
}

bool LoadingSyncQueue::Update() {
    // True holds the async queue back. Once the sync work is gone the counter runs 3, 2, 1, 0,
    // which gives two more held updates; the third returns false.
    if (_workCount != 0) {
        _needWaitingTime = 3;
        return true;
    }
    if (_needWaitingTime != 0) {
        _needWaitingTime = _needWaitingTime > 0 ? _needWaitingTime - 1 : 0;
        return _needWaitingTime > 0;
    }
    return false;
}

LoadingQueueManager* LoadingQueueManager::instance = nullptr;

LoadingQueueManager::LoadingQueueManager(int32_t asyncBatchCount) : _asyncQueue(asyncBatchCount < 1 ? 1 : asyncBatchCount) {
    instance = this;
    _earlyUpdate = engine::PlayerLoop::Add(engine::PlayerLoop::Point::EarlyUpdate, [this] { EarlyUpdate(); });
    _postLateUpdate = engine::PlayerLoop::Add(engine::PlayerLoop::Point::PostLateUpdate, [this] { PostLateUpdate(); });
}

LoadingQueueManager::~LoadingQueueManager() { Dispose(); }

void LoadingQueueManager::Dispose() {
    _earlyUpdate.Reset();
    _postLateUpdate.Reset();
    if (instance == this) instance = nullptr;
}

std::unordered_set<int32_t>& LoadingQueueManager::ProcessedNodeMap() {
    static std::unordered_set<int32_t> map;
    return map;
}

void LoadingQueueManager::AdjustPriority(int32_t hash, InsertMode mode, LoadingSyncMode sync) {
    if (sync == LoadingSyncMode::ASYNC) _asyncQueue.AdjustPriority(hash, mode);
}

void LoadingQueueManager::CancelLoadingQueueObject(int32_t hash, LoadingSyncMode sync) {
    if (sync == LoadingSyncMode::ASYNC) _asyncQueue.Cancel(hash);
}

void LoadingQueueManager::LoadingNowInAsyncQueue(const ProvideHandlePtr& handle, bool sync) {
    _asyncQueue.LoadingNow(handle, sync);
}

// The callbacks hold a bare this and Dispose does not clear them, so Detach has to run before this
// manager is destroyed.
void LoadingQueueManager::AttachTo(engine::ResourceManager& manager) {
    manager.WaitingRequestReleased = [this](const ProvideHandlePtr& h) { CancelLoadingQueueObject(h->hash, h->syncMode); };
    manager.WaitingRequestWantedNow = [this](const ProvideHandlePtr& h) { LoadingNowInAsyncQueue(h, true); };
    manager.WaitingRequestPriorityChanged = [this](const ProvideHandlePtr& h) {
        AdjustPriority(h->hash, h->insertMode, h->syncMode);
    };
}

void LoadingQueueManager::Detach(engine::ResourceManager& manager) {
    manager.WaitingRequestReleased = nullptr;
    manager.WaitingRequestWantedNow = nullptr;
    manager.WaitingRequestPriorityChanged = nullptr;
}

void LoadingQueueManager::ProcessedNodeEnd(bool oneFrame) {
    // The number of processed nodes becomes the next batch size, so that many can start in one
    // update; with zero, Update falls back to the normal count.
    if (oneFrame) _asyncQueue.SetTmpBatchCount(static_cast<int32_t>(ProcessedNodeMap().size()));
    ProcessedNodeMap().clear();
}

void LoadingQueueManager::PostLateUpdate() {
    // Runs before the pause check, so its countdown goes on while the async queue is paused.
    if (_syncQueue.Update()) return;
    if (_pauseAsyncQueueUpdate) return;
    _asyncQueue.Update();
}

}  // namespace AssetBundleMgr
