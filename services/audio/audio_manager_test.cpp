// The sound facade: the throttles, the id mapping, the music track's life,
// the mixer snapshots, the level-scene preload and the sound ids.

#include "services/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/scene_manager.h"
#include "runtime/core/frame_clock.h"
#include "services/audio/testing/audio_fixture.h"

namespace {
namespace audio_manager_test {

using audio_testing::AudioTest;
using audio_testing::SoundRow;

// Drives the throttles of playSoundEffect at chosen times and reads the result from
// _audioPlayTime, whose pair per id is the gap the next play must wait and the time of the last
// accepted play.
class AudioThrottleTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        AudioManager::Instance().Init();
    }
    // Plays at a real time; true when the per-id rule let it through.
    bool PlayAt(int32_t id, float now) {
        // Times are given as absolute seconds, so the clock moves by the difference; the steps of
        // one test must therefore ascend.
        clock_.Advance(now - static_cast<float>(clock_.realtimeSinceStartup()));
        // The manual clock is in place only for the length of this call.
        Global::ScopedFrameClock scope(clock_);
        auto& m = AudioManager::Instance();
        // The pair {-1, -1} stands for an id without an entry, so a first accepted play, which
        // stores a gap of 0.3, also counts as a change. A refused play leaves the pair as it was.
        const auto before = m._audioPlayTime.count(id) ? m._audioPlayTime[id] : std::pair<float, float>{-1, -1};
        m.playSoundEffect(id);
        return m._audioPlayTime.count(id) && m._audioPlayTime[id] != before;
    }
    Global::ManualFrameClock clock_;
};

TEST_F(AudioThrottleTest, OneIdGapsGrowByTwoHundredthsPerAcceptedPlay) {
    // Raised far above the jumps made here, the first of which is 10 s in a single advance.
    clock_.SetMaximumDeltaTime(1000);
    struct Step {
        float now;
        bool accepted;
        float gapAfter;
    };
    // The play at 10.60 comes 0.29 s after the one at 10.31, short of the 0.32 gap. The refusal
    // doesn't restart the wait: 10.70 is measured from 10.31 and its 0.39 s pass, where 0.10 s
    // since the refusal would not.
    const Step steps[] = {{10.00f, true, 0.30f}, {10.31f, true, 0.32f}, {10.60f, false, 0.32f}, {10.70f, true, 0.34f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        EXPECT_EQ(PlayAt(42, s.now), s.accepted);
        EXPECT_NEAR(AudioManager::Instance()._audioPlayTime[42].first, s.gapAfter, 1e-5);
    }
}

TEST_F(AudioThrottleTest, TheFallingGroupSharesOneHalfSecond) {
    clock_.SetMaximumDeltaTime(1000);
    auto& m = AudioManager::Instance();
    EXPECT_TRUE(PlayAt(200014, 20.0f));
    // 0.4 s would satisfy the id's own gap of 0.3, so only the half second of the group can refuse
    // this play.
    EXPECT_FALSE(PlayAt(200014, 20.4f));  // group rule
    EXPECT_NEAR(m.lastPlayTime, 20.0f, 1e-4);
    EXPECT_TRUE(PlayAt(200015, 20.6f));  // another of the five, its own entry
    EXPECT_NEAR(m._audioPlayTime[200015].first, 0.3f, 1e-6);
    EXPECT_NEAR(m.lastPlayTime, 20.6f, 1e-4);
    // 0.55 s after the last play of the group, which clears both the shared half second and the
    // id's own 0.3.
    EXPECT_TRUE(PlayAt(200015, 21.15f));
    EXPECT_NEAR(m._audioPlayTime[200015].first, 0.32f, 1e-6);
    EXPECT_NEAR(m.lastPlayTime, 21.15f, 1e-4);
}

TEST_F(AudioThrottleTest, EffectsSwitchedOffRecordNothingAndASceneLoadResetsTheGaps) {
    clock_.SetMaximumDeltaTime(1000);
    auto& m = AudioManager::Instance();
    storage::UserInfoArchive::isSfxClose = true;
    // With effects off the play leaves before either throttle is written, so lastPlayTime stays 0
    // and no entry appears.
    EXPECT_FALSE(PlayAt(200014, 5.0f));
    EXPECT_TRUE(m._audioPlayTime.empty());
    EXPECT_EQ(m.lastPlayTime, 0.0f);
    storage::UserInfoArchive::isSfxClose = false;

    EXPECT_TRUE(PlayAt(7, 6.0f));
    EXPECT_TRUE(PlayAt(7, 6.4f));
    // The reset keeps the entry but puts its gap back to 0.3 and its time to 0. The play at 6.41
    // then passes, although it is only 0.01 s after the one at 6.4.
    m.OnAfterSceneLoaded("HomeScene");
    EXPECT_EQ(m._audioPlayTime[7], (std::pair<float, float>{0.3f, 0.0f}));
    EXPECT_TRUE(PlayAt(7, 6.41f));  // the stored time is 0: at once
    EXPECT_FALSE(m.preloaded());
}

TEST_F(AudioTest, AMissingAudioTableIsLoggedOnceAndEveryPlayIgnored) {
    Redirects({{1, 1}});
    auto& m = AudioManager::Instance();
    m.Init();
    for (int32_t id : {1, 2, 3}) {
        m.PlaySoundEffectImmediately(id);
        m.playBGMusic(id);
        m.PlayAmbientSound(id);
    }
    // Long enough to pass the half second a music track waits, so a delayed start would show up in
    // the recorder too.
    Run(1.0f);
    size_t logged = 0;
    for (const auto& l : log_.Lines())
        logged += l.text.find("AudioManager - 加载配置错误:AudioConfig/AudioConfig.bin") != std::string::npos;
    // Nine plays follow Init, so a log line per play would raise this count.
    EXPECT_EQ(logged, 1u);
    EXPECT_TRUE(engine::AudioRecorder::Events().empty());
    EXPECT_FALSE(AudioManagerBehaviour::Instance()->configLoaded());
}

TEST_F(AudioTest, SoundIdsMapThroughTheSoundEffectTable) {
    Sounds({{500, AudioType::SFX}}, {{500, 0.2f}});
    // Id 9 has two rows on purpose, to show that the later 777 doesn't replace 500.
    Redirects({{9, 500}, {10, 0}, {9, 777}});
    auto& m = AudioManager::Instance();
    m.Init();
    EXPECT_EQ(m.getAudioId(9), 500);    // first row wins
    EXPECT_EQ(m.getAudioId(10), 0);     // silenced
    EXPECT_EQ(m.getAudioId(11), 11);    // no row: itself
    m.PlaySoundEffectImmediately(10);   // maps to 0: nothing
    m.PlaySoundEffectImmediately(9);
    // The clip needs a frame to load and lasts 0.2 s, so the check has to fall between the two.
    Frames(2);
    EXPECT_EQ(Playing(), std::vector<std::string>{"Audio_500"});
}

class MusicTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        Sounds({{1, AudioType::BGM, true},
                {2, AudioType::BGM, true},
                {200001, AudioType::BGM, true},
                {200004, AudioType::Ambient, true}},
               {{1, 30}, {2, 30}, {200001, 30}, {200004, 30}});
        AudioManager::Instance().Init();
    }
    // Gives -1 when the id has no source, which keeps that case apart from a source faded to 0.
    static float Volume(int32_t id) {
        auto* s = AudioManager::Instance().getAudioSource(id);
        return s == nullptr ? -1.0f : s->volume();
    }
};

TEST_F(MusicTest, ATrackStartsHalfASecondLaterAndFadesIn) {
    auto& m = AudioManager::Instance();
    m.playBGMusic(1);
    // The current id is set by the call itself, before the track can be heard.
    EXPECT_EQ(m.GetCurBgMusicId(), 1);
    Run(0.4f);
    EXPECT_TRUE(Playing().empty());
    Run(0.2f);
    EXPECT_EQ(Playing(), std::vector<std::string>{"Audio_1"});
    // At 0.6 s the track has been fading in for about 0.1 s, so its volume is still low.
    EXPECT_LT(Volume(1), 0.5f);
    Run(1.1f);
    EXPECT_FLOAT_EQ(Volume(1), 1.0f);

    // Another track: the first loader goes back at once.
    m.playBGMusic(2);
    // No frame runs between the call and this check: the old track must stop inside playBGMusic,
    // not when the new one starts.
    EXPECT_TRUE(Playing().empty());
    Run(0.6f);
    EXPECT_EQ(Playing(), std::vector<std::string>{"Audio_2"});
    EXPECT_EQ(AudioManagerBehaviour::Instance()->curBGMId(), 2);
    EXPECT_EQ(AudioManagerBehaviour::Instance()->GetAudio(1), nullptr);
}

TEST_F(MusicTest, AStopWithinTheHalfSecondStartsNothingAndAZeroIdSwitchesOff) {
    auto& m = AudioManager::Instance();
    m.playBGMusic(1);
    // Stopping must also cancel the start still pending; otherwise the track would begin during
    // the second that follows.
    m.stopBGMusic();
    EXPECT_EQ(m.GetCurBgMusicId(), 0);
    Run(1.0f);
    EXPECT_TRUE(Playing().empty());

    Redirects({{50, 0}});
    // The redirects changed after Init, so the tables are read again before id 50 can map to 0.
    m.ParseAudioConfig();
    m.playBGMusic(2);
    Run(0.6f);
    EXPECT_EQ(Playing(), std::vector<std::string>{"Audio_2"});
    m.playBGMusic(50);
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(m.GetCurBgMusicId(), 0);
}

TEST_F(MusicTest, PauseResumeMuteAndTheMixerSnapshots) {
    auto& m = AudioManager::Instance();
    m.playBGMusic(1);
    Run(2.0f);
    m.pauseBGMusic();  // 5 s to silence
    // 4 s into the 5 s fade the source still runs; it drops out of the playing list only once the
    // fade ends, here checked at 5.2 s.
    Run(4.0f);
    EXPECT_EQ(Playing(), std::vector<std::string>{"Audio_1"});
    Run(1.2f);
    EXPECT_TRUE(Playing().empty());
    m.resumeBGMusicNew();  // from silence over 1 s
    Frames(1);
    EXPECT_LT(Volume(1), 0.2f);
    Run(1.1f);
    EXPECT_FLOAT_EQ(Volume(1), 1.0f);

    auto* mixer = AudioManagerBehaviour::Instance()->audioMixer();
    ASSERT_NE(mixer, nullptr);
    m.mute();
    Run(1.2f);
    EXPECT_TRUE(m.getAudioSource(1)->mute);
    EXPECT_EQ(mixer->currentSnapshot(), "MuteMusic");
    EXPECT_FLOAT_EQ(*mixer->GetFloat("Music"), -80.0f);
    m.unMute();
    // The mute flag falls at once, without a frame, while the snapshot and the volume need the run
    // below to return.
    EXPECT_FALSE(m.getAudioSource(1)->mute);
    Run(1.2f);
    EXPECT_EQ(mixer->currentSnapshot(), "Default");
    EXPECT_FLOAT_EQ(*mixer->GetFloat("Music"), 0.0f);
    EXPECT_FLOAT_EQ(Volume(1), 1.0f);
}

TEST_F(MusicTest, WithMusicSwitchedOffATrackRunsMutedAtSilence) {
    // The setting doesn't prevent the start: the track runs muted at volume 0, so unMute alone can
    // fade it in without another playBGMusic.
    storage::UserInfoArchive::isBGMClose = true;
    auto& m = AudioManager::Instance();
    m.playBGMusic(1);
    Run(2.0f);
    ASSERT_NE(m.getAudioSource(1), nullptr);
    EXPECT_TRUE(m.getAudioSource(1)->mute);
    EXPECT_EQ(Volume(1), 0.0f);
    m.unMute();
    Run(1.1f);
    EXPECT_FLOAT_EQ(Volume(1), 1.0f);
}

TEST_F(MusicTest, TheLevelCleanUpsKeepOrDropTheLevelMusic) {
    auto& m = AudioManager::Instance();
    m.playBGMusic(200001);
    m.PlayAmbientSound(200004);
    Run(1.0f);
    EXPECT_EQ(Playing().size(), 2u);
    // Entering a level drops the ambient loop and keeps the level music; leaving it below drops
    // the music as well.
    m.startPlayGameDestroySound();
    Frames(1);
    EXPECT_EQ(Playing(), std::vector<std::string>{"Audio_200001"});
    m.leaveGameDestroySound();
    Frames(1);
    EXPECT_TRUE(Playing().empty());
}

TEST_F(AudioTest, TheFirstLevelSceneLoadPreloadsTheBaseClipsOnce) {
    // Three rows for three outcomes: 200004 is preloaded, 200005 is skipped for its module "W1A1",
    // and 200057 is skipped although its row is like the first.
    Sounds({{200004, AudioType::SFX}, {200005, AudioType::SFX, false, false, {"W1A1"}}, {200057, AudioType::SFX}},
           {{200004, 1}, {200005, 1}, {200057, 1}});
    auto& m = AudioManager::Instance();
    m.Init();
    engine::SceneManager::RegisterScene("GameScene", [](engine::Scene) {});
    engine::SceneManager::LoadScene("GameScene");
    // Frames for the scene load and then for the clips it asks for.
    Frames(3);
    auto* p = AudioManagerBehaviour::Instance();
    EXPECT_TRUE(m.preloaded());
    EXPECT_TRUE(p->IsPreloadAudioRes(200004));
    EXPECT_FALSE(p->IsPreloadAudioRes(200005));  // a module's clip
    EXPECT_FALSE(p->IsPreloadAudioRes(200057));  // left out
}

TEST(AudioResID, HoldsEveryNameAndDistinctValue) {
    // 410 names share 404 values, so six names repeat a value already taken, as the two checked
    // below do with 200164.
    EXPECT_EQ(AudioResIDs::kEntries.size(), 410u);
    std::set<int32_t> values;
    for (const auto& e : AudioResIDs::kEntries) values.insert(e.value);
    EXPECT_EQ(values.size(), 404u);
    // Compared as sets, so neither the order nor repeats in kValues matter.
    EXPECT_EQ(std::set<int32_t>(AudioResIDs::kValues.begin(), AudioResIDs::kValues.end()), values);
    EXPECT_EQ(static_cast<int32_t>(AudioResID::AuidoLoadContinue), 200164);
    EXPECT_EQ(static_cast<int32_t>(AudioResID::AudioGameHit_Bubble), 200164);
    EXPECT_EQ(static_cast<int32_t>(AudioResID::AudioGameUseProp_Rake2), 300089);
}

}  // namespace audio_manager_test
}  // namespace
