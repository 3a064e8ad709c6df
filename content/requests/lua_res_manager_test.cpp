/*
 * Runs the script and descriptor managers against real files in the fixture's folders. Each
 * container test builds small containers in memory, places them as packaged, downloaded or
 * application-folder copies, loads them through the process-wide managers and checks the entries,
 * flags and log lines. What the package lists is set with AddRaw before Open; files written
 * afterwards may match that listing or not, which is how the refusals are provoked. DebugRun
 * decides whether application-folder copies count. The last test covers the native loads of
 * AddressableManager instead.
 */
#include "content/requests/lua_res_manager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "content/formats/binary_bundle_writer.h"
#include "content/requests/addressable_manager.h"
#include "content/requests/testing/requests_fixture.h"
#include "engine/log_console.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/lua_manager.h"
#include "services/files/file_manager.h"
#include "services/files/qm_aes.h"

namespace AssetBundleMgr {
namespace {
namespace lua_res_manager_test {

// Encrypts with the file cipher, so the key must be set before this is called; SetUp does so ahead
// of building the containers.
std::string Enciphered(const std::string& source) {
    auto bytes = FileUtil::qmAes().encrypt(source);
    return std::string(bytes.begin(), bytes.end());
}

// Names are stored as given, so they must already be in entry key form, lower case with slashes; a
// lookup normalises the requested name, not the stored one.
std::string Container(const std::vector<std::pair<std::string, std::string>>& entries) {
    AssetBundleMgr::BinaryBundleWriter w;
    for (const auto& [name, bytes] : entries) w.Add(name, bytes);
    auto b = w.Bytes();
    return std::string(b.begin(), b.end());
}

// The boot and main containers both hold common/x with different text, so the text that comes back
// shows which container answered.
class ScriptBundles : public testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        // The managers are process-wide: every test starts from fresh ones.
        *LuaResManager::Instance() = LuaResManager();
        *ProtoResManager::Instance() = ProtoResManager();
        FileCipherKey::Set("k3yForTestsOnly!");
        boot_ = Container({{"bootingup/lua/main", Enciphered("return 'boot'")}, {"common/x", Enciphered("return 'bootx'")}});
        main_ = Container({{"common/x", Enciphered("return 'mainx'")}, {"game/y", Enciphered("return 'y'")}});
        // The descriptor stays plain, because GetProtoFileData returns stored bytes without
        // deciphering them.
        proto_ = Container({{"a.pb", "descriptor"}});
    }
    // Containers are unloaded while the managers still hold them. Replacing the managers
    // afterwards also clears the script manager's _loadState, which a release leaves set and which
    // would suppress the callback in the next test.
    void TearDown() override {
        LuaResManager::Instance()->ReleaseBinaryBundle();
        *LuaResManager::Instance() = LuaResManager();
        *ProtoResManager::Instance() = ProtoResManager();
        FileCipherKey::Reset();
        RequestsTest::TearDown();
    }
    // Writes the file without listing it. The temporary stream closes at the end of the statement,
    // so the bytes are on disk before a load looks for them.
    void PutDownloaded(const std::string& name, const std::string& bytes) {
        std::ofstream(download() + "/" + name, std::ios::binary) << bytes;
    }
    void PutAppCopy(const std::string& name, const std::string& bytes) {
        // An ofstream does not create missing folders, so the application folder has to be made
        // first.
        std::filesystem::create_directories(Core::SysConfig::AppDir());
        std::ofstream(Core::SysConfig::AppDir() + "/" + name, std::ios::binary) << bytes;
    }
    // The marker keeps a missing entry apart from an empty script in comparisons.
    static std::string Text(const std::optional<LuaBytes>& b) { return b ? std::string(b->begin(), b->end()) : "<none>"; }
    template <class T>
    T Await(Framework::Tasks::Task<T> t) {
        // Runs frames until the task completes. EXPECT is used since gtest's ASSERT macros return
        // without a value and do not compile in a function that returns T.
        EXPECT_TRUE(FramesUntil([&] { return t.IsCompleted(); }));
        return t.Result();
    }

    std::string boot_, main_, proto_;
};

TEST_F(ScriptBundles, BootScriptsComeBeforeMainOnesInADebugRun) {
    package.AddRaw(LuaResManager::BootingUpMergeFileName, boot_);
    Open();
    PutDownloaded(LuaResManager::BootingUpMergeFileName, boot_);
    DebugRun(true);
    // Just the main container gets an application-folder copy. The boot load finds none there and
    // goes on to the downloaded file, whose bytes match the listing.
    PutAppCopy(LuaResManager::MergeFileName, main_);
    auto* lua = LuaResManager::Instance();
    int called = 0;
    EXPECT_TRUE(Await(lua->LoadBootingUpLua([&] { ++called; })));
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(lua->LuaBootingUpMode());
    {
        // Both log switches are static, so their values are kept and put back for the tests that
        // follow.
        const bool wasOn = ZBDebug::EnableLog, luaWasOn = LuaManager::EnableLog;
        ZBDebug::EnableLog = true;
        LuaManager::EnableLog = true;
        engine::ScopedLogCapture log;
        EXPECT_TRUE(Await(lua->LoadLua()));
        ZBDebug::EnableLog = wasOn;
        LuaManager::EnableLog = luaWasOn;
        // The application-folder copy was opened: the debug load traces it.
        EXPECT_TRUE(log.Contains("LoadLua success: True, _binaryBundle: BinaryBundle"));
    }
    EXPECT_TRUE(lua->HasMainBundles());
    EXPECT_EQ(Text(lua->GetLuaFileData("common/x")), "return 'bootx'");
    EXPECT_EQ(Text(lua->GetLuaFileData("game/y")), "return 'y'");
    // Goes through the host's loader to cover name normalisation. It also reads the second and
    // last boot entry, which the release below depends on.
    EXPECT_EQ(Text(LuaResManager::ScriptAssets()->LoadLuaScriptFile("BootingUp.Lua.Main.lua")), "return 'boot'");
    EXPECT_FALSE(lua->GetLuaFileData("none").has_value());

    // Every boot entry was read: the boot container goes; the main one keeps
    // its entry that the boot container shadowed.
    lua->ReleaseUnusedBinaryBundle();
    EXPECT_FALSE(lua->LuaBootingUpMode());
    EXPECT_TRUE(lua->HasMainBundles());
    // With game/y read earlier, this read completes the main container, so the next release drops
    // it.
    EXPECT_EQ(Text(lua->GetLuaFileData("common/x")), "return 'mainx'");
    lua->ReleaseUnusedBinaryBundle();
    EXPECT_FALSE(lua->HasMainBundles());
}

TEST_F(ScriptBundles, AReleaseRunOpensNoApplicationFolderCopy) {
    Open();
    DebugRun(false);
    PutAppCopy(LuaResManager::BootingUpMergeFileName, boot_);
    PutAppCopy(LuaResManager::MergeFileName, main_);
    auto* lua = LuaResManager::Instance();
    // Nothing is listed or downloaded, so ignoring the application-folder copy leaves the boot
    // load with no bytes and it gives false.
    EXPECT_FALSE(Await(lua->LoadBootingUpLua()));
    EXPECT_FALSE(lua->LuaBootingUpMode());
    int called = 0;
    EXPECT_TRUE(Await(lua->LoadLua([&] { ++called; })));
    EXPECT_TRUE(Await(lua->LoadLua([&] { ++called; })));
    // Two loads, one callback: the first sets _loadState and the second skips the callback.
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(lua->HasMainBundles());
    EXPECT_FALSE(lua->GetLuaFileData("game/y").has_value());
    std::shared_ptr<BinaryBundle> b;
    EXPECT_FALSE(AddressableManager::TryLoadMergeFileInDebugMode(LuaResManager::MergeFileName, b));
}

TEST_F(ScriptBundles, ADownloadedContainerThatDoesNotMatchItsMd5IsRefused) {
    package.AddRaw(LuaResManager::BootingUpMergeFileName, boot_);
    Open();
    std::string changed = boot_;
    // Flips one bit of the last byte. The length stays the same, so a size check would not notice
    // and the digest has to.
    changed.back() ^= 1;
    PutDownloaded(LuaResManager::BootingUpMergeFileName, changed);
    EXPECT_FALSE(Await(LuaResManager::Instance()->LoadBootingUpLua()));
    EXPECT_TRUE(log_.Contains(std::string(LuaResManager::BootingUpMergeFileName) + " was not opened"));
    // Unlisted downloaded copies are refused too.
    std::filesystem::remove(download() + "/" + LuaResManager::BootingUpMergeFileName);
    PutDownloaded(LuaResManager::MergeFileName, main_);
    // A debug run is needed here, because a release run never tries to open the main container and
    // the refusal would go untested.
    DebugRun(true);
    EXPECT_TRUE(Await(LuaResManager::Instance()->LoadLua()));
    EXPECT_FALSE(LuaResManager::Instance()->HasMainBundles());
}

TEST_F(ScriptBundles, DescriptorsAreReadOnceAndOnlyWithTheirMd5) {
    package.AddRaw(ProtoResManager::MergeFileName, proto_);
    Open();
    auto* proto = ProtoResManager::Instance();
    int called = 0;
    EXPECT_TRUE(Await(proto->LoadBinaryProtoMergeFile([&] { ++called; })));
    EXPECT_TRUE(Await(proto->LoadBinaryProtoMergeFile([&] { ++called; })));
    EXPECT_EQ(called, 1);
    EXPECT_EQ(Text(proto->GetProtoFileData("a.pb")), "descriptor");
    proto->ReleaseUnusedBinaryBundle();
    EXPECT_FALSE(proto->GetProtoFileData("a.pb").has_value());
    // Releasing the container leaves _loadState set, so this call returns true at once without
    // reading anything.
    EXPECT_TRUE(Await(proto->LoadBinaryProtoMergeFile()));
    EXPECT_FALSE(proto->HasBundle());  // not opened a second time

    // A packaged copy changed after it was listed.
    *proto = ProtoResManager();
    // The packaged file is named by its listed MD5. Writing one extra byte under that same name
    // leaves the listing as it was while the content no longer fits it.
    std::ofstream(packaged() + "/" + package.file(ProtoResManager::MergeFileName).md5, std::ios::binary) << proto_ + "x";
    EXPECT_TRUE(Await(proto->LoadBinaryProtoMergeFile()));
    EXPECT_FALSE(proto->HasBundle());
    EXPECT_TRUE(log_.Contains("does not match its MD5"));
}

TEST_F(ScriptBundles, NativeLoadsNameTheAddressInEveryError) {
    package.AddRaw("Assets/Bin/Empty.bin", "").AddRaw("Assets/Bin/Data.bin", "data");
    Open();
    EXPECT_EQ(AddressableManager::LoadNativeText("Assets/Bin/Data.bin", false).value_or(""), "data");
    // Empties the log so that the error count below covers the quiet load alone.
    log_.Clear();
    // The second argument silences the error: the same missing address logs nothing with true and
    // the full message with false.
    EXPECT_FALSE(AddressableManager::LoadNativeBytes("Assets/None", true).has_value());
    EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
    EXPECT_FALSE(AddressableManager::LoadNativeBytes("Assets/None", false).has_value());
    EXPECT_TRUE(log_.Contains("Load NativeBinaryAsset: Assets/None failed, error: Unable to find assets by Assets/None"));

    // One case for each way to fail: no address, an asset without data and an address the package
    // does not know. The asynchronous load returns the message in its result, where it is compared
    // whole.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Load NativeBinaryAsset failed, address can't be empty"},
        {"Assets/Bin/Empty.bin", "Load NativeBinaryAsset: Assets/Bin/Empty.bin failed, data is empty"},
        {"Assets/None", "Load NativeBinaryAsset: Assets/None failed, error: Unable to find assets by Assets/None"},
    };
    for (const auto& [address, error] : cases) {
        auto r = Await(AddressableManager::LoadNativeBinaryAssetAsync(address));
        EXPECT_FALSE(r.Succeeded()) << address;
        EXPECT_EQ(r.Error, error);
    }
    auto ok = Await(AddressableManager::LoadNativeBinaryAssetAsync("Assets/Bin/Data.bin"));
    EXPECT_TRUE(ok.Succeeded());
    EXPECT_EQ(std::string(ok.Result.begin(), ok.Result.end()), "data");
}

}  // namespace lua_res_manager_test
}  // namespace
}  // namespace AssetBundleMgr
