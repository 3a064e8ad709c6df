#include "runtime/core/world_config_table_instance.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace world_config_table_instance_test {

using Global::WorldConfigRow;
using Global::WorldConfigTableInstance;

class FakeWorlds : public Global::IWorldConfigTable {
public:
    std::vector<std::optional<WorldConfigRow>> rows;
    bool disposed = false;
    bool IsValid() const override { return !disposed; }
    int DataLength() const override { return static_cast<int>(rows.size()); }
    std::optional<WorldConfigRow> Data(int i) const override {
        return i >= 0 && i < DataLength() ? rows[static_cast<size_t>(i)] : std::nullopt;
    }
    void Dispose() override { disposed = true; }
};

WorldConfigRow Row(int id, std::optional<std::string> area, std::optional<std::string> link = std::nullopt) {
    WorldConfigRow r;
    r.WorldID = id;
    r.AreaLocation = std::move(area);
    r.NavLinkPoint = std::move(link);
    return r;
}

class WorldConfigTableInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = std::make_shared<FakeWorlds>();
        table->rows = {Row(1, "W1Area", "W1Link"), Row(99, "Hidden"), std::nullopt, Row(2, std::nullopt),
                       Row(1, "Second"), Row(3, "")};
        WorldConfigTableInstance::SetTableLoader([this](const std::string& name) {
            ++loads;
            lastName = name;
            if (fail) throw std::runtime_error("table loader broke");
            Framework::Tasks::TaskCompletionSource<std::shared_ptr<Global::IWorldConfigTable>> tcs;
            tcs.SetResult(missing ? nullptr : table);
            return tcs.Task();
        });
    }
    void TearDown() override { WorldConfigTableInstance::SetTableLoader(nullptr); }
    std::shared_ptr<FakeWorlds> table;
    int loads = 0;
    std::string lastName;
    bool fail = false;
    bool missing = false;
};

TEST_F(WorldConfigTableInstanceTest, ReadersAfterLoading) {
    WorldConfigTableInstance svc;
    svc.Init();
    EXPECT_FALSE(svc.GetWorldLocation(1).has_value());  // before InitAsync
    EXPECT_FALSE(svc.IsInitialized());
    auto t = svc.InitAsync();
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_TRUE(svc.IsInitialized());
    EXPECT_EQ(lastName, "Worlds.bin");
    EXPECT_EQ(svc.GetWorldLocation(1), "W1Area");  // the first row of an id wins
    EXPECT_EQ(svc.GetWorldLinkPointLocation(1), "W1Link");
    EXPECT_FALSE(svc.GetWorldLinkPointLocation(99).has_value());
    EXPECT_FALSE(svc.GetWorldConfig(7).has_value());
    EXPECT_EQ(svc.GetWorldConfig(2)->WorldID, 2);
    EXPECT_EQ(svc.GetValidWorldIds(), (std::vector<int>{1, 1}));
    svc.InitAsync();
    EXPECT_EQ(loads, 1);  // loaded once
    svc.OnDestroy();
    EXPECT_TRUE(table->disposed);
    EXPECT_FALSE(svc.GetWorldLocation(1).has_value());
    EXPECT_TRUE(svc.GetValidWorldIds().empty());
}

TEST_F(WorldConfigTableInstanceTest, MissingTableAndFailures) {
    WorldConfigTableInstance svc;
    missing = true;
    auto t = svc.InitAsync();
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_FALSE(t.IsFaulted());
    EXPECT_FALSE(svc.IsInitialized());
    missing = false;
    fail = true;
    auto f = svc.InitAsync();
    EXPECT_TRUE(f.IsFaulted());
    EXPECT_FALSE(svc.IsInitialized());
    fail = false;
    svc.InitAsync();  // tries again
    EXPECT_TRUE(svc.IsInitialized());
    WorldConfigTableInstance::SetTableLoader(nullptr);
    WorldConfigTableInstance none;
    none.InitAsync();
    EXPECT_FALSE(none.IsInitialized());
}

}  // namespace world_config_table_instance_test
}  // namespace
