// The Android bridges as recorded: the notification question and its
// answer, the permission result raised as an event (also when the message
// comes from another thread), and the notification channel's send, replace
// and cancel.

#include "services/device/android_message_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/android_notifications.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/platform/testing/platform_fixture.h"
#include "services/device/device_bindings.h"
#include "services/device/notification_manager.h"
#include "services/lua/binding/lua_binding.h"

namespace {
namespace android_message_manager_test {

using engine::android::AndroidNotificationCenter;
using engine::android::JavaBridge;
using engine::android::NotificationStatus;

// Collects each PermissionsResult event as "code/flag", so "7|true" appears in events_ as "7/1".
// Tests call tasks_->Update() to run the queued messages, then compare what was collected.
class AndroidBridgeTest : public Core::testing::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        Global::Singleton::ResetForTests();
        // Fetched after the reset, so the pointer leads to the instance that this test's messages
        // go through.
        tasks_ = Global::Singleton::GetInstance<Global::MainThreadTaskManager>().get();
        observer_ = Core::Event::EventManager::Instance()->RegisterObserver(
            Core::Event::GameEventDef::PermissionsResult, [this](Core::Event::GameEvent& e) {
                // any_cast needs the exact stored type and throws on another, so this also checks
                // the types the event is raised with.
                events_.push_back(std::to_string(std::any_cast<int32_t>(e.Data().at(0))) + "/" +
                                  std::to_string(std::any_cast<int>(e.Data().at(1))));
            });
    }
    void TearDown() override {
        // The observer captures this fixture, so it is removed before anything else is taken down.
        Core::Event::EventManager::Instance()->UnRegisterObserver(observer_);
        AndroidNotificationCenter::Reset();
        // The clock is static; a test's fixed time would otherwise reach the next test.
        NotificationManager::SetClock(nullptr);
        Global::Singleton::ResetForTests();
        PlatformTest::TearDown();
    }
    Global::MainThreadTaskManager* tasks_ = nullptr;
    uint32_t observer_ = 0;
    std::vector<std::string> events_;
};

// Asks once and feeds three answers. The callback stays set after the first, so "TRUE" and "false"
// both arrive, while "maybe" ends in the log and adds no answer.
TEST_F(AndroidBridgeTest, NotificationStateIsAskedAndAnswered) {
    auto& m = AndroidMessageManager::Instance();
    std::vector<bool> answers;
    m.getAndroidNotificationState([&](bool on) { answers.push_back(on); });
    m.openAndroidNotificationSetting();
    const auto names = JavaBridge::CallNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_NE(std::find(names.begin(), names.end(), std::string(JavaBridge::kActivityClass) + ".checkNotificationState"),
              names.end());
    // The player's activity field must have been read, although the call itself is recorded on the
    // bridge's own activity class: that is the fallback for an empty field.
    EXPECT_FALSE(JavaBridge::CallsTo("com.engine.player.EnginePlayer", "currentActivity").empty());
    auto* b = AndroidMessageManagerBehaviour::Instance();
    for (const char* v : {"TRUE", "false", "maybe"}) b->getAndroidNotificationStateCallback(v);
    EXPECT_TRUE(answers.empty());  // on the main thread's next drain
    tasks_->Update();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_TRUE(log_.Contains("not a boolean: maybe"));
}

// The behaviour's operations from the scripts, each once.
TEST_F(AndroidBridgeTest, TheScriptsAskAndTheAnswersReachThem) {
    Lua::Env env;
    InstallDeviceBindings(env);
    env.DoString(R"(
        local b = CS.AndroidMessageManagerBehaviour.Instance
        b:getNotificationState(function(on) Answer = on end)
        b:getAndroidNotificationStateCallback("true")
        b:setAndroidPermissionsResult("9|true")
        b:openNotificationSetting()
    )");
    // The script has returned by now; its callback sets the global Answer during this update, so
    // the value can be read only afterwards.
    tasks_->Update();
    EXPECT_TRUE(env.Global().Get<bool>("Answer"));
    EXPECT_EQ(events_, (std::vector<std::string>{"9/1"}));
}

TEST_F(AndroidBridgeTest, PermissionResultsRaiseTheEvent) {
    auto* b = AndroidMessageManagerBehaviour::Instance();
    // Two of the six are well formed. "yes" is not a boolean, "x" is not a number, "7|true|1" has
    // a second bar and the empty text is ignored; "12|False" passes because letter case does not
    // matter.
    for (const char* v : {"7|true", "7|yes", "x|true", "7|true|1", "", "12|False"}) b->setAndroidPermissionsResult(v);
    tasks_->Update();
    EXPECT_EQ(events_, (std::vector<std::string>{"7/1", "12/0"}));
}

// The second thread only posts messages. The callback and the observer run inside Update on the
// test's thread, which is why the two vectors need no lock.
TEST_F(AndroidBridgeTest, ThreadedPluginMessagesReachTheMainThreadFirst) {
    auto* b = AndroidMessageManagerBehaviour::Instance();
    std::vector<bool> answers;
    b->getNotificationState([&](bool on) { answers.push_back(on); });
    std::thread plugin([b] {
        for (int i = 0; i < 50; ++i) {
            b->setAndroidPermissionsResult(std::to_string(i) + "|true");
            b->getAndroidNotificationStateCallback("true");
        }
    });
    // These updates overlap with the posting and may find any number of messages, including none.
    for (int i = 0; i < 20; ++i) tasks_->Update();
    // Joining first guarantees that all 100 messages are posted before the last update, which runs
    // whatever is left. Without that order the counts below would depend on timing.
    plugin.join();
    tasks_->Update();
    EXPECT_EQ(events_.size(), 50u);
    // A single thread posts the results in rising order, so the first event must be that of i = 0.
    EXPECT_EQ(events_.front(), "0/1");
    EXPECT_EQ(answers.size(), 50u);
}

TEST_F(AndroidBridgeTest, NotificationsAreSentReplacedAndResent) {
    // A fixed time makes the fire time exact: a delay of 10 gives 1000 + 10 = 1010.
    NotificationManager::SetClock([] { return 1000.0; });
    auto& n = NotificationManager::Instance();
    n.SendNotification(5, "T", "x", 60);  // not found: sent
    n.SendNotification(5, "T2", "y", 30);  // scheduled: replaced
    // The status is set by hand to bring the next send into the case of a notification already
    // shown.
    AndroidNotificationCenter::SetStatus(5, NotificationStatus::Delivered);
    n.SendNotification(5, "T3", "z", 10);  // shown: cancelled, then sent anew
    AndroidNotificationCenter::SetStatus(6, NotificationStatus::Unavailable);
    n.SendNotification(6, "T", "x", 1);  // nothing
    const auto calls = AndroidNotificationCenter::Calls();
    // Takes the last eight calls, leaving out whatever was recorded before them: two for the first
    // send, two for the replacement, three for the cancel and new send, and the lone status check
    // for id 6. With fewer than eight calls recorded the range would be invalid.
    const std::vector<std::string> after(calls.end() - 8, calls.end());
    EXPECT_EQ(after, (std::vector<std::string>{
                         "CheckScheduledNotificationStatus 5", "SendNotificationWithExplicitID 5 android_channel",
                         "CheckScheduledNotificationStatus 5", "UpdateScheduledNotification 5 android_channel",
                         "CheckScheduledNotificationStatus 5", "CancelNotification 5",
                         "SendNotificationWithExplicitID 5 android_channel", "CheckScheduledNotificationStatus 6"}));
    const auto scheduled = AndroidNotificationCenter::Scheduled();
    // One entry remains: the sends for id 5 replaced one another and id 6 was not sent. The ASSERT
    // stops the test here if the count is wrong, before at(5) is used.
    ASSERT_EQ(scheduled.size(), 1u);
    const auto& note = scheduled.at(5);
    EXPECT_EQ(note.title, "T3");
    EXPECT_EQ(note.fireTimeUnixSeconds, 1010.0);
    EXPECT_EQ(note.smallIcon, "ic_notification");
    EXPECT_EQ(note.largeIcon, "app_icon");
    EXPECT_EQ(note.r, 229);
    for (const char* line : {"Notification---Unknown", "Notification---1111", "Notification---222",
                             "Notification---333", "Notification---444"})
        EXPECT_TRUE(log_.Contains(line)) << line;
}

}  // namespace android_message_manager_test
}  // namespace
