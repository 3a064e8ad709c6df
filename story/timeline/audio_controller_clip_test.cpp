/*
 * Checks sound clips on a real cut-scene run: a timeline is read from JSON, prepared so that its
 * sounds are requested, then played by frames while the engine's recorder notes which sounds
 * start. Counting those notes shows that a clip sounds once, stays silent after a seek back, and
 * waits while sound effects are off.
 */
#include "story/timeline/audio_controller_clip.h"

#include <gtest/gtest.h>

#include "content/requests/asset_request_pack.h"
#include "data/storage/archive.h"
#include "story/timeline/testing/media_cutscene_fixture.h"
#include "story/timeline/timeline_asset_reader.h"

namespace story {
namespace {
namespace audio_controller_clip_test {

using namespace story::testing;

class AudioControllerClipTest : public MediaCutsceneTest {
protected:
    void SetUp() override {
        MediaCutsceneTest::SetUp();
        // The recorder is static and Played counts from its first event, so a bell left by an
        // earlier test would be counted here.
        engine::AudioRecorder::Clear();
    }
    void TearDown() override {
        // The switch is static as well; left on, it would mute the clips of later tests.
        storage::UserInfoArchive::isSfxClose = false;
        MediaCutsceneTest::TearDown();
    }
    // The clips that started playing a sound so far.
    static size_t Played() {
        size_t n = 0;
        for (const auto& e : engine::AudioRecorder::Events())
            if (e.what == "play" && e.clip == "bell") ++n;
        return n;
    }
};

constexpr const char* kBell = R"({"name": "bell", "duration": 6, "tracks": [{"type": "AudioTrack", "name": "a", "clips": [
    {"type": "AudioControllerClip", "start": 1, "end": 2, "template": {"audioName": "bell"}},
    {"type": "AudioControllerClip", "start": 3, "end": 4, "template": {"audioName": "gong"}}]}]})";

TEST_F(AudioControllerClipTest, TheSoundIsTheNameWithOggPlayedOnceFromThePack) {
    auto tl = TimelineAssetReader::Read(kBell);
    Prepare(tl);
    auto* pack = TimelineAnalyzer::GetRequestPack(Player().ActiveTimelineInstanceId());
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(pack->ContainsKey("bell.ogg"));
    EXPECT_TRUE(pack->ContainsKey("gong.ogg"));
    Player().Play(tl, nullptr, nullptr);
    Frames(1.5);
    EXPECT_EQ(Played(), 1u);
    // Scrubbing back over the started clip does not play it again.
    Player().Director()->time = 0.5;
    // 0.5 s plus 1.5 s ends at 2 s, so the clip's start at 1 s is crossed a second time.
    Frames(1.5);
    EXPECT_EQ(Played(), 1u);
    // Another 2 s reach 4 s and pass the start of the gong clip at 3 s.
    Frames(2.0);
    EXPECT_TRUE(log_.Contains("no sound \"gong.ogg\"")) << "a key that did not load is a logged miss";
}

TEST_F(AudioControllerClipTest, WithSoundEffectsOffTheClipStaysUnplayed) {
    auto tl = TimelineAssetReader::Read(kBell);
    Prepare(tl);
    storage::UserInfoArchive::isSfxClose = true;
    Player().Play(tl, nullptr, nullptr);
    Frames(1.5);
    EXPECT_EQ(Played(), 0u);
    // Switched on again, a later start of the same instance plays it.
    storage::UserInfoArchive::isSfxClose = false;
    Player().Director()->time = 0.5;
    Frames(1.0);
    EXPECT_EQ(Played(), 1u);
}

}  // namespace audio_controller_clip_test
}  // namespace
}  // namespace story
