#pragma once
// The share data of one channel. The producing side registers a payload
// under the next instance id and puts the id into a record; the consuming
// side looks the payload up when it handles the record and asks for its
// release when done; the release itself happens on the producing side, in
// batches that cross back through a double buffer of two id sets governed by
// two counters, each written by one side.
//
// The two threads share no map: the producer keeps the registered objects,
// and each registration reaches the consumer's own table with the frame
// hand-over that follows it (the consumer can only learn an id from a record
// of that hand-over). An object stays readable on the consuming side until
// the producer has released it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "match3/bus/i_share_data.h"
#include "match3/bus/share_data_id_table.h"
#include "match3/bus/stable_list.h"

namespace Core {

class MessageShareDataManager {
public:
    MessageShareDataManager() = default;
    virtual ~MessageShareDataManager() { Dispose(); }
    MessageShareDataManager(const MessageShareDataManager&) = delete;
    MessageShareDataManager& operator=(const MessageShareDataManager&) = delete;

    // ---- producing side ----
    // Registers the object under the next free id (ids still registered are
    // skipped when the counter wraps) and returns the id.
    uint32_t AddShareData(std::shared_ptr<IShareData> data);
    // Releases the batch the consumer handed over, if any (most calls find none).
    void AutoRelease() {
        if (_autoReleaseCount.load(std::memory_order_relaxed) == _requestReleaseCount.load(std::memory_order_acquire))
            return;
        releaseBatch();
    }
    // Hands the registrations made since the last hand-over to the consumer;
    // the frame hand-over calls it before it publishes the batch.
    void PublishRegistrations() {
        if (!_registered.empty()) publishRegistrations();
    }
    // Objects registered and not yet released.
    int32_t RegisteredCount() const { return static_cast<int32_t>(_shareDatas.size()); }
    // The id the next registration tries first (the counter goes on from there).
    uint32_t NextInstanceId() const { return _instanceId; }
    void ResumeInstanceIdsAt(uint32_t id) { _instanceId = id; }

    // ---- consuming side ----
    // Takes the registrations of the hand-over just received.
    void TakeRegistrations() {
        purgeReleased();
        if (!_published.empty()) takeRegistrations();
    }
    // A consumer that reads no record: the registrations of the hand-over
    // just received are asked to be released at once, none made readable.
    void ReleaseRegistrationsUnread();
    // The registered object, or null for an id not (or no longer) registered.
    std::shared_ptr<IShareData> GetReadOnly(uint32_t instanceId);
    // The same object without a share of it: readable until the release the
    // caller asks for after its last read.
    IShareData* PeekReadOnly(uint32_t instanceId) {
        purgeReleased();
        const std::shared_ptr<IShareData>* data = _readable.find(instanceId);
        return data == nullptr ? nullptr : data->get();
    }
    void AddRequestRelease(const IShareData& data) { AddRequestRelease(data.GetInstanceId()); }
    // Inline: every played record with share data asks once.
    void AddRequestRelease(uint32_t instanceId) {
        std::vector<uint32_t>& ids = _needReleaseShareDataIds[_requestReleaseId];
        if (!ids.empty() && ids.back() == instanceId) return;
        if (ids.size() == ids.capacity()) [[unlikely]] {
            addRequestReleaseSlow(instanceId);
            return;
        }
        ids.push_back(instanceId);
    }
    // Hands the release requests over when the producer has finished the last batch.
    void BatchReleaseShareData() {
        // Most calls have no requests and no batch out.
        if (!_handedOver && _needReleaseShareDataIds[_requestReleaseId].empty()) return;
        handOverBatch();
    }

    // Owner, with both sides at rest: releases every object still registered.
    virtual void Dispose();

private:
    [[gnu::noinline]] uint32_t addShareDataSlow(std::shared_ptr<IShareData> data);
    [[gnu::noinline]] void addRequestReleaseSlow(uint32_t instanceId);
    void publishRegistrations();
    void takeRegistrations();
    void releaseBatch();
    void handOverBatch();
    // Drops the ids of the batch out once the producer has released it.
    void purgeReleased() {
        if (_handedOver) dropReleased();
    }
    void dropReleased();

    // Producing side.
    alignas(kCacheLine) ShareDataIdTable _shareDatas;
    std::vector<std::pair<uint32_t, std::shared_ptr<IShareData>>> _registered;
    uint32_t _instanceId = 0;
    alignas(kCacheLine) std::atomic<uint32_t> _autoReleaseCount{0};

    // Crosses with the frame hand-over: filled by the producer, emptied by
    // the consumer when it starts the batch.
    alignas(kCacheLine) std::vector<std::pair<uint32_t, std::shared_ptr<IShareData>>> _published;

    // The release double buffer.
    std::vector<uint32_t> _needReleaseShareDataIds[2];
    int32_t _requestReleaseId = 0;
    int32_t _autoReleaseId = 1;
    std::atomic<uint32_t> _requestReleaseCount{0};

    // Consuming side.
    alignas(kCacheLine) ShareDataIdTable _readable;
    // A batch is with the producer; its ids leave the readable table when it is done.
    bool _handedOver = false;
};

}  // namespace Core
