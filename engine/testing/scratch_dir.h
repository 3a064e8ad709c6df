#pragma once
// Test support: a scratch folder of the running test that no other process
// shares (a test program runs whole and one test at a time side by side).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace engine::testing {

// <temp>/<prefix><pid>_<test name>; not created, not emptied.
inline std::filesystem::path ScratchDir(const std::string& prefix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() /
           (prefix + std::to_string(::getpid()) + "_" + (info != nullptr ? info->name() : "none"));
}

}  // namespace engine::testing
