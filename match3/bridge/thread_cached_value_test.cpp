#include "match3/bridge/thread_cached_value.h"

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace Core {
namespace {
namespace thread_cached_value_test {

// One thread's copy serves every value of a type: reading another value, or a
// value rebuilt at the same address, must not hand back the copy it holds.
TEST(ThreadCachedValue, ValuesOfOneTypeNeverPassForEachOther) {
    ThreadCachedValue<int> none;
    EXPECT_EQ(none.Get(), nullptr);

    ThreadCachedValue<int> a(std::make_shared<const int>(1));
    ThreadCachedValue<int> b(std::make_shared<const int>(2));
    EXPECT_EQ(*a.Get(), 1);
    EXPECT_EQ(*b.Get(), 2);
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_EQ(*a.Get(), 1);

    b.Publish(std::make_shared<const int>(3));
    EXPECT_EQ(*b.Get(), 3);
    b.Publish(nullptr);
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_EQ(*a.Get(), 1);

    std::optional<ThreadCachedValue<int>> c;
    c.emplace(std::make_shared<const int>(4));
    EXPECT_EQ(*c->Get(), 4);
    c.reset();
    c.emplace(std::make_shared<const int>(5));
    EXPECT_EQ(*c->Get(), 5);
    EXPECT_EQ(*c->Current(), 5);
}

// A reader on another thread sees whole published values only, and the copy it
// holds stays alive after the publisher has replaced it.
TEST(ThreadCachedValue, ThreadedReaderSeesWholeValuesAndKeepsItsCopy) {
    struct Pair {
        int first, second;
    };
    ThreadCachedValue<Pair> value(std::make_shared<const Pair>(Pair{0, 0}));
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0}, reads{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const Pair* p = value.Get();
            const int first = p->first;
            std::this_thread::yield();
            if (p->second != -first || p->first != first) bad.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    for (int i = 1; i <= 500; ++i) {
        const int before = reads.load();
        value.Publish(std::make_shared<const Pair>(Pair{i, -i}));
        while (reads.load() < before + 2) std::this_thread::yield();  // a read overlaps each publish
    }
    stop.store(true);
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(value.Get()->first, 500);
}

}  // namespace thread_cached_value_test
}  // namespace
}  // namespace Core
