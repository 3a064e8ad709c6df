// The fly path preload list and its way into the fly path service.

#include <gtest/gtest.h>

#include <any>

#include "engine/log_console.h"
#include "runtime/motion/fly_path_control.h"
#include "runtime/motion/fly_path_manager.h"
#include "tables/fly_path_names.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace tables {
namespace {
namespace fly_path_names_test {

TEST(FlyPathNames, OneKeyPerRowInOrderLeavingOutRefusedNames) {
    testing::TableFolder folder;
    // Row 1 has no name and still yields the bare ".asset"; row 2, counted from 0, is a rooted
    // path and drops out, so the list is one shorter than the table.
    folder.Put(FlyPathNames::kTableName, samples::FlyPathNames({"Coin", std::nullopt, "/abs/path", "Star"}));
    engine::ScopedLogCapture log;
    EXPECT_EQ(FlyPathNames::Keys(folder.manager), (std::vector<std::string>{"Coin.asset", ".asset", "Star.asset"}));
    EXPECT_TRUE(log.Contains("FlyPathNameData/FlyPathNameData.bin: row 2: FlyPathName is a rooted path"));
    testing::TableFolder none;
    // A missing table gives an empty list, not a failure.
    EXPECT_TRUE(FlyPathNames::Keys(none.manager).empty());
}

TEST(FlyPathNames, ThePreloadOfTheFlyPathServiceAsksForEveryListedCurve) {
    testing::TableFolder folder;
    folder.Put(FlyPathNames::kTableName, samples::FlyPathNames({"Coin", "Star"}));
    std::vector<std::string> asked;
    // Calls done before returning, so the preload has nothing left to wait for and its task is
    // complete at once.
    Core::FlyPathControl::SetAssetLoader([&](const std::string& key, std::function<void(std::any)> done) {
        asked.push_back(key);
        done(std::any());
    });
    engine::ScopedLogCapture log;  // empty curves are logged by the service
    InstallTableHooks(folder.manager);
    Core::FlyPathManager service;
    auto task = service.PreLoadFlyPathData();
    EXPECT_TRUE(task.IsCompleted());  // the loader answers at once
    EXPECT_EQ(asked, (std::vector<std::string>{"Coin.asset", "Star.asset"}));
    // Source, loader and curve dictionary are static and outlive the test, while the first two
    // point at its local folder and list. Without this reset a later test would call into dead
    // objects or find curves already present.
    Core::FlyPathManager::SetFlyPathNameSource(nullptr);
    Core::FlyPathControl::SetAssetLoader(nullptr);
    Core::FlyPathControl::FlyPathDataDic().clear();
}

}  // namespace fly_path_names_test
}  // namespace
}  // namespace tables
