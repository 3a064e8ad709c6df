#pragma once
// A test whose engine frames start afresh and whose persistent data path is a
// scratch folder of its own, given back when it ends. The app folder read
// from that path is forgotten at both ends, so no later test in the process
// writes into a folder this one removed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/application.h"
#include "engine/frame_driver.h"
#include "runtime/platform/sys_config.h"

namespace Core::QA::testing {

class PersistentFolderTest : public ::testing::Test {
protected:
    explicit PersistentFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        engine::FrameDriver::Reset();
        saved_ = engine::Application::persistentDataPath();
        dir_ = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);  // a killed run with this process id may have left it
        std::filesystem::create_directories(dir_);
        engine::Application::SetPersistentDataPath(dir_.string());
        SysConfig::ResetCacheForTests();
    }
    void TearDown() override {
        engine::FrameDriver::Reset();
        engine::Application::SetPersistentDataPath(saved_);
        SysConfig::ResetCacheForTests();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::string saved_;

private:
    std::string prefix_;
};

}  // namespace Core::QA::testing
