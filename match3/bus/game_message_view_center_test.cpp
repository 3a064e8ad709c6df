#include "match3/bus/game_message_view_center.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match3/bridge/match3_log_bridge.h"
#include "match3/bus/message_manager.h"
#include "match3/bus/message_share_data.h"
#include "match3/bus/message_structs.h"
#include "match3/bus/testing/test_message_level.h"

namespace Core {
namespace {
namespace game_message_view_center_test {

using Log = std::vector<std::string>;

// Logs "<name>:<value>" for each record the logic receives.
template <class T>
class LogicRecorder : public ILogicMessageProcess {
public:
    LogicRecorder(std::string name, Log* log, int32_t (*field)(const T&)) : name_(std::move(name)), log_(log), field_(field) {}
    void ProcessMessage(IConsumeProcess*, MessagePoolObjectHandle* handle, const MessageLocation& at) override {
        T record;
        ASSERT_TRUE(handle->Get(at, record));
        log_->push_back(name_ + ":" + std::to_string(field_(record)));
    }

private:
    std::string name_;
    Log* log_;
    int32_t (*field_)(const T&);
};

struct LevelBus {
    LevelBus() {
        level.registerProcesses = [this](LogicConsumeProcessManager& m) {
            m.Register<EditStepStruct>(std::make_unique<LogicRecorder<EditStepStruct>>(
                "edit", &logic, [](const EditStepStruct& r) { return r.step; }));
            m.Register<PlusFiveStruct>(std::make_unique<LogicRecorder<PlusFiveStruct>>(
                "plus", &logic, [](const PlusFiveStruct& r) { return r.step; }));
        };
        center.Init(level);
    }
    // One logic frame's view-to-logic step (the logic's consumer tick).
    void logicFrame() {
        level.frame<NoneViewConsumeStruct>(level.logicTime + 16, {});
        level.consumer->Update();
    }
    testing::TestMessageLevel level;
    GameMessageViewCenter center;
    Log logic;
};

TEST(GameMessageViewCenter, InitHandsTheLevelItsEndsAndReleaseTakesThemBack) {
    LevelBus bus;
    ASSERT_NE(bus.level.producer, nullptr);
    ASSERT_NE(bus.level.consumer, nullptr);
    EXPECT_EQ(bus.level.producer, bus.center.Logic2ViewCenter()->GetProducer());
    EXPECT_EQ(bus.level.consumer, bus.center.View2LogicCenter()->GetConsumer());
    EXPECT_EQ(bus.center.GetProducer(), bus.center.View2LogicCenter()->GetProducer());
    EXPECT_EQ(bus.center.LogicProcesses()->ProcessMap().Count(), 2);
    bus.center.Release();
    EXPECT_EQ(bus.level.producer, nullptr);
    EXPECT_EQ(bus.level.consumer, nullptr);
    EXPECT_FALSE(bus.center.AddMessage({EditStepStruct{1}}));
    bus.center.Update(false, 0.02f);  // released: nothing to do
}

TEST(GameMessageViewCenter, EachViewCallIsOneFrameAndTheLogicTakesOnePerFrame) {
    LevelBus bus;
    // Sent before the logic starts: they wait for its first frames.
    EXPECT_TRUE(bus.center.AddMessage({EditStepStruct{1}, EditStepStruct{2}}));
    EXPECT_TRUE(bus.center.AddMessage({EditStepStruct{3}}));
    bus.center.Start();
    EXPECT_EQ(bus.level.starts, 0);  // the logic runs on the main thread
    bus.logicFrame();
    EXPECT_EQ(bus.logic, (Log{"edit:1", "edit:2"}));
    bus.logicFrame();  // the second call waited in the produce list: the view's tick hands it over
    EXPECT_EQ(bus.logic.size(), 2u);
    bus.center.Update(false, 0.02f);
    bus.logicFrame();
    EXPECT_EQ(bus.logic, (Log{"edit:1", "edit:2", "edit:3"}));
}

TEST(GameMessageViewCenter, AContinueWithTooManyToolsIsRefusedAndTheRestGoes) {
    std::vector<std::string> errors;
    Match3LogBridge::SetLogError([&](std::string_view m) { errors.emplace_back(m); });
    LevelBus bus;
    PlusFiveStruct ok;
    ok.length = 8;
    ok.step = 5;
    PlusFiveStruct tooMany;
    tooMany.length = 9;
    tooMany.step = 7;
    EXPECT_FALSE(bus.center.AddMessage({ok, tooMany}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "PlusFiveStruct refused: length 9 is outside 0 to 8");
    PlusFiveStruct negative;
    negative.length = -1;
    EXPECT_FALSE(bus.center.AddMessage({negative}));
    bus.logicFrame();
    EXPECT_EQ(bus.logic, (Log{"plus:5"}));
    Match3LogBridge::SetLogError(nullptr);
}

TEST(GameMessageViewCenter, CloseEndsTheLogicAndOnTheMainThreadRaisesTheEnd) {
    LevelBus bus;
    bus.center.Close();
    EXPECT_TRUE(bus.level.ended);
    EXPECT_EQ(bus.level.endEvents, 1);
    bus.center.Dispose();
    EXPECT_EQ(bus.level.endEvents, 2);  // each close raises it

    LevelBus threaded;
    threaded.level.threaded = true;
    threaded.center.Start();
    EXPECT_EQ(threaded.level.starts, 1);
    threaded.center.Close();
    EXPECT_TRUE(threaded.level.ended);
    EXPECT_EQ(threaded.level.endEvents, 0);  // the worker raises it when it leaves
}

TEST(GameMessageViewCenter, ShareDataFromTheViewReachesTheLogic) {
    LevelBus bus;
    struct Decision : DDAShareData {
        int kind = 4;
    };
    const uint32_t id = bus.center.AddShareMessage(std::make_shared<Decision>());
    EXPECT_EQ(id, 0u);
    bus.center.AddMessage({DDADataStruct{4, id}});
    bus.logicFrame();
    auto seen = std::dynamic_pointer_cast<Decision>(bus.level.consumer->GetReadOnly(id));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->kind, 4);
    bus.level.consumer->AddRequestRelease(id);
    bus.level.consumer->Update();
    bus.center.Update(true, 0.02f);  // the view's close releases it
    EXPECT_EQ(bus.level.consumer->GetReadOnly(id), nullptr);
}

// A level played with no view: the logic's frames and share data go back
// unread batch after batch (the logic never fills up waiting), no view
// handler runs, and the view's own messages still reach the logic.
TEST(GameMessageViewCenter, UnreadTicksHandEveryBatchBackAndReleaseItsShareData) {
    LevelBus bus;
    Log played;
    bus.center.ViewProcesses()->ProcessMap().Add<CreateItemViewStruct>(
        std::make_unique<testing::RecordingProcess<CreateItemViewStruct>>("create", &played));
    struct Payload : ShareDataBase {
        explicit Payload(int* released) : released_(released) {}
        void Release() override { ++*released_; }
        int* released_;
    };
    int released = 0;
    MessageManager& toView = *bus.center.Logic2ViewCenter()->GetMessageManager();
    const int32_t handedBackBefore = toView.RequestCount();
    for (int32_t f = 1; f <= 6; ++f) {
        KeyFrameDataStruct keyed;
        keyed.shareDataInstanceId = bus.level.producer->AddShareData(std::make_shared<Payload>(&released));
        bus.level.logicTime = f * 16;
        bus.level.producer->BeginProduceFrame(0, f * 16);
        bus.level.producer->AddMessage(CreateItemViewStruct{f});
        bus.level.producer->AddMessage(keyed);
        bus.level.producer->EndProduceFrame();
        if (f == 2) bus.center.AddMessage({EditStepStruct{1}});
        if (f == 4) bus.center.AddMessage({EditStepStruct{2}});
        bus.center.UpdateUnread();
        bus.logicFrame();
    }
    // Every frame went over and came back: the last batch at most is still out.
    EXPECT_GE(toView.RequestCount() - handedBackBefore, 5);
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(bus.logic, (Log{"edit:1", "edit:2"}));
    // The payloads of the batches handed back are released on the logic's side;
    // the last batch's go with the next round trip.
    for (int i = 0; i < 3; ++i) {
        bus.center.UpdateUnread();
        bus.logicFrame();
    }
    EXPECT_EQ(released, 6);
    EXPECT_EQ(toView.ShareDataManager().RegisteredCount(), 0);
    bus.center.Release();
    bus.center.UpdateUnread();  // released: nothing to do
}

}  // namespace game_message_view_center_test
}  // namespace
}  // namespace Core
