#include "services/files/archive_file_hooks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "data/storage/archive_file_access.h"
#include "data/storage/player_archive.h"
#include "runtime/platform/testing/platform_fixture.h"
#include "services/files/file_manager.h"

namespace {

namespace fs = std::filesystem;
using storage::PlayerArchive;
using storage::PlayerArchiveTable;

class ArchiveFilesTest : public Core::testing::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        FileManager::ResetForTests();
        FileHooks::InstallArchiveFileAccess();
        dir = fs::path(engine::Application::persistentDataPath()) / "archives";
    }
    void TearDown() override {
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
    int64_t longest = 3 * took.count() + 500;
    std::mt19937 rng(40);
    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    int finished = 0, seenNew = 0;
    for (int round = 0; round < 60 || ((finished == 0 || seenNew == 0) && round < 240); ++round) {
        if (round > 0 && round % 20 == 0 && finished == 0) longest *= 2;
        std::uniform_int_distribution<int64_t> pause(0, longest);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            char mark = 1;
            (void)!::write(pipes[1], &mark, 1);
            auto t = PlayerArchive::Open(path, storage::ArchiveLabel::None, false);
            for (int32_t g = 1;; ++g) {
                Fill(*t, g);
                PlayerArchive::ApplyChange(path);
                (void)!::write(pipes[1], &mark, 1);
            }
        }
        char started = 0;
        ASSERT_EQ(::read(pipes[0], &started, 1), 1);
        ::usleep(static_cast<useconds_t>(pause(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        PlayerArchiveTable t(false);
        ASSERT_TRUE(t.Initialize(path)) << "round " << round;
        int32_t g = GenerationOf(t);
        ASSERT_GE(g, 0) << "round " << round;
        if (g > 0) ++seenNew;
        t.IsDisposed(true);  // the reader never writes
        ::fcntl(pipes[0], F_SETFL, O_NONBLOCK);
        for (char c; ::read(pipes[0], &c, 1) == 1;) ++finished;
        ::fcntl(pipes[0], F_SETFL, 0);
    }
    ::close(pipes[0]);
    ::close(pipes[1]);
    EXPECT_GT(finished, 0);
    EXPECT_GT(seenNew, 0);
}

}  // namespace
