// The replay check files: the board's item counts before and after a replay
// and their comparison.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/scene/game_scene.h"

namespace Core {
namespace {
namespace replay_check_test {

namespace fs = std::filesystem;

// Each test works in a temporary folder named after the process id, so test processes running side
// by side do not disturb each other. The persistent data path is global, so it is saved first and
// put back afterwards.
class ReplayCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameDriver::Reset();
        saved = engine::Application::persistentDataPath();
        root = fs::temp_directory_path() / ("tessily_replay_check_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data" / "levelRecord");
        engine::Application::SetPersistentDataPath(root.string());
        // A replay record has to exist, since a failed comparison copies it next to the count
        // files and copies() looks for that copy.
        std::ofstream(root / "data" / "levelRecord" / "record.txt") << "record";
        scene = engine::GameObject::Create("GameScene")->AddComponent<GameScene>();
        Match3LogBridge::SetLogError([this](std::string_view m) { errors.emplace_back(m); });
    }
    void TearDown() override {
        Match3LogBridge::SetLogError(nullptr);
        engine::Application::SetPersistentDataPath(saved);
        fs::remove_all(root);
        engine::FrameDriver::Reset();
    }
    void write(const char* name, const std::string& json) { std::ofstream(root / "data" / "levelAutom" / name) << json; }
    // Counts the entries in levelAutom other than the count files. Searching backwards from
    // position 0 matches the prefix only at the start of a name.
    int copies() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(root / "data" / "levelAutom"))
            n += e.path().filename().string().rfind("LevelData_", 0) == 0 ? 0 : 1;
        return n;
    }

    std::string saved;
    fs::path root;
    GameScene* scene = nullptr;
    std::vector<std::string> errors;
};

TEST_F(ReplayCheckTest, CountsMustMatchKindByKindAndNoKindMayBeExtra) {
    struct Case {
        const char* pre;
        const char* after;
        bool same;
    };
    // The first pair differs only in the order of its keys and must agree. The others fail through
    // a different number, a kind found only in the second file, and a file that cannot be parsed.
    for (const Case& c : {Case{R"({"Color":3,"Bomb":1})", R"({"Bomb":1,"Color":3})", true},
                          Case{R"({"Color":3})", R"({"Color":2})", false},
                          Case{R"({"Color":3})", R"({"Color":3,"Bomb":1})", false},
                          Case{R"({"Color":3})", "not json", false}}) {
        // The record kept by a failing case would be counted in the next one, so the folder is
        // emptied each time. It must exist again before write(), because an output stream creates
        // no directories.
        fs::remove_all(root / "data" / "levelAutom");
        fs::create_directories(root / "data" / "levelAutom");
        errors.clear();
        write("LevelData_pre.json", c.pre);
        write("LevelData_after.json", c.after);
        EXPECT_EQ(scene->ComparerSaveData(), c.same) << c.after;
        // A failed check keeps the replayed record beside the files.
        EXPECT_EQ(copies(), c.same ? 0 : 1) << c.after;
        EXPECT_EQ(errors.empty(), c.same) << c.after;
    }
}

TEST_F(ReplayCheckTest, WithoutALevelBothFilesAreEmptyAndAgree) {
    EXPECT_TRUE(scene->SaveItemCount(true));
    // SetUp creates only levelRecord, so the levelAutom folder has to come from the scene's own
    // code.
    EXPECT_TRUE(fs::exists(root / "data" / "levelAutom" / "LevelData_pre.json"));
    EXPECT_TRUE(scene->SaveItemCount(false));
}

}  // namespace replay_check_test
}  // namespace
}  // namespace Core
