#include "content/bundles/asset_bundle_utility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/bundles/file_utility.h"
#include "content/bundles/shipped_bundle_lists.h"
#include "content/bundles/string_records.h"
#include "content/runtime/md5_utility.h"
#include "engine/android_java.h"
#include "engine/application.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"

namespace AssetBundleMgr {
namespace {
namespace asset_bundle_utility_test {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

std::string Hex(const std::vector<uint8_t>& b) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (uint8_t x : b) out += {kHex[x >> 4], kHex[x & 15]};
    return out;
}

class BundleUtilityTest : public engine::testing::ScratchFolderTest {
protected:
    BundleUtilityTest() : ScratchFolderTest("bundle_utility_") {}
    engine::ScopedLogCapture log_;
};

TEST_F(BundleUtilityTest, DesCbcWithTheCallersKey) {
    const auto plain = Bytes("Tessily content!");
    const auto sealed = AssetBundleUtility::Encrypt(plain, "12345678");
    // The published cipher: DES-CBC, PKCS#7, key and IV the key text.
    EXPECT_EQ(Hex(sealed), "649fc89b383be8e1ae72100a01c871d24ddffaadfcb4ca08");
    EXPECT_EQ(AssetBundleUtility::Decrypt(sealed, "12345678"), plain);
    EXPECT_EQ(AssetBundleUtility::Decrypt(AssetBundleUtility::Encrypt({}, "abcdefgh"), "abcdefgh"), std::vector<uint8_t>{});
    EXPECT_THROW(AssetBundleUtility::Encrypt(plain, "short"), std::invalid_argument);
    EXPECT_THROW(AssetBundleUtility::Decrypt(std::vector<uint8_t>(sealed.begin(), sealed.end() - 1), "12345678"),
                 std::runtime_error);
}

TEST_F(BundleUtilityTest, DigestsAndFileNamesByDigest) {
    const std::string md5 = Md5Utility::GetMd5FromString("bundle bytes");
    Put(md5 + ".bundle", "bundle bytes");
    std::string upper = md5;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Put(upper + ".bundle", "bundle bytes");
    Put(md5.substr(1) + "0.bundle", "bundle bytes");
    EXPECT_TRUE(AssetBundleUtility::CheckMd5((dir_ / (md5 + ".bundle")).string()));
    EXPECT_FALSE(AssetBundleUtility::CheckMd5((dir_ / (upper + ".bundle")).string()));
    EXPECT_FALSE(AssetBundleUtility::CheckMd5((dir_ / (md5.substr(1) + "0.bundle")).string()));
    EXPECT_FALSE(AssetBundleUtility::CheckMd5((dir_ / "missing.bundle").string()));
    EXPECT_EQ(AssetBundleUtility::GetMD5HashFromFile((dir_ / (md5 + ".bundle")).string()), md5);
    EXPECT_FALSE(AssetBundleUtility::GetMD5HashFromFile((dir_ / "missing").string()));

    engine::MemoryStream stream(Bytes("xxbundle bytes"));
    stream.Seek(2, engine::SeekOrigin::Begin);
    EXPECT_EQ(AssetBundleUtility::GetMD5HashFromFileStream(stream), md5);  // the rest of the stream

    EXPECT_EQ(AssetBundleUtility::GetNameRemoveMD5("a_b_c"), "a_b");
    EXPECT_THROW(AssetBundleUtility::GetNameRemoveMD5("abc"), std::invalid_argument);
}

TEST_F(BundleUtilityTest, PlatformNamesVersionFilesAndFolders) {
    const auto before = engine::Application::platform();
    const std::pair<engine::RuntimePlatform, std::optional<std::string>> cases[] = {
        {engine::RuntimePlatform::Android, "Android"},    {engine::RuntimePlatform::IPhonePlayer, "iOS"},
        {engine::RuntimePlatform::OSXPlayer, "OSX"},      {engine::RuntimePlatform::WindowsPlayer, "Windows"},
        {engine::RuntimePlatform::WebGLPlayer, "WebGL"},  {engine::RuntimePlatform::WindowsEditor, std::nullopt},
        {engine::RuntimePlatform::LinuxPlayer, std::nullopt}};
    for (const auto& [platform, name] : cases) {
        engine::Application::SetPlatform(platform);
        EXPECT_EQ(AssetBundleUtility::GetPlatformName(), name);
    }
    engine::Application::SetPlatform(before);

    AssetBundleUtility::SetResourceVersions([] { return 12; }, [] { return 13; });
    EXPECT_EQ(AssetBundleUtility::VersionFileName(), "Version12.txt");
    EXPECT_EQ(AssetBundleUtility::NextVersionFileName(), "Version13.txt");
    AssetBundleUtility::SetResourceVersions(nullptr, nullptr);
    EXPECT_FALSE(AssetBundleUtility::IsDownloadingResource());
    AssetBundleUtility::SetDownloadingResourceQuery([] { return true; });
    EXPECT_TRUE(AssetBundleUtility::IsDownloadingResource());
    AssetBundleUtility::SetDownloadingResourceQuery(nullptr);
    EXPECT_EQ(AssetBundleUtility::LocalAssetBundlePath(), engine::Application::persistentDataPath() + "/Patches");
}

TEST_F(BundleUtilityTest, ListRecordsFoldCaseAndSkipWhatIsNotAPair) {
    ShippedBundleLists::List list;
    EXPECT_TRUE(ShippedBundleLists::ParseBundleList(
        "  UI_Main\tABCDEF01  \r\n\n   \nonlyname\nthree\tfields\there\n\t\nlast\t99", list, "test"));
    EXPECT_EQ(list, (ShippedBundleLists::List{{"ui_main", "abcdef01"}, {"last", "99"}}));

    ShippedBundleLists::List dup;
    EXPECT_FALSE(ShippedBundleLists::ParseBundleList("a\t1\nA\t2\nb\t3", dup, "StreamingAssetsList.txt"));
    EXPECT_EQ(dup, (ShippedBundleLists::List{{"a", "1"}}));  // the first stays, the rest is skipped
    EXPECT_TRUE(log_.Contains("StreamingAssetsList.txt lists a twice"));
}

TEST_F(BundleUtilityTest, ShippedListsFromThePackagedFolderAndTheDeliveryPacks) {
    const std::string savedStreaming = engine::Application::streamingAssetsPath();
    engine::Application::SetStreamingAssetsPath((dir_ / "streaming").string());
    AssetBundleUtility::ResetPaths();
    Put("streaming/Patches/StreamingAssetsList.txt", "Shop\tAAAA\n");
    using engine::android::JavaBridge;
    JavaBridge::Reset();
    std::string askedFor;
    JavaBridge::Script(JavaBridge::kActivityClass, "getAssetData", [&](const engine::android::JavaCall& c) {
        askedFor = std::get<std::string>(c.args.at(0));
        return engine::android::JavaValue(engine::android::JavaBytes{'p', 'a', 'd', '\t', 'B', 'b'});
    });

    ShippedBundleLists lists;
    lists.InitInPackageResourcesCache();
    EXPECT_EQ(askedFor, "Patches/AssetPackDelivery.txt");
    EXPECT_TRUE(lists.IsInPackage("SHOP", "aaaa"));
    EXPECT_TRUE(lists.IsInPackage("shop", "AAAA"));
    EXPECT_FALSE(lists.IsInPackage("shop", "aaab"));
    EXPECT_FALSE(lists.IsInPackage("unknown", "aaaa"));
    EXPECT_TRUE(lists.IsInPAD("PAD", "bb"));
    EXPECT_FALSE(lists.IsInPAD("shop", "aaaa"));

    fs::remove(dir_ / "streaming/Patches/StreamingAssetsList.txt");
    JavaBridge::Reset();
    lists.InitInPackageResourcesCache();
    EXPECT_TRUE(lists.m_StreamingAssetsCaches.empty());
    EXPECT_TRUE(lists.m_padBundlesCaches.empty());

    engine::Application::SetStreamingAssetsPath(savedStreaming);
    AssetBundleUtility::ResetPaths();
}

TEST_F(BundleUtilityTest, FolderHelpersAndTheSpaceCheck) {
    Put("src/a.txt", "aaa");
    Put("src/sub/b.txt", "bb");
    Put("dst/a.txt", "old");
    EXPECT_EQ(FileUtility::File::GetDirectorySize((dir_ / "src").string()), 5);
    EXPECT_EQ(FileUtility::File::GetFileNum((dir_ / "src").string()), 2);
    EXPECT_EQ(FileUtility::File::GetFileAndDirectory((dir_ / "src").string()),
              (std::vector<std::string>{(dir_ / "src/a.txt").string(), (dir_ / "src/sub").string()}));
    try {
        FileUtility::File::GetFileNum((dir_ / "nope").string());
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "File does not exist." + (dir_ / "nope").string());
    }
    FileUtility::File::CopyDirectory((dir_ / "src").string(), (dir_ / "dst").string(), false);
    std::ifstream kept(dir_ / "dst/a.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "old");
    EXPECT_TRUE(fs::exists(dir_ / "dst/sub/b.txt"));
    FileUtility::File::MoveDirectory((dir_ / "src").string(), (dir_ / "moved").string(), true);
    EXPECT_TRUE(fs::exists(dir_ / "moved/sub/b.txt"));
    EXPECT_TRUE(fs::is_directory(dir_ / "src/sub"));
    EXPECT_FALSE(fs::exists(dir_ / "src/sub/b.txt"));

    EXPECT_EQ(FileUtility::File::getMSize(1048575), 0);
    EXPECT_EQ(FileUtility::File::getMSize(3 * 1048576 + 5), 3);
    // The phone reports 10 MiB and a half free.
    using engine::android::JavaBridge;
    JavaBridge::Reset();
    JavaBridge::ScriptValue(JavaBridge::kActivityClass, "getAvailableInternalSpaceSize", int64_t{10 * 1048576 + 524288});
    const int64_t free = FileUtility::File::GetAvailableSpace();
    EXPECT_EQ(free, 10);
    EXPECT_TRUE(FileUtility::File::CheckAvailableSpace(0));  // needs 1 MiB
    EXPECT_TRUE(FileUtility::File::CheckAvailableSpace((free - 1) * 1048576));
    EXPECT_FALSE(FileUtility::File::CheckAvailableSpace(free * 1048576));
    JavaBridge::Reset();
    EXPECT_FALSE(FileUtility::File::CheckAvailableSpace(0));  // nothing reported: 0 MiB
}

TEST(StringRecords, FirstExactKeyWins) {
    const std::vector<StringInt> ints{{R"(a\b)", 1}, {"a/b", 2}, {"A/B", 3}};
    EXPECT_EQ(ints[0].m_key, "a/b");
    int v = -1;
    EXPECT_TRUE(StringInt::TryGetValue(ints, "a/b", v));
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(StringInt::TryGetValue(ints, "a/c", v));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(StringInt::GetValue(ints, "A/B"), 3);
    const std::vector<StringListString> lists{{"k", {"x", "y"}}};
    ASSERT_NE(StringListString::TryGetValue(lists, "k"), nullptr);
    EXPECT_EQ(StringListString::TryGetValue(lists, "k")->size(), 2u);
    EXPECT_EQ(StringListString::TryGetValue(lists, "K"), nullptr);
}

}  // namespace asset_bundle_utility_test
}  // namespace
}  // namespace AssetBundleMgr
