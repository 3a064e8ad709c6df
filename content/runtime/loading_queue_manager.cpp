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

int32_t LoadingQueueBlock::Alloc() { return _freeLength == 0 ? -1 : _free[static_cast<size_t>(--_freeLength)]; }

void LoadingQueueBlock::Free(int32_t slot) {
    _objects[static_cast<size_t>(slot)].Dispose();
    _free[static_cast<size_t>(_freeLength++)] = slot;
}

std::unique_ptr<LoadingQueueBlock> LoadingQueueBlockFactory::Get(int32_t index) {
    if (_freeBlocks.empty()) return std::make_unique<LoadingQueueBlock>(index);
    auto block = std::move(_freeBlocks.back());
    _freeBlocks.pop_back();
    _freeTimes.pop_back();
    block->Reset(index);
    return block;
}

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

void LoadingAsyncQueue::Link(const LoadingQueueLocation& l, InsertMode mode) {
    LoadingQueueObject& o = At(l);
    if (!_beginNode.valid()) {
        o._preLocation = o._nextLocation = LoadingQueueLocation::Invalid();
        _beginNode = _endNode = l;
    } else if (mode == InsertMode::HEAD) {
        o._preLocation = LoadingQueueLocation::Invalid();
        o._nextLocation = _beginNode;
        At(_beginNode)._preLocation = l;
        _beginNode = l;
    } else {
        o._nextLocation = LoadingQueueLocation::Invalid();
        o._preLocation = _endNode;
        At(_endNode)._nextLocation = l;
        _endNode = l;
    }
}

void LoadingAsyncQueue::Unlink(const LoadingQueueLocation& l) {
    LoadingQueueObject& o = At(l);
    if (o._preLocation.valid())
        At(o._preLocation)._nextLocation = o._nextLocation;
    else
        _beginNode = o._nextLocation;
    if (o._nextLocation.valid())
        At(o._nextLocation)._preLocation = o._preLocation;
    else
        _endNode = o._preLocation;
    o._preLocation = o._nextLocation = LoadingQueueLocation::Invalid();
}

ILoadingOperator* LoadingAsyncQueue::Pop(const LoadingQueueLocation& l) {
    LoadingQueueObject& o = At(l);
    ILoadingOperator* op = o._operator;
    ProvideHandlePtr handle = std::move(o.handle);
    _blocks[static_cast<size_t>(l.BlockIndex)]->Free(l.Index);
    op->Provide(handle);
    return op;
}

void LoadingAsyncQueue::Request(const ProvideHandlePtr& handle, ILoadingOperator* op, InsertMode mode) {
    if (!_loadingNowCacheMap.empty()) {
        if (auto it = _loadingNowCacheMap.find(handle->hash); it != _loadingNowCacheMap.end()) {
            handle->syncMode = it->second ? LoadingSyncMode::SYNC : LoadingSyncMode::ASYNC;
            _loadingNowCacheMap.erase(it);
            op->Provide(handle);
            return;
        }
    }
    // One lookup both checks and claims the hash; the location is filled in below.
    auto [entry, fresh] = _queueMap.try_emplace(handle->hash, LoadingQueueLocation::Invalid());
    if (!fresh) {
        // Two waiting requests cannot share a hash: serve this one now rather than lose it.
        Debug::LogError("LoadingQueue: request " + handle->internalId + " is waiting already, served at once");
        op->Provide(handle);
        return;
    }
    LoadingQueueBlock* block = nullptr;
    for (auto& b : _blocks)
        if (b->FreeLength() > 0) {
            block = b.get();
            break;
        }
    if (block == nullptr) {
        try {
            _blocks.push_back(_factory.Get(static_cast<int32_t>(_blocks.size())));
        } catch (...) {
            _queueMap.unordered_erase(handle->hash);  // no slot: the hash is not waiting
            throw;
        }
        block = _blocks.back().get();
    }
    const int32_t slot = block->Alloc();
    const LoadingQueueLocation l{handle->hash, block->index(), slot};
    LoadingQueueObject& o = (*block)[slot];
    o.handle = handle;
    o._operator = op;
    o._selfLocation = l;
    Link(l, mode);
    entry.value() = l;
}

void LoadingAsyncQueue::Update() {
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
    if (_beginNode.valid()) {
        const int32_t batch = _tmpBatchCount > 0 ? _tmpBatchCount : _batchCount;
        for (int32_t n = 0; n < batch && _beginNode.valid(); ++n) {
            const LoadingQueueLocation l = _beginNode;
            Unlink(l);
            _queueMap.unordered_erase(l.Hash);
            _workings.push_back(Pop(l));
        }
        _tmpBatchCount = -1;
    }
    while (!_blocks.empty() && _blocks.back()->FreeLength() == LoadingQueueBlock::Size) {
        auto block = std::move(_blocks.back());
        _blocks.pop_back();
        _factory.Recover(std::move(block), [this](LoadingQueueObject& o) {
            _queueMap.unordered_erase(o._selfLocation.Hash);
            o._operator->Cancel(o.handle);
        });
    }
}

void LoadingAsyncQueue::AdjustPriority(int32_t hash, InsertMode mode) {
    auto it = _queueMap.find(hash);
    if (it == _queueMap.end()) return;
    const LoadingQueueLocation l = it->second;
    if ((mode == InsertMode::HEAD && _beginNode == l) || (mode == InsertMode::TAIL && _endNode == l)) return;
    Unlink(l);
    Link(l, mode);
}

void LoadingAsyncQueue::Cancel(int32_t hash) {
    auto it = _queueMap.find(hash);
    if (it == _queueMap.end()) return;
    const LoadingQueueLocation l = it->second;
    _queueMap.unordered_erase(it);
    Unlink(l);
    LoadingQueueObject& o = At(l);
    ProvideHandlePtr handle = std::move(o.handle);
    ILoadingOperator* op = o._operator;
    _blocks[static_cast<size_t>(l.BlockIndex)]->Free(l.Index);
    op->Cancel(handle);
}

void LoadingAsyncQueue::LoadingNow(const ProvideHandlePtr& handle, bool sync) {
    if (!handle) return;
    for (const auto& dep : handle->dependencies) LoadingNow(dep, sync);
    auto it = _queueMap.find(handle->hash);
    if (it != _queueMap.end()) {
        const LoadingQueueLocation l = it->second;
        _queueMap.unordered_erase(it);
        Unlink(l);
        if (sync) handle->syncMode = LoadingSyncMode::SYNC;
        Debug::Log(" loadingNow assets:" + handle->internalId + " ");
        Pop(l);
        return;
    }
    if (!handle->isDone && !_loadingNowCacheMap.count(handle->hash)) _loadingNowCacheMap.emplace(handle->hash, sync);
}

bool LoadingSyncQueue::Update() {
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

void LoadingQueueManager::ReqLoadingOperation(const ProvideHandlePtr& handle, ILoadingOperator* op, InsertMode mode,
                                              LoadingSyncMode sync) {
    if (sync == LoadingSyncMode::ASYNC)
        _asyncQueue.Request(handle, op, mode);
    else if (sync == LoadingSyncMode::SYNC)
        _syncQueue.Request(handle, op);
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

void LoadingQueueManager::ProcessedNodeEnd(bool oneFrame) {
    if (oneFrame) _asyncQueue.SetTmpBatchCount(static_cast<int32_t>(ProcessedNodeMap().size()));
    ProcessedNodeMap().clear();
}

void LoadingQueueManager::PostLateUpdate() {
    if (_syncQueue.Update()) return;
    if (_pauseAsyncQueueUpdate) return;
    _asyncQueue.Update();
}

}  // namespace AssetBundleMgr
