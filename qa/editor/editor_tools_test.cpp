// Editor tools: level data through the real schema compiler, Lua code
// post-processing, and the action preview's clock and triggers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/object.h"
#include "engine/object_tree.h"
#include "engine/particle_system.h"
#include "engine/skeleton_animation.h"
#include "engine/testing/scratch_dir.h"
#include "match3/view/new_view_manager.h"
#include "qa/editor/action_line.h"
#include "qa/editor/editor_kinds.h"
#include "qa/editor/in_level_flat_buffer_utility.h"

namespace fs = std::filesystem;

namespace Core::Editor {
namespace {
namespace editor_tools_test {

// Reads in binary so that compiled level bytes arrive unchanged. A file that cannot be opened
// gives an empty string, not an error, so callers check the content.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class EditorToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        // A folder with a blank and a quote: each path stays one argument.
        dir = engine::testing::ScratchDir("tessily_editor_") / "level data's copy";
        // Clears leftovers first, so a file from an earlier run cannot make a test pass.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the compiler reads it.
        std::ofstream(dir / "level.fbs") << "namespace lv;\ntable level { moves:int; name:string; }\nroot_type level;\n";
    }
    void TearDown() override { fs::remove_all(dir.parent_path()); }
    fs::path dir;
};

TEST_F(EditorToolsTest, GenBinFileConvertsWithTheRealCompilerAndFailsOnItsOutput) {
    std::ofstream(dir / "level 1.json") << R"({ "moves": 25, "name": "one" })";
    bool called = false;
    // The output argument ends in a slash, so the compiler treats it as a folder and writes level
    // 1.bin into it, named after the JSON file.
    InLevelFlatBufferUtility::GenBinFile(true, (dir / "level.fbs").string(), (dir / "level 1.json").string(),
                                         (dir / "out").string() + "/", [&] { called = true; });
    EXPECT_TRUE(called);
    std::string bin = ReadText(dir / "out" / "level 1.bin");
    // An empty or missing file would come back as zero bytes and stop here. FlatBuffers stores
    // strings as plain bytes, so the name can be searched for directly.
    ASSERT_GE(bin.size(), 8u);
    EXPECT_NE(bin.find("one"), std::string::npos);

    std::ofstream(dir / "bad.json") << R"({ "moves": "many" })";
    called = false;
    try {
        InLevelFlatBufferUtility::GenBinFile(true, (dir / "level.fbs").string(), (dir / "bad.json").string(),
                                             (dir / "out").string() + "/", [&] { called = true; });
        ADD_FAILURE() << "a failed conversion passed";
    } catch (const std::runtime_error& e) {
        // rfind with position 0 can match only at the start, so the result 0 means the message
        // begins with this prefix.
        EXPECT_EQ(std::string(e.what()).rfind("关卡数据转换失败:", 0), 0u) << e.what();
    }
    EXPECT_FALSE(called);

    called = false;  // no schema: no run, the callback all the same
    InLevelFlatBufferUtility::GenBinFile(true, (dir / "missing.fbs").string(), (dir / "level 1.json").string(),
                                         (dir / "out").string(), [&] { called = true; });
    EXPECT_TRUE(called);
}

TEST_F(EditorToolsTest, GenLuaCodeRewritesRequiresIntoTxtFiles) {
    // Waiting matters: with false the rewrite could still be running on another thread when the
    // folder is read.
    InLevelFlatBufferUtility::GenLuaCode(true, (dir / "level.fbs").string(), (dir / "lua").string());
    std::vector<fs::path> txt, lua;
    for (const auto& e : fs::recursive_directory_iterator(dir / "lua")) {
        // extension() gives only the last suffix, so level.lua.txt counts as .txt here and the
        // double suffix needs its own test below.
        if (e.path().extension() == ".lua") lua.push_back(e.path());
        if (e.path().string().ends_with(".lua.txt")) txt.push_back(e.path());
    }
    EXPECT_TRUE(lua.empty());
    ASSERT_FALSE(txt.empty());
    bool rewritten = false;
    for (const auto& p : txt) {
        std::string text = ReadText(p);
        EXPECT_EQ(text.find("require('flatbuffers')"), std::string::npos) << p;
        rewritten |= text.find("require('FlatBuffers.Lua.flatbuffers')") != std::string::npos;
    }
    EXPECT_TRUE(rewritten);
}

TEST(ActionLineTest, CountsAMillionTicksAsASecondAndEndsAnEndlessClipAtOnce) {
    ActionData data;
    // Keys and groups are matched by index. The line asks for {1, 3}: the first key lacks 3, the
    // second holds both besides 9, so the second group is chosen though its key is not equal.
    data.keys = {{{1, 2}, {}}, {{1, 3, 9}, {}}};
    ActionClipGroupData other, group;
    ActionClipData a, endless;
    a.startTime = 0.5f;
    a.lastTime = 1.0f;
    // With start 0 and length -1 the end falls at -1, already past on the first step; the other
    // clip runs from 0.5 to 1.5.
    endless.startTime = 0.0f;
    endless.lastTime = -1;
    group.tracks = {{{a}}, {{endless}}};
    data.groups = {other, group};
    int64_t ticks = 1'000'000'000;
    std::vector<std::string> events;
    auto* go = engine::GameObject::Create("preview");
    ActionLine line(
        go, ActionClipKeyData{{1, 3}, {}}, data,
        [&](engine::GameObject*, const ActionClipData& c, const ActionData&) {
            events.push_back(c.lastTime < 0 ? "start endless" : "start a");
        },
        [&](engine::GameObject*, const ActionClipData& c, const ActionData&) {
            events.push_back(c.lastTime < 0 ? "end endless" : "end a");
        },
        [&] { return ticks; });
    ASSERT_FALSE(line.empty());
    // One endless clip is enough to make the whole line endless, although the other ends at 1.5.
    EXPECT_EQ(line.maxTime, -1);
    ticks += 400'000;  // 0.4 s of preview time
    line.Update();
    EXPECT_FLOAT_EQ(line.time, 0.4f);
    EXPECT_EQ(events, (std::vector<std::string>{"start endless", "end endless"}))
        << "an endless clip ends once the time passes its start less one second";
    // The time goes from 0.4 to 1.0, past the start at 0.5 but short of the end at 1.5.
    ticks += 600'000;
    line.Update();
    EXPECT_FLOAT_EQ(line.time, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start endless", "end endless", "start a"}));
    ticks += 500'000;
    line.Update();
    // Ten more seconds, well past the end, show that a reported end is not reported again.
    ticks += 10'000'000;
    line.Update();
    EXPECT_EQ(events, (std::vector<std::string>{"start endless", "end endless", "start a", "end a"}))
        << "each end once";

    ActionLine none(go, ActionClipKeyData{{7}, {}}, data, nullptr, nullptr, [&] { return ticks; });
    EXPECT_TRUE(none.empty());
    none.Update();
    EXPECT_EQ(none.time, 0);
    engine::Object::DestroyImmediate(go);
}

TEST(ActionLineTest, DrivesTheTargetsAnimationsAndParticlesByTheStep) {
    ActionData data;
    data.keys = {{{4}, {}}};
    ActionClipGroupData group;
    ActionClipData clip;
    clip.lastTime = 2;
    group.tracks = {{{clip}}};
    data.groups = {group};
    auto* go = engine::GameObject::Create("preview");
    auto* child = engine::GameObject::Create("fx");
    // Parented before the line is built, so the child's components are among those it drives.
    child->transform()->SetParent(go->transform());
    auto* legacy = go->AddComponent<engine::Animation>();
    legacy->AddClip("spin", 10, true);
    auto* animator = child->AddComponent<engine::Animator>();
    animator->AddState("idle", 4);
    auto* skeleton = child->AddComponent<engine::SkeletonAnimation>();
    skeleton->AddAnimation("walk", 10);
    auto* burst = child->AddComponent<engine::ParticleSystem>();
    auto* idle = go->AddComponent<engine::ParticleSystem>();
    burst->main.duration = 10;
    // Set playing first, so the stopped state checked after construction is the line's doing.
    burst->Play(false);
    int64_t ticks = 0;
    // The start trigger sets the target playing, as the preview's own triggers do.
    ActionLine line(
        go, ActionClipKeyData{{4}, {}}, data,
        [&](engine::GameObject*, const ActionClipData&, const ActionData&) {
            legacy->Play("spin");
            skeleton->SetAnimation(0, "walk", true);
            burst->Play(false);
        },
        nullptr, [&] { return ticks; });
    EXPECT_EQ(skeleton->initializations(), 1);
    EXPECT_TRUE(burst->isStopped()) << "the line starts from a stopped target";
    // Two steps of 0.5 give one second in all, so the sample and render counts show one evaluation
    // per step.
    for (int i = 0; i < 2; ++i) {
        ticks += 500'000;  // half a second of preview time
        line.Update();
    }
    EXPECT_FLOAT_EQ(legacy->GetState("spin")->time, 1.0f);
    EXPECT_EQ(legacy->samples(), 2);
    // One second of a four-second state: 1 / 4 = 0.25.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(skeleton->AnimationState().GetCurrent(0)->trackTime, 1.0f);
    EXPECT_EQ(skeleton->renders(), 2);
    EXPECT_FLOAT_EQ(burst->time(), 1.0f);
    // Left paused after the step, at the time the preview gave it.
    EXPECT_TRUE(burst->isPaused());
    // This system was never played, so the line must not start it.
    EXPECT_TRUE(idle->isStopped());
    EXPECT_EQ(idle->time(), 0);
    engine::Object::DestroyImmediate(go);
}

// The editor scene carries the inspector with its timings; it applies the
// mask switch when it starts and on every frame after.
TEST(ComponentGameConfigTest, TheEditorScenesMaskEffectReachesTheView) {
    // The frame driver is shared state, so it is reset here and at the end to keep tests apart.
    engine::FrameDriver::Reset();
    RegisterEditorComponentKinds();
    engine::GameObject* root = engine::BuildObjectTree(nlohmann::json::parse(R"({
        "name": "ActionEditor", "components": ["ActionEditorRoot"],
        "children": [{"name": "config", "components": ["ComponentGameConfig"],
                      "fields": {"ComponentGameConfig": {"MaskEffect": true, "Lod2": 7,
                                                         "BombBombFallForbidTime": 90, "ResetWeight": true}}}]})"),
                                                       nullptr);
    auto* c = root->transform()->Find("config")->gameObject()->GetComponent<ComponentGameConfig>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Lod2, 7);
    EXPECT_FLOAT_EQ(c->BombBombFallForbidTime, 90);
    EXPECT_TRUE(c->ResetWeight);
    EXPECT_FLOAT_EQ(c->BombBombDelayTime, 6) << "unset fields keep their initial values";
    // Cleared by hand, so that a true afterwards can only come from the frame.
    NewViewManager::MaskEffect = false;
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(NewViewManager::MaskEffect);
    // Changes the component alone; the view follows when the next frame copies it.
    c->ToggleShowEffect();
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_FALSE(NewViewManager::MaskEffect);
    engine::FrameDriver::Reset();
}

}  // namespace editor_tools_test
}  // namespace
}  // namespace Core::Editor
