#include "match3/bus/message_share_data_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "match3/bus/message_center.h"
#include "match3/bus/message_structs.h"
#include "match3/bus/share_data_id_table.h"

namespace Core {
namespace {
namespace message_share_data_manager_test {

struct Counted : ShareDataBase {
    explicit Counted(int* releases = nullptr) : releases(releases) {}
    void Release() override {
        if (releases != nullptr) ++*releases;
    }
    int* releases;
};

class Quiet : public IConsumeProcess {
public:
    void Initialize(Consumer*) override {}
    void PreProcessFrame(FrameMessage*) override {}
    void ProcessMessage(FrameMessage*, const MessageLocation&) override {}
    void PostProcessFrame(FrameMessage*) override {}
};

// One channel with both ends on this thread; share data reaches the consumer
// with the frame that carries its record.
struct Channel {
    Quiet process;
    MessageCenter center{&process};
    Producer& producer() { return *center.GetProducer(); }
    Consumer& consumer() { return *center.GetConsumer(); }
    MessageShareDataManager& shares() { return center.GetMessageManager()->ShareDataManager(); }
    uint32_t send(std::shared_ptr<IShareData> data) {
        producer().BeginProduceFrame(0, 16);
        const uint32_t id = producer().AddShareData(std::move(data));
        producer().AddMessage(SetSwapTipsStruct{id});
        producer().EndProduceFrame();
        return id;
    }
    void close() {
        producer().BeginProduceFrame(0, 16);
        producer().EndProduceFrame();
    }
};

TEST(MessageShareData, IdsCountFromZeroPerChannel) {
    Channel a, b;
    auto first = std::make_shared<Counted>();
    EXPECT_EQ(a.producer().AddShareData(first), 0u);
    EXPECT_EQ(first->GetInstanceId(), 0u);
    EXPECT_EQ(a.producer().AddShareData(std::make_shared<Counted>()), 1u);
    EXPECT_EQ(b.producer().AddShareData(std::make_shared<Counted>()), 0u);
}

TEST(MessageShareData, ReadableFromItsRecordUntilTheProducerReleasesIt) {
    Channel ch;
    int releases = 0;
    EXPECT_EQ(ch.consumer().GetReadOnly(0), nullptr);  // not yet registered
    const uint32_t id = ch.send(std::make_shared<Counted>(&releases));
    ch.consumer().Update();
    auto seen = ch.consumer().GetReadOnly(id);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->GetInstanceId(), id);
    ch.consumer().AddRequestRelease(*seen);
    ch.consumer().AddRequestRelease(id);  // twice in one batch: released once
    EXPECT_NE(ch.consumer().GetReadOnly(id), nullptr);
    ch.consumer().Update();  // hands the request over
    EXPECT_NE(ch.consumer().GetReadOnly(id), nullptr);
    EXPECT_EQ(releases, 0);
    ch.close();
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(ch.consumer().GetReadOnly(id), nullptr);
    EXPECT_EQ(ch.shares().RegisteredCount(), 0);
    EXPECT_EQ(seen.use_count(), 1);  // the view may keep its own reference
    ch.close();
    EXPECT_EQ(releases, 1);
}

TEST(MessageShareData, RequestsWhileABatchIsHandedOverWaitForTheNext) {
    Channel ch;
    int releases = 0;
    const uint32_t a = ch.send(std::make_shared<Counted>(&releases));
    ch.consumer().Update();
    const uint32_t b = ch.send(std::make_shared<Counted>(&releases));
    ch.consumer().Update();
    ch.consumer().AddRequestRelease(a);
    ch.consumer().Update();  // batch {a} handed over
    ch.consumer().AddRequestRelease(b);
    ch.consumer().Update();  // {a} not released yet: b waits
    ch.close();
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(ch.consumer().GetReadOnly(a), nullptr);
    EXPECT_NE(ch.consumer().GetReadOnly(b), nullptr);
    ch.close();  // nothing handed over since
    EXPECT_EQ(releases, 1);
    ch.consumer().Update();
    ch.close();
    EXPECT_EQ(releases, 2);
    // An id no longer registered is dropped silently.
    ch.consumer().AddRequestRelease(a);
    ch.consumer().Update();
    ch.close();
    EXPECT_EQ(releases, 2);
}

TEST(MessageShareData, IdsStillInUseAreSkippedWhenTheCounterWraps) {
    Channel ch;
    ch.shares().ResumeInstanceIdsAt(0xFFFFFFFEu);
    const uint32_t last = ch.send(std::make_shared<Counted>());
    EXPECT_EQ(last, 0xFFFFFFFEu);
    EXPECT_EQ(ch.producer().AddShareData(std::make_shared<Counted>()), 0xFFFFFFFFu);
    EXPECT_EQ(ch.producer().AddShareData(std::make_shared<Counted>()), 0u);
    EXPECT_EQ(ch.producer().AddShareData(std::make_shared<Counted>()), 1u);
    // Around again: 0xFFFFFFFE and 0 are still registered, so they are not handed out twice.
    ch.shares().ResumeInstanceIdsAt(0xFFFFFFFEu);
    auto wrapped = std::make_shared<Counted>();
    EXPECT_EQ(ch.producer().AddShareData(wrapped), 2u);
    EXPECT_EQ(wrapped->GetInstanceId(), 2u);
    EXPECT_EQ(ch.shares().RegisteredCount(), 5);
}

TEST(MessageShareData, DisposeReleasesEverythingStillRegistered) {
    int releases = 0;
    {
        Channel ch;
        const uint32_t a = ch.send(std::make_shared<Counted>(&releases));
        ch.send(std::make_shared<Counted>(&releases));
        ch.producer().AddShareData(std::make_shared<Counted>(&releases));  // never carried
        ch.consumer().Update();
        ch.consumer().AddRequestRelease(a);  // asked for, not yet released
        ch.center.Dispose();
        EXPECT_EQ(releases, 3);
        EXPECT_EQ(ch.shares().RegisteredCount(), 0);
    }
    EXPECT_EQ(releases, 3);
}

// Long-lived ids a ring length apart, growth past a crowded ring, and ids
// taken out and put back: every id reads back its own object, and none twice.
TEST(ShareDataIdTable, IdsSharingARingCellKeepTheirOwnObjects) {
    ShareDataIdTable table;
    std::vector<std::shared_ptr<IShareData>> made;
    auto put = [&](uint32_t id) {
        made.push_back(std::make_shared<Counted>());
        made.back()->SetInstanceId(id);
        table.put(id, made.back());
    };
    auto holds = [&](uint32_t id) {
        const std::shared_ptr<IShareData>* data = table.find(id);
        return data != nullptr && *data != nullptr && (*data)->GetInstanceId() == id && table.contains(id);
    };
    put(3);  // held throughout
    for (uint32_t id = 4; id < 4 + 64 * 40; ++id) {
        put(id);
        if (id >= 12) {
            ASSERT_TRUE(table.erase(id - 8));  // a short-lived window
        }
        ASSERT_TRUE(holds(3));
        ASSERT_TRUE(holds(id));
    }
    EXPECT_EQ(table.size(), 9u);
    // A crowd of live ids makes the ring grow; all stay readable.
    for (uint32_t id = 10000; id < 10300; ++id) put(id);
    for (uint32_t id = 10000; id < 10300; ++id) ASSERT_TRUE(holds(id)) << id;
    EXPECT_EQ(table.size(), 309u);
    // Strays far off the window, around the wrap of the counter.
    for (uint32_t id : {0xFFFFFFFFu, 3u + 64u, 3u + (1u << 20)}) put(id);
    EXPECT_EQ(table.size(), 312u);
    std::shared_ptr<IShareData> out;
    EXPECT_TRUE(table.take(3, out));
    EXPECT_EQ(out->GetInstanceId(), 3u);
    EXPECT_FALSE(table.contains(3));
    EXPECT_FALSE(table.take(3, out));
    EXPECT_TRUE(holds(3u + 64u));
    EXPECT_TRUE(holds(0xFFFFFFFFu));
    // An id put again over itself is stored once.
    put(3u + 64u);
    EXPECT_EQ(table.size(), 311u);
    size_t seen = 0;
    table.forEach([&](uint32_t id, const std::shared_ptr<IShareData>& data) {
        EXPECT_EQ(data->GetInstanceId(), id);
        ++seen;
    });
    EXPECT_EQ(seen, 311u);
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_FALSE(table.contains(10000));
    EXPECT_EQ(made.back().use_count(), 1);
}

}  // namespace message_share_data_manager_test
}  // namespace
}  // namespace Core
