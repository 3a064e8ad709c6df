/*
 * The parser is checked in two ways: by calling CmdProcess directly on the test thread, where
 * results and log lines can be compared at once, and by running the whole route through
 * LateUpdate, the pool worker and the listeners. Frames are built from encoded records with
 * BlockBytes, Bytes and Frame, and Shape turns a result list into a short string for comparison.
 * The last test stops the parser under load and checks that no command object stays referenced.
 */
#include "home/remote/remote_block_parser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/log_console.h"
#include "protocol/core/core.pb.h"
#include "runtime/core/thread_pool.h"
#include "runtime/platform/base64.h"

namespace home {
namespace {
namespace remote_block_parser_test {

namespace P = Com::Orvane::Tessily::Protocol;

// The types the parser expects for worlds 1 and 2, 10000 plus the world id. The parsers set up
// here use world 1, so kWorld2 marks a foreign block.
constexpr int32_t kWorld1 = 10001, kWorld2 = 10002;

// Equal arguments have to give equal bytes, because the tests compare encoded results with a fresh
// call. Object i carries the number i + 2, so three objects carry 2, 3 and 4.
std::vector<uint8_t> BlockBytes(uint64_t id, uint32_t version, int objects = 1) {
    PersistentData d;
    d.Init(1, ObjectBlockType::Terrain, id, version);
    std::vector<InstanceObjData> list;
    for (int i = 0; i < objects; ++i) list.push_back({{0, static_cast<uint64_t>(i + 2), {i, 0, i + 1, 1}}, 0, {}});
    d.SetObjects(list, engine::Allocator::Temp);
    return d.ToBytes().value();
}

// One block of a test answer. Type, id and bytes are chosen independently, so a case can file the
// bytes of block 12010 under id 11010.
struct Entry {
    int32_t tp;
    int64_t id;
    std::string data;
};
// Wraps the entries in the two layers that ProcessRemote unwraps. The status goes on the inner
// response and the outer packet's own is left unset, so a 5 here reaches the parser through the
// inner field.
std::string Frame(const std::vector<Entry>& entries, int32_t status = 0) {
    P::HomeLoadDataResponse r;
    r.set_statuscode(status);
    for (const auto& e : entries) {
        auto* d = r.add_datas();
        d->set_tp(e.tp);
        d->set_id(e.id);
        d->set_data(e.data);
    }
    P::OuterResponsePacket packet;
    packet.set_command(37003);
    packet.set_serialized(r.SerializeAsString());
    return packet.SerializeAsString();
}
std::string Bytes(uint64_t id, uint32_t version = 1) {
    auto b = BlockBytes(id, version);
    return std::string(b.begin(), b.end());
}

ParseObjectPtr Remote(std::vector<uint64_t> ids, std::string frame) {
    auto o = std::make_shared<ParseObject>();
    o->cmdType = ParseType::Remote;
    o->persistentBlockIds = std::move(ids);
    o->byteString = std::move(frame);
    return o;
}

// Kind and first id of each result, and the command's result last.
std::string Shape(const std::vector<ParseObjectPtr>& results) {
    std::string s;
    for (const auto& r : results) {
        // The number is the ParseType value, followed by the first id, or a dash without one, and
        // a mark: + for Success, ! for Failed, ? for another state. A delivered block 12010 reads
        // 4:12010+ and a failed Remote command for 11010 reads 0:11010!.
        s += std::to_string(static_cast<int>(r->cmdType)) + ":";
        s += r->persistentBlockIds && !r->persistentBlockIds->empty() ? std::to_string(r->persistentBlockIds->front()) : "-";
        s += r->result == ParseResult::Success ? "+ " : r->result == ParseResult::Failed ? "! " : "? ";
    }
    return s;
}

TEST(RemoteBlockParser, AnswersSplitIntoOneResultPerRequestedBlock) {
    const std::string bad = "not a block";
    struct Case {
        const char* name;
        std::vector<uint64_t> requested;
        std::string frame;
        std::string shape;
        std::vector<std::string> logged;
    };
    // Blocks come back in answer order, not request order, so an answer that starts with 12010
    // gives 4:12010+ first. A partly good answer still yields its good blocks before the failed
    // command. With one id twice, the first copy takes 11010 off the outstanding ids, so the
    // second is dropped and the command succeeds.
    const std::vector<Case> cases = {
        {"all three", {11010, 12010, 13010}, Frame({{kWorld1, 12010, Bytes(12010)}, {kWorld1, 11010, Bytes(11010)}, {kWorld1, 13010, Bytes(13010)}}),
         "4:12010+ 4:11010+ 4:13010+ 0:11010+ ", {}},
        {"one missing", {11010, 12010, 13010}, Frame({{kWorld1, 11010, Bytes(11010)}, {kWorld1, 13010, Bytes(13010)}}), "4:11010+ 4:13010+ 0:11010! ",
         {"CmdProcess Parse Remote 12010, blockBytes Invalid!!!!"}},
        {"only id 0", {11010}, Frame({{kWorld1, 0, Bytes(11010)}}), "0:11010! ", {"CmdProcess Parse Remote 11010, blockBytes Invalid!!!!"}},
        {"bytes that do not decode", {11010, 12010}, Frame({{kWorld1, 11010, bad}, {kWorld1, 12010, Bytes(12010)}}), "4:12010+ 0:11010! ",
         {"CmdProcess Parse Remote 11010,10001,bytes:" + Core::Base64::Encode(bad) + ",Exception:"}},
        {"status not 0", {11010}, Frame({{kWorld1, 11010, Bytes(11010)}}, 5), "0:11010! ",
         {"CmdProcess Parse Remote 11010 HomeLoadDataResponse.Parser error StatusCode:5"}},
        {"garbage frame", {11010}, "\xff\xff\xff garbage", "0:11010! ", {"CmdProcess ParseCmd\xEF\xBC\x9ARemote,blockIds=11010,,Exception:"}},
        {"no frame", {11010}, "", "0:11010! ", {}},
        {"an id not asked for", {11010}, Frame({{kWorld1, 99010, Bytes(99010)}, {kWorld1, 11010, Bytes(11010)}}), "4:11010+ 0:11010+ ",
         {"CmdProcess Parse Remote 99010,10001 not requested by this command, dropped"}},
        {"another world's block of a requested id", {11010}, Frame({{kWorld2, 11010, Bytes(11010)}}), "0:11010! ",
         {"CmdProcess Parse Remote 11010,10002 not requested"}},
        {"bytes of another block", {11010}, Frame({{kWorld1, 11010, Bytes(12010)}}), "0:11010! ",
         {"CmdProcess Parse Remote 11010,10001,bytes:", "holds block 12010"}},
        {"one id twice", {11010}, Frame({{kWorld1, 11010, Bytes(11010, 1)}, {kWorld1, 11010, Bytes(11010, 2)}}), "4:11010+ 0:11010+ ", {}},
    };
    for (const auto& c : cases) {
        RemoteBlockParser parser;
        parser.Init(1);
        engine::ScopedLogCapture log;
        auto cmd = Remote(c.requested, c.frame);
        // An empty frame in the table stands for a command without a byteString, which fails
        // before any parsing.
        if (c.frame.empty()) cmd->byteString.reset();
        const auto& results = parser.CmdProcess(cmd);
        EXPECT_EQ(Shape(results), c.shape) << c.name;
        EXPECT_EQ(results.back(), cmd) << c.name;
        for (const auto& text : c.logged) EXPECT_TRUE(log.Contains(text)) << c.name << ": " << text;
        for (const auto& r : results)
            if (r->cmdType == ParseType::ByteToPersistentDataAndSave) {
                ASSERT_TRUE(r->datas) << c.name;
                EXPECT_EQ(r->datas->BlockId(), r->persistentBlockIds->front()) << c.name;
                // The version comes from the decoded record, so this shows that kept bytes and
                // record belong together, not which of two copies was delivered.
                EXPECT_EQ(*r->bytes, BlockBytes(r->persistentBlockIds->front(), r->datas->Version())) << c.name;
            }
    }
}

TEST(RemoteBlockParser, DecodesAndEncodesRecords) {
    RemoteBlockParser parser;
    auto decode = std::make_shared<ParseObject>();
    decode->cmdType = ParseType::ByteToPersistentDataAndSync;
    decode->persistentBlockIds = std::vector<uint64_t>{21010};
    decode->bytes = BlockBytes(21010, 7, 3);
    EXPECT_EQ(Shape(parser.CmdProcess(decode)), "3:21010+ ");
    ASSERT_TRUE(decode->datas);
    EXPECT_EQ(decode->datas->Version(), 7u);
    EXPECT_EQ(decode->datas->ObjectLength(), 3);

    auto encode = std::make_shared<ParseObject>();
    encode->cmdType = ParseType::PersistentDataToByte;
    // The decoded record itself moves into the encode command, so equal bytes below show that the
    // three objects, the id and the version survive a round trip.
    encode->datas = std::move(decode->datas);
    EXPECT_EQ(Shape(parser.CmdProcess(encode)), "1:-+ ");
    EXPECT_EQ(*encode->bytes, BlockBytes(21010, 7, 3));

    // Bytes that are no block, or no record to encode, fail the command.
    engine::ScopedLogCapture log;
    auto broken = std::make_shared<ParseObject>();
    broken->cmdType = ParseType::ByteToPersistentData;
    broken->persistentBlockIds = std::vector<uint64_t>{22010};
    broken->bytes = std::vector<uint8_t>{1, 2, 3};
    EXPECT_EQ(Shape(parser.CmdProcess(broken)), "2:22010! ");
    auto nothing = std::make_shared<ParseObject>();
    nothing->cmdType = ParseType::PersistentDataToByte;
    EXPECT_EQ(Shape(parser.CmdProcess(nothing)), "1:-! ");
    EXPECT_TRUE(log.Contains("CmdProcess ParseCmd\xEF\xBC\x9APersistentDataToByte,blockIds= persistentBlockIds == null,Exception:"));
    // A block of an answer as an input gives nothing back.
    auto save = std::make_shared<ParseObject>();
    save->cmdType = ParseType::ByteToPersistentDataAndSave;
    EXPECT_TRUE(parser.CmdProcess(save).empty());
}

struct Recorder final : IParseResultProcess {
    bool valid = true;
    bool throws = false;
    std::vector<ParseObjectPtr> seen;
    bool Valid() const override { return valid; }
    void OnParseResultProcess(const ParseObjectPtr& o) override {
        // Recorded before the throw, so seen also counts the calls that fail.
        seen.push_back(o);
        if (throws) throw std::runtime_error("listener broke");
    }
};

// Waits for the pool to have no work left (two minutes only stop a hang).
bool PoolSettles() {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!Framework::Tasks::ThreadPool::Idle() && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
    // Asked again after the loop, so running into the time limit comes back as false and fails the
    // caller's check.
    return Framework::Tasks::ThreadPool::Idle();
}

TEST(RemoteBlockParser, TheWorkerHandsResultsBackInALaterFrame) {
    RemoteBlockParser parser;
    parser.Init(1);
    Recorder first, second, invalid;
    first.throws = true;
    invalid.valid = false;
    parser.RegisterListener(&first);
    parser.RegisterListener(&second);
    // The repeat must have no effect; a double entry would show up as doubled results in the shape
    // compared below.
    parser.RegisterListener(&second);
    parser.RegisterListener(&invalid);
    engine::ScopedLogCapture log;

    parser.AddParseCmd(Remote({11010, 12010}, Frame({{kWorld1, 11010, Bytes(11010)}, {kWorld1, 12010, Bytes(12010)}})));
    auto decode = std::make_shared<ParseObject>();
    decode->cmdType = ParseType::ByteToPersistentData;
    decode->persistentBlockIds = std::vector<uint64_t>{13010};
    decode->bytes = BlockBytes(13010, 2);
    parser.AddParseCmd(decode);
    parser.LateUpdate();  // starts the worker and hands it the batch
    EXPECT_TRUE(second.seen.empty());
    // Four results are due: two blocks, their Remote command and the single decode. Results are
    // handed out inside LateUpdate, so the loop has to keep calling it.
    while (second.seen.size() < 4) {  // the worker's batch arrives in a later frame
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        parser.LateUpdate();
    }
    EXPECT_EQ(Shape(second.seen), "4:11010+ 4:12010+ 0:11010+ 2:13010+ ");
    EXPECT_EQ(first.seen.size(), 4u);  // its errors stopped nobody
    EXPECT_TRUE(invalid.seen.empty());
    EXPECT_TRUE(log.Contains("ProcessResultInMainThread OnParseResultProcess Exception\xEF\xBC\x9Alistener broke"));

    // With everything handed out the worker leaves the pool, so waiting for
    // the pool to settle ends; a later command starts it again.
    EXPECT_TRUE(PoolSettles());
    EXPECT_FALSE(parser.parseWorking());
    parser.UnregisterListener(&first);
    // Status 3 ends the command without block results, so it adds one Failed result and takes
    // second from 4 to 5.
    parser.AddParseCmd(Remote({14010}, Frame({}, 3)));
    parser.LateUpdate();  // starts a worker for the batch
    // Between frames, nothing left for it to do once its results are over. A
    // quick worker's result may already have gone out in the late update that
    // started it; otherwise the next one hands it out.
    EXPECT_TRUE(PoolSettles());
    parser.LateUpdate();
    ASSERT_EQ(second.seen.size(), 5u);
    EXPECT_EQ(Shape({second.seen.back()}), "0:14010! ");
    EXPECT_EQ(first.seen.size(), 4u);
    parser.Dispose();
    parser.AddParseCmd(decode);  // refused once disposed
    parser.LateUpdate();
}

// Dispose while the worker is inside a batch: it stops, is waited for, and
// every command is freed exactly once (ASan and TSan watch this).
TEST(RemoteBlockParser, DisposeDuringACommandStopsTheWorkerFirst) {
    // Weak pointers watch the commands without keeping them alive, so a reference left in a buffer
    // would show up as not expired.
    std::vector<std::weak_ptr<ParseObject>> made;
    {
        RemoteBlockParser parser;
        parser.Init(1);
        Recorder listener;
        // Declared after the parser, the listener is destroyed before it; the explicit Dispose
        // below drops the raw pointer in time.
        parser.RegisterListener(&listener);
        const std::string frame = [] {
            std::vector<Entry> entries;
            // Ids run from 1010 to 40010 in steps of 1000, which makes 40 blocks per answer. Three
            // rounds of 200 commands queue 600 in all, or 24000 blocks to decode, so that Dispose
            // is likely to meet a busy worker.
            for (int64_t id = 1010; id <= 40010; id += 1000) entries.push_back({kWorld1, id, Bytes(static_cast<uint64_t>(id))});
            return Frame(entries);
        }();
        std::vector<uint64_t> ids;
        for (uint64_t id = 1010; id <= 40010; id += 1000) ids.push_back(id);
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 200; ++i) {
                auto cmd = Remote(ids, frame);
                made.push_back(cmd);
                parser.AddParseCmd(std::move(cmd));
            }
            parser.LateUpdate();
            // Waits 0, 2 and 4 ms in the three rounds, so the swaps can meet the worker at
            // different points of its batch.
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * round));
            parser.LateUpdate();
        }
        parser.Dispose();
        listener.seen.clear();
    }
    // Checked after the inner scope has ended, when parser and listener are gone. It covers
    // commands that were processed as well as those still queued when the worker stopped.
    for (const auto& w : made) EXPECT_TRUE(w.expired());
}

}  // namespace remote_block_parser_test
}  // namespace
}  // namespace home
