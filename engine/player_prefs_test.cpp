// Stored preferences and application folders, on a scratch data root.

#include "engine/player_prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "engine/testing/file_faults.h"
#include "engine/testing/scratch_dir.h"

namespace engine {
namespace {
namespace player_prefs_test {

namespace fs = std::filesystem;

// Gives each test its own data root and starts it with the default folder, nothing in memory and a
// reset frame driver.
class ScratchRoot : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a scratch folder the test stops here, before a path is built on an empty root.
        ASSERT_FALSE(root_.empty());
        Application::SetDataRoot(root_);
        PlayerPrefs::SetFolder("");
        PlayerPrefs::Reload();
        FrameDriver::Reset();
    }
    void TearDown() override {
        // Drops unsaved values; otherwise the SetFolder call of the next test would save them into
        // this test's folder.
        PlayerPrefs::Reload();
        FrameDriver::Reset();
        Application::SetDataRoot("");
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& path, const std::string& data) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
    }
    // Discards only the copy in memory, so what a test reads afterwards has come from the file.
    void Restart() { PlayerPrefs::Reload(); }

    // Must be declared before root_, which is initialized from it.
    testing::ScratchFolder scratch_{"tessily-engine-"};
    const std::string root_ = scratch_.path();
    ScopedLogCapture log_;
};

using Prefs = ScratchRoot;

TEST_F(Prefs, TypedValuesSurviveARestart) {
    // The length is given because the text contains a NUL, where the literal would otherwise end.
    // The last two bytes are not valid UTF-8, so text must be stored as plain bytes.
    const std::string binary("a\0b\xff\xfe", 5);
    PlayerPrefs::SetInt("int", -7);
    PlayerPrefs::SetInt("max", std::numeric_limits<int32_t>::max());
    PlayerPrefs::SetFloat("float", 0.1f);
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetString("text", "日本語 ok");
    PlayerPrefs::SetString("bytes", binary);
    PlayerPrefs::SetString("", "empty key");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::filePath(), root_ + "/prefs/player_prefs.bin");

    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("int"), -7);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("float"), 0.1f);
    // NaN differs from itself, so EXPECT_EQ could not confirm it.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_EQ(PlayerPrefs::GetString("text"), "日本語 ok");
    EXPECT_EQ(PlayerPrefs::GetString("bytes"), binary);
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");

    // A key holds one type; reading another type gives the default.
    EXPECT_EQ(PlayerPrefs::GetFloat("int", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("int", "d"), "d");
    // Replaces the stored -7, so the int read below must give its default, 9.
    PlayerPrefs::SetString("int", "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("int", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 5), 5);
}

TEST_F(Prefs, DeletingAndUnsavedChanges) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Save();
    // Changes memory only; the file still holds both keys from the save above.
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    Restart();  // not saved: both are back
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    // Starts from the reloaded pair, so this save has two keys to remove from the file.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

// Covers an interrupted write, four kinds of damaged file and a file that is missing.
TEST_F(Prefs, CrashLeftoversAndDamagedFiles) {
    PlayerPrefs::SetInt("coins", 100);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string path = PlayerPrefs::filePath();
    const std::string good = Read(path);

    // A crash while writing leaves a partial temp file: the old file wins.
    Write(path + ".tmp-Kq3x9Z", good.substr(0, good.size() / 2));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 100);
    PlayerPrefs::SetInt("coins", 101);
    ASSERT_TRUE(PlayerPrefs::Save());
    // The save must also clear away the leftover, not just ignore it.
    EXPECT_FALSE(fs::exists(path + ".tmp-Kq3x9Z"));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 101);

    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string flipped = good;
    // The file has 30 bytes, so this is byte 24, the third of the value's four. The flip adds
    // 65536: without the checksum, coins would load as 65636 instead of 100.
    flipped[flipped.size() - 6] ^= 0x01;
    // The first two pass the size and signature test and fail on the checksum. The last two are
    // shorter than 16 bytes, at 0 and 14, and are refused before it.
    const Damage damages[] = {
        {"truncated", good.substr(0, good.size() - 3)},
        {"one bit flipped", flipped},
        {"empty", ""},
        {"foreign", "{\"coins\": 100}"},
    };
    for (const Damage& d : damages) {
        log_.Clear();
        Write(path, d.bytes);
        Restart();
        // HasKey triggers the load, so the checks of the log and the moved file must follow it.
        EXPECT_FALSE(PlayerPrefs::HasKey("coins")) << d.what;
        EXPECT_TRUE(log_.Contains("damaged file")) << d.what;
        EXPECT_EQ(Read(path + ".damaged"), d.bytes) << d.what;
        EXPECT_FALSE(fs::exists(path)) << d.what;
    }

    // A missing file is simply no preferences.
    log_.Clear();
    // The last round moved the file aside, so nothing is left at the path.
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_EQ(log_.Count(LogType::Warning), 0u);
}

// Save is never called here; each value must reach the file through the pause, the quit or the
// change of folder.
TEST_F(Prefs, SavedOnPauseAndQuitAndBeforeMovingFolder) {
    PlayerPrefs::SetInt("paused", 1);
    FrameDriver::SetApplicationPause(true);
    // Throws away the copy in memory, so the 1 below can only come from the save on pause.
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("paused"), 1);

    FrameDriver::SetApplicationPause(false);
    PlayerPrefs::SetInt("quit", 2);
    Application::Quit();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("quit"), 2);

    PlayerPrefs::SetInt("moved", 3);
    std::string other = root_ + "/other";
    PlayerPrefs::SetFolder(other);
    EXPECT_EQ(PlayerPrefs::folder(), other);
    // The new folder has no file yet, and values of the old one must not carry over.
    EXPECT_FALSE(PlayerPrefs::HasKey("moved"));
    PlayerPrefs::SetFolder("");
    // Read back from the first folder, which shows that SetFolder saved there before moving.
    EXPECT_EQ(PlayerPrefs::GetInt("moved"), 3);
}

TEST_F(Prefs, UnwritableFolderFailsVisiblyAndKeepsChanges) {
    // A plain file stands where the folder should be, so the folder cannot be created.
    std::string blocker = root_ + "/blocked";
    Write(blocker, "a file, not a folder");
    PlayerPrefs::SetFolder(blocker);
    PlayerPrefs::SetInt("k", 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log_.Contains("cannot save"));
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
    // Must come before SetFolder, which would otherwise try to save the pending change to the
    // blocked folder once more.
    PlayerPrefs::Reload();
    PlayerPrefs::SetFolder("");
}

TEST_F(Prefs, AFailedWriteOrFlushKeepsTheSavedFileAndTheChanges) {
    PlayerPrefs::SetInt("coins", 100);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string path = PlayerPrefs::filePath();
    const std::string good = Read(path);
    // Each round makes one step of the write fail, then checks that the old file is byte for byte
    // the same, that no temporary file remains and that the change is still in memory.
    for (AtomicFileWriter::Step step : testing::kLateWriteSteps) {
        log_.Clear();
        PlayerPrefs::SetInt("coins", 7);
        {
            // The fault lasts only for this inner block, so the checks after it run without it.
            testing::ScopedWriteFault fault(step, ENOSPC);
            EXPECT_FALSE(PlayerPrefs::Save()) << testing::StepName(step);
        }
        EXPECT_TRUE(log_.Contains("cannot save")) << testing::StepName(step);
        EXPECT_EQ(Read(path), good) << testing::StepName(step);
        EXPECT_EQ(testing::FolderEntries(PlayerPrefs::folder()), std::set<std::string>{PlayerPrefs::kFileName});
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 7);
        PlayerPrefs::SetInt("coins", 100);  // back to what is saved, for the next step
    }
    // 8 was not used in the loop, so reading it back proves that this save went through.
    PlayerPrefs::SetInt("coins", 8);
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 8);
}

TEST_F(Prefs, AFolderInPlaceOfTheFileStartsEmptyAndIsMovedAside) {
    const std::string path = PlayerPrefs::filePath();
    // The inner folder makes the path a folder that is not empty, and the check below shows that
    // its contents move along with it.
    fs::create_directories(path + "/inside");
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_TRUE(log_.Contains("damaged file " + path + " (cannot read: Is a directory)"));
    EXPECT_TRUE(fs::is_directory(path + ".damaged/inside"));
    // The path is free again after the move, so an ordinary save must work.
    PlayerPrefs::SetInt("coins", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
}

using Folders = ScratchRoot;

TEST_F(Folders, DefaultsUnderTheDataRootAndOverrides) {
    // The files and cache folders must exist once their paths have been asked for; the paths
    // further down are only compared as text.
    EXPECT_EQ(Application::persistentDataPath(), root_ + "/files");
    EXPECT_TRUE(fs::is_directory(root_ + "/files"));
    EXPECT_EQ(Application::temporaryCachePath(), root_ + "/cache");
    EXPECT_TRUE(fs::is_directory(root_ + "/cache"));
    EXPECT_EQ(Application::streamingAssetsPath(), root_ + "/streaming_assets");
    EXPECT_EQ(Application::dataPath(), root_ + "/app");
    EXPECT_EQ(PlayerPrefs::folder(), root_ + "/prefs");

    Application::SetStreamingAssetsPath("/opt/content/");
    EXPECT_EQ(Application::streamingAssetsPath(), "/opt/content");

    // An empty optional stands for a variable that is not set.
    struct Env {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // The rows cover an absolute XDG_DATA_HOME winning over HOME, a relative one being passed
    // over, and an unset one with a trailing slash on HOME.
    const Env envs[] = {
        {"/x/data", "/h", "/x/data/tessily"},
        {"relative/data", "/h", "/h/.local/share/tessily"},  // only absolute paths count
        {std::nullopt, "/h/", "/h/.local/share/tessily"},
    };
    // The environment belongs to the whole process, so it is put back for later tests. The texts
    // are copied because setenv may invalidate what getenv returned.
    std::optional<std::string> savedXdg, savedHome;
    if (const char* v = std::getenv("XDG_DATA_HOME")) savedXdg = v;
    if (const char* v = std::getenv("HOME")) savedHome = v;
    auto set = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    for (const Env& e : envs) {
        set("XDG_DATA_HOME", e.xdg);
        set("HOME", e.home);
        EXPECT_EQ(Application::DefaultDataRoot(), e.expected);
    }
    set("XDG_DATA_HOME", savedXdg);
    set("HOME", savedHome);
}

}  // namespace player_prefs_test
}  // namespace
}  // namespace engine
