#pragma once
// Test support: a scratch folder of the running test that no other process
// shares (a test program runs whole and one test at a time side by side).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine::testing {

// <temp>/<prefix><pid>_<test name>; not created, not emptied.
inline std::filesystem::path ScratchDir(const std::string& prefix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() /
           (prefix + std::to_string(::getpid()) + "_" + (info != nullptr ? info->name() : "none"));
}

// A test whose scratch folder is made empty before and removed after it;
// Put writes a file below it, making the folders on the way.
class ScratchFolderTest : public ::testing::Test {
protected:
    explicit ScratchFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        dir_ = ScratchDir(prefix_);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Put(const std::filesystem::path& rel, const std::string& text) {
        std::filesystem::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    std::filesystem::path dir_;

private:
    std::string prefix_;
};

}  // namespace engine::testing
