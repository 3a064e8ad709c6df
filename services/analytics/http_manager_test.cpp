// Gzip posts for Lua against a recording server: the request's headers and
// gzip body, answers and transport failures handed to Lua in order (also for
// posts made inside a callback), and the gzip helpers' errors.

#include "services/analytics/http_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/testing/engine_fixture.h"
#include "engine/http_server.h"
#include "engine/testing/never_accepting_server.h"

namespace {
namespace http_manager_test {

using engine::HttpServer;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string Text(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

TEST(HttpManagerGzip, RoundTripAndClearErrors) {
    const std::string text = std::string(5000, 'a') + "ünïcode";
    const auto packed = HttpManager::Compress(Bytes(text));
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x1f);  // a gzip member
    EXPECT_EQ(packed[1], 0x8b);
    EXPECT_EQ(Text(HttpManager::Decompress(packed)), text);
    EXPECT_TRUE(HttpManager::Decompress(HttpManager::Compress({})).empty());

    auto cut = packed;
    cut.resize(cut.size() / 2);
    struct Case {
        const char* name;
        std::vector<uint8_t> input;
        const char* message;
    };
    const Case cases[] = {
        {"not gzip", Bytes("plain text"), "gzip: malformed stream"},
        {"cut short", cut, "gzip: malformed stream"},
        {"empty", {}, "gzip: malformed stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            HttpManager::Decompress(c.input);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    const size_t saved = HttpManager::MaxDecompressedBytes;
    HttpManager::MaxDecompressedBytes = 4096;
    try {
        HttpManager::Decompress(packed);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "gzip: the output passes the limit of 4096 bytes");
    }
    HttpManager::MaxDecompressedBytes = saved;
}

class HttpManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InstallHttpManagerBindings(env_);
        server_.Serve("/log", {200, "fine"});
        server_.Serve("/bad", {503, "busy"});
        env_.Global().Set("BASE", server_.base());
        env_.DoString(R"(
            got = {}
            Sink = {}
            function Sink:OnRequestFinishedDelegate(clientData, status, response)
                got[#got + 1] = clientData .. "|" .. status .. "|" .. tostring(response)
                if clientData == "again" then self.http:SendHttpGzipRequest(BASE .. "log", "inner", "x") end
            end
            Sink.http = CS.HttpManager.New(Sink)
        )");
    }
    void TearDown() override {
        ASSERT_TRUE(engine::WebRequest::WaitForCompletions(10));
        HttpManager::SetTimeouts(0, 0);
        EngineTest::TearDown();
    }
    std::vector<std::string> Got() {
        std::vector<std::string> out;
        auto t = env_.Global().TryGet<Lua::LuaTable>(std::string("got"));
        for (int64_t i = 1; t && i <= t->Length(); ++i) out.push_back(t->TryGet<std::string>(i).value_or("?"));
        return out;
    }
    void Settle() {
        ASSERT_TRUE(engine::WebRequest::WaitForCompletions(10));
        env_.DoString("Sink.http:Update()");
    }
    Lua::Env env_;
    HttpServer server_;
};

TEST_F(HttpManagerTest, PostsGzipAndHandsAnswersToLuaInOrder) {
    env_.DoString(R"(
        Sink.http:SendHttpGzipRequest(BASE .. "log", "first", "hello")
        Sink.http:SendHttpRequestGZip(BASE .. "bad", "second", "other-key", "world")
        Sink.http:SendHttpGzipRequest(BASE .. "log", "", "dropped")
    )");
    // Under way or waiting for Update, the posts count until Lua has them.
    auto queued = [&] {
        env_.DoString("queued = Sink.http:GetRequestsInQueueCount()");
        return env_.Global().TryGet<int64_t>(std::string("queued")).value_or(-1);
    };
    EXPECT_EQ(queued(), 3);
    ASSERT_TRUE(engine::WebRequest::WaitForCompletions(10));
    EXPECT_EQ(queued(), 3);
    Settle();
    EXPECT_EQ(queued(), 0);
    auto got = Got();
    std::sort(got.begin(), got.end());  // finishing order is the servers'
    EXPECT_EQ(got, (std::vector<std::string>{"first|200|fine", "second|503|busy"}));
    EXPECT_TRUE(log_.Contains("TTTR headerData is null,   status: 200"));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& r : requests) {
        std::vector<std::string> order;
        for (const auto& [n, v] : r.headers)
            if (n == "Content-Type" || n == "clientData" || n == "key") order.push_back(n);
        if (r.Header("clientData").empty())
            EXPECT_EQ(order, (std::vector<std::string>{"Content-Type", "key"}));
        else
            EXPECT_EQ(order, (std::vector<std::string>{"Content-Type", "clientData", "key"}));
        EXPECT_EQ(r.Header("Content-Type"), "application/gzip; charset=UTF-8");
    }
    // The requests arrive in the order the server accepts them.
    auto second = std::find_if(requests.begin(), requests.end(),
                               [](const auto& r) { return r.Header("clientData") == "second"; });
    ASSERT_NE(second, requests.end());
    EXPECT_EQ(second->Header("key"), "other-key");
    EXPECT_EQ(Text(HttpManager::Decompress(Bytes(second->body))), "world");
}

TEST_F(HttpManagerTest, APostFromInsideACallbackArrivesOnTheNextUpdate) {
    env_.DoString(R"(Sink.http:SendHttpGzipRequest(BASE .. "log", "again", "x"))");
    Settle();
    EXPECT_EQ(Got(), (std::vector<std::string>{"again|200|fine"}));
    Settle();
    EXPECT_EQ(Got(), (std::vector<std::string>{"again|200|fine", "inner|200|fine"}));
}

TEST_F(HttpManagerTest, AFailingCallbackLosesNoLaterCompletion) {
    env_.DoString(R"(
        local inner = Sink.OnRequestFinishedDelegate
        function Sink:OnRequestFinishedDelegate(clientData, status, response)
            if clientData == "boom" and not self.failed then self.failed = true; error("script fault") end
            inner(self, clientData, status, response)
        end
        Sink.http = CS.HttpManager.New(Sink)  -- the function is taken when the manager is made
        Sink.http:SendHttpGzipRequest(BASE .. "log", "boom", "a")
    )");
    ASSERT_TRUE(engine::WebRequest::WaitForCompletions(10));
    env_.DoString(R"(Sink.http:SendHttpGzipRequest(BASE .. "log", "after", "b"))");
    ASSERT_TRUE(engine::WebRequest::WaitForCompletions(10));
    EXPECT_ANY_THROW(env_.DoString("Sink.http:Update()"));
    Settle();
    EXPECT_EQ(Got(), (std::vector<std::string>{"after|200|fine"}));
}

// A manager made without a table still posts; its answers reach no script.
TEST_F(HttpManagerTest, AManagerMadeWithoutATablePostsAndDropsItsAnswers) {
    env_.DoString(R"(
        bare = CS.HttpManager.New()
        bare:SendHttpGzipRequest(BASE .. "log", "lonely", "x")
    )");
    ASSERT_TRUE(engine::WebRequest::WaitForCompletions(10));
    env_.DoString("bare:Update() left = bare:GetRequestsInQueueCount()");
    EXPECT_EQ(env_.Global().TryGet<int64_t>(std::string("left")).value_or(-1), 0);
    EXPECT_EQ(server_.requests().size(), 1u);
    EXPECT_TRUE(Got().empty());
    EXPECT_TRUE(log_.Contains("HttpManager: no OnRequestFinishedDelegate, status: 200"));
}

TEST_F(HttpManagerTest, TimeOutsGive601And602) {
    HttpManager::SetTimeouts(200, 300);
    engine::testing::NeverAcceptingServer silent;
    server_.Serve("/stall", {200, "x", HttpServer::Fault::Stall});
    env_.Global().Set("SILENT", silent.base());
    env_.DoString(R"(
        Sink.http:SendHttpGzipRequest(SILENT .. "x", "connect", "a")
        Sink.http:SendHttpGzipRequest(BASE .. "stall", "whole", "b")
        Sink.http:SendHttpGzipRequest("http://collect.example/x", "plain", "c")
    )");
    Settle();
    auto got = Got();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"connect|601|nil", "whole|602|nil"}));
    EXPECT_TRUE(log_.Contains("DataCollectorError SendHttpRequestGZip:not an https address"));
}

}  // namespace http_manager_test
}  // namespace
