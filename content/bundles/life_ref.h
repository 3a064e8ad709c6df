#pragma once
// Life references of the bundle runtime: weak references to any object that
// keeps a bundle loaded. An engine object counts as gone once the engine has
// removed it; any other object (an item, a queue, the loader) counts while
// its life token lives. Holding one never keeps the target alive.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/object.h"

namespace AssetBundleMgr {

class LifeRef {
public:
    LifeRef() = default;
    LifeRef(const engine::Object* obj)  // NOLINT: implicit like a pointer
        : identity_(obj), life_(obj ? obj->lifetime() : std::weak_ptr<const void>{}) {}
    LifeRef(const void* identity, std::weak_ptr<const void> life) : identity_(identity), life_(std::move(life)) {}

    bool alive() const { return identity_ != nullptr && !life_.expired(); }
    const void* identity() const { return identity_; }
    bool empty() const { return identity_ == nullptr; }

private:
    const void* identity_ = nullptr;
    std::weak_ptr<const void> life_;
};

// A plain object that can stand as a life reference: it carries the token.
class LifeToken {
public:
    LifeRef AsLifeRef() const { return LifeRef(LifeIdentity(), token_); }
    // The identity its life references carry.
    const void* LifeIdentity() const { return this; }
    // Ends the object's standing as a life reference (as if it were reclaimed).
    void ExpireLifeToken() { token_ = NewToken(); }
    // Counts the tokens that ended: the unload sweep looks again at the items
    // it found in use once this moved.
    static uint64_t Ends() { return s_ends.load(std::memory_order_relaxed); }

private:
    static inline const char s_tokenTarget = 0;
    static inline std::atomic<uint64_t> s_ends{0};
    // The token points at a shared constant; its end is what counts.
    static std::shared_ptr<const void> NewToken() {
        return std::shared_ptr<const void>(&s_tokenTarget,
                                           [](const void*) { s_ends.fetch_add(1, std::memory_order_relaxed); });
    }
    std::shared_ptr<const void> token_ = NewToken();
};

class IAddLifeRef {
public:
    virtual ~IAddLifeRef() = default;
    virtual void AddLifeRef(const LifeRef& lifeRef) = 0;
    virtual std::string MainResourceName() const = 0;
};

}  // namespace AssetBundleMgr
