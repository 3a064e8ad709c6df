/*
 * Checks that an Event keeps a steady subscriber served while four threads add and remove others
 * and a fifth thread delivers, then checks what Remove and Add return for bad input.
 */
#include "engine/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace engine {
namespace {
namespace event_test {

TEST(EventThreaded, SubscribersComeAndGoWhileDelivering) {
    Event<int> e("test");
    std::atomic<long> steady{0};
    e.Add([&](int v) { steady += v; });
    std::atomic<bool> done{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                int h = e.Add([](int) {});
                EXPECT_TRUE(e.Remove(h));
            }
        });
    int deliveries = 0;
    std::thread deliverer([&] {
        while (!done.load()) {
            e.Invoke(1);
            ++deliveries;
        }
    });
    for (auto& w : workers) w.join();
    // Set only after the workers have joined, so deliveries run alongside all the churn; joining
    // the deliverer next makes its plain counter readable here.
    done = true;
    deliverer.join();
    EXPECT_EQ(steady.load(), deliveries);
    EXPECT_EQ(e.Count(), 1u);
    EXPECT_FALSE(e.Remove(12345));
    EXPECT_EQ(e.Add(nullptr), 0);
}

}  // namespace event_test
}  // namespace
}  // namespace engine
