#pragma once
// Hands batches of elements from one producer thread to one consumer thread
// without locks: the producer appends to one list while the consumer reads
// the other, and the lists change roles only when the consumer has asked for
// the next batch and the producer has something to give. The two counters
// carry the hand-over: the consumer publishes its request after it has
// stopped reading, the producer publishes the exchanged indices together with
// the new hand-over count.
//
// Emptying a list drops its elements without disposing them (the consumer
// owns what it took out); Dispose disposes what neither side has finished with.
// Swap, ClearConsume and Dispose only while the other side is not using it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace home {

template <class T>
void DisposeElement(T& element) {
    if constexpr (requires { element->Dispose(); }) {
        if (element) element->Dispose();
    } else if constexpr (requires { element.Dispose(); }) {
        element.Dispose();
    }
}

template <class T>
class ProduceConsumeModel {
public:
    ProduceConsumeModel() = default;
    ProduceConsumeModel(const ProduceConsumeModel&) = delete;
    ProduceConsumeModel& operator=(const ProduceConsumeModel&) = delete;

    // Producer side.
    void AddProduceData(T element) { _queues[_produceId.load(std::memory_order_relaxed)].push_back(std::move(element)); }
    int32_t ProduceCount() const {
        return static_cast<int32_t>(_queues[_produceId.load(std::memory_order_relaxed)].size());
    }
    // True when the batch went over or there was nothing to give; false when
    // no batch was asked for since the last hand-over.
    bool ExeSwap() {
        const int32_t produce = _produceId.load(std::memory_order_relaxed);
        if (_queues[produce].empty()) return true;
        const int32_t requested = _requestCount.load(std::memory_order_acquire);
        if (_swapCount.load(std::memory_order_relaxed) == requested) return false;
        const int32_t consume = _consumeId.load(std::memory_order_relaxed);
        _queues[consume].clear();
        _produceId.store(consume, std::memory_order_relaxed);
        _consumeId.store(produce, std::memory_order_relaxed);
        _swapCount.store(requested, std::memory_order_release);
        return true;
    }

    // Consumer side.
    bool ConsumeReady() const {
        return _swapCount.load(std::memory_order_acquire) == _requestCount.load(std::memory_order_relaxed);
    }
    int32_t ConsumeCount() const {
        return static_cast<int32_t>(_queues[_consumeId.load(std::memory_order_relaxed)].size());
    }
    // The consumer may move the element out.
    T& GetConsumeData(int32_t index) {
        return _queues[_consumeId.load(std::memory_order_relaxed)][static_cast<size_t>(index)];
    }
    void RequestConsume() { _requestCount.fetch_add(1, std::memory_order_release); }

    // Either side, only while the other is not using the buffer.
    void Swap() {
        ClearConsume();
        const int32_t produce = _produceId.load(std::memory_order_relaxed);
        _produceId.store(_consumeId.load(std::memory_order_relaxed), std::memory_order_relaxed);
        _consumeId.store(produce, std::memory_order_release);
    }
    void ClearConsume() { _queues[_consumeId.load(std::memory_order_relaxed)].clear(); }
    // A consumer batch already given back (asked past) was the consumer's to
    // dispose, so only a batch still held is disposed with the producer's.
    void Dispose() {
        auto& produce = _queues[_produceId.load(std::memory_order_relaxed)];
        auto& consume = _queues[_consumeId.load(std::memory_order_relaxed)];
        for (auto& element : produce) DisposeElement(element);
        if (ConsumeReady())
            for (auto& element : consume) DisposeElement(element);
        produce.clear();
        consume.clear();
    }

private:
    std::vector<T> _queues[2];
    std::atomic<int32_t> _swapCount{0};
    std::atomic<int32_t> _requestCount{0};
    std::atomic<int32_t> _produceId{0};
    std::atomic<int32_t> _consumeId{1};
};

}  // namespace home
