// The sound facade from Lua: start-up, an effect and its throttle entry, the
// music track, and the level set.

#include "services/audio/audio_bindings.h"

#include <gtest/gtest.h>

#include <set>

#include "services/audio/testing/audio_fixture.h"

namespace {
namespace audio_bindings_test {

using audio_testing::AudioTest;

TEST_F(AudioTest, ScriptsDriveTheFacade) {
    Sounds({{1, AudioType::SFX}, {2, AudioType::BGM, true}}, {{1, 1}, {2, 30}});
    Lua::Env env;
    InstallAudioBindings(env);
    auto r = env.DoString(R"(
        local A = CS.AudioManager.Instance
        A:Init()
        A:playSoundEffect(1)
        A:playBGMusic(2)
        CS.AudioClipCache.SetInLevelCacheAudioId({1})
        CS.AudioClipCache.SetInLevelCacheAudioId(nil)
        local t = A._audioPlayTime
        return #t, t[1][1], A:GetCurBgMusicId(), A:IsPreloadAudioRes(1)
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_EQ(r[1].AsInteger(), 1);
    EXPECT_EQ(r[2].AsInteger(), 2);
    EXPECT_FALSE(r[3].AsBool());  // its clip is still loading
    Run(1.5f);
    EXPECT_EQ(Playing(), std::vector<std::string>{"Audio_2"});  // the effect has ended
    EXPECT_EQ(AudioClipCache::inLevelCache(), std::set<int32_t>{1});
    auto again = env.DoString("return CS.AudioManager.Instance:IsPreloadAudioRes(1), CS.AudioManager.Instance:IsPlaying(2)");
    EXPECT_TRUE(again[0].AsBool());
    EXPECT_TRUE(again[1].AsBool());
}

}  // namespace audio_bindings_test
}  // namespace
