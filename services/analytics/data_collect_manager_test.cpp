// Routes of analytics events: the tidy sender or the native sink, the move to
// the main thread, the error-report limiter and the once-per-run user-online event.

#include <gtest/gtest.h>

#include <thread>

#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "services/analytics/data_collect_manager.h"

namespace {

using Clock = DataCollectManager::Clock;

class DataCollectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Global::Singleton::ResetForTests();
        DataCollectManager::SetClock([this] { return now_; });
        DataCollectManager::Init();
        DataCollectManager::SetNativeSink([this](const std::string& name, const DataCollectManager::Record& r,
                                                 const std::optional<std::string>& time) {
            native_.push_back(name + (time ? "@" + *time : "") + " " + r.dump());
        });
        dc_ = DataCollectManager::Instance();
    }
    void TearDown() override {
        DataCollectManager::SetNativeSink(nullptr);
        DataCollectManager::SetClock(nullptr);
        Global::Singleton::ResetForTests();
    }
    Clock::time_point now_ = Clock::time_point(std::chrono::hours(1));
    std::vector<std::string> native_;
    DataCollectManager* dc_ = nullptr;
};

TEST_F(DataCollectTest, ErrorReportsPassTenPerWindow) {
    for (int i = 0; i < 11; ++i) dc_->SafeSendEvent("error_dump");
    EXPECT_EQ(native_.size(), 10u);
    now_ += std::chrono::seconds(300);  // opens a new window with a fresh allowance
    for (int i = 0; i < 11; ++i) dc_->SafeSendEvent("error_dump");
    EXPECT_EQ(native_.size(), 21u);
    dc_->SafeSendEvent("");  // nothing
    for (int i = 0; i < 3; ++i) dc_->SafeSendEvent("other");
    EXPECT_EQ(native_.size(), 24u);
}

TEST_F(DataCollectTest, RoutesAndTimes) {
    DataCollectManager::Record r = DataCollectManager::Record::object();
    r["k"] = 1;
    dc_->SafeSendEvent("a", r, false, false, std::string("123"));  // the native route stamps its own time
    dc_->SendDataCollect("b", r, std::string("456"));
    EXPECT_EQ(native_, (std::vector<std::string>{R"(a {"k":1})", R"(b@456 {"k":1})"}));
    std::vector<std::string> tidy;
    dc_->SetSendTidyEvent([&](const std::string& name, const DataCollectManager::Record&, bool, bool level,
                              const std::optional<std::string>& time) {
        tidy.push_back(name + (level ? "+level" : "") + (time ? "@" + *time : ""));
    });
    dc_->SafeSendEvent("c", r, false, true, std::string("789"));
    dc_->SendTidyEvent("d", r, false, false);
    EXPECT_EQ(tidy, (std::vector<std::string>{"c+level@789", "d"}));
    EXPECT_EQ(native_.size(), 2u);
}

TEST_F(DataCollectTest, OtherThreadsHandTheirEventsToTheMainThread) {
    std::thread worker([&] { dc_->SafeSendMessage("from_worker", "hi"); });
    worker.join();
    EXPECT_TRUE(native_.empty());
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
    EXPECT_EQ(native_, std::vector<std::string>{R"(from_worker {"msg":"hi"})"});
}

TEST_F(DataCollectTest, UserOnlineOncePerRunAfterARealId) {
    dc_->SetUserid("");
    dc_->SetUserid("42");
    dc_->SetUserid("43");
    EXPECT_EQ(native_, std::vector<std::string>{R"(user_online {"action":"online"})"});
    EXPECT_EQ(dc_->UserId(), "43");
}

}  // namespace
