/*
 * Hands the producer's closed frames to the consumer batch by batch and recycles each batch once
 * it is given back. The two lists trade roles by index, so no frame pointer is moved. Teardown
 * returns the frames of both lists before it disposes the pools.
 */
#include "match3/bus/message_manager.h"

#include <utility>

namespace Core {

MessageManager::MessageManager() {
    _frames[0].frames.reserve(16);
    _frames[1].frames.reserve(16);
}

MessageManager::~MessageManager() { Dispose(); }

bool MessageManager::swapBatch() {
    const int32_t requested = _requestCount.load(std::memory_order_acquire);
    // The consumer still owns its batch: the produce list keeps growing.
    if (_swapCount.load(std::memory_order_relaxed) == requested) return false;
    // Must come before the ids trade places: this list becomes the produce list and has to start
    // empty.
    ClearConsumeFrames();
    std::swap(_produceId, _consumeId);
    _shareDataManager.PublishRegistrations();
    _unhanded.store(0, std::memory_order_release);
    // Stored last, so a consumer that sees the new count also sees the swapped ids.
    _swapCount.store(requested, std::memory_order_release);
    return true;
}

void MessageManager::ClearConsumeFrames() {
    std::vector<FrameMessage*>& consumed = _frames[_consumeId].frames;
    for (FrameMessage* frame : consumed) _frameObjectPool.Release(frame);
    consumed.clear();
    // Runs after the releases so that the sweep sees the slots they freed.
    _poolManager.AutoReleaseUpdateAll();
}

void MessageManager::Dispose() {
    if (_disposed) return;
    _disposed = true;
    for (FrameList& list : _frames) {
        for (FrameMessage* frame : list.frames) _frameObjectPool.Release(frame);
        list.frames.clear();
    }
    _unhanded.store(0, std::memory_order_release);
    _poolManager.Dispose();
    if (_frameObjectPool.CountAll > 0) _frameObjectPool.Dispose();
    _shareDataManager.Dispose();
}

}  // namespace Core
