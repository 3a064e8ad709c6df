#include "runtime/platform/alert_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/log_console.h"

namespace {
namespace alert_dialog_test {

using engine::android::JavaBridge;
using engine::android::JavaCall;
using engine::android::JavaText;

class AlertDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaBridge::Reset();
        engine::ScopedLogCapture quiet;
        Core::AlertDialog::RaiseClick("clear");  // drop handlers of earlier tests
        JavaBridge::ClearCalls();
    }
};

TEST_F(AlertDialogTest, BuildsTheDialogThroughThePlugin) {
    auto d = Core::AlertDialog::NewDialog();
    d->build(Core::AlertDialog::THEME_HOLO_LIGHT)
        .setTitle("t")
        .setMessage("m")
        .setIcon("ic")
        .setCancelable(false)
        .setNegativeButton("No", nullptr)
        .setPositiveButton("Yes", nullptr)
        .show(false);
    d->show(true).dismiss();
    auto calls = JavaBridge::Calls();
    ASSERT_EQ(calls.front().kind, JavaCall::Kind::Construct);
    EXPECT_EQ(calls.front().className, "com.tool.plugin.Dialogs");
    EXPECT_EQ(JavaBridge::CallNames(),
              (std::vector<std::string>{"com.tool.plugin.Dialogs.AlertBuild", "com.tool.plugin.Dialogs.AlertSetTitle",
                                        "com.tool.plugin.Dialogs.AlertSetMsg", "com.tool.plugin.Dialogs.AlertSetIcon",
                                        "com.tool.plugin.Dialogs.AlertSetCancelable",
                                        "com.tool.plugin.Dialogs.AlertSetNegativeButton",
                                        "com.tool.plugin.Dialogs.AlertSetPositiveButton",
                                        "com.tool.plugin.Dialogs.ShowAlert", "com.tool.plugin.Dialogs.ShowAlert",
                                        "com.tool.plugin.Dialogs.dismissAlert"}));
    auto build = JavaBridge::CallsTo("com.tool.plugin.Dialogs", "AlertBuild")[0];
    EXPECT_EQ(JavaText(build.args[0]), "3");
    EXPECT_EQ(JavaText(build.args[1]), "proxy:com.tool.plugin.Dialogs$onClickListener");
    auto neg = JavaBridge::CallsTo("com.tool.plugin.Dialogs", "AlertSetNegativeButton")[0];
    EXPECT_EQ(JavaText(neg.args[1]), "1");
    auto shows = JavaBridge::CallsTo("com.tool.plugin.Dialogs", "ShowAlert");
    EXPECT_EQ(JavaText(shows[0].args[0]), "null");
    EXPECT_EQ(JavaText(shows[1].args[0]), "-1");
}

TEST_F(AlertDialogTest, OneClickClearsEveryHandler) {
    engine::ScopedLogCapture capture;
    int positive = 0, negative = 0, cancelA = 0, cancelB = 0;
    auto a = Core::AlertDialog::NewDialog();
    a->build(1).setPositiveButton("ok", [&] { ++positive; }).setNegativeButton("no", [&] { ++negative; });
    a->setCancelListener([&] { ++cancelA; });
    auto b = Core::AlertDialog::NewDialog();
    b->build(1).setCancelListener([&] { ++cancelB; });
    EXPECT_EQ(Core::AlertDialog::HandlerCount(), 4u);

    // The plug-in calls the listener proxy handed to AlertBuild.
    auto build = JavaBridge::CallsTo("com.tool.plugin.Dialogs", "AlertBuild")[0];
    auto proxy = std::get<engine::android::JavaProxyPtr>(build.args[1]);
    proxy->Invoke("onClick", {std::string("2")});
    EXPECT_EQ(positive, 1);
    EXPECT_EQ(negative + cancelA + cancelB, 0);
    EXPECT_EQ(Core::AlertDialog::HandlerCount(), 0u);
    EXPECT_TRUE(capture.Contains("Logs  AlertDialog.onClick id:  2"));

    proxy->Invoke("onClick", {std::string("-1")});  // a later cancel of the other dialog
    EXPECT_EQ(cancelB, 0);
    EXPECT_THROW(proxy->Invoke("onDismiss", {}), engine::android::AndroidJavaException);
}

// Dialogs made on several threads while another reads the list: every
// handler is kept, and one click still clears them all.
TEST_F(AlertDialogTest, ThreadedHandlersAddedTogetherAreAllKept) {
    engine::ScopedLogCapture quiet;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 50;
    std::vector<std::shared_ptr<Core::AlertDialog>> dialogs;
    for (int t = 0; t < kThreads; ++t) dialogs.push_back(Core::AlertDialog::NewDialog());
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) (void)Core::AlertDialog::HandlerCount();
    });
    std::atomic<int> fired{0};
    std::vector<std::thread> adders;
    for (int t = 0; t < kThreads; ++t)
        adders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) dialogs[static_cast<size_t>(t)]->setCancelListener([&] { ++fired; });
        });
    for (auto& a : adders) a.join();
    stop = true;
    reader.join();
    EXPECT_EQ(Core::AlertDialog::HandlerCount(), static_cast<size_t>(kThreads * kPerThread));
    Core::AlertDialog::RaiseClick(Core::AlertDialog::bg_cancel_id);
    EXPECT_EQ(fired.load(), kThreads * kPerThread);
    EXPECT_EQ(Core::AlertDialog::HandlerCount(), 0u);
}

}  // namespace alert_dialog_test
}  // namespace
