#pragma once
// Test helper (header only): a scratch folder with its own player prefs and a
// clean recovery state, saving switched on, for tests that write level records.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/player_prefs.h"
#include "engine/testing/scratch_dir.h"
#include "match3/states/recovery_level_utils.h"

namespace Core::testing {

class RecoveryScratchTest : public ::testing::Test {
protected:
    explicit RecoveryScratchTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        base = engine::testing::ScratchDir(prefix_).string();
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base);
        engine::PlayerPrefs::SetFolder(base + "/prefs");
        engine::PlayerPrefs::Reload();
        RecoveryLevelUtils::ResetForTests();
        RecoveryLevelUtils::setSaveTag(true);
    }
    void TearDown() override {
        RecoveryLevelUtils::ResetForTests();
        engine::PlayerPrefs::SetFolder("");
        engine::PlayerPrefs::Reload();
        std::filesystem::remove_all(base);
    }
    std::string base;

private:
    std::string prefix_;
};

}  // namespace Core::testing
