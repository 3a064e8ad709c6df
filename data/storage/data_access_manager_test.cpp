#include "data/storage/data_access_manager.h"

#include <gtest/gtest.h>

#include "data/storage/testing/storage_fixture.h"
#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/object_tree.h"

namespace storage {
namespace {
namespace data_access_manager_test {

struct TextRow : IDBBaseData<std::string> {
    std::string key;
    std::string value;
    static const RowDescriptor& Descriptor() {
        static const RowDescriptor d("TextRow", {Column("key", &TextRow::key, kPrimaryKey), Column("value", &TextRow::value)});
        return d;
    }
};
struct NumberRow : IDBBaseData<uint32_t> {
    uint32_t key = 0;
    static const RowDescriptor& Descriptor() {
        static const RowDescriptor d("NumberRow", {Column("key", &NumberRow::key, kPrimaryKey)});
        return d;
    }
};

using TextHandles = ConnectionWithLockAdapter<std::string>::Handles;

class RegistryTest : public testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        mgr = Global::Singleton::GetInstance<DataAccessManager>();
    }
    std::shared_ptr<DataAccessObject<std::string>> Open(const std::string& path) {
        return Await(mgr->OpenOrGetDataAccess<std::string>(
            path, nullptr, TextHandles{std::make_shared<DBDataHandleAdapter<TextRow, std::string>>()}));
    }
    std::shared_ptr<DataAccessManager> mgr;
};

TEST_F(RegistryTest, OnePathOneSharedObject) {
    const auto path = Path("world/1/own.db");  // missing folders are made
    auto first = Open(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsInitialized());
    auto second = Open(path);
    EXPECT_EQ(first, second);
    EXPECT_EQ(mgr->GetDataAccess<std::string>(path), first);
    ASSERT_TRUE(first->Get<TextRow>());
    EXPECT_FALSE(first->Get<NumberRow>());

    // Another key type at the same path yields nothing and leaves the database open.
    auto other = Await(mgr->OpenOrGetDataAccess<uint32_t>(path, nullptr, {}));
    EXPECT_FALSE(other);
    EXPECT_FALSE(mgr->GetDataAccess<uint32_t>(path));
    EXPECT_TRUE(first->connection()->Open());
}

TEST_F(RegistryTest, EmptyHandlesAndDuplicateRowTypes) {
    auto empty = Await(mgr->OpenOrGetDataAccess<std::string>(Path("e.db"), nullptr, {}));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->IsInitialized());
    EXPECT_FALSE(empty->Get<TextRow>());
    EXPECT_TRUE(empty->CloseAsync().IsCompleted());

    auto twice = mgr->OpenOrGetDataAccess<std::string>(
        Path("d.db"), nullptr,
        TextHandles{std::make_shared<DBDataHandleAdapter<TextRow, std::string>>(),
                    std::make_shared<DBDataHandleAdapter<TextRow, std::string>>()});
    PumpUntil([&] { return twice.IsCompleted(); });
    EXPECT_THROW(twice.Result(), std::invalid_argument);
    EXPECT_FALSE(mgr->GetDataAccess<std::string>(Path("d.db")));
}

TEST_F(RegistryTest, ClosesAndReopens) {
    const auto path = Path("c.db");
    auto first = Open(path);
    auto conn = first->connection();

    auto close = mgr->CloseDataAccessAsync(path);
    EXPECT_FALSE(mgr->GetDataAccess<std::string>(path));  // gone at once
    Await(close);
    EXPECT_FALSE(conn->Open());
    // Its handles now read defaults.
    EXPECT_FALSE(Await(first->Get<TextRow>()->FindDataAsync("x")));

    // An open during a background close waits for it and makes a new object.
    auto again = Open(path);
    mgr->CloseDataAccess(path);
    EXPECT_TRUE(mgr->IsClosing(path));
    auto reopen = mgr->OpenOrGetDataAccess<std::string>(
        path, nullptr, TextHandles{std::make_shared<DBDataHandleAdapter<TextRow, std::string>>()});
    EXPECT_FALSE(reopen.IsCompleted());
    auto third = Await(reopen);
    EXPECT_FALSE(mgr->IsClosing(path));
    ASSERT_TRUE(third);
    EXPECT_NE(third, again);
    EXPECT_FALSE(again->connection()->Open());

    // Closing what is not open completes at once and marks nothing.
    EXPECT_TRUE(mgr->CloseDataAccessAsync(Path("none.db")).IsCompleted());
    mgr->CloseDataAccess(Path("none.db"));
    EXPECT_FALSE(mgr->IsClosing(Path("none.db")));
}

// The development component, carried by a scene by its kind: a press of O
// runs one round over a fresh database, a second round starts from an empty
// file again.
TEST_F(RegistryTest, TheDevelopmentComponentExercisesAFreshDatabaseOnTheOKey) {
    DataAccessTest::RegisterKind();
    ASSERT_TRUE(engine::TemplateNames::Strict());
    engine::GameObject* carrier =
        engine::BuildObjectTree(nlohmann::json::parse(R"({"name": "probe", "components": ["DataAccessTest"]})"), nullptr);
    ASSERT_NE(carrier, nullptr);
    auto* probe = carrier->GetComponent<DataAccessTest>();
    ASSERT_NE(probe, nullptr);
    const std::string path = engine::Application::persistentDataPath() + DataAccessTest::kDatabase;
    for (int round = 0; round < 2; ++round) {
        engine::FrameDriver::TapKey(engine::KeyCode::O);
        engine::FrameDriver::RunFrame(1.0f / 60);
        ASSERT_NE(probe->running(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return probe->running()->IsCompleted() && !mgr->IsClosing(path); }));
        EXPECT_FALSE(probe->running()->IsFaulted());
        for (const char* line : {"DataAccessTest: row 3 modifyCumulative 30", "DataAccessTest: Query needSync 2 rows",
                                 "DataAccessTest: QueryList archiveType 1, 2, 9 2 rows",
                                 "DataAccessTest: after the updates 4 rows to sync, 5 of 5 stamped"})
            EXPECT_TRUE(log_.Contains(line)) << line;
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_FALSE(mgr->GetDataAccess<uint32_t>(path)) << "closed after the round";
        log_.Clear();
    }
}

TEST_F(RegistryTest, TearDownClosesEveryDatabase) {
    auto a = Open(Path("a.db"));
    auto b = Open(Path("b.db"));
    mgr->OnDestroy();
    EXPECT_TRUE(PumpUntil([&] { return !a->connection()->Open() && !b->connection()->Open(); }));
}

// The registry's end with a close's answer queued but not yet taken: the
// close ends with the queue, which nothing keeps (a routine that held them
// both waited for good and kept the queue and the connection).
TEST_F(RegistryTest, ACloseWhoseAnswerIsLeftInTheQueueEndsWithTheRegistry) {
    const auto path = Path("gone.db");
    auto conn = Open(path)->connection();
    std::weak_ptr<Global::MainThreadTaskManager> queue = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    auto close = mgr->CloseDataAccessAsync(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
    while (!(Framework::Tasks::ThreadPool::Idle() && queue.lock()->Count() > 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(queue.lock()->Count(), 1u);
    EXPECT_FALSE(conn->Open());
    EXPECT_FALSE(close.IsCompleted());

    mgr.reset();
    Global::Singleton::ResetForTests();
    EXPECT_TRUE(queue.expired());
    EXPECT_TRUE(close.IsFaulted());
}

}  // namespace data_access_manager_test
}  // namespace
}  // namespace storage
