#pragma once
// Systems that run at fixed points of every frame the frame driver runs:
// early (after the clock and input, before the fixed steps) and after the
// late update (before the frame's requests are completed). A subscription
// runs until it is dropped. Main thread only.

#include <cstdint>
#include <functional>

namespace engine {

class PlayerLoop {
public:
    enum class Point { EarlyUpdate, PostLateUpdate };

    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept : id_(other.id_) { other.id_ = 0; }
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { Reset(); }
        void Reset();
        bool active() const { return id_ != 0; }

    private:
        friend class PlayerLoop;
        explicit Subscription(uint64_t id) : id_(id) {}
        uint64_t id_ = 0;
    };

    [[nodiscard]] static Subscription Add(Point point, std::function<void()> system);
    // The frame driver's calls; systems added while running wait for the next frame.
    static void Run(Point point);
};

}  // namespace engine
