// Analytics events: the script and native routes, the move to the main
// thread, the error-report limiter, the user-online event, and the native
// posts against a recording server on 127.0.0.1 (body and header order,
// retransmissions, rotation of the collection servers).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "data/storage/archive_data.h"
#include "engine/system_info.h"
#include "engine/http_server.h"
#include "engine/web_request.h"
#include "runtime/core/config.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/testing/platform_fixture.h"
#include "services/analytics/analytics_bindings.h"
#include "services/analytics/data_collect_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_manager.h"
#include "services/analytics/testing/analytics_fixture.h"

namespace {
namespace data_collect_manager_test {

using Clock = DataCollectManager::Clock;
using Record = DataCollectManager::Record;
using engine::HttpServer;
using analytics_testing::AnalyticsTest;

// Fixture with a clock the test moves by hand and a sink that can stand in for the native posts. A
// test that calls RecordNative reads the native route as plain strings in native_; the derived
// post tests leave the sink unset, so their events go out over HTTP.
class DataCollectTest : public AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        // The lambda reads now_ at each call, so adding to now_ is all a test needs to make time
        // pass.
        DataCollectManager::SetClock([this] { return now_; });
        DataCollectManager::Init();
        dc_ = DataCollectManager::Instance();
    }
    void TearDown() override {
        // The sink and the clock both capture this fixture, so they are taken out here, while it
        // still exists; a call that came later would read a destroyed object.
        DataCollectManager::SetNativeSink(nullptr);
        DataCollectManager::SetClock(nullptr);
        AnalyticsTest::TearDown();
    }
    void RecordNative() {
        // Each entry reads name, then "@" and the time if one was given, then the record as JSON.
        // The missing "@" is what shows that a route passed no time on.
        DataCollectManager::SetNativeSink(
            [this](const std::string& name, const Record& r, const std::optional<std::string>& time) {
                native_.push_back(name + (time ? "@" + *time : "") + " " + r.dump());
            });
    }
    Clock::time_point now_ = Clock::time_point(std::chrono::hours(1));
    std::vector<std::string> native_;
    DataCollectManager* dc_ = nullptr;
};

TEST_F(DataCollectTest, ErrorReportsPassTenPerWindow) {
    RecordNative();
    // Eleven reports at one clock reading: ten pass and the last is dropped.
    for (int i = 0; i < 11; ++i) dc_->SafeSendEvent("error_dump");
    EXPECT_EQ(native_.size(), 10u);
    // All eleven of the next batch pass, which makes 10 + 11 = 21 and not 20, so a batch sent
    // after the window has moved is not cut at ten.
    now_ += std::chrono::seconds(300);  // opens a new window with a fresh allowance
    for (int i = 0; i < 11; ++i) dc_->SafeSendEvent("error_dump");
    EXPECT_EQ(native_.size(), 21u);
    dc_->SafeSendEvent("");  // nothing
    for (int i = 0; i < 3; ++i) dc_->SafeSendEvent("other");
    // The empty name adds nothing, and the "other" events are not held back by the limit on
    // error_dump: 21 + 0 + 3 = 24.
    EXPECT_EQ(native_.size(), 24u);
}

TEST_F(DataCollectTest, RoutesAndTimes) {
    RecordNative();
    Record r = Record::object();
    r["k"] = 1;
    dc_->SafeSendEvent("a", r, false, false, std::string("123"));  // the native route stamps its own time
    dc_->SendDataCollect("b", r, std::string("456"));
    // The "123" given to SafeSendEvent does not reach the sink, so "a" has no "@" part, while
    // SendDataCollect hands its "456" through.
    EXPECT_EQ(native_, (std::vector<std::string>{R"(a {"k":1})", R"(b@456 {"k":1})"}));
    std::vector<std::string> tidy;
    // From here on a tidy sender is set, and SafeSendEvent prefers it to the native route.
    dc_->SetSendTidyEvent([&](const std::string& name, const Record&, bool, bool level,
                              const std::optional<std::string>& time) {
        tidy.push_back(name + (level ? "+level" : "") + (time ? "@" + *time : ""));
    });
    // Unlike the native route, the tidy sender does receive the caller's time, which gives
    // "c+level@789".
    dc_->SafeSendEvent("c", r, false, true, std::string("789"));
    dc_->SendTidyEvent("d", r, false, false);
    EXPECT_EQ(tidy, (std::vector<std::string>{"c+level@789", "d"}));
    // Still only "a" and "b": an event taken by the tidy sender is not posted natively as well.
    EXPECT_EQ(native_.size(), 2u);
}

TEST_F(DataCollectTest, ScriptCallbacksAndNetworkEvents) {
    // Without callbacks nothing happens and the getter gives the empty text.
    dc_->SendCommonEvent("x", Record::object(), true);
    dc_->CollectNetworkData("a", "", "u");
    dc_->SendFtueEvent("f");
    EXPECT_EQ(dc_->GetCommonData(true, nullptr, nullptr, nullptr), "");

    std::vector<std::string> calls;
    // The shared common record is appended only when its pointer is set, so each string shows
    // whether an event came with one. The last record pointer is not looked at here.
    dc_->SetSendCommonEvent(
        [&](const std::string& name, const Record& r, bool account, const Record* common, const Record*) {
            calls.push_back(name + " " + r.dump() + (account ? " +account" : "") + (common ? " " + common->dump() : ""));
        });
    dc_->SetSendFtueEvent([&](const std::string& name, bool ignore, bool level) {
        calls.push_back("ftue " + name + (ignore ? " ignore" : "") + (level ? " level" : ""));
    });
    dc_->SetGetCommonData([](bool, const Record* custom, const Record*, const Record*) {
        return custom ? custom->dump() : std::string("none");
    });
    // The empty second argument leaves no member behind: the record holds just action and
    // addressable.
    dc_->CollectNetworkData("connect", "", "wss://a");
    // The code 7 is written as the text "7", so a change to a JSON number would break the expected
    // string.
    dc_->CollectDomainNameParseData("bad", 7);
    dc_->SendCommonEvent("plain", Record{{"k", 1}}, false);
    // With only a name given, the callback gets ignore false and level true, hence "ftue step
    // level".
    dc_->SendFtueEvent("step");
    const Record custom = {{"c", 2}};
    EXPECT_EQ(dc_->GetCommonData(false, &custom, nullptr, nullptr), R"({"c":2})");
    // The network and domain events bring this record along by themselves. It maps positions, as
    // text keys from "1" to "5", to field names; the plain event below has none.
    const std::string common = R"({"1":"device_id","2":"app_version","3":"os_type","4":"os_version","5":"device_type"})";
    EXPECT_EQ(calls, (std::vector<std::string>{
                         R"(network {"action":"connect","addressable":"wss://a"} +account )" + common,
                         R"(domainname_parse {"action":"ProxyParseFailed","error_msg":"bad","error_type":"7"} +account )" +
                             common,
                         R"(plain {"k":1})",
                         "ftue step level",
                     }));
}

// The scripts' own senders, set from Lua on the game's host, take the routes
// over; clearing one gives the route back.
TEST_F(DataCollectTest, ScriptSendersSetFromLuaTakeTheRoutes) {
    RecordNative();
    // Starts from a fresh machine, so no sender set by an earlier test can answer in place of the
    // ones below.
    LuaManager::ResetForTests();
    auto made = LuaManager::Instance()->InitAsync(false, "");
    ASSERT_TRUE(made.IsCompleted());
    auto run = [](const std::string& chunk) { return LuaManager::Instance()->doString(chunk); };
    // heard and tidy are globals on purpose of the later chunks: each doString call is a chunk of
    // its own and could not see a local such as DC.
    run(R"(
        local DC = CS.DataCollectManager.Instance
        heard = {}
        tidy = function(name, record, ignoreUserId, needLevelField, eventTime)
            heard[#heard + 1] = name .. ":" .. tostring(record.k) .. ":" .. tostring(needLevelField)
        end
        DC._sendTidyEvent = tidy
        DC._sendCommonEvent = function(name, record, needAccount, common, account)
            heard[#heard + 1] = name .. ":" .. record.action .. ":" .. tostring(common ~= nil) .. ":" .. tostring(account)
        end
        DC._getCommonData = function(needAccount, custom) return "c=" .. tostring(custom and custom.c) end
    )");
    // The tidy sender writes "x:1:true": the field k, then needLevelField from the fourth
    // argument.
    dc_->SafeSendEvent("x", Record{{"k", 1}}, false, true);
    dc_->CollectNetworkData("connect", "", "wss://a");
    // A null record arrives in Lua as nil, so "custom and custom.c" gives nil and the text is
    // "c=nil"; with {c = 2} it is "c=2".
    EXPECT_EQ(dc_->GetCommonData(false, nullptr, nullptr, nullptr), "c=nil");
    const Record custom = {{"c", 2}};
    EXPECT_EQ(dc_->GetCommonData(false, &custom, nullptr, nullptr), "c=2");
    // Comparing with the global function checks that the field returns the very function that was
    // stored, not a new wrapper around it.
    auto r = run("return heard[1], heard[2], CS.DataCollectManager.Instance._sendTidyEvent == tidy");
    EXPECT_EQ(r.at(0).AsString(), "x:1:true");
    EXPECT_EQ(r.at(1).AsString(), "network:connect:true:nil") << "the network event through the scripts' common sender";
    EXPECT_TRUE(r.at(2).AsBool()) << "the field reads back the script's function";
    EXPECT_TRUE(native_.empty()) << "nothing posted natively while the scripts send";

    run("CS.DataCollectManager.Instance._sendTidyEvent = nil");
    dc_->SafeSendEvent("y", Record{{"k", 2}});
    EXPECT_EQ(native_, (std::vector<std::string>{R"(y {"k":2})"})) << "the native route is back";
    // The test passes this step if the Lua error does not come out of CollectNetworkData as a C++
    // exception.
    run("CS.DataCollectManager.Instance._sendCommonEvent = function() error('sender broken') end");
    dc_->CollectNetworkData("connect", "", "wss://a");  // a failing sender drops the event, nothing more

    // The senders belong to their machine: a new one starts on the native route.
    run("CS.DataCollectManager.Instance._sendTidyEvent = tidy");
    // The machine goes away while tidy is still set as a sender. The event "z" must then go out
    // natively and not call into the closed machine.
    LuaManager::ResetForTests();
    auto again = LuaManager::Instance()->InitAsync(false, "");
    ASSERT_TRUE(again.IsCompleted());
    // Drops the "y" entry from above, so the comparison below sees "z" alone.
    native_.clear();
    dc_->SafeSendEvent("z", Record{{"k", 3}});
    EXPECT_EQ(native_, (std::vector<std::string>{R"(z {"k":3})"}));
    LuaManager::ResetForTests();
}

// The scripts' forms of the record operations take their fields as tables.
TEST_F(DataCollectTest, LuaRecordsReachTheRoutesAsFields) {
    // A bare environment with just the analytics bindings. The senders are C++ lambdas here, so
    // what is tested is how Lua arguments turn into records, not how Lua functions are called.
    Lua::Env env;
    InstallAnalyticsBindings(env);
    std::vector<std::string> calls;
    dc_->SetSendCommonEvent([&](const std::string& name, const Record& r, bool account, const Record* common,
                                const Record*) {
        calls.push_back(name + " " + r.dump() + (account ? " +account" : "") + (common ? " " + common->dump() : ""));
    });
    dc_->SetSendTidyEvent([&](const std::string& name, const Record& r, bool ignore, bool level,
                              const std::optional<std::string>&) {
        calls.push_back("tidy " + name + " " + r.dump() + (ignore ? " ignore" : "") + (level ? " level" : ""));
    });
    dc_->SetGetCommonData([](bool, const Record* custom, const Record*, const Record*) {
        return custom ? custom->dump() : std::string("none");
    });
    RecordNative();
    // These calls cover left-out and nil arguments as well as full ones. SendDataCollect and
    // SendFtueDeviceDataCollect stay on the native route although both script senders are set.
    env.DoString(R"(
        local d = CS.DataCollectManager.Instance
        d:SendCommonEvent("shop_open", {tab = "gems", count = 3}, true, {c = 1})
        d:SendCommonEvent("bare", nil, false)
        d:SendTidyEvent("tidy_one", {k = "v"}, true, false)
        d:SendDataCollect("native_one", {level = 12}, "2026-01-01 00:00:00")
        common = d:GetCommonData(false, {x = 5})
        none = d:GetCommonData(false)
        d:SafeSendMessage("msg_one", "hi", true, true)
        d:SendFtueDeviceDataCollect("step_one")
        d:SendFtueDeviceDataCollect("step_two", nil)
    )");
    // A nil record becomes an empty object, "bare {}", not null. SafeSendMessage wraps its text as
    // {"msg":"hi"} and takes the tidy route.
    EXPECT_EQ(calls, (std::vector<std::string>{R"(shop_open {"count":3,"tab":"gems"} +account {"c":1})", "bare {}",
                                               R"(tidy tidy_one {"k":"v"} ignore)", R"(tidy msg_one {"msg":"hi"} ignore level)"}));
    EXPECT_EQ(native_, (std::vector<std::string>{R"(native_one@2026-01-01 00:00:00 {"level":12})",
                                                 R"(ftue_device {"ftue_name":"step_one"})",
                                                 R"(ftue_device {"ftue_name":"step_two","ftue_result":null})"}))
        << "the one-argument form carries no result; the two-argument form always does";
    EXPECT_EQ(env.Global().TryGet<std::string>(std::string("common")), R"({"x":5})");
    // The left-out table reaches the callback as a null pointer, not as an empty record, which
    // would have given "{}".
    EXPECT_EQ(env.Global().TryGet<std::string>(std::string("none")), "none");
}

TEST_F(DataCollectTest, OtherThreadsHandTheirEventsToTheMainThread) {
    RecordNative();
    std::thread worker([&] { dc_->SafeSendMessage("from_worker", "hi"); });
    // The join makes sure the worker's call has returned before native_ is read, so the empty list
    // proves that the event was queued and not merely late.
    worker.join();
    EXPECT_TRUE(native_.empty());
    // Update runs the queued work on the calling thread, so the sink fires here, and native_ is
    // never touched by two threads at once.
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
    EXPECT_EQ(native_, std::vector<std::string>{R"(from_worker {"msg":"hi"})"});
}

TEST_F(DataCollectTest, UserOnlineOncePerRunAfterARealId) {
    RecordNative();
    // The empty id neither sends user_online nor uses up its single chance: "42" sends it, and
    // "43" only replaces the stored id.
    dc_->SetUserid("");
    dc_->SetUserid("42");
    dc_->SetUserid("43");
    EXPECT_EQ(native_, std::vector<std::string>{R"(user_online {"action":"online"})"});
    EXPECT_EQ(dc_->UserId(), "43");
}

TEST_F(DataCollectTest, ReportedExceptionsBecomeErrorDumps) {
    RecordNative();
    const ZBDebug::Details details = {{"where", "boot"}};
    ZBDebug::LogException("boom", &details, false);
    ZBDebug::LogException("local", nullptr, true);  // no user id yet: native and through SafeSendEvent
    dc_->SetUserid("9");
    // Clears the two reports above and also the user_online event that SetUserid has just sent,
    // leaving only what the next exception adds.
    native_.clear();
    ZBDebug::LogException("later", nullptr, true);
    EXPECT_EQ(native_, std::vector<std::string>{R"(error_dump {"msg":"later","dump_type":"1"})"});
}

// Native posts against the recording server.
class NativePostTest : public DataCollectTest {
protected:
    void SetUp() override {
        DataCollectTest::SetUp();
        server_.Serve("/a", {200, "ok"});
        server_.Serve("/b", {200, "ok"});
        server_.Serve("/err", {500, "no"});
        // base() ends in a slash, so adding "a" gives the path "/a" served above.
        config_.servers = {server_.base() + "a"};
        config_.version = "1.2.3";
        engine::SystemInfo::SetDeviceUniqueIdentifier("device-1");
    }
    void TearDown() override {
        // Posts may still be running when a test body ends. They are waited for before the base
        // class takes down the sink, the clock and the rest of the set-up they may use.
        ASSERT_TRUE(engine::WebRequest::WaitForCompletions(10));
        DataCollectManager::SetTimeouts(0, 0);
        DataCollectTest::TearDown();
    }
    // Posts complete asynchronously, so the tests call this before they read the server's requests
    // or the manager's index.
    void Wait() { ASSERT_TRUE(engine::WebRequest::WaitForCompletions(10)); }
    // Keeps only the four headers the manager sets, in the order they arrived, so headers added by
    // the HTTP client cannot upset the comparison.
    std::vector<std::string> HeaderOrder(const HttpServer::Request& r) {
        std::vector<std::string> out;
        for (const auto& [n, v] : r.headers)
            if (n == "Content-Type" || n == "key" || n == "RetransmissionCount" || n == "event_type")
                out.push_back(n + "=" + v);
        return out;
    }
    // Gives the member names in the order they have in the body.
    std::vector<std::string> Members(const std::string& body) {
        std::vector<std::string> out;
        const Record parsed = Record::parse(body);  // kept: items() refers to it
        for (const auto& [k, v] : parsed.items()) out.push_back(k);
        return out;
    }
    HttpServer server_;
};

TEST_F(NativePostTest, GoldenRequestsForAnOverseasAndAMainlandChannel) {
    dc_->SetUserid("77");  // the user-online post
    // Waiting after each send fixes the order in which the server sees the posts, which the
    // indexes into requests below rely on.
    Wait();
    EXPECT_TRUE(dc_->CSHaveSendUserOnline);
    Record custom = Record::object();
    custom["level"] = 12;
    custom["name"] = "x";
    dc_->SendDataCollect("level_end", custom, std::string("1700000000"));
    Wait();
    // Flipping the channel between two otherwise equal events isolates what it changes: game_id
    // 10018 in place of 10001, and the added reli_device_id, fingerprint_id and oaid ahead of
    // user_id.
    sdk_->mainland = true;
    dc_->SendDataCollect("level_end", custom, std::string("1700000001"));
    Wait();
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& r : requests) EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(HeaderOrder(requests[1]),
              (std::vector<std::string>{"Content-Type=application/json; charset=UTF-8", "key=quor-log",
                                        "RetransmissionCount=3", "event_type=level_end"}));
    // The whole body is compared as text, so member order counts too. The custom fields come last,
    // in the order they were set, and csRecordKey is "1" because the user-online body took 0.
    EXPECT_EQ(requests[1].body,
              R"({"event_type":"level_end","event_time":"1700000000","game_id":"10001","app_version":"1.2.3",)"
              R"("device_id":"dev-abc","android_id":"and-1","google_aid":"gaid-1","language":"English",)"
              R"("device_model":"Model X","csRecordKey":"1","os_type":"android","os_version":"android 14",)"
              R"("adid":"adid-0","package_name":"com.zb.quor","channel_code":12,"channel_name":"brelto_gp",)"
              R"("user_id":"77","level":12,"name":"x"})");
    // The fingerprint is asked for at run time and spliced in below, so the expected body holds
    // whatever value this machine gives.
    const std::string fingerprint = std::to_string(ArchiveSQL::ArchiveUtility::GetDeviceFingerprint());
    EXPECT_EQ(requests[2].body,
              R"({"event_type":"level_end","event_time":"1700000001","game_id":"10018","app_version":"1.2.3",)"
              R"("device_id":"dev-abc","android_id":"and-1","google_aid":"gaid-1","language":"English",)"
              R"("device_model":"Model X","csRecordKey":"2","os_type":"android","os_version":"android 14",)"
              R"("adid":"adid-0","package_name":"com.zb.quor","channel_code":12,"channel_name":"brelto_gp",)"
              R"("reli_device_id":"reli-1","fingerprint_id":")" +
                  fingerprint + R"(","oaid":"oaid-1","user_id":"77","level":12,"name":"x"})");
    // Three bodies used the keys 0, 1 and 2, so the next one is 3.
    EXPECT_EQ(dc_->dataIndex(), 3);
}

TEST_F(NativePostTest, ADuplicateFieldIsNotSentAndIsLoggedWithoutItsValue) {
    for (const char* field : {"event_type", "device_id", "user_id"}) {
        SCOPED_TRACE(field);
        // In the first round this sends the user-online post. It has to arrive before the requests
        // are counted, or it would look like the refused event getting through.
        dc_->SetUserid("5");
        Wait();
        const size_t before = server_.requests().size();
        Record r = Record::object();
        r[field] = "secret-value";
        dc_->SendDataCollect("dup", r);
        Wait();
        EXPECT_EQ(server_.requests().size(), before);
        // The log must name the clashing field, so the mistake can be found, but not its value,
        // which the next check looks for.
        EXPECT_TRUE(log_.Contains(std::string("DataCollectManager:SendDataCollect  the field \"") + field));
        EXPECT_FALSE(log_.Contains("secret-value"));
    }
    EXPECT_FALSE(log_.Contains("dev-abc"));  // no device id in the log
}

TEST_F(NativePostTest, TheBodyIsEscapedAsTheWholeObjectsDumpWouldBe) {
    // The names and values mix quotes, control characters, text outside ASCII and nested values,
    // since a body put together piece by piece could escape any of them differently from dump.
    Record custom = Record::object();
    custom["na\"me"] = "line\nbreak\t\x01";
    custom["ключ"] = "é 𝄞";
    custom["n"] = 1.5;
    Record list = Record::array();
    list.push_back(1);
    list.push_back("two");
    list.push_back(nullptr);
    custom["list"] = list;
    const std::string body = dc_->BuildBody("quote\"d\\", custom, std::string("17"));
    // The canonical dump of what was written is what was written.
    EXPECT_EQ(Record::parse(body).dump(), body);
    EXPECT_EQ(Members(body).back(), "list");
    EXPECT_NE(body.find(R"("event_type":"quote\"d\\")"), std::string::npos);
    EXPECT_NE(body.find(R"("na\"me":"line\nbreak\t\u0001")"), std::string::npos);
    Record bad = Record::object();
    // The bytes FF and FE never occur in UTF-8, so the JSON library refuses to dump the string,
    // and BuildBody lets that error through.
    bad["k"] = std::string("\xff\xfe");
    EXPECT_THROW(dc_->BuildBody("e", bad, std::string("17")), Record::type_error);
}

TEST_F(NativePostTest, FourFailedAttemptsMoveToTheNextServerAndWrap) {
    // A port nobody listens on as the first server, then the recording one.
    std::string gone;
    {
        // This server exists only to obtain an address. Once the scope closes it, connections
        // there fail.
        HttpServer closed;
        gone = closed.base() + "x";
    }
    config_.servers = {gone, server_.base() + "b"};
    dc_->SendDataCollect("first");
    Wait();
    // One event uses all four attempts on the dead address, and that moves the index from 0 to 1.
    EXPECT_EQ(dc_->urlIdx(), 1);
    EXPECT_TRUE(log_.Contains("打点url切换 idx:1"));
    dc_->SendDataCollect("second");
    Wait();
    // One hit, from "second": the event that failed on the first server is not sent again to the
    // next one.
    ASSERT_EQ(server_.hits("/b"), 1);
    EXPECT_EQ(server_.requests().back().Header("RetransmissionCount"), "3");
    // An answer with an error status is not retried.
    config_.servers = {gone, server_.base() + "err"};
    dc_->SendDataCollect("third");
    Wait();
    // A status of 500 still counts as an answer, so there is a single request and the index stays
    // at 1. Had it moved to 0, the failures of "fourth" would end at 1 and not wrap.
    EXPECT_EQ(server_.hits("/err"), 1);
    // Now both fail: four attempts on the second address wrap the index to 0.
    config_.servers = {gone, gone};
    dc_->SendDataCollect("fourth");
    Wait();
    EXPECT_EQ(dc_->urlIdx(), 0);
    // The index is clamped when the list shrinks below it.
    config_.servers = {server_.base() + "a"};
    dc_->SendDataCollect("fifth");
    Wait();
    EXPECT_EQ(server_.hits("/a"), 1);
}

TEST_F(NativePostTest, RetransmissionsCountDownOnTheSameAddress) {
    HttpServer stalling;
    // The server reads the request and closes the connection without a reply, which counts as a
    // failed attempt, unlike an error status.
    stalling.Serve("/s", {200, "x", HttpServer::Fault::CloseBeforeAnswer});
    config_.servers = {stalling.base() + "s"};
    dc_->SendDataCollect("retry");
    Wait();
    const auto requests = stalling.requests();
    ASSERT_EQ(requests.size(), 4u);
    std::vector<std::string> counts;
    for (const auto& r : requests) counts.push_back(r.Header("RetransmissionCount"));
    // The header tells how many retries are left: 3 on the first attempt and 0 on the last, four
    // requests in all.
    EXPECT_EQ(counts, (std::vector<std::string>{"3", "2", "1", "0"}));
    // Retries resend the same body, so the time and csRecordKey do not change between attempts and
    // the receiver can recognise a repeat.
    EXPECT_EQ(requests[0].body, requests[3].body);
    EXPECT_EQ(dc_->dataIndex(), 1);  // one body built
}

TEST_F(NativePostTest, OnlyHttpsOrLoopbackServersReceiveEvents) {
    // Plain http to a host that is not loopback: the event is refused and logged, not posted.
    config_.servers = {"http://collect.example/log"};
    dc_->SendDataCollect("plain");
    Wait();
    EXPECT_TRUE(log_.Contains("is not an https address"));
    config_.servers = {};
    dc_->SendDataCollect("none");
    // Checked without a wait, since with no server there is no post to finish and the message is
    // logged during the call.
    EXPECT_TRUE(log_.Contains("DataCollectManager:SendDataCollect  no collection server is configured"));
}

TEST_F(NativePostTest, WithoutServersBodiesAreAppendedToTheRecordingFile) {
    config_.servers = {};
    const std::string file = (scratch_ / "events.jsonl").string();
    DataCollectManager::SetRecordingFile(file);
    dc_->SendDataCollect("one", Record{{"a", 1}}, std::string("10"));
    dc_->SendDataCollect("two", Record::object(), std::string("11"));
    DataCollectManager::SetRecordingFile("");
    // Each body is one line of JSON, so reading line by line and parsing gives back the events in
    // the order they were sent.
    std::ifstream in(file);
    std::string line;
    std::vector<std::string> names;
    while (std::getline(in, line)) names.push_back(Record::parse(line)["event_type"].get<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
}

}  // namespace data_collect_manager_test
}  // namespace
