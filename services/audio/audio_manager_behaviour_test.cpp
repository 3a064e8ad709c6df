// The audio player and its clip cache: one source per audio id, effects that
// end and give their loader back, keep-alive sweeps on the virtual clock, the
// level set, failed loads that leave nothing behind, and the release of all
// loaders after a scene unload.

#include "services/audio/audio_manager_behaviour.h"

#include <gtest/gtest.h>

#include "services/audio/testing/audio_fixture.h"

namespace {
namespace audio_manager_behaviour_test {

using audio_testing::AudioTest;
using audio_testing::SoundRow;

class AudioPlayerTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        Sounds({{1, AudioType::SFX},
                {2, AudioType::SFX},
                {3, AudioType::Ambient, true},
                {4, AudioType::BGM, true, true},
                {5, AudioType::BGM, true, true},
                {6, AudioType::SFX},
                {7, AudioType::SFX},
                {8, AudioType::SFX},
                {9, AudioType::SFX}},  // 9 has no clip
               {{1, 1.0f}, {2, 1.0f}, {3, 5.0f}, {4, 30}, {5, 30}, {6, 1}, {7, 1}, {8, 1}});
        p_ = AudioManagerBehaviour::Instance();
    }
    AudioClipCache* Entry(int32_t id) {
        auto it = p_->clips().find(id);
        return it == p_->clips().end() ? nullptr : it->second.get();
    }
    AudioManagerBehaviour* p_ = nullptr;
};

TEST_F(AudioPlayerTest, AnEffectPlaysOnceOnItsOwnSourceAndGivesItsLoaderBack) {
    p_->PlayAudio(1, 0);
    Frames(1);  // the clip loads
    EXPECT_EQ(Playing(), std::vector<std::string>{"Audio_1"});
    engine::AudioSource* first = p_->GetAudioSource(1);
    Run(0.5f);
    p_->PlayAudio(1, 0);  // restarts on the same source
    p_->PlayAudio(2, 0);
    Frames(1);
    EXPECT_EQ(p_->GetAudioSource(1), first);
    EXPECT_LT(first->time(), 0.2f);
    EXPECT_EQ(Playing().size(), 2u);
    Run(1.2f);
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(p_->loaderCount(), 0u);
    ASSERT_NE(Entry(1), nullptr);
    EXPECT_FALSE(Entry(1)->InUse);
    EXPECT_EQ(Entry(1)->_useTimes, 3);  // the load and two plays
    EXPECT_EQ(Entry(1)->_aliveTime, AudioManagerBehaviour::DefaultExpiredInterval);
}

TEST_F(AudioPlayerTest, PlaysOfOneIdInOneFrameShareOneLoadAndEachStillPlays) {
    auto& pool = AudioClipCache::_clipCachePools();
    for (int i = 0; i < 13; ++i) p_->PlayAudio(1, i == 12 ? 7 * kSecond : 0);
    EXPECT_EQ(pool.ActiveCount(), 1);  // one load in flight
    Frames(1);
    EXPECT_EQ(pool.Count(), 0);  // no second entry loaded and given back
    EXPECT_EQ(Playing(), std::vector<std::string>{"Audio_1"});
    EXPECT_EQ(p_->loaderCount(), 1u);
    ASSERT_NE(Entry(1), nullptr);
    EXPECT_EQ(Entry(1)->_useTimes, AudioClipCache::kMaxUseTimes);  // the load and thirteen plays
    EXPECT_EQ(Entry(1)->_aliveTime, 7 * kSecond);                   // the last play's keep-alive

    // A shared load that fails on arrival logs once, and the next play loads again.
    struct LoaderScope {
        ~LoaderScope() { AudioClipCache::SetClipLoader(nullptr); }
    } scope;
    AudioClipCache::SetClipLoader([](const std::string& key) {
        return engine::AssetPackage::LoadAssetAsync(key == "Audio_9" ? "Audio_bad" : key, engine::AudioClip::kAssetKind);
    });
    for (int i = 0; i < 3; ++i) p_->PlayAudio(9, 0);
    EXPECT_EQ(pool.ActiveCount(), 2);
    Frames(1);
    const auto failures = [this] {
        size_t n = 0;
        for (const auto& line : log_.Lines()) n += line.text.find("找不到音效资源 - 9") != std::string::npos;
        return n;
    };
    EXPECT_EQ(failures(), 1u);
    p_->PlayAudio(9, 0);
    Frames(1);
    EXPECT_EQ(failures(), 2u);
    EXPECT_EQ(pool.ActiveCount(), 1);  // only the clip of 1
}

TEST_F(AudioPlayerTest, EffectsSwitchedOffRefuseEffectRowsWhileAnAmbientLoopPlaysMuted) {
    storage::UserInfoArchive::isSfxClose = true;
    p_->PlayAudio(1, 0);
    p_->PlayAudio(3, 0);
    Frames(2);
    const auto playing = engine::AudioRecorder::NowPlaying();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].clip, "Audio_3");
    EXPECT_TRUE(playing[0].mute);
    EXPECT_TRUE(playing[0].loop);
}

TEST_F(AudioPlayerTest, IdleClipsLeaveAtTheFirstSweepAfterTheirKeepAliveTimesTheirUses) {
    p_->PlayAudio(1, 0);
    Run(1.2f);  // played and idle: two uses, the load and the play
    ASSERT_NE(Entry(1), nullptr);
    EXPECT_EQ(Entry(1)->_useTimes, 2);
    Run(18.0f, 0.25f);
    EXPECT_NE(Entry(1), nullptr);
    Run(3.0f);  // past 20 s, a sweep ran
    EXPECT_EQ(Entry(1), nullptr);

    // Six uses keep it for 60 s.
    for (int i = 0; i < 6; ++i) {
        p_->PlayAudio(2, 0);
        Run(1.2f);
    }
    ASSERT_NE(Entry(2), nullptr);
    EXPECT_EQ(Entry(2)->_useTimes, AudioClipCache::kMaxUseTimes);
    Run(50.0f, 0.25f);
    EXPECT_NE(Entry(2), nullptr);
    Run(12.0f, 0.25f);
    EXPECT_EQ(Entry(2), nullptr);
}

TEST_F(AudioPlayerTest, TheLevelSetSurvivesSweepsAndTheReleaseOfAllLoaders) {
    const std::vector<int32_t> level{3};
    AudioClipCache::SetInLevelCacheAudioId(&level);
    AudioClipCache::SetInLevelCacheAudioId(nullptr);
    p_->PlayAudio(3, 0);
    p_->PlayAudio(1, 0);
    Frames(1);
    p_->release();  // a scene was unloaded
    Run(1.0f);
    EXPECT_EQ(Playing(), std::vector<std::string>{"Audio_3"});
    p_->Stop(3, true);
    p_->DestroyAudio(3);
    Run(30.0f, 0.25f);
    EXPECT_NE(Entry(3), nullptr);
    AudioClipCache::ClearInLevelCacheAudioId();
    Run(12.0f, 0.25f);
    EXPECT_EQ(Entry(3), nullptr);
}

TEST_F(AudioPlayerTest, AFailedLoadGivesItsEntryBackAndAPlayTriesAgain) {
    auto& pool = AudioClipCache::_clipCachePools();
    p_->PlayAudio(9, 0);
    Frames(1);
    EXPECT_TRUE(log_.Contains("AudioManager - 找不到音效资源 - 9"));
    EXPECT_EQ(Entry(9), nullptr);
    EXPECT_EQ(pool.ActiveCount(), 0);
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(p_->loaderCount(), 0u);

    // A preload of it is never retried; a play is.
    p_->PreloadAudioRes(9);
    Frames(1);
    EXPECT_EQ(p_->preloadsInProgress(), std::vector<int32_t>{9});
    log_.Clear();
    p_->PreloadAudioRes(9);
    Frames(1);
    EXPECT_FALSE(log_.Contains("找不到音效资源"));
    p_->PlayAudio(9, 0);
    Frames(1);
    EXPECT_TRUE(log_.Contains("找不到音效资源 - 9"));
    EXPECT_EQ(pool.ActiveCount(), 0);
    EXPECT_TRUE(Playing().empty());
}

TEST_F(AudioPlayerTest, AnEntryReleasedWhileLoadingDropsTheLateClip) {
    AudioClipCache::Ptr got;
    AudioClipCache::Request(1, [&](const AudioClipCache::Ptr& e) { got = e; });
    auto& pool = AudioClipCache::_clipCachePools();
    ASSERT_EQ(pool.ActiveCount(), 1);
    AudioClipCache::Ptr entry = pool.ActiveList.front();
    EXPECT_TRUE(entry->isLoading());
    AudioClipCache::Return(entry);
    EXPECT_FALSE(entry->holdsRequest());
    EXPECT_TRUE(entry->InValid());
    Frames(2);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(entry->Clip, nullptr);
}

TEST_F(AudioPlayerTest, ReleaseExpiredKeepsTheMostRecentlyUsed) {
    const std::vector<int32_t> ids{1, 2, 6, 7, 8};
    for (int32_t id : ids) {
        p_->PreloadAudioResSync(id);
        Frames(1);
        ASSERT_NE(Entry(id), nullptr);
        Entry(id)->UpdateState(false);
        wall_.AdvanceNs(1'000'000'000);
    }
    wall_.AdvanceNs(70'000'000'000);
    p_->ReleaseExpiredLoadAudio(&ids, 3);
    EXPECT_EQ(Entry(1), nullptr);
    EXPECT_EQ(Entry(2), nullptr);
    for (int32_t id : {6, 7, 8}) EXPECT_NE(Entry(id), nullptr) << id;
    const std::vector<int32_t> two{6, 7};
    p_->ReleaseExpiredLoadAudio(&two, 3);  // fewer ids than the limit
    EXPECT_NE(Entry(6), nullptr);
}

TEST_F(AudioPlayerTest, TheReleaseOfAllLoadersFadesEachDelayedOneInTurn) {
    p_->PlayAudio(4, 0);
    Frames(1);
    p_->PlayAudio(5, 0);  // replaces 4 as the music track
    Frames(1);
    p_->PlayAudio(3, 0);
    Run(1.5f);
    ASSERT_EQ(Playing().size(), 2u);
    p_->release();
    Frames(2);
    EXPECT_TRUE(p_->isDestroying());
    EXPECT_EQ(Playing(), std::vector<std::string>{"Audio_5"});  // 3 went at once, 5 fades
    Run(0.7f);
    EXPECT_TRUE(Playing().empty());
    Frames(2);
    EXPECT_FALSE(p_->isDestroying());
    EXPECT_EQ(p_->loaderCount(), 0u);
    EXPECT_EQ(engine::GameObject::Find("AudioItem_1"), nullptr);  // pooled loaders destroyed
}

}  // namespace audio_manager_behaviour_test
}  // namespace
