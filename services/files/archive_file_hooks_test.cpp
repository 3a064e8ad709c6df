/*
 * Checks that player archives saved through the installed hooks can be read back by FileManager,
 * are refused outside its folders and stay whole when the saver is killed. The fixture installs
 * the hooks for each test and clears them afterwards. The kill test stamps one generation number
 * over a whole archive, so a reader can tell an old, a new and a mixed file apart.
 */
#include "services/files/archive_file_hooks.h"

#include <gtest/gtest.h>


#include <chrono>
#include <filesystem>

#include "data/storage/archive_file_access.h"
#include "data/storage/player_archive.h"
#include "runtime/platform/testing/platform_fixture.h"
#include "services/files/file_manager.h"
#include "services/files/testing/killed_writer.h"

namespace {
namespace archive_file_hooks_test {

namespace fs = std::filesystem;
using storage::PlayerArchive;
using storage::PlayerArchiveTable;

class ArchiveFilesTest : public Core::testing::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The cached folders are dropped after the platform set-up, so their next use derives them
        // from the engine's current paths.
        FileManager::ResetForTests();
        FileHooks::InstallArchiveFileAccess();
        dir = fs::path(engine::Application::persistentDataPath()) / "archives";
    }
    void TearDown() override {
        // The archives go first, while the file callbacks are still installed; the empty set that
        // follows replaces those callbacks.
        PlayerArchive::Dispose();
        storage::ArchiveFileAccess::Install({});
        FileManager::ResetForTests();
        PlatformTest::TearDown();
    }
    fs::path dir;
};

// Every object p holds generation g at each of its positions, so a mixed or
// cut archive shows.
void Fill(PlayerArchiveTable& t, int32_t generation) {
    for (int32_t p = 0; p < 300; ++p) {
        std::vector<int32_t> v(64, generation);
        t.SetInt(p, &v);
        t.SetString(p, "generation " + std::to_string(generation));
    }
}
int32_t GenerationOf(PlayerArchiveTable& t) {
    // -1 means anything but one whole generation: a wrong count, a list that is not 64 long, or a
    // text or number that differs from the first.
    if (t.Count() != 300) return -1;
    int32_t g = t.GetInt(0).empty() ? -1 : t.GetInt(0)[0];
    for (int32_t p = 0; p < 300; ++p) {
        auto v = t.GetInt(p);
        if (v.size() != 64 || t.GetString(p) != "generation " + std::to_string(g)) return -1;
        for (int32_t x : v)
            if (x != g) return -1;
    }
    return g;
}

TEST_F(ArchiveFilesTest, SavesGoThroughTheFileManager) {
    const std::string path = (dir / "user.bin").string();
    auto t = PlayerArchive::Open(path, storage::ArchiveLabel::None, false);
    t->Set<int32_t>(0, 0, 3);
    PlayerArchive::Close(path);
    auto bytes = FileManager::TryReadBytes(path);
    ASSERT_TRUE(bytes.has_value());
    PlayerArchiveTable back(false);
    // A second table parses the bytes read from disk, so the check does not rest on the first
    // table's memory.
    ASSERT_TRUE(back.TryUpdateArchive(*bytes));
    EXPECT_EQ(back.GetInt(0), std::vector<int32_t>{3});
    // A path outside the application's folders is refused, not written.
    PlayerArchiveTable outside(false);
    outside.Initialize("/tmp/tessily_archive_outside.bin");
    outside.Set<int32_t>(0, 0, 1);
    outside.Dispose();
    EXPECT_FALSE(fs::exists("/tmp/tessily_archive_outside.bin"));
}

// A child saving the archive over and over is killed at random moments: every
// reopen reads a whole archive, the old one or a newer one.
TEST_F(ArchiveFilesTest, AKilledSaverLeavesTheOldOrTheNewArchive) {
    const std::string path = (dir / "killed" / "task.bin").string();
    {
        PlayerArchiveTable t(false);
        t.Initialize(path);
        // Generation 0 is the old archive; the child fills in i + 1, so i = 0 already saves
        // generation 1.
        Fill(t, 0);
        t.Dispose();
    }
    const auto begin = std::chrono::steady_clock::now();
    {
        PlayerArchiveTable t(false);
        ASSERT_TRUE(t.Initialize(path));
        ASSERT_EQ(GenerationOf(t), 0);
        t.Dispose();
    }
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    std::shared_ptr<PlayerArchiveTable> writer;
    auto counts = files::testing::RunKilledWriter(
        [&](int i) {
            // Opened on the first round and then kept, so later rounds change and save the same
            // table.
            if (!writer) writer = PlayerArchive::Open(path, storage::ArchiveLabel::None, false);
            Fill(*writer, i + 1);
            PlayerArchive::ApplyChange(path);
            return true;
        },
        [&](int) {
            PlayerArchiveTable t(false);
            bool loaded = t.Initialize(path);
            int32_t g = GenerationOf(t);
            t.IsDisposed(true);  // the reader never writes
            // A mixed archive may still load, and GenerationOf gives -1 for it, so both conditions
            // are needed.
            if (!loaded || g < 0) return files::testing::Left::Bad;
            return g == 0 ? files::testing::Left::Old : files::testing::Left::New;
        },
        took.count(), 40);
    EXPECT_GT(counts.finished, 0);
    EXPECT_GT(counts.seenNew, 0);
}

}  // namespace archive_file_hooks_test
}  // namespace
