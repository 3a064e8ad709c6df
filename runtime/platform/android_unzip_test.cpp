/*
 * Checks the unpacking job and the packaged-file stream against a scripted Java bridge, which
 * answers by class and method name and records the calls made. The bridge's scripts and call log
 * are static state shared by the tests, so each test resets them first. Answers are scripted
 * before the code that needs them runs, and the recorded names and arguments are compared
 * afterwards.
 */
#include "runtime/platform/android_unzip.h"

#include <gtest/gtest.h>

#include <array>

#include "runtime/platform/android_file_stream.h"

namespace {
namespace android_unzip_test {

using engine::android::JavaBridge;
using engine::android::JavaBytes;
using engine::android::JavaCall;
using engine::android::JavaText;
using engine::android::JavaValue;

constexpr const char* kHelper = "com.tool.plugin.AssetsHelper";

// Turning the arguments into text lets one vector comparison cover mixed types. The text hides the
// Java type, so a test that cares about it inspects the variant itself.
std::vector<std::string> Args(const JavaCall& c) {
    std::vector<std::string> out;
    for (auto& a : c.args) out.push_back(JavaText(a));
    return out;
}

TEST(AndroidUnzip, StartsThePluginJobAndPollsIt) {
    JavaBridge::Reset();
    JavaBridge::ScriptValue(kHelper, "New", int32_t{42});
    int polls = 0;
    // Counts up at each call, so the expected 1 and then 2 prove that complete asks the plug-in
    // every time instead of caching.
    JavaBridge::Script(kHelper, "GetUnZipCompleteFileCount", [&](const JavaCall&) { return JavaValue(++polls); });
    JavaBridge::ScriptValue(kHelper, "GetUnZipTotalFileCount", int32_t{3});
    Core::AndroidUnzip job("/pkg/content.zip", "/data/out", "k", "pre", 0xF0, "ex");
    job.start();
    EXPECT_EQ(job.total(), 3);
    EXPECT_EQ(job.complete(), 1);
    EXPECT_EQ(job.complete(), 2);
    EXPECT_FALSE(job.exceptionInfo().has_value());
    EXPECT_FALSE(job.IsCompleted());
    JavaBridge::ScriptValue(kHelper, "GetUnzipExceptionInfo", std::string("disk full"));
    EXPECT_EQ(job.exceptionInfo(), "disk full");
    job.destroy();
    EXPECT_EQ(job.instanceHashCode, 0);

    auto star = JavaBridge::CallsTo(kHelper, "StarUnzip");
    ASSERT_EQ(star.size(), 1u);
    // 0xF0 is 240, which read as a signed byte is 240 - 256 = -16.
    EXPECT_EQ(Args(star[0]), (std::vector<std::string>{"42", "/pkg/content.zip", "/data/out", "k", "pre", "-16", "ex"}));
    EXPECT_TRUE(std::holds_alternative<int8_t>(star[0].args[5]));  // the key crosses as a byte
    auto destroy = JavaBridge::CallsTo(kHelper, "Destroy");
    ASSERT_EQ(destroy.size(), 1u);
    EXPECT_EQ(Args(destroy[0]), (std::vector<std::string>{"42"}));
}

TEST(AndroidFileStream, CallOrderAndReads) {
    JavaBridge::Reset();
    JavaBridge::ScriptValue(kHelper, "New", int32_t{7});
    JavaBridge::ScriptValue(kHelper, "Open", true);
    JavaBridge::ScriptValue(kHelper, "Available", int32_t{6});
    JavaBridge::ScriptValue(kHelper, "Buffer", JavaBytes{1, 2, 3, 4});
    JavaBridge::Script(kHelper, "Buffer2", [](const JavaCall& c) {
        // Answers more than asked for, to check the buffer is not overrun.
        (void)c;
        return JavaValue(JavaBytes{9, 8, 7, 6, 5});
    });
    Core::AndroidFileStream s("bundle/a.bin", 4);
    EXPECT_EQ(s.Length(), 6);
    auto chunk = s.getNextChunk();
    ASSERT_TRUE(chunk.has_value());
    EXPECT_EQ(s.Position(), 4);
    EXPECT_FALSE(s.isEnd());
    std::array<uint8_t, 3> buf{};
    EXPECT_EQ(s.Read(buf, 100, 3), 3);
    EXPECT_EQ(buf, (std::array<uint8_t, 3>{9, 8, 7}));  // filled from index 0 whatever the offset
    EXPECT_TRUE(s.isEnd());
    JavaBridge::ScriptValue(kHelper, "Buffer2", JavaValue{});
    EXPECT_EQ(s.Read(buf, 0, 3), 0);
    s.Close();
    // The second Close must add no call: the list below ends with a single Destroy.
    s.Close();
    EXPECT_EQ(JavaBridge::CallNames(),
              (std::vector<std::string>{kHelper + std::string(".New"), kHelper + std::string(".Open"),
                                        kHelper + std::string(".Available"), kHelper + std::string(".Buffer"),
                                        kHelper + std::string(".Buffer2"), kHelper + std::string(".Buffer2"),
                                        kHelper + std::string(".Destroy")}));
    auto b2 = JavaBridge::CallsTo(kHelper, "Buffer2")[0];
    EXPECT_EQ(Args(b2), (std::vector<std::string>{"7", "100", "3"}));
    // Pins the unsigned type of the second argument, which a text comparison could not show.
    EXPECT_TRUE(std::holds_alternative<uint32_t>(JavaBridge::CallsTo(kHelper, "Buffer")[0].args[1]));
}

TEST(AndroidFileStream, FailedOpenHasNoLength) {
    JavaBridge::Reset();
    // Open has no scripted answer after the reset, so the open counts as failed and Available must
    // not be asked.
    Core::AndroidFileStream s("missing.bin");
    EXPECT_EQ(s.Length(), 0);
    EXPECT_TRUE(s.isEnd());
    EXPECT_TRUE(JavaBridge::CallsTo(kHelper, "Available").empty());
}

}  // namespace android_unzip_test
}  // namespace
