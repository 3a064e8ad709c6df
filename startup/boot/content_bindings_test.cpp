// The content classes the scripts call, through Lua over a real package: the
// load-by-key adapter's reads and atlas sprites, the bundle folders, the
// script containers' list and the descriptor lookups, native text and binary
// reads by address, the content cipher.

#include "startup/boot/content_bindings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/bundles/asset_bundle_utility.h"
#include "content/requests/asset_request_handle.h"
#include "content/requests/lua_res_manager.h"
#include "content/requests/resource_mgr.h"
#include "content/requests/testing/requests_fixture.h"
#include "content/bundles/load_asset_mgr.h"
#include "content/runtime/keyed_assets.h"
#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/audio.h"
#include "services/audio/audio_clip_cache.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/binding/lua_binding.h"

namespace {
namespace content_bindings_test {

// Fixture shared by the tests below: a small in-memory package with one entry or more for each
// kind of load, and a Lua environment with the content classes installed. GoogleTest builds a new
// fixture object for each test, so script globals don't carry over, while the managers reached
// through Instance() do.
class ContentBindingsTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        // The first test expects GetProtoFileData to answer nil, which holds only while no
        // descriptor container is open in this shared instance.
        AssetBundleMgr::ProtoResManager::Instance()->ReleaseBinaryBundle();  // whatever an earlier boot read
        package.AddBundle("texts", {{"Assets/T/hello.txt", "hello"}});
        package.AddBundle("icons", std::vector<std::tuple<std::string, std::string, std::string>>{
                                       {"Assets/UI/Icons.spriteatlas", "spriteatlas", "atlas"},
                                       {"Assets/UI/Icons.spriteatlas#coin", "sprite", "coin"}});
        package.AddRaw("Assets/R/data.bin", "bytes");
        package.AddBundle("sounds", std::vector<std::tuple<std::string, std::string, std::string>>{
                                        {"Audio_5", engine::AudioClip::kAssetKind, engine::AudioClip::AssetBytes(1.5f)}});
        package.AddBundle("faces", std::vector<std::tuple<std::string, std::string, std::string>>{
                                       {"Assets/F/star.png", "sprite", "star"},
                                       {"Assets/F/ding.wav", engine::AudioClip::kAssetKind, engine::AudioClip::AssetBytes(0.5f)},
                                       {"Assets/F/body.ttf", "font", "body"},
                                       {"Assets/F/title.asset", "tmpfont", "title"}});
        // Every entry is registered before the package opens, and the bindings go in last, once
        // the environment knows the two engine classes below.
        Open();
        // Gives scripts a short fingerprint of an asset: its kind, a colon and at most five
        // characters of its text. The sprite "star" reads as "sprite:star", while a clip's longer
        // text is cut to its first five characters. An object that is no Asset gives an empty
        // string.
        Lua::Class<engine::Object>(env_, "Object").Property("kind", [](engine::Object* o) {
            auto* asset = dynamic_cast<engine::Asset*>(o);
            return asset ? asset->kind() + ":" + asset->text().substr(0, 5) : std::string();
        });
        // Registered without members: scripts only pass such an object on to the package hook and
        // never look inside it.
        Lua::Class<engine::PackageFile>(env_, "PackageFile");
        InstallContentBindings(env_);
    }
    Lua::Env env_;
};

// One script makes all the calls and leaves its answers in Lua globals, which the C++ side reads
// once the asynchronous ones have arrived.
TEST_F(ContentBindingsTest, ScriptsReadContentByKeyAndReachTheContainersAndFolders) {
    // The list belongs to a shared instance and the script replaces it, so it is kept here and put
    // back at the end.
    const auto before = AssetBundleMgr::LuaResManager::Instance()->mergeFileList;
    std::filesystem::create_directories(engine::Application::streamingAssetsPath() + "/cfg");
    // The temporary stream is closed at the end of this statement, so the seven bytes are on disk
    // before the script asks for them.
    std::ofstream(engine::Application::streamingAssetsPath() + "/cfg/one.bin") << "shipped";
    // The streaming callbacks store tostring(b), so a nil answer becomes the text "nil" and can be
    // told from a callback that never ran. The first entry of mergeFileList is read before the
    // assignment replaces the list.
    env_.DoString(R"(
        local L = CS.BundleAssetLoader
        text = L.LoadTextSync("Assets/T/hello.txt")
        missing = L.LoadTextSync("Assets/T/none.txt")
        bytes = L.LoadBytesSync("Assets/R/data.bin")
        exists = L.IsAssetExist("Assets/T/hello.txt")
        L.LoadAtlasSpriteSync("Assets/UI/Icons.spriteatlas", "coin", function(sprite, request)
            gotSprite = sprite ~= nil
            atlasPath = request.path
            L.UnloadAtlasSprite(request)
        end)
        L.LoadBytesAsync("Assets/R/data.bin", function(b) later = b end)
        L.LoadStreamingBytesSync("none.bin", "cfg", function(b) streamed = tostring(b) end)
        L.LoadStreamingBytesSync("one.bin", "cfg", 16, true, function(b) streamedWhole = tostring(b) end)
        folder = CS.AssetBundleUtility.LocalAssetBundlePath
        versionFile = CS.AssetBundleUtility.VersionFileName
        local R = CS.LuaResManager.Instance
        firstList = R.mergeFileList[1]
        R.mergeFileList = { "LuaBundle_Extra_BundleText_Merge.bytes" }
        noSchema = CS.ProtoResManager.Instance:GetProtoFileData("core.pb") == nil
        luaPath = CS.ResourceMgr.LuaPath("Common.Lua.Main.lua")
        noText = CS.AddressableManager.LoadNativeText("Assets/None.txt", true) == nil
        CS.AddressableManager.LoadNativeBinaryAssetAsync("", function(bytes, error) nativeError = error end)
    )");
    // Waits for one answer from each asynchronous path. TryGet has no value until the callback has
    // set its global, so an early frame just polls again.
    ASSERT_TRUE(FramesUntil([&] {
        return env_.Global().TryGet<std::string>("later").has_value() &&
               env_.Global().TryGet<std::string>("nativeError").has_value() &&
               env_.Global().TryGet<std::string>("streamedWhole").has_value();
    }));
    auto g = env_.Global();
    // No none.bin was written to cfg, so the callback ran with nil.
    EXPECT_EQ(g.Get<std::string>("streamed"), "nil");
    // The file is 7 bytes long, so a read that really began at 16 would have had nothing to
    // return.
    EXPECT_EQ(g.Get<std::string>("streamedWhole"), "shipped");  // the offset and the flag change nothing
    EXPECT_EQ(g.Get<std::string>("text"), "hello");
    // A text key the package lacks reads as an empty string, not nil, so scripts can't tell it
    // from an empty asset by the value alone.
    EXPECT_EQ(g.Get<std::string>("missing"), "");
    EXPECT_EQ(g.Get<std::string>("bytes"), "bytes");
    EXPECT_EQ(g.Get<std::string>("later"), "bytes");
    EXPECT_TRUE(g.Get<bool>("exists"));
    EXPECT_TRUE(g.Get<bool>("gotSprite"));
    EXPECT_EQ(g.Get<std::string>("atlasPath"), "Assets/UI/Icons.spriteatlas");
    // Compared with the native calls rather than with literals, so the check holds wherever the
    // run keeps its folders.
    EXPECT_EQ(g.Get<std::string>("folder"), AssetBundleMgr::AssetBundleUtility::LocalAssetBundlePath());
    EXPECT_EQ(g.Get<std::string>("versionFile"), AssetBundleMgr::AssetBundleUtility::VersionFileName());
    // Lua counts from 1, so this is element 0 of the native vector.
    EXPECT_EQ(g.Get<std::string>("firstList"), "LuaBundle_Activity_BundleText_Merge.bytes");
    // Assigning a Lua table replaces the whole vector; nothing of the earlier list stays behind.
    EXPECT_EQ(AssetBundleMgr::LuaResManager::Instance()->mergeFileList,
              std::vector<std::string>{"LuaBundle_Extra_BundleText_Merge.bytes"});
    EXPECT_TRUE(g.Get<bool>("noSchema"));
    // The path is lower-cased, its dots become slashes and the closing ".lua" is dropped.
    EXPECT_EQ(g.Get<std::string>("luaPath"), "common/lua/main");
    EXPECT_TRUE(g.Get<bool>("noText"));
    // An empty address still gets its callback, with the reason as second argument, so a script
    // waiting for an answer is not left hanging.
    EXPECT_EQ(g.Get<std::string>("nativeError"), "Load NativeBinaryAsset failed, address can't be empty");
    // The script itself gives back only the atlas request, through UnloadAtlasSprite; the text and
    // byte loads have to let go of their bundles on their own.
    EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), 0u);  // every request went back
    AssetBundleMgr::LuaResManager::Instance()->mergeFileList = before;
}

// Each typed load by key once from a script, in both forms: the asset of its
// kind arrives with its request; an empty key never reaches the package; the
// recorder and the two package hooks are reachable too.
TEST_F(ContentBindingsTest, ScriptsLoadEachKindByKeyAndReachThePackageHooks) {
    // Set before the script runs, because the closing checks search log_ for what the hooks wrote.
    ZBDebug::EnableLog = true;
    // Handed to Lua by address, so it has to outlive the script that uses it. Its values return in
    // the log line checked below: name "lost", 32 times 'b' as hash, size 3 and the raw flag as
    // True.
    engine::PackageFile lost{"lost", std::string(32, 'b'), 3, true};
    env_.Global().Set("lost", &lost);
    // The helper picks the loader by its name, so four kinds in two forms fill eight entries of
    // got. A callback that ran without an asset records "none", which differs from a missing
    // entry. Each request that arrives is released inside its callback, which the final count of
    // loaded bundles depends on.
    env_.DoString(R"(
        local L = CS.BundleAssetLoader
        got = {}
        local function load(name, key)
            local request = L[name](key, function(asset, r)
                got[name] = asset and asset.kind or "none"
                if r then r:Release() end
            end)
            return request
        end
        for _, form in ipairs({ "Sync", "Async" }) do
            load("LoadSprite" .. form, "Assets/F/star.png")
            load("LoadAudioClip" .. form, "Assets/F/ding.wav")
            load("LoadFont" .. form, "Assets/F/body.ttf")
            load("LoadTMP_FontAsset" .. form, "Assets/F/title.asset")
        end
        emptyKey = L.LoadFontSync("", function(asset, r) emptyGot = tostring(asset) .. tostring(r) end) == nil
        L.AddLoadRecorder("k", "p", true, 1, "label")
        L.OnAssetPassiveDownload(lost, "/dl", "http://cdn/x")
        L.LoadSpriteSync("Assets/F/star.png", function(asset, r)
            L.OnBundleError(r)
            r:Release()
        end)
    )");
    // Only the load issued last is watched; the other asynchronous answers are read straight after
    // it and must be in by then.
    ASSERT_TRUE(FramesUntil([&] { return env_.DoString("return got.LoadTMP_FontAssetAsync ~= nil")[0].AsBool(); }));
    auto got = env_.Global().Get<Lua::LuaTable>("got");
    // The text part follows the five-character cut of the kind property: "title" just fits, "star"
    // and "body" are shorter, and the clip shows the start of its serialized form.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"LoadSpriteSync", "sprite:star"},   {"LoadAudioClipSync", "audioclip:{\"len"},
        {"LoadFontSync", "font:body"},       {"LoadTMP_FontAssetSync", "tmpfont:title"},
        {"LoadSpriteAsync", "sprite:star"},  {"LoadAudioClipAsync", "audioclip:{\"len"},
        {"LoadFontAsync", "font:body"},      {"LoadTMP_FontAssetAsync", "tmpfont:title"}};
    for (const auto& [name, asset] : expected) EXPECT_EQ(got.Get<std::string>(name), asset) << name;
    EXPECT_TRUE(env_.Global().Get<bool>("emptyKey"));
    // Two nils joined as text: the callback did run, with neither an asset nor a request.
    EXPECT_EQ(env_.Global().Get<std::string>("emptyGot"), "nilnil");
    EXPECT_TRUE(log_.Contains("DLC -- AssetPassiveDownload isRaw=True,name=lost,hash=" + std::string(32, 'b') +
                              ",size=3,downloadPath=/dl,url=http://cdn/x,assets={}"));
    // OnBundleError was given the request of a sprite that did load, so this line shows the hook
    // can be reached, not that a load failed.
    EXPECT_TRUE(log_.Contains("XAssetLoadError:"));
    EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), 0u);
}

// An audio clip by key from a script, and the audio clip cache's loads,
// which go through the same call once installed.
TEST_F(ContentBindingsTest, AudioClipsLoadByKeyThroughTheResourceManagerForScriptsAndTheCache) {
    // The handle stays in a global because the later scripts poll it and then release it.
    env_.DoString(R"(
        local R = CS.ResourceMgr
        none = R.LoadAudioClipAsync("") == nil
        handle = R.LoadAudioClipAsync("Audio_5")
    )");
    auto g = env_.Global();
    EXPECT_TRUE(g.Get<bool>("none"));
    ASSERT_TRUE(FramesUntil([&] { return env_.DoString("return handle.Request.isDone")[0].AsBool(); }));
    // Result and path are copied out before Release, since the handle goes back to the pool there
    // and may serve another load.
    auto r = env_.DoString(R"(
        local request = handle.Request
        local answer = { request.result, request.path }
        CS.AssetRequestHandle.Release(handle)
        return answer[1], answer[2]
    )");
    ASSERT_EQ(r.size(), 2u);
    // The enum reaches Lua as a plain integer, hence the cast.
    EXPECT_EQ(r[0].AsInteger(), static_cast<int>(engine::AssetRequest::Result::Success));
    EXPECT_EQ(r[1].AsString(), "Audio_5");

    // With the pool's queue emptied, the cache's load shows as one new handle made and given back.
    auto& pool = AssetBundleMgr::AssetRequestHandle::HandlePool();
    // Taking out every idle handle forces the next load to create one, which makes it visible in
    // CountAll. The handles are held so that they can go back afterwards.
    std::vector<AssetBundleMgr::AssetRequestHandle*> held;
    while (pool.CountInactive() > 0) held.push_back(pool.Get());
    const int32_t made = pool.CountAll;
    ResourceMgr::InstallAudioClipLoader();
    std::shared_ptr<const engine::AudioClip> clip;
    bool failed = false;
    // Number 5 is served by the package's "Audio_5". Nothing is stored for 6, so that request has
    // to end in its failure callback.
    AudioClipCache::Request(5, [&](const AudioClipCache::Ptr& c) { clip = c->Clip; });
    AudioClipCache::Request(6, [](const AudioClipCache::Ptr&) {}, [&] { failed = true; });
    ASSERT_TRUE(FramesUntil([&] { return clip != nullptr; }));
    // 1.5 has an exact float form, so plain equality is enough.
    EXPECT_EQ(clip->length, 1.5f);
    EXPECT_TRUE(failed);
    // Both requests together added one handle to the total, and the next check finds it idle
    // again.
    EXPECT_EQ(pool.CountAll, made + 1);
    EXPECT_EQ(pool.CountInactive(), 1);
    for (auto* h : held) AssetBundleMgr::AssetRequestHandle::Release(h);
    // Loader and cache are static state, so both are cleared lest a later test meet this one's
    // clips.
    AudioClipCache::SetClipLoader(nullptr);
    AudioClipCache::ResetForTests();
}

// A read that fails by a fault rather than with its error text (here the
// error report itself throws) still answers the script: no bytes, an error.
// The scripts reach the loader's module download hook the start-up installs;
// with none installed their failure callback hears why.
TEST_F(ContentBindingsTest, ScriptsDownloadModulesThroughTheLoadersHook) {
    using L = AssetBundleMgr::LoadAssetMgr;
    // The hook is a static member, so the one found here is kept and put back at the end.
    const L::DownloadDLCDelegate was = L::DownloadDLCFunction;
    std::vector<std::string> asked;
    // Stands in for the real download: two names succeed, any other count fails with the first
    // name in the message. It answers before it returns, so the results can be read without
    // running frames.
    L::DownloadDLCFunction = [&](const std::vector<std::string>& names, std::function<void()> success,
                                 std::function<void(const std::string&)> failure) {
        asked = names;
        if (names.size() == 2) success(); else failure("bad " + names.front());
    };
    env_.DoString(R"(
        CS.LoadAssetMgr.DownloadDLCFunction({"W1A1", "W1A2"}, function() done = true end, function(e) failed = e end)
        CS.LoadAssetMgr.DownloadDLCFunction({"W9"}, function() done2 = true end, function(e) failed2 = e end)
    )");
    // The second call overwrote the first one's names, so only "W9" is left.
    EXPECT_EQ(asked, std::vector<std::string>{"W9"});
    // Each call must answer through exactly one of its two callbacks; the other global stays nil.
    auto r = env_.DoString("return done, failed, done2, failed2");
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].IsNil());
    EXPECT_TRUE(r[2].IsNil());
    EXPECT_EQ(r[3].AsString(), "bad W9");
    // The stub refers to the local list above and must not stay installed past this test. Clearing
    // it also sets up the next case, where the script may pass nil for success and still gets its
    // failure callback.
    L::DownloadDLCFunction = nullptr;
    env_.DoString(R"(CS.LoadAssetMgr.DownloadDLCFunction({"W1A1"}, nil, function(e) none = e end))");
    EXPECT_EQ(env_.DoString("return none")[0].AsString(), "no module download is installed");
    L::DownloadDLCFunction = was;
}

// Reads one address that is missing and one that exists while the error handler throws, so the
// fault has to stay with the read that caused it.
TEST_F(ContentBindingsTest, ANativeBinaryReadThatFaultsGivesTheScriptNoBytesAndAnError) {
    AssetBundleMgr::KeyedAssets::SetExceptionHandler([](const std::string& message) { throw std::runtime_error(message); });
    env_.DoString(R"(
        answers = {}
        for _, address in ipairs({ "Assets/None", "Assets/R/data.bin" }) do
            CS.AddressableManager.LoadNativeBinaryAssetAsync(address, function(bytes, error)
                answers[address] = { bytes = bytes, error = error }
            end)
        end
    )");
    const bool answered = FramesUntil([&] {
        return env_.DoString(R"(return answers["Assets/None"] ~= nil and answers["Assets/R/data.bin"] ~= nil)")[0].AsBool();
    });
    // Removed before the assertion, which leaves the test at once on failure and would otherwise
    // let the throwing handler reach later tests.
    AssetBundleMgr::KeyedAssets::SetExceptionHandler(nullptr);
    ASSERT_TRUE(answered);
    auto r = env_.DoString(R"(
        local failed, read = answers["Assets/None"], answers["Assets/R/data.bin"]
        return failed.bytes, failed.error, read.bytes, read.error
    )");
    // The fields are returned by name, so a nil among them still takes its place and the count
    // stays four.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].IsNil()) << "no bytes from a read that failed";
    // The type is asserted first so that the string read below never meets a nil.
    ASSERT_EQ(r[1].type(), Lua::LuaType::String);
    EXPECT_FALSE(r[1].AsString().empty()) << "and an error that says so";
    EXPECT_EQ(r[2].AsString(), "bytes");
    // A read that succeeds passes an empty error text, not nil; scripts must not take a non-nil
    // error for a failure.
    EXPECT_EQ(r[3].AsString(), "");
}

// The content cipher from a script opens what it sealed and what the
// packaging sealed (DES-CBC, PKCS#7, key and IV the key text), whatever the
// length against the 8-byte block, NUL and high bytes included.
TEST_F(ContentBindingsTest, TheScriptsContentCipherGivesBackTheOriginalBytes) {
    // The length is given because the data starts with a NUL, where a plain literal would end. The
    // literal is split after \x7f, or the letters "abc" would be read as more hex digits.
    std::string binary("\x00\x01\xff\x80\x00\x7f" "abc\x00", 10);
    for (const std::string& plain : {std::string(), std::string("a"), std::string(7, 'b'), std::string(8, 'c'),
                                     std::string(9, 'd'), std::string(15, 'e'), std::string(16, 'f'), std::string(17, 'g'),
                                     binary}) {
        SCOPED_TRACE("payload of " + std::to_string(plain.size()) + " bytes");
        env_.Global().Set(std::string("plain"), plain);
        // Decrypting with another key may raise an error or return other bytes. pcall turns the
        // first into false, and the comparison covers the second.
        auto r = env_.DoString(R"(
            local U = CS.AssetBundleUtility
            local sealed = U.Encrypt(plain, "12345678")
            local other, opened = pcall(U.Decrypt, sealed, "87654321")
            return sealed, U.Decrypt(sealed, "12345678"), other and opened == plain
        )");
        ASSERT_EQ(r.size(), 3u);
        // Padding always adds 1 to 8 bytes: 0 and 7 bytes seal to 8, 8 bytes to 16, and 17 to 24.
        EXPECT_EQ(r[0].AsString().size(), (plain.size() / 8 + 1) * 8) << "a whole padding block after a whole block";
        // An empty payload has an empty prefix, which would equal itself, so it is left out.
        if (!plain.empty()) {
            EXPECT_NE(r[0].AsString().substr(0, plain.size()), plain);
        }
        EXPECT_EQ(r[1].AsString(), plain);
        EXPECT_FALSE(r[2].AsBool()) << "another key does not open it";
    }
    // What the packaging sealed.
    const std::string packaged = "\x64\x9f\xc8\x9b\x38\x3b\xe8\xe1\xae\x72\x10\x0a\x01\xc8\x71\xd2\x4d\xdf\xfa\xad\xfc\xb4\xca\x08";
    // A fixed sample catches what the round trip can't: Encrypt and Decrypt changed in the same
    // way. Its 24 bytes hold 16 characters and a full padding block, and none is zero, so the
    // literal is taken whole.
    env_.Global().Set(std::string("packaged"), packaged);
    EXPECT_EQ(env_.DoString(R"(return CS.AssetBundleUtility.Decrypt(packaged, "12345678"))")[0].AsString(), "Tessily content!");
}

}  // namespace content_bindings_test
}  // namespace
