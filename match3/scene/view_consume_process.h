#pragma once
// The base of the logic-to-view consumers: one map per served record type
// from a key to a copy of the record. GetResult copies the record out of its
// pool slot (the slot is reused once the frame is handed back) and keeps it
// under a fresh key; ProcessMessage plays the copy kept under the key and
// forgets it. Types are tried in the order they are listed.

#include <cstdint>
#include <memory>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "match3/bus/consumer.h"
#include "match3/bus/message_pool_manager.h"
#include "match3/bus/view_consume_process_manager.h"
#include "match3/core/hash_code_generator.h"

namespace Core {

template <class Derived, class... Ts>
class ViewConsumeProcess : public IMessageProcess {
public:
    int32_t GetResult(MessagePoolObjectHandle* handle, const MessageLocation& location) override {
        int32_t key = 0;
        if (handle != nullptr) ((key == 0 && take<Ts>(*handle, location, key)), ...);
        return key;
    }

    void ProcessMessage(IConsumeProcess* consumeProcess, int32_t produceFrame, int32_t key) override {
        bool done = false;
        ((done = done || play<Ts>(consumeProcess, produceFrame, key)), ...);
    }

    // Copies still waiting to be played.
    size_t HeldCount() const {
        size_t n = 0;
        std::apply([&n](const auto&... maps) { ((n += maps.size()), ...); }, maps_);
        return n;
    }

private:
    template <class T>
    bool take(MessagePoolObjectHandle& handle, const MessageLocation& location, int32_t& key) {
        T record{};
        if (!handle.Get(location, record)) return false;
        key = GUIDGenerator::GenGUID();
        auto& map = std::get<Map<T>>(maps_);
        auto& spare = spares<T>();
        if (spare.empty()) {
            map.insert_or_assign(key, record);
            return true;
        }
        // A node of a record played earlier holds this one: no allocation.
        typename Map<T>::node_type node = std::move(spare.back());
        spare.pop_back();
        node.key() = key;
        node.mapped() = record;
        auto placed = map.insert(std::move(node));
        if (!placed.inserted) {
            placed.position->second = record;
            spare.push_back(std::move(placed.node));
        }
        return true;
    }

    template <class T>
    bool play(IConsumeProcess* consumeProcess, int32_t produceFrame, int32_t key) {
        auto& map = std::get<Map<T>>(maps_);
        auto it = map.find(key);
        if (it == map.end()) return false;
        const T record = it->second;
        spares<T>().push_back(map.extract(it));
        static_cast<Derived*>(this)->Play(consumeProcess, produceFrame, record);
        return true;
    }

    template <class T>
    using Map = std::unordered_map<int32_t, T>;
    // Nodes of played records, kept for the next ones; shared by the
    // handlers of one record type on a thread, so that a new level's handlers
    // start with the nodes of the last level's.
    template <class T>
    using Spares = std::vector<typename Map<T>::node_type>;
    template <class T>
    static Spares<T>& spares() {
        static thread_local Spares<T> nodes;
        return nodes;
    }

    std::tuple<Map<Ts>...> maps_;
};

// The share data record of a played message: found only when the message is
// played by the view's consume process and the store holds a record of type
// D under the id. A record found is released once the guard goes away.
template <class D>
class ShareDataUse {
public:
    ShareDataUse(IConsumeProcess* consumeProcess, uint32_t instanceId, bool releaseOtherType = true) {
        auto* manager = exactOrCast<ViewConsumeProcessManager>(consumeProcess);
        consumer_ = manager != nullptr ? manager->GetConsumer() : nullptr;
        if (consumer_ == nullptr) return;
        std::shared_ptr<IShareData> any = consumer_->GetReadOnly(instanceId);
        if (!any) return;
        if (D* exact = exactOrCast<D>(any.get())) data_ = std::shared_ptr<D>(std::move(any), exact);
        // Id 0 is a real id (the first record handed out), so holding is a flag.
        if (data_ || releaseOtherType) {
            id_ = instanceId;
            held_ = true;
        }
    }
    ~ShareDataUse() {
        if (consumer_ != nullptr && held_) consumer_->AddRequestRelease(id_);
    }
    ShareDataUse(const ShareDataUse&) = delete;
    ShareDataUse& operator=(const ShareDataUse&) = delete;

    // Shared, so that delayed view work may keep it past the release.
    const std::shared_ptr<D>& get() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }
    const D* operator->() const { return data_.get(); }

private:
    // The object as a T: the common case, the exact type, without a search of
    // its bases.
    template <class T, class B>
    static T* exactOrCast(B* object) {
        if (object == nullptr) return nullptr;
        if (typeid(*object) == typeid(T)) return static_cast<T*>(object);
        return dynamic_cast<T*>(object);
    }

    Consumer* consumer_ = nullptr;
    uint32_t id_ = 0;
    bool held_ = false;
    std::shared_ptr<D> data_;
};

}  // namespace Core
