/*
 * Runs WebRequest against HttpServer instances on the same machine and checks results, time
 * limits, size limits, redirects, address checks and the moment of completion. Most tests register
 * routes, build a request, call Send and then block in WaitForCompletions, because the outcome may
 * be read only after completion has been handed over. Route faults such as CutBody or Stall stand
 * for broken servers, so the failing paths need no outside network. The last test replaces the
 * wait with FrameDriver frames to show that completion also arrives that way.
 */
#include "engine/web_request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/frame_driver.h"
#include "engine/http_server.h"
#include "engine/testing/never_accepting_server.h"
#include "engine/testing/peak_memory.h"
#include "engine/testing/scratch_dir.h"

namespace engine {
namespace {
namespace web_request_test {


// Binary mode keeps the bytes as they were written. A file that cannot be opened yields an empty
// string, so a missing download shows up as a mismatch with the expected text.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sends every case twice, once into memory and once into a file, and expects the same result,
// status and error state from both.
TEST(WebRequest, OutcomesToMemoryAndFile) {
    HttpServer server;
    server.Serve("/ok", {200, "hello bundle"});
    server.Serve("/cut", {200, std::string(4000, 'x'), HttpServer::Fault::CutBody});
    server.Serve("/close", {200, "x", HttpServer::Fault::CloseBeforeAnswer});
    server.Serve("/fail", {503, "busy"});
    const auto dirPath = testing::ScratchDir("web_request_");
    // Files left by an earlier run would spoil the file count at the end, so the folder starts out
    // empty.
    std::filesystem::remove_all(dirPath);
    std::filesystem::create_directories(dirPath);
    const std::string dir = dirPath.string();

    struct Case {
        const char* path;
        WebRequest::Result result;
        long status;
    };
    // An HTTP error status gives ProtocolError, a broken transfer ConnectionError. The cut body
    // still reports 200 because the status line came before the break, while the connection closed
    // without an answer leaves the status at 0.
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
            // Compares two truth values: the error text has to be empty for Success and filled for
            // each other result.
            EXPECT_EQ(r->error().empty(), c.result == WebRequest::Result::Success);
        }
        if (c.result == WebRequest::Result::Success) {
            EXPECT_EQ(std::string(memory->data().begin(), memory->data().end()), "hello bundle");
            EXPECT_EQ(ReadAll(file), "hello bundle");
        } else {
            // Holds for the 503 case too: the server does send "busy", but a failed Get does not
            // expose that body. The Post test below expects the opposite.
            EXPECT_TRUE(memory->data().empty());
        }
        if (c.result != WebRequest::Result::Success) {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
    }
    // Nothing half-written stays: only the successful download is in the folder.
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++files;
    // Five downloads were tried and one succeeded, so a count of 1 also rules out leftovers under
    // other names, which the exists check above would miss.
    EXPECT_EQ(files, 1);
    std::filesystem::remove_all(dirPath);
}

TEST(WebRequest, TimeOutAndRefusedConnection) {
    HttpServer server;
    server.Serve("/stall", {200, "x", HttpServer::Fault::Stall});
    auto stalled = WebRequest::Get(server.base() + "stall");
    // The route accepts the connection and then stalls, so the second limit, 300, is the one that
    // runs out.
    stalled->SetTimeouts(1000, 300);
    stalled->Send();

    // A port nobody listens on.
    std::string refusedUrl;
    {
        // This server exists only to obtain a port number. It is destroyed at the end of the
        // block, before the request is sent, so the connection finds no listener.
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

// Checks what the server received as well as what the caller gets back: method, body and header
// order on one side, the kept 500 answer on the other.
TEST(WebRequest, PostSendsHeadersInOrderAndKeepsAnErrorAnswer) {
    HttpServer server;
    server.Serve("/in", {500, "nope"});
    const std::string body = "{\"a\":1}";
    auto post = WebRequest::Post(server.base() + "in", {body.begin(), body.end()},
                                 {{"Content-Type", "application/json"}, {"key", "k"}, {"event_type", "e"}});
    post->SetFollowRedirects(false);
    post->Send();
    ASSERT_TRUE(WebRequest::WaitForCompletions(10));
    // An error status still counts as answered, and the body "nope" stays readable.
    EXPECT_TRUE(post->answered());
    EXPECT_EQ(post->responseCode(), 500);
    EXPECT_EQ(std::string(post->data().begin(), post->data().end()), "nope");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    // The request also carries headers the test did not set, such as Host. Filtering by name
    // leaves the three given ones in the order received, which is then compared as a whole.
    std::vector<std::string> mine;
    for (const auto& [name, value] : requests[0].headers)
        if (name == "Content-Type" || name == "key" || name == "event_type") mine.push_back(name + "=" + value);
    EXPECT_EQ(mine, (std::vector<std::string>{"Content-Type=application/json", "key=k", "event_type=e"}));
}

TEST(WebRequest, ConnectAndRequestTimeOutsAreTold) {
    testing::NeverAcceptingServer silent;
    HttpServer server;
    server.Serve("/stall", {200, "x", HttpServer::Fault::Stall});
    // The connection is not accepted, so the connect limit of 200 ends the request before the
    // overall limit of 400 can.
    auto connect = WebRequest::Post(silent.base() + "x", {}, {});
    connect->SetTimeouts(200, 400);
    connect->Send();
    // Here connecting works and the answer stalls, so the overall limit of 300 applies and the
    // failure is Timeout instead of ConnectTimeout.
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
    // The last entry begins like a loopback address but is a longer host name, so comparing only
    // the start of the host would wrongly accept it. The ftp entry shows that a loopback host
    // alone is not enough.
    const std::pair<const char*, bool> cases[] = {
        {"https://collect.example/x", true}, {"http://127.0.0.1:80/x", true}, {"http://localhost/x", true},
        {"http://collect.example/x", false}, {"ftp://127.0.0.1/x", false},   {"not a url", false},
        {"http://127.0.0.1.evil.example/", false},
    };
    for (const auto& [url, secure] : cases) EXPECT_EQ(WebRequest::IsSecureOrLoopback(url), secure) << url;
}

TEST(WebRequest, BodiesPastTheLimitAreRefusedWithMemoryBounded) {
    // 2 GiB, four times the 512 MiB of growth allowed at the end, so holding a whole body in
    // memory would fail the test.
    constexpr uint64_t kHuge = 2ULL << 30;
    HttpServer server;
    server.SetConcurrent(true);
    server.Serve("/announced", {.generated = kHuge});
    server.Serve("/unannounced", {.generated = kHuge, .withoutLength = true});
    server.Serve("/fits", {.body = std::string(4096, 'f'), .withoutLength = true});
    const auto dir = testing::ScratchDir("web_request_limit_");
    std::filesystem::create_directories(dir);
    // Reset after the setup, so that the peak measured later belongs to the transfers.
    testing::ResetPeakResident();
    const long long before = testing::PeakResidentBytes();

    struct Case {
        const char* path;
        int64_t limit;  // 0: the request's default
        char sink;      // m memory, f file, s stream
        bool refused;
    };
    // The "fits" rows pin the boundary: a body of 4096 bytes passes a limit of 4096 and is refused
    // at 4095. The unannounced routes send no length, so their size shows only while the bytes
    // arrive.
    const Case cases[] = {
        {"announced", 0, 'm', true},       {"unannounced", 0, 'm', true},     {"unannounced", 1 << 20, 'm', true},
        {"unannounced", 1 << 20, 'f', true}, {"unannounced", 1 << 20, 's', true}, {"fits", 4096, 'm', false},
        {"fits", 4095, 'm', true},          {"fits", 4095, 's', true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.limit) + c.sink);
        const std::string url = server.base() + c.path;
        const std::string file = (dir / c.path).string();
        int64_t streamed = 0;
        auto r = c.sink == 'f' ? WebRequest::GetToFile(url, file)
                 : c.sink == 's'
                     ? WebRequest::GetStreamed(url, {}, [&](const char*, size_t n, long, const WebRequest::Headers&) {
                           streamed += static_cast<int64_t>(n);
                           return true;
                       })
                     : WebRequest::Get(url);
        if (c.limit > 0) r->SetMaxBodyBytes(c.limit);
        r->Send();
        ASSERT_TRUE(WebRequest::WaitForCompletions(60));
        if (c.refused) {
            EXPECT_EQ(r->result(), WebRequest::Result::DataProcessingError);
            EXPECT_NE(r->error().find("is larger than"), std::string::npos) << r->error();
            EXPECT_TRUE(r->data().empty());
            EXPECT_FALSE(std::filesystem::exists(file));
            // The stream callback may have received part of the body before the refusal, but no
            // more than the limit. For the other sinks the counter stays 0.
            EXPECT_LE(streamed, c.limit);
        } else {
            EXPECT_TRUE(r->succeeded()) << r->error();
            EXPECT_EQ(r->data().size(), 4096u);
        }
    }
    const long long after = testing::PeakResidentBytes();
    if (before > 0 && after > 0) {
        EXPECT_LT(after - before, 512LL << 20) << "peak " << after << " from " << before;
    }
    std::filesystem::remove_all(dir);
}

TEST(WebRequest, RedirectsStayOnTheServerFirstAsked) {
    HttpServer server;
    HttpServer other;
    server.SetConcurrent(true);
    // The scheme, the loopback host and the colon take 17 characters and the closing slash one
    // more. With a four-digit port the base is 22 long, so substr(17, 4) is the port.
    const std::string port = server.base().substr(17, server.base().size() - 18);
    auto to = [](const std::string& where) {
        return HttpServer::Route{.status = 302, .headers = "Location: " + where + "\r\n"};
    };
    server.Serve("/relative", to("/ok"));
    server.Serve("/absolute", to(server.base() + "ok"));
    // Each of the next three targets differs from the first address in one part: port, host name
    // or scheme. One differing part is enough for a refusal, even where the name leads to the same
    // machine.
    server.Serve("/port", to(other.base() + "ok"));
    server.Serve("/host", to("http://localhost:" + port + "/ok"));
    server.Serve("/scheme", to("https://127.0.0.1:" + port + "/ok"));
    server.Serve("/ok", {200, "here"});
    other.Serve("/ok", {200, "elsewhere"});

    const std::pair<const char*, bool> cases[] = {
        {"relative", true}, {"absolute", true}, {"port", false}, {"host", false}, {"scheme", false}};
    for (const auto& [path, followed] : cases) {
        SCOPED_TRACE(path);
        auto r = WebRequest::Get(server.base() + path);
        r->Send();
        ASSERT_TRUE(WebRequest::WaitForCompletions(10));
        if (followed) {
            EXPECT_TRUE(r->succeeded()) << r->error();
            EXPECT_EQ(std::string(r->data().begin(), r->data().end()), "here");
        } else {
            EXPECT_EQ(r->result(), WebRequest::Result::ProtocolError);
            // A refused redirect ends the request with the redirect's own status, not that of the
            // target.
            EXPECT_EQ(r->responseCode(), 302);
            EXPECT_NE(r->error().find("is refused"), std::string::npos) << r->error();
            EXPECT_TRUE(r->data().empty());
        }
    }
    EXPECT_EQ(other.hits("/ok"), 0) << "another server is never asked";
    // One hit each from the relative and the absolute redirect.
    EXPECT_EQ(server.hits("/ok"), 2);
}

TEST(WebRequest, OnlyFullAddressesAreSent) {
    std::atomic<int> handed{0};
    // The observer captures a local counter by reference, so it has to be unset before the test
    // returns.
    WebRequest::SetTransferObserver([&](const std::string&) { ++handed; });
    const char* notAddresses[] = {"",          "Bundles/Android/UpdateInfo.json", "Android/AppGlobalConfig.json",
                                  "127.0.0.1/x", "ftp://127.0.0.1/x",             "http://"};
    for (const char* text : notAddresses) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(WebRequest::IsAddress(text));
        auto r = WebRequest::Get(text);
        r->Send();
        // A rejected address still completes through the usual route, so callers need no separate
        // path for it.
        ASSERT_TRUE(WebRequest::WaitForCompletions(10));
        EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
        EXPECT_EQ(r->error(), "\"" + std::string(text) + "\" is not an address (it needs an http or https scheme and a host)");
    }
    EXPECT_EQ(handed.load(), 0) << "nothing is looked up or connected";
    HttpServer server;
    server.Serve("/ok", {200, "x"});
    EXPECT_TRUE(WebRequest::IsAddress(server.base() + "ok"));
    auto r = WebRequest::Get(server.base() + "ok");
    r->Send();
    ASSERT_TRUE(WebRequest::WaitForCompletions(10));
    EXPECT_TRUE(r->succeeded());
    EXPECT_EQ(handed.load(), 1);
    WebRequest::SetTransferObserver(nullptr);
}

TEST(WebRequest, CompletionArrivesAtTheEndOfAFrame) {
    FrameDriver::Reset();
    HttpServer server;
    server.Serve("/ok", {200, "abc"});
    auto r = WebRequest::Get(server.base() + "ok");
    bool done = false;
    r->OnCompleted([&](WebRequest& w) { done = w.succeeded(); });
    r->Send();
    // Frames until the transfer's end is handed over; never before a frame ends.
    while (!done) {
        // Gives other threads a chance to finish the transfer between frames.
        std::this_thread::yield();
        FrameDriver::RunFrame(0.016f);
    }
    EXPECT_TRUE(done);
    // A late subscriber is answered at once.
    bool late = false;
    // No frame runs between this call and the check, so the callback must have run inside
    // OnCompleted itself.
    r->OnCompleted([&](WebRequest&) { late = true; });
    EXPECT_TRUE(late);
    FrameDriver::Reset();
}

}  // namespace web_request_test
}  // namespace
}  // namespace engine
