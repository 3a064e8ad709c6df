// The headless audio: clips read from assets, sources on the real-time clock
// (loop, pause, the end of a clip), the recorder, and mixer snapshots that
// move the group volumes over real time.

#include "engine/audio.h"

#include <gtest/gtest.h>

#include "engine/asset_bundle.h"
#include "engine/testing/engine_fixture.h"
#include "engine/time.h"

namespace engine {
namespace {
namespace audio_test {

using testing::EngineTest;

// The tests step frames by hand through Run and check what the sources, AudioRecorder and the
// mixer report, so no sound device or real waiting is involved.
class AudioEngineTest : public EngineTest {
protected:
    // Gives each source its own object and its own clip, named after it with ".clip" added, so
    // recorder output can be matched to a source. Nothing plays until the test calls Play.
    AudioSource* Source(const std::string& name, float length, bool loop = false) {
        auto* go = GameObject::Create(name);
        auto* s = go->AddComponent<AudioSource>();
        auto clip = std::make_shared<AudioClip>();
        clip->name = name + ".clip";
        clip->length = length;
        s->clip = clip;
        s->loop = loop;
        return s;
    }
    static void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) FrameDriver::RunFrame(dt);
    }
};

TEST_F(AudioEngineTest, ClipsComeFromClipAssetsOnly) {
    // Has the right kind but no bytes, so it belongs to the rejected assets below.
    Asset good("Assets/Audio/a.json", AudioClip::kAssetKind, {});
    const std::string bytes = AudioClip::AssetBytes(1.5f);
    Asset clip("Assets/Audio/a.json", AudioClip::kAssetKind, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    auto c = AudioClip::FromAsset(&clip, "Audio_1");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "Audio_1");
    EXPECT_FLOAT_EQ(c->length, 1.5f);
    EXPECT_EQ(AudioClip::FromAsset(&clip)->name, "Assets/Audio/a.json");
    const std::string negative = R"({"length": -1})";
    // Valid clip bytes under another kind: the kind alone must cause the rejection.
    Asset text("t", "text", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    Asset below("n", AudioClip::kAssetKind, std::vector<uint8_t>(negative.begin(), negative.end()));
    for (const Asset* bad : {&good, &text, &below}) EXPECT_EQ(AudioClip::FromAsset(bad), nullptr) << bad->name();
    EXPECT_EQ(AudioClip::FromAsset(nullptr), nullptr);
}

TEST_F(AudioEngineTest, SourcesPlayOnRealTimeUntilTheirClipEnds) {
    // Half speed tells the two clocks apart: six frames of 0.1 s make 0.6 s of real time but 0.3 s
    // of game time, so the 0.45 s clip can only end on real time.
    Time::SetTimeScale(0.5f);
    AudioSource* once = Source("once", 0.45f);
    AudioSource* looped = Source("looped", 0.3f, true);
    once->Play();
    looped->Play();
    Run(3);
    EXPECT_EQ(AudioRecorder::PlayingClips(), (std::vector<std::string>{"once.clip", "looped.clip"}));
    looped->Pause();
    const float at = looped->time();
    Run(3);
    EXPECT_EQ(AudioRecorder::PlayingClips(), std::vector<std::string>{});  // once ended at 0.45 s real time
    EXPECT_TRUE(looped->isPaused());
    EXPECT_FLOAT_EQ(looped->time(), at);
    looped->UnPause();
    // Another 0.5 s is longer than the 0.3 s clip, so a time still below 0.3 shows that playback
    // wrapped.
    Run(5);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_LT(looped->time(), 0.3f);

    std::vector<std::string> what;
    for (const auto& e : AudioRecorder::Events()) what.push_back(e.what + ":" + e.object);
    // Running out logs "stop:once" without a Stop call, while the wraps of the looped source log
    // nothing.
    EXPECT_EQ(what, (std::vector<std::string>{"play:once", "play:looped", "pause:looped", "stop:once", "unpause:looped"}));
    Object::DestroyImmediate(looped->gameObject());
    // The source that has finished playing still counts as live; only the destroyed one is gone.
    EXPECT_EQ(AudioRecorder::LiveSources(), 1u);
    once->setVolume(3);
    EXPECT_EQ(once->volume(), 1.0f);
}

TEST_F(AudioEngineTest, SnapshotsMoveTheGroupsOverRealTime) {
    auto mixer = AudioMixer::FromJson(
        "AudioMixer", R"({"groups": {"Music": 0, "SFX": -5}, "snapshots": {"Default": {"Music": 0}, "MuteMusic": {"Music": -80}}})");
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->FindSnapshot("Nope"), nullptr);
    Time::SetTimeScale(0);  // paused game: the mix still moves
    mixer->FindSnapshot("MuteMusic")->TransitionTo(1.0f);
    EXPECT_EQ(mixer->currentSnapshot(), "MuteMusic");
    Run(6);
    // Accepts -48 to -32, which proves the group is part way at this point.
    EXPECT_NEAR(*mixer->GetFloat("Music"), -40.0f, 8.0f);
    // Brings the total to 1.2 s, past the 1 s transition, so the target must be met exactly.
    Run(6);
    EXPECT_FLOAT_EQ(*mixer->GetFloat("Music"), -80.0f);
    // MuteMusic does not list SFX, so that group keeps its starting volume.
    EXPECT_FLOAT_EQ(*mixer->GetFloat("SFX"), -5.0f);
    EXPECT_FALSE(mixer->inTransition());
    // A zero duration applies at once, with no frame run in between.
    mixer->FindSnapshot("Default")->TransitionTo(0);
    EXPECT_FLOAT_EQ(*mixer->GetFloat("Music"), 0.0f);
    EXPECT_FALSE(mixer->GetFloat("Voice").has_value());

    // In turn: a root that is no object, empty groups without snapshots, a volume that is no
    // number, and a snapshot naming an undeclared group.
    for (const char* bad : {"[]", R"({"groups": {}})", R"({"groups": {"A": "x"}, "snapshots": {}})",
                            R"({"groups": {"A": 0}, "snapshots": {"S": {"B": 0}}})"})
        EXPECT_EQ(AudioMixer::FromJson("m", bad), nullptr) << bad;
}

}  // namespace audio_test
}  // namespace
}  // namespace engine
