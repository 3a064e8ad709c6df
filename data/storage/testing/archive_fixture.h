/*
 * Connects the archive layer to real files in a scratch folder and clears its process-wide state
 * around each test. Setup installs the file functions and resets the manager's hooks; teardown
 * disposes of the player archive before it removes the listeners, hooks and file functions.
 */
#pragma once
// Test support for player archives: a scratch folder and a file access for
// the archive layer built on the engine's atomic writer (the services install
// the file manager's in the running game).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/storage/archive_file_access.h"
#include "data/storage/archive_manager.h"
#include "data/storage/player_archive.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "runtime/platform/testing/platform_fixture.h"

namespace storage::testing {

inline ArchiveFileAccess EngineFileAccess() {
    ArchiveFileAccess a;
    a.tryReadBytes = [](const std::string& path) -> std::optional<ArchiveFileAccess::Bytes> {
        ArchiveFileAccess::Bytes out;
        // An empty main file counts as unreadable and leads to the ".bak" copy. An empty backup is
        // accepted as it is.
        if (engine::FileReader::ReadAll(path, out) && !out.empty()) return out;
        if (engine::FileReader::ReadAll(path + ".bak", out)) return out;
        return std::nullopt;
    };
    a.tryWriteBytes = [](const std::string& path, const ArchiveFileAccess::Bytes& bytes) {
        return engine::AtomicFileWriter::WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    };
    a.createDirectory = [](const std::string& dir) { std::filesystem::create_directories(dir); };
    return a;
}

class ArchiveTest : public Core::testing::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        std::filesystem::create_directories(root);
        ArchiveFileAccess::Install(EngineFileAccess());
        ResetHooks();
    }
    // PlayerArchive is disposed of while its listeners and the file access are still installed,
    // and the platform teardown comes last.
    void TearDown() override {
        PlayerArchive::Dispose();
        PlayerArchive::OnOpen.Clear();
        PlayerArchive::OnChange.Clear();
        PlayerArchive::OnClose.Clear();
        ResetHooks();
        ArchiveFileAccess::Install({});
        PlatformTest::TearDown();
    }
    // The manager is a singleton, so a handler or fail record left by one test would carry over
    // into the next.
    static void ResetHooks() {
        auto& am = ArchiveManager::Instance();
        am.RemoveAllByteContentHandlers();
        am.getArchiveTypeByPathFunc = nullptr;
        am.archiveExistFunc = nullptr;
        am.readArchiveFailCall = nullptr;
        am.ResetFailRecord();
    }
    std::string Path(const std::string& name) const { return (root / name).string(); }
    // The read's result is dropped, so a failed read is not reported to the caller.
    static std::string Slurp(const std::string& path) {
        std::string s;
        engine::FileReader::ReadAll(path, s);
        return s;
    }
};

}  // namespace storage::testing
