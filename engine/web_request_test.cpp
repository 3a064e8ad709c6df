#include "engine/web_request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/frame_driver.h"
#include "engine/testing/http_server.h"
#include "engine/testing/scratch_dir.h"

namespace engine {
namespace {
namespace web_request_test {

using testing::HttpServer;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WebRequest, OutcomesToMemoryAndFile) {
    HttpServer server;
    server.Serve("/ok", {200, "hello bundle"});
    server.Serve("/cut", {200, std::string(4000, 'x'), HttpServer::Fault::CutBody});
    server.Serve("/close", {200, "x", HttpServer::Fault::CloseBeforeAnswer});
    server.Serve("/fail", {503, "busy"});
    const auto dirPath = testing::ScratchDir("web_request_");
    std::filesystem::remove_all(dirPath);
    std::filesystem::create_directories(dirPath);
    const std::string dir = dirPath.string();

    struct Case {
        const char* path;
        WebRequest::Result result;
        long status;
    };
    const Case cases[] = {
        {"ok", WebRequest::Result::Success, 200},
        {"missing", WebRequest::Result::ProtocolError, 404},
        {"fail", WebRequest::Result::ProtocolError, 503},
        {"cut", WebRequest::Result::ConnectionError, 200},
        {"close", WebRequest::Result::ConnectionError, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string file = dir + "/" + c.path;
        auto memory = WebRequest::Get(server.base() + c.path);
        auto toFile = WebRequest::GetToFile(server.base() + c.path, file);
        int calls = 0;
        for (auto& r : {memory, toFile}) {
            r->OnCompleted([&](WebRequest&) { ++calls; });
            r->Send();
        }
        EXPECT_FALSE(memory->isDone());  // completion only on the main thread
        ASSERT_TRUE(WebRequest::WaitForCompletions(10));
        EXPECT_EQ(calls, 2);
        for (auto& r : {memory, toFile}) {
            EXPECT_TRUE(r->isDone());
            EXPECT_EQ(r->result(), c.result);
            EXPECT_EQ(r->responseCode(), c.status);
            EXPECT_EQ(r->error().empty(), c.result == WebRequest::Result::Success);
        }
        if (c.result == WebRequest::Result::Success) {
            EXPECT_EQ(std::string(memory->data().begin(), memory->data().end()), "hello bundle");
            EXPECT_EQ(ReadAll(file), "hello bundle");
        } else {
            EXPECT_TRUE(memory->data().empty());
        }
        if (c.result != WebRequest::Result::Success) {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
    }
    // Nothing half-written stays: only the successful download is in the folder.
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1);
    std::filesystem::remove_all(dirPath);
}

TEST(WebRequest, TimeOutAndRefusedConnection) {
    HttpServer server;
    server.Serve("/stall", {200, "x", HttpServer::Fault::Stall});
    auto stalled = WebRequest::Get(server.base() + "stall");
    stalled->SetTimeouts(1000, 300);
    stalled->Send();

    // A port nobody listens on.
    std::string refusedUrl;
    {
        HttpServer gone;
        refusedUrl = gone.base() + "x";
    }
    auto refused = WebRequest::Get(refusedUrl);
    refused->Send();
    ASSERT_TRUE(WebRequest::WaitForCompletions(10));
    EXPECT_EQ(stalled->result(), WebRequest::Result::ConnectionError);
    EXPECT_NE(stalled->error().find("timed out"), std::string::npos) << stalled->error();
    EXPECT_EQ(refused->result(), WebRequest::Result::ConnectionError);
}

TEST(WebRequest, PostSendsHeadersInOrderAndKeepsAnErrorAnswer) {
    HttpServer server;
    server.Serve("/in", {500, "nope"});
    const std::string body = "{\"a\":1}";
    auto post = WebRequest::Post(server.base() + "in", {body.begin(), body.end()},
                                 {{"Content-Type", "application/json"}, {"key", "k"}, {"event_type", "e"}});
    post->SetFollowRedirects(false);
    post->Send();
    ASSERT_TRUE(WebRequest::WaitForCompletions(10));
    EXPECT_TRUE(post->answered());
    EXPECT_EQ(post->responseCode(), 500);
    EXPECT_EQ(std::string(post->data().begin(), post->data().end()), "nope");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    std::vector<std::string> mine;
    for (const auto& [name, value] : requests[0].headers)
        if (name == "Content-Type" || name == "key" || name == "event_type") mine.push_back(name + "=" + value);
    EXPECT_EQ(mine, (std::vector<std::string>{"Content-Type=application/json", "key=k", "event_type=e"}));
}

TEST(WebRequest, ConnectAndRequestTimeOutsAreTold) {
    testing::NeverAcceptingServer silent;
    HttpServer server;
    server.Serve("/stall", {200, "x", HttpServer::Fault::Stall});
    auto connect = WebRequest::Post(silent.base() + "x", {}, {});
    connect->SetTimeouts(200, 400);
    connect->Send();
    auto whole = WebRequest::Post(server.base() + "stall", {}, {});
    whole->SetTimeouts(200, 300);
    whole->Send();
    ASSERT_TRUE(WebRequest::WaitForCompletions(10));
    EXPECT_EQ(connect->failure(), WebRequest::Failure::ConnectTimeout) << connect->error();
    EXPECT_EQ(whole->failure(), WebRequest::Failure::Timeout) << whole->error();
    EXPECT_FALSE(connect->answered());
    EXPECT_FALSE(whole->answered());
}

TEST(WebRequest, OnlyHttpsOrLoopbackCountsAsSecure) {
    const std::pair<const char*, bool> cases[] = {
        {"https://collect.example/x", true}, {"http://127.0.0.1:80/x", true}, {"http://localhost/x", true},
        {"http://collect.example/x", false}, {"ftp://127.0.0.1/x", false},   {"not a url", false},
        {"http://127.0.0.1.evil.example/", false},
    };
    for (const auto& [url, secure] : cases) EXPECT_EQ(WebRequest::IsSecureOrLoopback(url), secure) << url;
}

TEST(WebRequest, CompletionArrivesAtTheEndOfAFrame) {
    FrameDriver::Reset();
    HttpServer server;
    server.Serve("/ok", {200, "abc"});
    auto r = WebRequest::Get(server.base() + "ok");
    bool done = false;
    r->OnCompleted([&](WebRequest& w) { done = w.succeeded(); });
    r->Send();
    for (int i = 0; i < 500 && !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        FrameDriver::RunFrame(0.016f);
    }
    EXPECT_TRUE(done);
    // A late subscriber is answered at once.
    bool late = false;
    r->OnCompleted([&](WebRequest&) { late = true; });
    EXPECT_TRUE(late);
    FrameDriver::Reset();
}

}  // namespace web_request_test
}  // namespace
}  // namespace engine
