// The sound facade from Lua: start-up, an effect and its throttle entry, the
// music track, and the level set.

#include "services/audio/audio_bindings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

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

// An audio row's module list as the scripts read it: the list and its length.
TEST_F(AudioTest, ScriptsReadARowsModulesAndTheirCount) {
    Sounds({{3, AudioType::SFX, false, false, {"m1", "m2"}}}, {{3, 1}});
    Lua::Env env;
    InstallAudioBindings(env);
    auto r = env.DoString(R"(
        local A = CS.AudioManager.Instance
        A:Init()
        local row = A:GetAudioConfig(3)
        return row.ModuleLength, table.concat(row.Module, ",")
    )");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].AsInteger(), 2);
    EXPECT_EQ(r[1].AsString(), "m1,m2");
}

// The scripts reach a playing sound's source and its table row, and the
// throttle entries they write are the ones the next play is held to.
TEST_F(AudioTest, ScriptsReadTheSoundsSourceAndRowAndWriteTheThrottle) {
    Sounds({{1, AudioType::SFX}, {2, AudioType::BGM, true}}, {{1, 1}, {2, 30}});
    Lua::Env env;
    InstallAudioBindings(env);
    auto r = env.DoString(R"(
        local A = CS.AudioManager.Instance
        A:Init()
        A:playBGMusic(2)
        local row = A:GetAudioConfig(2)
        return row.IsLoop, row.AudioID, A:GetAudioConfig(99) == nil
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsInteger(), 2);
    EXPECT_TRUE(r[2].AsBool());
    Run(1.5f);
    EXPECT_TRUE(env.DoString("return CS.AudioManager.Instance:getAudioSource(2).isPlaying")[0].AsBool());

    struct Case {
        const char* what;
        double gap;
        bool plays;
    };
    for (const Case& c : {Case{"a written gap of 5 s holds the play back", 5, false}, Case{"a short one lets it through", 0.1, true}}) {
        SCOPED_TRACE(c.what);
        env.DoString(R"(
            local A = CS.AudioManager.Instance
            A._audioPlayTime = {}
            A:playSoundEffect(1)
        )");
        Run(1.5f);  // the effect has ended
        env.DoString("local A = CS.AudioManager.Instance local t = A._audioPlayTime[1] A._audioPlayTime = {{1, " +
                     std::to_string(c.gap) + ", t[3]}} A:playSoundEffect(1)");
        const std::vector<std::string> playing = Playing();
        EXPECT_EQ(std::find(playing.begin(), playing.end(), "Audio_1") != playing.end(), c.plays);
        Run(1.5f);
    }
}

}  // namespace audio_bindings_test
}  // namespace
