#pragma once
// The streamed set of one kind of item by id, in two halves: the items the
// last pass wanted ("activated") and those kept although no longer wanted
// ("unactivated"). A pass resets everything to unactivated, re-activates or
// creates what is wanted, then recycles the unactivated items that declare
// themselves unloadable for the unload box. Each item that leaves the set
// goes to the recycle callbacks exactly once, after it has left it.
//
// Both halves live in one insertion-ordered store with a flag per entry, so
// a steady pass moves no entries and allocates nothing. Main thread only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "home/world_data/math_types.h"
#include "home/world_data/ref_pool_manager.h"

namespace home {

class IStreamingDataObject {
public:
    virtual ~IStreamingDataObject() = default;
    // Whether the item may be recycled now.
    virtual bool UnloadCondition(int4 unloadAabb) = 0;
};

template <class Id, class Item>
class StreamingDataOperator {
public:
    using RecycleCallback = std::function<void(Item*)>;

    StreamingDataOperator() = default;
    StreamingDataOperator(const StreamingDataOperator&) = delete;
    StreamingDataOperator& operator=(const StreamingDataOperator&) = delete;

    // Returns a handle for the removal; callbacks run in the order added.
    int32_t AddDataTypeRecycleCallback(RecycleCallback callback) {
        std::lock_guard<std::mutex> lock(callbackLock_);
        const int32_t handle = ++lastHandle_;
        callbacks_.emplace_back(handle, std::move(callback));
        return handle;
    }
    void RemoveDataTypeRecycleCallback(int32_t handle) {
        std::lock_guard<std::mutex> lock(callbackLock_);
        for (auto it = callbacks_.begin(); it != callbacks_.end(); ++it)
            if (it->first == handle) {
                callbacks_.erase(it);
                return;
            }
    }

    void ResetAllActivated() {
        for (auto& e : entries_) e.activated = false;
        activatedCount_ = 0;
        ++activations_;
    }

    // Re-activates an unactivated id; for an id already active, true with its item.
    bool UnactivatedToActivated(Id id, Item*& item) {
        auto it = index_.find(id);
        if (it == index_.end()) {
            item = nullptr;
            return false;
        }
        Entry& e = entries_[it->second];
        if (!e.activated) {
            e.activated = true;
            ++activatedCount_;
            ++activations_;
        }
        item = e.item;
        return true;
    }

    // An id already held keeps its item; the new one is neither stored nor recycled.
    bool AddToActivated(Id id, Item* item) {
        if (index_.count(id) != 0) return false;
        index_.emplace(id, entries_.size());
        entries_.push_back({id, item, true});
        ++activatedCount_;
        ++generation_;
        return true;
    }

    // True when the activated half holds exactly these ids, each once; items
    // then holds their items in the same order.
    bool ActivatedAre(const std::vector<Id>& ids, std::vector<Item*>& items) const {
        items.clear();
        if (ids.size() != static_cast<size_t>(activatedCount_)) return false;
        if (marks_.size() != entries_.size()) marks_.assign(entries_.size(), 0);
        if (++mark_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0);
            mark_ = 1;
        }
        for (const Id& id : ids) {
            auto it = index_.find(id);
            if (it == index_.end() || !entries_[it->second].activated || marks_[it->second] == mark_) return false;
            marks_[it->second] = mark_;
            items.push_back(entries_[it->second].item);
        }
        return true;
    }

    bool Contains(Id id) const {
        auto it = index_.find(id);
        return it != index_.end() && entries_[it->second].activated;
    }
    Item* GetActivated(Id id) const { return Get(id, true); }
    // Either half.
    Item* GetAny(Id id) const {
        auto it = index_.find(id);
        return it == index_.end() ? nullptr : entries_[it->second].item;
    }
    Item* GetUnactivated(Id id) const { return Get(id, false); }
    int32_t ActivatedCount() const { return activatedCount_; }
    // Changes whenever an id joins or leaves the set (an id's item is then
    // no longer known to be the one looked up before).
    uint64_t Generation() const { return generation_; }
    // Changes whenever the activated half may have changed (an id joined,
    // left, or moved between the halves).
    uint64_t ActivationVersion() const { return generation_ + activations_; }
    int32_t UnactivatedCount() const { return static_cast<int32_t>(entries_.size()) - activatedCount_; }

    // Visits one half in insertion order; the visitor must not change the set.
    template <class F>
    void ForEachActivated(F&& f) const {
        for (const auto& e : entries_)
            if (e.activated) f(e.id, e.item);
    }
    template <class F>
    void ForEachUnactivated(F&& f) const {
        for (const auto& e : entries_)
            if (!e.activated) f(e.id, e.item);
    }

    void UnloadUnactivated(int4 unloadAabb) {
        RefPoolManager& pools = IsoRefPoolManager::Pool();
        Borrowed ids(pools);
        for (const auto& e : entries_)
            if (!e.activated && e.item->UnloadCondition(unloadAabb)) ids.list->push_back(e.id);
        for (const Id& id : *ids.list) RemoveUnactivated(id);
    }

    // Takes the id out of the unactivated half and recycles its item.
    void RemoveUnactivated(Id id) {
        auto it = index_.find(id);
        if (it == index_.end() || entries_[it->second].activated) return;
        DataTypeRecycle(Erase(it));
    }

    void DataTypeRecycle(Item* item) {
        // One callback copied at a time, so a callback may add or remove
        // callbacks; small callbacks copy without allocating.
        for (size_t i = 0;; ++i) {
            RecycleCallback call;
            {
                std::lock_guard<std::mutex> lock(callbackLock_);
                if (i >= callbacks_.size()) return;
                call = callbacks_[i].second;
            }
            call(item);
        }
    }

    // Recycles every activated item, then every unactivated one; each leaves
    // the set before its callback runs.
    void Dispose() {
        for (bool activated : {true, false}) {
            for (size_t i = 0; i < entries_.size();) {
                if (entries_[i].activated != activated) {
                    ++i;
                    continue;
                }
                auto it = index_.find(entries_[i].id);
                DataTypeRecycle(Erase(it));
                i = 0;  // a callback may have changed the set
            }
        }
    }

    ~StreamingDataOperator() = default;

private:
    struct Entry {
        Id id;
        Item* item;
        bool activated;
    };
    struct Borrowed {
        explicit Borrowed(RefPoolManager& pools) : list(pools.Get<std::vector<Id>>()) {
            if (list == nullptr) {
                owned.emplace_back();
                list = &owned.back();
            }
        }
        ~Borrowed() {
            if (!owned.empty()) return;
            list->clear();
            RefPool<std::vector<Id>>::Recycle(list);
        }
        std::vector<Id>* list;
        std::vector<std::vector<Id>> owned;
    };

    Item* Get(Id id, bool activated) const {
        auto it = index_.find(id);
        if (it == index_.end() || entries_[it->second].activated != activated) return nullptr;
        return entries_[it->second].item;
    }
    Item* Erase(typename std::unordered_map<Id, size_t>::iterator it) {
        const size_t pos = it->second;
        Item* item = entries_[pos].item;
        if (entries_[pos].activated) --activatedCount_;
        ++generation_;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
        for (size_t i = pos; i < entries_.size(); ++i) index_[entries_[i].id] = i;
        return item;
    }

    std::vector<Entry> entries_;
    std::unordered_map<Id, size_t> index_;
    int32_t activatedCount_ = 0;
    // Each entry's mark of the last ActivatedAre that met it.
    mutable std::vector<uint32_t> marks_;
    mutable uint32_t mark_ = 0;
    uint64_t generation_ = 0;
    uint64_t activations_ = 0;
    std::mutex callbackLock_;
    std::vector<std::pair<int32_t, RecycleCallback>> callbacks_;
    int32_t lastHandle_ = 0;
};

}  // namespace home
