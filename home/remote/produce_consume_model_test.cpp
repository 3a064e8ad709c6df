#include "home/remote/produce_consume_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace home {
namespace {
namespace produce_consume_model_test {

// An element that counts its disposals in a slot of its own.
struct Item {
    int64_t value = 0;
    std::vector<uint8_t>* disposed = nullptr;
    void Dispose() { ++(*disposed)[static_cast<size_t>(value)]; }
};

TEST(ProduceConsumeModel, HandsOverOnlyWhatWasAskedFor) {
    std::vector<uint8_t> disposed(10);
    ProduceConsumeModel<Item> m;
    EXPECT_TRUE(m.ConsumeReady());  // at start, with an empty batch
    EXPECT_EQ(m.ConsumeCount(), 0);
    EXPECT_TRUE(m.ExeSwap());  // nothing to give
    m.AddProduceData({0, &disposed});
    m.AddProduceData({1, &disposed});
    EXPECT_FALSE(m.ExeSwap());  // nothing asked for yet: the producer keeps them
    EXPECT_EQ(m.ProduceCount(), 2);

    m.RequestConsume();
    EXPECT_FALSE(m.ConsumeReady());
    EXPECT_TRUE(m.ExeSwap());
    EXPECT_EQ(m.ProduceCount(), 0);
    ASSERT_TRUE(m.ConsumeReady());
    ASSERT_EQ(m.ConsumeCount(), 2);
    EXPECT_EQ(m.GetConsumeData(1).value, 1);

    // Added after the hand-over: stays with the producer until asked again.
    m.AddProduceData({2, &disposed});
    EXPECT_FALSE(m.ExeSwap());
    EXPECT_EQ(m.ConsumeCount(), 2);
    m.RequestConsume();
    // An empty producer list hands nothing over, even when asked.
    ProduceConsumeModel<Item> empty;
    empty.RequestConsume();
    EXPECT_TRUE(empty.ExeSwap());
    EXPECT_FALSE(empty.ConsumeReady());

    EXPECT_TRUE(m.ExeSwap());
    ASSERT_EQ(m.ConsumeCount(), 1);
    EXPECT_EQ(m.GetConsumeData(0).value, 2);
    // Emptying a list disposes nothing: the consumer owns what it read.
    EXPECT_EQ(disposed, std::vector<uint8_t>(10, 0));

    // Dispose with elements in both lists disposes each once.
    m.AddProduceData({3, &disposed});
    m.Dispose();
    EXPECT_EQ(disposed, (std::vector<uint8_t>{0, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m.ConsumeCount(), 0);
    EXPECT_EQ(m.ProduceCount(), 0);

    // Swap and ClearConsume ignore the counters.
    m.AddProduceData({4, &disposed});
    m.Swap();
    EXPECT_EQ(m.ConsumeCount(), 1);
    m.ClearConsume();
    EXPECT_EQ(m.ConsumeCount(), 0);
}

TEST(ProduceConsumeModel, OwningPointersAreDisposedThroughThePointer) {
    struct Counted {
        int* count;
        void Dispose() { ++*count; }
    };
    int count = 0;
    ProduceConsumeModel<std::shared_ptr<Counted>> m;
    m.AddProduceData(std::make_shared<Counted>(Counted{&count}));
    m.AddProduceData(nullptr);
    m.Dispose();
    EXPECT_EQ(count, 1);
}

// A million elements from one thread to another: all arrive, in order, and
// the consumer disposes each exactly once.
TEST(ProduceConsumeModel, AMillionElementsCrossInOrder) {
    constexpr int64_t kCount = 1'000'000;
    std::vector<uint8_t> disposed(kCount);
    ProduceConsumeModel<Item> m;
    std::thread producer([&] {
        for (int64_t i = 0; i < kCount; ++i) {
            m.AddProduceData({i, &disposed});
            if (i % 97 == 0) m.ExeSwap();
        }
        while (m.ProduceCount() > 0)
            if (!m.ExeSwap()) std::this_thread::yield();
    });
    int64_t next = 0;
    bool inOrder = true;
    while (next < kCount) {
        if (!m.ConsumeReady()) {
            std::this_thread::yield();
            continue;
        }
        for (int32_t i = 0; i < m.ConsumeCount(); ++i) {
            Item& item = m.GetConsumeData(i);
            inOrder = inOrder && item.value == next;
            ++next;
            item.Dispose();
        }
        m.RequestConsume();
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(next, kCount);
    m.Dispose();  // the last batch was disposed by the consumer already
    EXPECT_EQ(std::count(disposed.begin(), disposed.end(), 1), kCount);
}

}  // namespace produce_consume_model_test
}  // namespace
}  // namespace home
