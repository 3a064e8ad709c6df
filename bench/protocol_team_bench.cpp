// The team feed and the rank board, written and parsed with the generated
// classes, beside the same work through a DynamicMessage of the same
// descriptor in the same run: the generated classes should be at least 2x
// faster.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <google/protobuf/dynamic_message.h>

#include "protocol/core/core.pb.h"
#include "protocol/core/proto_util.h"

namespace {

namespace P = Com::Orvane::Tessily::Protocol;
namespace pb = google::protobuf;

// Two hundred chat lines with distinct ids and texts but only twelve head ids: message 13 has id
// 1013, "head-1" and no like.
P::FetchMessageListResponse Feed() {
    P::FetchMessageListResponse m;
    for (int i = 0; i < 200; ++i) {
        P::ChatMessage* c = m.add_chatmessages();
        c->set_messageid(1000 + i);
        c->set_userid(5000000 + i);
        c->set_username("player-" + std::to_string(i));
        c->set_headid("head-" + std::to_string(i % 12));
        c->set_time(1766880000 + i);
        c->set_content("a line of team chat, about this long, number " + std::to_string(i));
        c->set_headframeid(7);
        // Taking the mutable pointer makes the submessage present, so it is written for odd
        // messages too, where the flag is false.
        c->mutable_likecontent()->set_haslike(i % 2 == 0);
    }
    return m;
}

// One hundred players of one team, ranked from 1 with scores falling by 17: the last has rank 100
// and score 98317.
P::PullRankResponse Board() {
    P::PullRankResponse m;
    for (int i = 0; i < 100; ++i) {
        P::PlayerRankInfo* r = m.add_playerrank();
        r->set_userid(9000000 + i);
        r->set_name("player-" + std::to_string(i));
        r->set_headid("head");
        r->set_rank(i + 1);
        r->set_rankscore(100000 - i * 17);
        r->set_teamname("team");
        r->set_teamid(77);
        r->add_playerstatuslist(1);
        r->add_playerstatuslist(2);
    }
    return m;
}

// Each iteration writes `source` and parses the bytes into a fresh message, whose construction and
// release are timed too.
template <class T>
void Generated(benchmark::State& state, const T& source) {
    for (auto _ : state) {
        const std::string bytes = source.SerializeAsString();
        auto back = P::TryParse<T>(bytes);
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.ByteSizeLong()));
}

void Dynamic(benchmark::State& state, const pb::Message& source) {
    // The factory owns the prototype and the type data its messages rely on, so it is declared
    // first and destroyed last.
    pb::DynamicMessageFactory factory;
    std::unique_ptr<pb::Message> dynamic(factory.GetPrototype(source.GetDescriptor())->New());
    // Filled through the wire format before timing starts, so the loop writes from a dynamic
    // message and both directions go through reflection.
    dynamic->ParseFromString(source.SerializeAsString());
    for (auto _ : state) {
        const std::string bytes = dynamic->SerializeAsString();
        // A new message each round, to match the fresh one the generated run parses into.
        std::unique_ptr<pb::Message> back(dynamic->New());
        benchmark::DoNotOptimize(P::ProtoUtil::ParseInto(*back, bytes, P::ProtoUtil::DefaultLimits(), nullptr));
    }
    // Counted from the generated source, as in Generated, so the two byte rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.ByteSizeLong()));
}

// The message is built before the timed loop starts, and the temporary lives until the call
// returns, so holding it by reference is enough.
void BM_FeedGenerated(benchmark::State& state) { Generated(state, Feed()); }
void BM_FeedDynamic(benchmark::State& state) { Dynamic(state, Feed()); }
void BM_BoardGenerated(benchmark::State& state) { Generated(state, Board()); }
void BM_BoardDynamic(benchmark::State& state) { Dynamic(state, Board()); }

}  // namespace

BENCHMARK(BM_FeedGenerated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeedDynamic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardGenerated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardDynamic)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
