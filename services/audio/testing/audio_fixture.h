/*
 * Builds the sound tables as flatbuffer bytes and gives each test a fixture that starts and ends
 * with empty caches. SetUp resets the shared state, installs the runtime hook, points the sound
 * behaviour at the fixture's own tables and writes the mixer file; TearDown undoes this before the
 * scratch folder goes. A test then calls Sounds, which fills the configuration table and opens a
 * package with the clips, and adds Redirects where ids map to other sounds. Time moves when the
 * test calls Run or Frames, which step the wall clock, the engine frame and the timers together.
 */
#pragma once
// Test support for the sound services: a fresh engine hooked to the runtime,
// the sound tables served from a scratch folder, clip assets "Audio_<id>" in
// an asset package, a manual wall clock for the cache ages, and the sound
// switches on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "data/storage/archive.h"
#include "engine/asset_package.h"
#include "engine/audio.h"
#include "engine/frame_driver.h"
#include "engine/resources.h"
#include "engine/testing/engine_fixture.h"
#include "engine/testing/package_writer.h"
#include "engine/testing/scratch_dir.h"
#include "match3/scene/res_releaser.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/singleton.h"
#include "runtime/core/time_manager.h"
#include "runtime/logging/wall_clock.h"
#include "services/audio/audio_clip_cache.h"
#include "services/audio/audio_manager.h"
#include "services/audio/audio_manager_behaviour.h"
#include "tables/table_test_support.h"

namespace audio_testing {

// One row of the audio configuration table. Only the id is required; SoundRow(5) is a sound effect
// that neither loops nor delays its destruction and belongs to no module.
struct SoundRow {
    SoundRow(int32_t i, AudioType t = AudioType::SFX, bool l = false, bool d = false, std::vector<std::string> m = {})
        : id(i), type(t), loop(l), delayDestroy(d), modules(std::move(m)) {}
    int32_t id;
    AudioType type;
    bool loop;
    bool delayDestroy;
    std::vector<std::string> modules;
};

// Strings and vectors must be finished before the table that refers to them is begun, so the
// module list is built first and the name is created while the arguments are evaluated.
inline std::vector<uint8_t> AudioConfigBytes(const std::vector<SoundRow>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<AudioConfigTables::AudioConfig>> out;
    for (const auto& r : rows) {
        auto modules = fbb.CreateVectorOfStrings(r.modules);
        out.push_back(AudioConfigTables::CreateAudioConfig(fbb, r.id, fbb.CreateString("a"), modules, r.loop,
                                                           static_cast<int32_t>(r.type), r.delayDestroy, 0));
    }
    fbb.Finish(AudioConfigTables::CreateAudioConfigTable(fbb, fbb.CreateVector(out)));
    // The builder owns its buffer and frees it on return, so the finished bytes are copied into
    // the result.
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

// Each pair is (sound effect id, audio id).
inline std::vector<uint8_t> SoundEffectBytes(const std::vector<std::pair<int32_t, int32_t>>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<SoundEffectTables::SoundEffect>> out;
    for (const auto& [id, audio] : rows) out.push_back(SoundEffectTables::CreateSoundEffect(fbb, id, audio));
    fbb.Finish(SoundEffectTables::CreateSoundEffectTable(fbb, fbb.CreateVector(out)));
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

class AudioTest : public engine::testing::EngineTest {
protected:
    // One tick is 100 ns, so 10,000,000 of them make a second.
    static constexpr int64_t kSecond = 10000000;  // ticks
    static constexpr const char* kMixer =
        R"({"groups": {"Master": 0, "Music": 0, "SFX": 0},
            "snapshots": {"Default": {"Music": 0}, "MuteMusic": {"Music": -80}}})";

    // The order matters: the base fixture comes first, and the singletons are reset before the
    // hook is installed, so that the hook is not set up on state left by an earlier test.
    void SetUp() override {
        EngineTest::SetUp();
        Global::Singleton::ResetForTests();
        Global::EngineHook::Install();
        Core::ResReleaser::Instance().clearAll();
        AudioClipCache::ResetForTests();
        AudioManager::ResetForTests();
        AudioManagerBehaviour::SetTableManager(&tables_.manager);
        // These switches are static and outlive a test, so a test that closes one would silence
        // the next without this.
        storage::UserInfoArchive::isSfxClose = false;
        storage::UserInfoArchive::isBGMClose = false;
        root_ = engine::testing::ScratchDir("tessily_audio_");
        // Clears what an interrupted earlier run may have left under the same path.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "res");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the resource root points to its folder.
        std::ofstream(root_ / "res" / "AudioMixer.json") << kMixer;
        engine::Resources::SetRoot((root_ / "res").string());
    }
    // The table manager pointer leads into tables_, which dies with the fixture, so it is cleared
    // here. The scratch folder goes last, after the package and the resources that use it are let
    // go.
    void TearDown() override {
        AudioClipCache::ResetForTests();
        AudioManager::ResetForTests();
        AudioManagerBehaviour::SetTableManager(nullptr);
        Core::ResReleaser::Instance().clearAll();
        Global::EngineHook::Uninstall();
        Global::Singleton::ResetForTests();
        engine::AssetPackage::Shutdown();
        engine::Resources::Reset();
        EngineTest::TearDown();
        std::filesystem::remove_all(root_);
    }

    // The audio configuration table and the clips (id, length) of the package.
    void Sounds(const std::vector<SoundRow>& rows, const std::vector<std::pair<int32_t, float>>& clips) {
        tables_.Put(tables::AudioConfigMap::kTableName, AudioConfigBytes(rows));
        engine::testing::PackageWriter w;
        std::vector<std::tuple<std::string, std::string, std::string>> assets;
        for (const auto& [id, length] : clips)
            assets.emplace_back(AudioClipCache::ClipKey(id), engine::AudioClip::kAssetKind, engine::AudioClip::AssetBytes(length));
        // An asset of the clip kind whose bytes were not made by AssetBytes, for tests of a clip
        // that cannot be read. It is present in each package.
        assets.emplace_back("Audio_bad", engine::AudioClip::kAssetKind, "not a clip");
        w.AddBundle("audio", assets);
        w.Write(root_ / "packaged");
        ASSERT_TRUE(engine::AssetPackage::Initialize((root_ / "packaged").string(), (root_ / "download").string()));
    }
    void Redirects(const std::vector<std::pair<int32_t, int32_t>>& rows) {
        tables_.Put(tables::SoundEffectMap::kTableName, SoundEffectBytes(rows));
    }

    // Runs frames of dt seconds for the given time, moving the wall clock too.
    void Run(float seconds, float dt = 0.05f) {
        // The small margin absorbs float rounding, which could otherwise add a frame: Frames(3)
        // asks for 0.15 s, runs at t = 0, 0.05 and 0.1, and stops near 0.15. Zero seconds runs no
        // frame; dt must be above zero or the loop does not end.
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            // The clock moves before the frame, so code run in the frame already sees the later
            // time.
            wall_.AdvanceNs(static_cast<int64_t>(dt * 1e9));
            engine::FrameDriver::RunFrame(dt);
            Core::Manager::TimeManager::Instance()->Update();  // the game environment's timer step
        }
    }
    void Frames(int n) { Run(0.05f * static_cast<float>(n)); }
    static std::vector<std::string> Playing() { return engine::AudioRecorder::PlayingClips(); }

    tables::testing::TableFolder tables_;
    Global::ManualWallClock wall_{1'700'000'000'000};
    // Declared after wall_ because it refers to it: members are built in this order and destroyed
    // in reverse, so the clock outlives its scope.
    Global::ScopedWallClock wallScope_{wall_};
    std::filesystem::path root_;
};

}  // namespace audio_testing
