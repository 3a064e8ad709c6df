#pragma once
// The base of the logic-to-view consumers: one store per served record type
// from a key to a copy of the record. GetResult copies the record out of its
// pool slot (the slot is reused once the frame is handed back) and keeps it
// under a fresh key; ProcessMessage plays the copy kept under the key and
// forgets it. Types are tried in the order they are listed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

#include "match3/bus/consumer.h"
#include "match3/bus/message_pool_manager.h"
#include "match3/bus/view_consume_process_manager.h"
#include "match3/core/hash_code_generator.h"

namespace Core {

// Records by key, in the order they were kept. Keys come from a counter and
// records are played in the order they were kept, so the record asked for is
// nearly always the oldest: it is checked first, and only a key asked for out
// of order is searched. A key is held at most once: keeping it again replaces
// its record.
template <class T>
class HeldRecords {
public:
    size_t size() const { return size_; }

    void keep(int32_t key, const T& record) {
        // The usual case inline: a rising key with room for it.
        if ((size_ == 0 || (ascending_ && key > at(size_ - 1).first)) && size_ != capacity_) {
            at(size_) = {key, record};
            ++size_;
            return;
        }
        keepSlow(key, record);
    }

    // Copies the record kept under the key into out and forgets it; false when none is.
    bool take(int32_t key, T& out) {
        if (size_ == 0) return false;
        if (at(0).first == key) {
            out = at(0).second;
            head_ = wrap(head_ + 1);
            shrunk();
            return true;
        }
        for (size_t i = 1; i < size_; ++i) {
            if (at(i).first != key) continue;
            out = at(i).second;
            for (size_t j = i; j + 1 < size_; ++j) at(j) = at(j + 1);
            shrunk();
            return true;
        }
        return false;
    }

private:
    [[gnu::noinline]] void keepSlow(int32_t key, const T& record) {
        if (size_ != 0 && !(ascending_ && key > at(size_ - 1).first)) {
            for (size_t i = 0; i < size_; ++i)
                if (at(i).first == key) {
                    at(i).second = record;
                    return;
                }
            ascending_ = false;
        }
        if (size_ == capacity_) grow();
        at(size_) = {key, record};
        ++size_;
    }
    std::pair<int32_t, T>& at(size_t i) { return buf_[wrap(head_ + i)]; }
    // The capacity doubles from eight: a power of two.
    size_t wrap(size_t i) const { return i & (capacity_ - 1); }
    void shrunk() {
        if (--size_ == 0) {
            head_ = 0;
            ascending_ = true;
        }
    }
    void grow() {
        std::vector<std::pair<int32_t, T>> next(capacity_ == 0 ? 8 : capacity_ * 2);
        for (size_t i = 0; i < size_; ++i) next[i] = at(i);
        buf_ = std::move(next);
        capacity_ = buf_.size();
        head_ = 0;
    }

    std::vector<std::pair<int32_t, T>> buf_;
    // buf_'s size, kept apart: the vector's own takes a division.
    size_t capacity_ = 0;
    size_t head_ = 0;
    size_t size_ = 0;
    // The keys held rise from the oldest to the newest.
    bool ascending_ = true;
};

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
        std::apply([&n](const auto&... held) { ((n += held.size()), ...); }, held_);
        return n;
    }

private:
    template <class T>
    bool take(MessagePoolObjectHandle& handle, const MessageLocation& location, int32_t& key) {
        T record{};
        if (!handle.Get(location, record)) return false;
        key = GUIDGenerator::GenGUID();
        std::get<HeldRecords<T>>(held_).keep(key, record);
        return true;
    }

    template <class T>
    bool play(IConsumeProcess* consumeProcess, int32_t produceFrame, int32_t key) {
        T record;
        if (!std::get<HeldRecords<T>>(held_).take(key, record)) return false;
        static_cast<Derived*>(this)->Play(consumeProcess, produceFrame, record);
        return true;
    }

    std::tuple<HeldRecords<Ts>...> held_;
};

namespace detail {
// The object as a T: the common case, the exact type, without a search of
// its bases.
template <class T, class B>
T* ExactOrCast(B* object) {
    if (object == nullptr) return nullptr;
    if (typeid(*object) == typeid(T)) return static_cast<T*>(object);
    return dynamic_cast<T*>(object);
}
}  // namespace detail

// The share data record of a played message: found only when the message is
// played by the view's consume process and the store holds a record of type
// D under the id. A record found is released once the guard goes away.
template <class D>
class ShareDataUse {
public:
    ShareDataUse(IConsumeProcess* consumeProcess, uint32_t instanceId, bool releaseOtherType = true) {
        auto* manager = detail::ExactOrCast<ViewConsumeProcessManager>(consumeProcess);
        consumer_ = manager != nullptr ? manager->GetConsumer() : nullptr;
        if (consumer_ == nullptr) return;
        std::shared_ptr<IShareData> any = consumer_->GetReadOnly(instanceId);
        if (!any) return;
        if (D* exact = detail::ExactOrCast<D>(any.get())) data_ = std::shared_ptr<D>(std::move(any), exact);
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
    Consumer* consumer_ = nullptr;
    uint32_t id_ = 0;
    bool held_ = false;
    std::shared_ptr<D> data_;
};

// ShareDataUse for a play that keeps nothing of the record past its own
// call: the record is read where the consumer holds it, without a share, and
// released (whatever its type) once the guard goes away.
template <class D>
class ShareDataPeek {
public:
    ShareDataPeek(IConsumeProcess* consumeProcess, uint32_t instanceId) {
        auto* manager = detail::ExactOrCast<ViewConsumeProcessManager>(consumeProcess);
        consumer_ = manager != nullptr ? manager->GetConsumer() : nullptr;
        if (consumer_ == nullptr) return;
        IShareData* any = consumer_->PeekReadOnly(instanceId);
        if (any == nullptr) return;
        data_ = detail::ExactOrCast<D>(any);
        id_ = instanceId;
        held_ = true;
    }
    ~ShareDataPeek() {
        if (held_) consumer_->AddRequestRelease(id_);
    }
    ShareDataPeek(const ShareDataPeek&) = delete;
    ShareDataPeek& operator=(const ShareDataPeek&) = delete;

    explicit operator bool() const { return data_ != nullptr; }
    const D* operator->() const { return data_; }

private:
    Consumer* consumer_ = nullptr;
    uint32_t id_ = 0;
    bool held_ = false;
    const D* data_ = nullptr;
};

}  // namespace Core
