#pragma once
// The storage and the double buffer of one channel. Closed frames go to the
// produce list; the hand-over (ExeSwap, producer thread, at every frame
// close) makes them the consumer's batch when the consumer has finished the
// last one: it recycles the consumed frames (freeing their messages), swaps
// the two lists and publishes the batch by storing _swapCount. The consumer
// owns the consume list while _swapCount equals _requestCount and hands it
// back by raising _requestCount. No lock: each counter has one writer and
// its stores publish with release ordering.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "match3/bus/frame_message.h"
#include "match3/bus/message_pool_manager.h"
#include "match3/bus/message_share_data_manager.h"
#include "match3/bus/object_pool.h"

namespace Core {

class MessageManager {
public:
    MessageManager();
    virtual ~MessageManager();
    MessageManager(const MessageManager&) = delete;
    MessageManager& operator=(const MessageManager&) = delete;

    MessagePoolManager& PoolManager() { return _poolManager; }
    MessageShareDataManager& ShareDataManager() { return _shareDataManager; }
    Message::ObjectPool<FrameMessage>& FrameObjectPool() { return _frameObjectPool; }

    // ---- producer thread ----
    void AddProduceFrame(FrameMessage* frame) {
        _frames[_produceId].frames.push_back(frame);
        _unhanded.store(static_cast<int32_t>(_frames[_produceId].frames.size()), std::memory_order_release);
    }
    int32_t ProduceCount() const { return static_cast<int32_t>(_frames[_produceId].frames.size()); }
    bool ExeSwap() {
        // Most frame closes have nothing to hand over.
        if (_frames[_produceId].frames.empty()) return true;
        return swapBatch();
    }
    void ClearConsumeFrames();

    // ---- consumer thread ----
    void RequestConsumeFrame() { _requestCount.store(_requestCount.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    bool ConsumeReady() const {
        return _swapCount.load(std::memory_order_acquire) == _requestCount.load(std::memory_order_relaxed);
    }
    FrameMessage* GetConsumeFrame(int32_t index) const { return _frames[_consumeId].frames.at(static_cast<size_t>(index)); }
    int32_t GetConsumeFrameCount() const { return static_cast<int32_t>(_frames[_consumeId].frames.size()); }

    // Any thread: closed frames the producer has not handed over yet.
    int32_t UnhandedCount() const { return _unhanded.load(std::memory_order_acquire); }
    int32_t SwapCount() const { return _swapCount.load(std::memory_order_acquire); }
    int32_t RequestCount() const { return _requestCount.load(std::memory_order_acquire); }

    // Both sides at rest: recycles both lists, then disposes the pools, the
    // frame pool and the share data.
    virtual void Dispose();

private:
    bool swapBatch();

    // One frame list per cache line: one side appends to its list while the other reads its own.
    struct alignas(kCacheLine) FrameList {
        std::vector<FrameMessage*> frames;
    };

    MessagePoolManager _poolManager;
    MessageShareDataManager _shareDataManager;
    Message::ObjectPool<FrameMessage> _frameObjectPool{16};
    std::array<FrameList, 2> _frames;
    alignas(kCacheLine) std::atomic<int32_t> _swapCount{-1};
    std::atomic<int32_t> _unhanded{0};
    int32_t _produceId = 0;
    int32_t _consumeId = 1;
    bool _disposed = false;
    alignas(kCacheLine) std::atomic<int32_t> _requestCount{0};
};

}  // namespace Core
