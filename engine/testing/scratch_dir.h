#pragma once
// Test support: scratch folders in the temporary folder that their tests
// remove. ScratchFolder is a fresh folder of its own (mkdtemp) that goes with
// the object; ScratchDir names the folder of the running test, which
// ScratchFolderTest empties before and removes after it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/application.h"
#include "engine/testing/process_scratch_folder.h"

namespace engine::testing {

class ScratchFolder {
public:
    // <temp>/<prefix>XXXXXX, made now; path() is empty when it could not be made.
    explicit ScratchFolder(const std::string& prefix = "tessily-scratch-") : folder_(MakeScratchFolder(prefix)) {
        if (folder_.path().empty()) ADD_FAILURE() << "cannot make a scratch folder " << prefix << "XXXXXX in the temporary folder";
    }

    const std::string& path() const { return folder_.path(); }
    // Writes a file below the folder, making the folders on the way; its path.
    std::string Put(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = std::filesystem::path(path()) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

private:
    FolderOwner folder_;
};

// The persistent data folder moved into a fresh scratch folder for the
// object's life. The folders go back to the data root's before the scratch
// folder is removed, so no later read makes it again.
class ScratchPersistentFolder {
public:
    explicit ScratchPersistentFolder(const std::string& prefix)
        : previousRoot_(Application::dataRoot()), folder_(prefix) {
        Application::SetPersistentDataPath(folder_.path());
    }
    ~ScratchPersistentFolder() { Application::SetDataRoot(previousRoot_); }
    ScratchPersistentFolder(const ScratchPersistentFolder&) = delete;
    ScratchPersistentFolder& operator=(const ScratchPersistentFolder&) = delete;

    const std::string& path() const { return folder_.path(); }

private:
    std::string previousRoot_;
    ScratchFolder folder_;  // removed after the destructor's body
};

// <temp>/<prefix><pid>_<test name>; not created, not emptied. A "/" of a
// parameterised test's name becomes "_": one folder, not a folder in a
// folder that its removal would leave behind.
inline std::filesystem::path ScratchDir(const std::string& prefix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? info->name() : "none";
    for (char& c : name)
        if (c == '/') c = '_';
    return std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" + name);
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
