#include "services/files/file_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/android_java.h"
#include "runtime/platform/testing/platform_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = FileManager::Bytes;
using engine::android::JavaBridge;
using engine::android::JavaCall;
using engine::android::JavaText;
using engine::android::JavaValue;

class FileManagerTest : public Core::testing::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        FileManager::ResetForTests();
        FileCipherKey::Set("k3yForTestsOnly!");
        dir = root / "files_under_test";
        fs::create_directories(dir);
    }
    void TearDown() override {
        FileCipherKey::Reset();
        FileManager::ResetForTests();
        PlatformTest::TearDown();
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    static void Put(const fs::path& p, const std::string& content) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path dir;
};

TEST_F(FileManagerTest, EncryptedFilesRoundTripAndHideTheirText) {
    std::string path = P("save/profile.json");
    ASSERT_TRUE(FileManager::WriteText(path, "{\"level\": 12}", true));
    EXPECT_FALSE(fs::exists(path));
    std::string onDisk = Slurp(path + ".enc");
    EXPECT_EQ(onDisk.find("level"), std::string::npos);
    EXPECT_EQ(FileManager::ReadText(path, true), "{\"level\": 12}");
    ASSERT_TRUE(FileManager::WriteBytes(path, Bytes{9, 8, 7}, true));
    EXPECT_EQ(FileManager::ReadBytes(path, true), (Bytes{9, 8, 7}));
    EXPECT_EQ(FileManager::ReadBytesAsync(path, true).Result(), (Bytes{9, 8, 7}));
    // Writing the empty text encrypted leaves an empty ".enc", which reads as the empty text.
    ASSERT_TRUE(FileManager::WriteText(path, "", true));
    EXPECT_EQ(fs::file_size(path + ".enc"), 0u);
    EXPECT_EQ(FileManager::ReadText(path, true), "");
}

TEST_F(FileManagerTest, MissingAndEmptyEncryptedFiles) {
    std::string missing = P("none");
    EXPECT_EQ(FileManager::ReadText(missing, true), "");
    EXPECT_FALSE(FileManager::ReadBytes(missing, true).has_value());
    EXPECT_FALSE(FileManager::ReadTextAsync(missing, true).Result().has_value());
    EXPECT_FALSE(FileManager::ReadBytesAsync(missing, true).Result().has_value());
    std::string empty = P("empty");
    Put(empty + ".enc", "");
    EXPECT_EQ(FileManager::ReadText(empty, true), "");
    EXPECT_FALSE(FileManager::ReadBytes(empty, true).has_value());
    EXPECT_FALSE(FileManager::ReadTextAsync(empty, true).Result().has_value());
    auto bytes = FileManager::ReadBytesAsync(empty, true).Result();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->empty());
    // A plain text read of a missing file is an error, logged, giving nothing.
    EXPECT_FALSE(FileManager::ReadTextAsync(missing, false).Result().has_value());
    EXPECT_TRUE(log_.Contains("ReadTextAsync " + missing));
}

TEST_F(FileManagerTest, DamagedOrForeignEncryptedFilesFailCleanly) {
    std::string path = P("secret");
    ASSERT_TRUE(FileManager::WriteText(path, "the real text", true));
    std::string sealed = Slurp(path + ".enc");
    sealed[sealed.size() - 3] ^= 1;
    Put(path + ".enc", sealed);
    EXPECT_THROW(FileManager::ReadText(path, true), CipherError);  // ReadText passes errors on
    EXPECT_FALSE(FileManager::ReadBytes(path, true).has_value());
    EXPECT_FALSE(FileManager::ReadBytesAsync(path, true).Result().has_value());
    EXPECT_FALSE(FileManager::ReadTextAsync(path, true).Result().has_value());
    EXPECT_TRUE(log_.Contains("ReadAsync " + path));

    ASSERT_TRUE(FileManager::WriteText(path, "the real text", true));
    FileCipherKey::Set("someOtherKey9876");
    EXPECT_THROW(FileManager::ReadText(path, true), CipherError);
    EXPECT_FALSE(FileManager::ReadBytes(path, true).has_value());
}

TEST_F(FileManagerTest, ExistenceAndDeletionCoverBothForms) {
    std::string path = P("both");
    Put(path, "plain");
    EXPECT_TRUE(FileManager::IsFileExist(path, true));  // only the plain form exists
    Put(path + ".enc", "x");
    FileManager::DeleteFile(path, true);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".enc"));
    EXPECT_FALSE(FileManager::IsFileExist(path, true));
    FileManager::CreateFile(P("made/new"), true);
    EXPECT_TRUE(fs::exists(P("made/new.enc")));
    EXPECT_THROW(FileManager::MoveFile(P("nothing"), P("else")), fs::filesystem_error);
}

TEST_F(FileManagerTest, BackupWritesAndReadsFallBackToTheBackup) {
    std::string path = P("archive.bin");
    ASSERT_TRUE(FileManager::TryWriteBytes(path, Bytes{1, 2}));
    EXPECT_FALSE(fs::exists(path + ".bak"));
    EXPECT_EQ(FileManager::TryReadBytes(path), (Bytes{1, 2}));
    // A crash between the backup and the move leaves the backup, which is read.
    fs::remove(path);
    Put(path + ".bak", std::string("\x03", 1));
    EXPECT_EQ(FileManager::TryReadBytes(path), (Bytes{3}));
    Put(path, "");  // empty
    EXPECT_EQ(FileManager::TryReadBytes(path), (Bytes{3}));
    fs::remove(path);
    fs::create_directories(path);  // unreadable
    EXPECT_EQ(FileManager::TryReadBytes(path), (Bytes{3}));
    fs::remove(path + ".bak");
    EXPECT_FALSE(FileManager::TryReadBytes(path).has_value());
    EXPECT_FALSE(FileManager::TryWriteBytes(P("no/such/folder/x"), Bytes{1}));  // the folder must exist
}

TEST_F(FileManagerTest, WritePathsAndPackagedReads) {
    ASSERT_TRUE(FileManager::WriteBytes("x/y.bin", Bytes{5}, false));
    fs::path local = fs::path(Core::SysConfig::localStreamingAssetsPath()) / "x" / "y.bin";
    EXPECT_EQ(Slurp(local), "\x05");
    EXPECT_FALSE(FileManager::ReadBytes("x/y.bin", false).has_value());  // reads take the path as given
    ASSERT_TRUE(FileManager::WriteText(P("com.game/t.txt"), "a", TextEncoding::UTF8));
    EXPECT_EQ(FileManager::ReadText(P("com.game/t.txt"), false), "a");

    JavaBridge::Script(JavaBridge::kActivityClass, "getAssetData", [](const JavaCall& c) {
        return JavaText(c.args[0]) == "cfg/app.json" ? JavaValue(engine::android::JavaBytes{'o', 'k'}) : JavaValue{};
    });
    std::string sa = engine::Application::streamingAssetsPath();
    EXPECT_EQ(FileManager::ReadText(sa + "/cfg/app.json", false), "ok");
    EXPECT_EQ(FileManager::ReadBytes(sa + "\\cfg\\app.json", false), (Bytes{'o', 'k'}));
    EXPECT_EQ(FileManager::ReadText(sa + "/cfg/none.json", false), "");
}

TEST_F(FileManagerTest, FolderChores) {
    Put(dir / "tree" / "a.txt", "a");
    Put(dir / "tree" / "sub" / "b.txt", "b");
    fs::permissions(dir / "tree" / "sub" / "b.txt", fs::perms::owner_read, fs::perm_options::replace);
    EXPECT_EQ(FileManager::GetFilesInDir(P("tree")), (std::vector<std::string>{P("tree/a.txt")}));
    FileManager::DeleteAllFileInDirectory(P("tree"), false);
    EXPECT_TRUE(fs::is_directory(dir / "tree" / "sub"));
    EXPECT_FALSE(fs::exists(dir / "tree" / "sub" / "b.txt"));
    FileManager::DeleteDirectory(P("tree"));
    EXPECT_FALSE(fs::exists(dir / "tree"));
    FileManager::DeleteDirectory(P("tree"));  // gone already: nothing to do
    EXPECT_EQ(FileManager::dataDir(), (fs::path(engine::Application::persistentDataPath()) / "data").string());
}

TEST_F(FileManagerTest, AsyncTextWritesKeepEveryUtf8Byte) {
    std::string text = "日本語 ü";
    ASSERT_TRUE(FileManager::WriteTextAsync(P("deep/u.txt"), text, false).Result());
    EXPECT_EQ(Slurp(P("deep/u.txt")), text);
    ASSERT_TRUE(FileManager::WriteTextAsync(P("deep/u.txt"), text, true).Result());
    EXPECT_EQ(FileManager::ReadTextAsync(P("deep/u.txt"), true).Result(), text);
    ASSERT_TRUE(FileManager::WriteBytesAsync(P("deep/b.bin"), Bytes{1, 0, 2}).Result());
    EXPECT_EQ(FileManager::ReadBytesAsync(P("deep/b.bin"), false).Result(), (Bytes{1, 0, 2}));
}

}  // namespace
