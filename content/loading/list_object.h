#pragma once
// Poolable wrappers of one list or one hash set: the container lives as long
// as the wrapper, and going back to the pool empties it (keeping its
// capacity), so the next user reuses the grown storage.

#include <tsl/ordered_set.h>

#include <memory>
#include <vector>

namespace AssetBundleMgr {

template <class T>
class ListObject {
public:
    std::vector<T>& List() { return _list; }
    const std::vector<T>& List() const { return _list; }
    void OnReset4EnterObjectPool() { _list.clear(); }
    void Dispose() { _list.clear(); }

private:
    std::vector<T> _list;
};

// An insertion-ordered set, so walks over it are repeatable.
template <class T>
class HashSetObject {
public:
    tsl::ordered_set<T>& HashSet() { return _hashSet; }
    const tsl::ordered_set<T>& HashSet() const { return _hashSet; }
    void OnReset4EnterObjectPool() { _hashSet.clear(); }
    void Dispose() { _hashSet.clear(); }

private:
    tsl::ordered_set<T> _hashSet;
};

// A pool of resettable objects: it creates one when empty and resets what it takes back.
template <class T, class Ptr = std::unique_ptr<T>>
class ResetPool {
public:
    explicit ResetPool(size_t initialCapacity) { spares_.reserve(initialCapacity); }
    Ptr Get() {
        if (spares_.empty()) return Ptr(new T());
        auto item = std::move(spares_.back());
        spares_.pop_back();
        return item;
    }
    void Release(Ptr item) {
        if (!item) return;
        item->OnReset4EnterObjectPool();
        spares_.push_back(std::move(item));
    }
    size_t SpareCount() const { return spares_.size(); }

private:
    std::vector<Ptr> spares_;
};

}  // namespace AssetBundleMgr
