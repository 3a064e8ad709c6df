// The game server's kept home blocks: a second server on the folder answers
// what the first was given, a broken file stops the start, and a writer
// killed at any moment leaves a whole store.

#include "net/loopback/home_block_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/file_reader.h"
#include "engine/testing/file_faults.h"
#include "engine/testing/scratch_dir.h"
#include "net/testing/net_fixture.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/home_load_data.h"
#include "protocol/core/proto_data.h"
#include "services/analytics/data_collect_manager.h"

namespace QuorNetwork::testing {
namespace {
namespace home_block_store_test {

using Sockets::ProtoData;
namespace P = Com::Orvane::Tessily::Protocol;

constexpr int64_t kUser = LoopbackGameServer::kDefaultUserId;

class HomeBlockStoreTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        DataCollectManager::Init();
    }
    std::unique_ptr<LoopbackGameServer> KeptServer(const std::string& folder) {
        LoopbackGameServer::Options o;
        o.certPem = cert.certPem;
        o.keyPem = cert.keyPem;
        o.storeFolder = folder;
        return std::make_unique<LoopbackGameServer>(o);
    }
    // The blocks a logged-in client gets for these ids of type tp.
    std::map<int64_t, std::string> Load(LoopbackGameServer& server, int32_t tp, const std::vector<int64_t>& ids) {
        auto* m = BH_NetworkManager::Instance();
        m->BHDispatch().SendDataCallBack.Add([&](int32_t c, uint32_t, const P::OuterResponsePacket& p) {
            if (c == 37003) answers.push_back(p);
        });
        m->Connect(server.Url());
        EXPECT_TRUE(PumpUntil([&] { return m->LoginProcess().IsLoginSuccess(); }));
        P::HomeLoadDataRequest ask;
        for (int64_t id : ids) (*ask.mutable_tpids())[tp].add_ids(id);
        m->SendProtoBufMessage(ProtoData::EncodeOuterRequestPacket(37002, ask.SerializeAsString(), m->GetSequenceId(), false, false));
        EXPECT_TRUE(PumpUntil([&] { return !answers.empty() || !m->IsConnected(); }));
        std::map<int64_t, std::string> out;
        if (answers.empty()) return out;
        const auto inner = ProtoData::DecodeOuterResponsePacket(answers[0].serialized());
        EXPECT_TRUE(inner);
        if (!inner) return out;
        std::string error;
        const auto blocks = P::DecodeHomeLoadDataResponse(inner->serialized(), &error);
        EXPECT_TRUE(blocks) << error;
        if (blocks)
            for (const auto& b : blocks->blocks) out[b.id] = b.data;
        return out;
    }
    std::vector<P::OuterResponsePacket> answers;  // outlives the manager's callback
};

TEST_F(HomeBlockStoreTest, ASecondServerOnTheFolderAnswersWhatTheFirstWasGiven) {
    const std::string folder = (dir / "store").string();
    {
        auto first = KeptServer(folder);
        std::string error;
        ASSERT_TRUE(first->SetHomeBlocks(kUser, {{10001, 1, "one"}, {10001, 2, "two"}, {10001, 3, "three"}}, error)) << error;
        ASSERT_TRUE(first->SetHomeBlock(kUser, 10001, 2, "two, edited"));
        ASSERT_TRUE(first->SetHomeBlock(kUser, 10001, 3, ""));  // removed
        ASSERT_TRUE(first->SetHomeBlock(kUser + 1, 10001, 1, "another player's"));
    }
    auto second = KeptServer(folder);
    EXPECT_EQ(second->HomeBlock(kUser + 1, 10001, 1), "another player's");
    const std::map<int64_t, std::string> expected = {{1, "one"}, {2, "two, edited"}};
    EXPECT_EQ(Load(*second, 10001, {1, 2, 3}), expected);

    // Without a folder nothing is kept.
    auto memory = Server();
    EXPECT_FALSE(memory->HomeBlock(kUser, 10001, 1));
}

TEST_F(HomeBlockStoreTest, ABrokenFileStopsTheStartAndOtherFilesAreLeftAlone) {
    const std::string folder = (dir / "store").string();
    {
        auto first = KeptServer(folder);
        ASSERT_TRUE(first->SetHomeBlock(kUser, 10001, 1, std::string(300, 'b')));
    }
    const std::string file = folder + "/" + HomeBlockStore::FileName(kUser);
    std::string bytes;
    ASSERT_TRUE(engine::FileReader::ReadAll(file, bytes));
    std::ofstream(folder + "/notes.txt") << "not a block file";
    std::ofstream(folder + "/" + HomeBlockStore::FileName(kUser) + ".tmp-abcdef") << "a killed writer's";
    EXPECT_TRUE(KeptServer(folder)->HomeBlock(kUser, 10001, 1));

    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 40);
    try {
        KeptServer(folder);
        ADD_FAILURE() << "a cut file was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "the home block file " + file + " is broken");
    }
}

// A child sets blocks in a loop, each change a new generation of every
// block, and is killed after a random number of changes; the store it leaves
// reads, and holds one generation across all blocks.
// No fixture: the child forks from a process without other threads.
TEST(HomeBlockStoreKillTest, AWriterKilledAtAnyMomentLeavesAWholeStore) {
    engine::testing::ScratchFolder scratch("tessily_home_store_");
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 4; ++round) {
        const std::string folder = scratch.path() + "/killed" + std::to_string(round);
        const uint32_t changesBeforeKill = std::uniform_int_distribution<uint32_t>(1, 40)(random);
        HomeBlockStore store;
        std::string error;
        ASSERT_TRUE(store.Open(folder, error)) << error;
        ASSERT_TRUE(engine::testing::KillSavingChild(changesBeforeKill, [&](uint32_t generation) {
            std::vector<HomeBlockStore::Block> blocks;
            for (int64_t id = 1; id <= 8; ++id)
                blocks.push_back({10001, id, std::string(20000, static_cast<char>('a' + generation % 26))});
            return store.Set(kUser, blocks, error);
        }));

        HomeBlockStore kept;
        ASSERT_TRUE(kept.Open(folder, error)) << error;
        const auto blocks = kept.Blocks(kUser);
        ASSERT_EQ(blocks.size(), 8u);
        for (const auto& b : blocks) {
            EXPECT_EQ(b.data, std::string(20000, blocks[0].data[0])) << "block " << b.id;
        }
    }
}

}  // namespace home_block_store_test
}  // namespace
}  // namespace QuorNetwork::testing
