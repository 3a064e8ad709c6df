// The bus in steady state allocates nothing: records go into chunks made in
// advance, frames and their location arrays are recycled, the view's
// waiting lists reuse their entries, and share data registered and released
// in play reuses the map nodes of earlier payloads. Global allocation is counted while a
// counter is armed (engine/testing/counting_new.h).

#include <gtest/gtest.h>

#include "engine/testing/counting_new.h"

#include <array>
#include <stdexcept>

#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_pool_object.h"
#include "match3/bus/message_structs.h"
#include "match3/bus/testing/test_message_level.h"

using engine::testing::gAllocations;
using engine::testing::gCounting;

namespace Core {
namespace {
namespace message_bus_alloc_test {

// Keeps records in a fixed ring, as a view handler that allocates nothing would.
template <class T>
class RingProcess : public IMessageProcess {
public:
    int32_t GetResult(MessagePoolObjectHandle* handle, const MessageLocation& at) override {
        T record;
        if (!handle->Get(at, record)) return 0;
        const int32_t id = ++next_;
        kept_[static_cast<size_t>(id) % kept_.size()] = record;
        return id;
    }
    void ProcessMessage(IConsumeProcess*, int32_t, int32_t) override { ++played; }
    long played = 0;

private:
    std::array<T, 4096> kept_{};
    int32_t next_ = 0;
};

// Reads each record's payload and asks for its release when played.
class SharedPayloads : public IMessageProcess {
public:
    int32_t GetResult(MessagePoolObjectHandle* handle, const MessageLocation& at) override {
        KeyFrameDataStruct record;
        if (!handle->Get(at, record)) return 0;
        ids_[static_cast<size_t>(++next_) % ids_.size()] = record.shareDataInstanceId;
        return next_;
    }
    void ProcessMessage(IConsumeProcess* manager, int32_t, int32_t guid) override {
        Consumer* consumer = static_cast<ViewConsumeProcessManager*>(manager)->GetConsumer();
        const uint32_t id = ids_[static_cast<size_t>(guid) % ids_.size()];
        if (consumer->GetReadOnly(id) != nullptr) ++read;
        consumer->AddRequestRelease(id);
    }
    long read = 0;

private:
    std::array<uint32_t, 4096> ids_{};
    int32_t next_ = 0;
};

class Touches : public ILogicMessageProcess {
public:
    void ProcessMessage(IConsumeProcess*, MessagePoolObjectHandle* h, const MessageLocation& at) override {
        OnTouchMoveStruct m;
        if (h->Get(at, m)) ++handled;
    }
    long handled = 0;
};

TEST(BusSteadyState, LogicAndViewFramesAllocateNothing) {
    testing::TestMessageLevel level;
    Touches* touches = nullptr;
    level.registerProcesses = [&](LogicConsumeProcessManager& m) {
        auto t = std::make_unique<Touches>();
        touches = t.get();
        m.Register<OnTouchMoveStruct>(std::move(t));
    };
    GameMessageViewCenter center;
    center.Init(level);
    auto creates = std::make_unique<RingProcess<CreateItemViewStruct>>();
    auto falls = std::make_unique<RingProcess<GenericFallViewStruct>>();
    RingProcess<CreateItemViewStruct>* createsSeen = creates.get();
    center.ViewProcesses()->ProcessMap().Add<CreateItemViewStruct>(std::move(creates));
    center.ViewProcesses()->ProcessMap().Add<GenericFallViewStruct>(std::move(falls));
    center.ViewProcesses()->ProcessMap().Add<UsePropStruct>(std::make_unique<RingProcess<UsePropStruct>>());
    auto shared = std::make_unique<SharedPayloads>();
    SharedPayloads* sharedSeen = shared.get();
    center.ViewProcesses()->ProcessMap().Add<KeyFrameDataStruct>(std::move(shared));
    // Payloads made once and registered again after each release, as pooled share data is.
    std::array<std::shared_ptr<IShareData>, 64> payloads;
    for (auto& p : payloads) p = std::make_shared<ShareDataBase>();
    size_t nextPayload = 0;

    int32_t time = 0;
    auto step = [&](int n) {
        // Logic frames run ahead of the view in bursts, as threaded logic does.
        for (int burst = 0; burst < 1 + n % 3; ++burst) {
            time += 16;
            level.logicTime = time;
            level.producer->BeginProduceFrame(0, time);
            level.consumer->Update();
            for (int i = 0; i < 12; ++i) level.producer->AddMessage(CreateItemViewStruct{i, ItemType::Color, i, i, 1, 1});
            for (int i = 0; i < n % 20; ++i) level.producer->AddMessage(GenericFallViewStruct{0.1f, 0.2f, i});
            if (n % 7 == 0) level.producer->AddMessage(UsePropStruct{ToolType::Hammer});
            for (int i = 0; i < 1 + n % 3; ++i) {
                const uint32_t id = level.producer->AddShareData(payloads[nextPayload++ % payloads.size()]);
                level.producer->AddMessage(KeyFrameDataStruct{i, id});
            }
            level.producer->EndProduceFrame();
        }
        center.AddMessage({OnTouchMoveStruct{Point(1.0f, 2.0f)}, OnTouchMoveStruct{Point(1.5f, 2.0f)}});
        for (int tick = 0; tick < 3; ++tick) center.Update(n % 11 == 0, 1.0f / 60.0f);
    };
    for (int n = 0; n < 2000; ++n) step(n);  // pools, lists and caches reach their size
    gAllocations = 0;
    gCounting = true;
    for (int n = 0; n < 20000; ++n) step(n);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_GT(createsSeen->played, 20000L * 12);
    EXPECT_GT(touches->handled, 20000L);
    EXPECT_GT(sharedSeen->read, 20000L);
    // Released payloads leave the store: it holds only what is in flight.
    EXPECT_LT(center.Logic2ViewCenter()->GetMessageManager()->ShareDataManager().RegisteredCount(), 64);
}

// A record type used now and then loses its idle chunk to the release sweep;
// the next record comes back into that chunk's storage, laid out as a new one.
TEST(BusSteadyState, AChunkReleasedAndNeededAgainIsMadeFromTheKeptOne) {
    MessagePoolObject<CreateItemViewStruct> pool(3);
    auto idleOut = [&] {
        for (int k = 0; k <= MessagePoolObject<CreateItemViewStruct>::ReleaseMinTime; ++k) pool.AutoReleaseUpdate();
    };
    pool.Free(pool.Set(CreateItemViewStruct{1, ItemType::Color, 0, 0, 1, 1}));
    idleOut();
    ASSERT_EQ(pool.ChunkCount(), 0);
    gAllocations = 0;
    gCounting = true;
    for (int round = 0; round < 50; ++round) {
        const MessageLocation a = pool.Set(CreateItemViewStruct{round, ItemType::Color, 0, 0, 1, 1});
        const MessageLocation b = pool.Set(CreateItemViewStruct{round + 1000, ItemType::Color, 0, 0, 1, 1});
        if (a != (MessageLocation{3, 0, 0}) || b != (MessageLocation{3, 0, 1}) || pool.Get(b).hashCode != round + 1000 ||
            pool.Chunk(0).ReleaseTime() != 0)
            ADD_FAILURE() << "round " << round;
        pool.Free(a);
        pool.Free(b);
        idleOut();
        if (pool.ChunkCount() != 0) ADD_FAILURE() << "round " << round << " kept its chunk";
    }
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_THROW(pool.Get({3, 0, 0}), std::out_of_range);
}

TEST(BusSteadyState, TheCounterSeesAllocations) {
    struct alignas(64) Lined {
        int x = 0;
    };
    gAllocations = 0;
    gCounting = true;
    auto* p = new int(5);
    auto* q = new Lined;
    gCounting = false;
    delete p;
    delete q;
    EXPECT_EQ(gAllocations.load(), 2);
}

}  // namespace message_bus_alloc_test
}  // namespace
}  // namespace Core
