#pragma once
// The logic-to-view channel of one level: the logic opens one frame per logic
// frame, posts message structs into it and closes it; closed frames wait for
// the view, which reads them in order and hands them back. Messages live in a
// pool per struct type and frames are reused, so a running level allocates
// nothing here once the pools have grown.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "match3/bus/message_share_data_manager.h"
#include "runtime/pools/ring_queue.h"

namespace Core {

// The address of a pooled message: its struct type and its slot in that type's pool.
struct MessageLocation {
    uint32_t messageType = 0;
    uint32_t slot = 0;
};

// Dense ids of the struct types, given on first use.
class MessageTypeIds {
public:
    template <class T>
    static uint32_t Of() {
        static const uint32_t id = next_.fetch_add(1);
        return id;
    }

private:
    static inline std::atomic<uint32_t> next_{0};
};

struct LogicFrame {
    int32_t logicTime = 0;
    bool hasMessage = false;
    std::vector<MessageLocation> messages;
};

class GameMessageViewCenter {
public:
    GameMessageViewCenter();
    ~GameMessageViewCenter();
    GameMessageViewCenter(const GameMessageViewCenter&) = delete;
    GameMessageViewCenter& operator=(const GameMessageViewCenter&) = delete;

    // Logic side.
    void BeginFrame(int32_t logicTime);
    // A frame that holds no message goes back to the pool instead of the view.
    void EndFrame();
    bool IsFrameOpen() const { return open_ != nullptr; }
    // A message was added since the open frame began.
    bool HasMsg() const { return open_ != nullptr && open_->hasMessage; }
    // Dropped without notice while no frame is open.
    template <class T>
    void AddMessage(const T& message) {
        if (open_ == nullptr) return;
        std::lock_guard<std::mutex> g(lock_);
        const uint32_t type = MessageTypeIds::Of<T>();
        Store<T>& store = storeFor<T>(type);
        uint32_t slot = store.Put(message);
        open_->messages.push_back({type, slot});
        open_->hasMessage = true;
    }
    MessageShareDataManager& shareData() { return shareData_; }

    // View side: the oldest closed frame, or null. Read its messages with
    // Is/Get, then hand it back with ReleaseFrame.
    LogicFrame* TakeFrame();
    void ReleaseFrame(LogicFrame* frame);
    template <class T>
    static bool Is(const MessageLocation& loc) {
        return loc.messageType == MessageTypeIds::Of<T>();
    }
    template <class T>
    T Get(const MessageLocation& loc) {
        std::lock_guard<std::mutex> g(lock_);
        return storeFor<T>(loc.messageType).slots[loc.slot];
    }
    std::size_t PendingFrames() const;
    // Drops every frame and share-data record (end of the level).
    void Dispose();

private:
    struct StoreBase {
        virtual ~StoreBase() = default;
        virtual void Free(uint32_t slot) = 0;
    };
    template <class T>
    struct Store : StoreBase {
        std::vector<T> slots;
        std::vector<uint32_t> freeSlots;
        uint32_t Put(const T& m) {
            if (!freeSlots.empty()) {
                uint32_t s = freeSlots.back();
                freeSlots.pop_back();
                slots[s] = m;
                return s;
            }
            slots.push_back(m);
            return static_cast<uint32_t>(slots.size() - 1);
        }
        void Free(uint32_t slot) override { freeSlots.push_back(slot); }
    };
    template <class T>
    Store<T>& storeFor(uint32_t type) {
        if (type >= stores_.size()) stores_.resize(type + 1);
        if (!stores_[type]) stores_[type] = std::make_unique<Store<T>>();
        return static_cast<Store<T>&>(*stores_[type]);
    }
    void freeMessages(LogicFrame* frame);

    mutable std::mutex lock_;
    std::vector<std::unique_ptr<StoreBase>> stores_;
    detail::RingQueue<LogicFrame*> ready_;  // closed, oldest first
    std::vector<LogicFrame*> freeFrames_;
    std::vector<std::unique_ptr<LogicFrame>> allFrames_;
    LogicFrame* open_ = nullptr;
    MessageShareDataManager shareData_;
};

}  // namespace Core
