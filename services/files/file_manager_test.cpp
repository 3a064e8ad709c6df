/*
 * Drives FileManager on real files: encrypted and plain round trips, missing and damaged files,
 * refused paths, backups, packaged assets, folder chores and writers killed midway. The fixture
 * sets a cipher key and makes a folder under persistent data for each test. Its helpers use plain
 * streams, so what they put on disk or read from it does not depend on the code under test. Some
 * tests change shared state such as the key or the persistent path, so set-up and tear-down reset
 * the cached folders and the key.
 */
#include "services/files/file_manager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/android_java.h"
#include "runtime/platform/testing/platform_fixture.h"
#include "services/files/testing/killed_writer.h"

namespace {
namespace file_manager_test {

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
        // The key has to be in place before the first encrypted call. TearDown resets it, so a key
        // changed inside a test does not reach the next one.
        FileCipherKey::Set("k3yForTestsOnly!");
        dir = fs::path(engine::Application::persistentDataPath()) / "files_under_test";
        fs::create_directories(dir);
    }
    void TearDown() override {
        FileCipherKey::Reset();
        FileManager::ResetForTests();
        PlatformTest::TearDown();
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    // Makes the parent folders, then writes through a temporary stream that closes at the end of
    // the statement, so the file can be read as soon as this returns.
    static void Put(const fs::path& p, const std::string& content) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    // Gives the empty string for a missing file too, so an empty result alone does not prove that
    // the file exists.
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path dir;
};

TEST_F(FileManagerTest, EncryptedFilesRoundTripAndHideTheirText) {
    std::string path = P("save/profile.json");
    ASSERT_TRUE(FileManager::WriteText(path, "{\"level\": 12}", true));
    // Only the ".enc" form may appear; a plain file beside it would show the text.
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
    // The reads differ for an empty ".enc": ReadText gives the empty text, ReadBytes and
    // ReadTextAsync give nothing, and ReadBytesAsync gives an array of no bytes.
    Put(empty + ".enc", "");
    EXPECT_EQ(FileManager::ReadText(empty, true), "");
    EXPECT_FALSE(FileManager::ReadBytes(empty, true).has_value());
    EXPECT_FALSE(FileManager::ReadTextAsync(empty, true).Result().has_value());
    auto bytes = FileManager::ReadBytesAsync(empty, true).Result();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->empty());
    // A plain text read of a missing file is an error, logged, giving nothing.
    EXPECT_FALSE(FileManager::ReadTextAsync(missing, false).Result().has_value());
    // The log entry shows that the read failed by exception inside the task, not by the quiet
    // return that encrypted reads take for a missing file.
    EXPECT_TRUE(log_.Contains("ReadTextAsync " + missing));
}

TEST_F(FileManagerTest, DamagedOrForeignEncryptedFilesFailCleanly) {
    std::string path = P("secret");
    ASSERT_TRUE(FileManager::WriteText(path, "the real text of a saved file", true));
    std::string sealed = Slurp(path + ".enc");
    // The 29 bytes of text are filled up to 32 by the cipher, so cutting a single byte leaves a
    // length that can't be deciphered.
    ASSERT_EQ(sealed.size(), 32u);  // whole blocks, nothing added
    Put(path + ".enc", sealed.substr(0, 31));  // cut: not whole blocks
    EXPECT_THROW(FileManager::ReadText(path, true), CipherError);  // ReadText passes errors on
    EXPECT_FALSE(FileManager::ReadBytes(path, true).has_value());
    EXPECT_FALSE(FileManager::ReadBytesAsync(path, true).Result().has_value());
    EXPECT_FALSE(FileManager::ReadTextAsync(path, true).Result().has_value());
    EXPECT_TRUE(log_.Contains("ReadAsync " + path));

    // Another key deciphers to bytes that are not text: text reads refuse them.
    Put(path + ".enc", sealed);
    FileCipherKey::Set("someOtherKey9876");
    EXPECT_THROW(FileManager::ReadText(path, true), CipherError);
    EXPECT_FALSE(FileManager::ReadTextAsync(path, true).Result().has_value());
    FileCipherKey::Set("k3yForTestsOnly!");
    EXPECT_EQ(FileManager::ReadText(path, true), "the real text of a saved file");
}

TEST_F(FileManagerTest, PathsThatLeaveTheRootsAreRefused) {
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    Put(outside / "victim.txt", "keep");
    const std::string victim = (outside / "victim.txt").string();
    // Joining paths with / does not tidy them, so the ".." parts are still in the text and meet
    // the check for them.
    const std::string sneaky = P("../../outside/victim.txt");
    // The cases are plain absolute paths, ".." in an absolute and in a relative path, a colon, and
    // ".." written with backslashes, which a POSIX path takes as ordinary characters.
    for (const std::string& p : {victim, sneaky, std::string("../outside/victim.txt"), std::string("/etc/passwd"),
                                 P("a:b"), P("x\\..\\..\\..\\outside\\victim.txt")}) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(FileManager::IsPathAllowed(p));
        EXPECT_FALSE(FileManager::WriteText(p, "lost", false));
        EXPECT_FALSE(FileManager::WriteBytes(p, Bytes{1}, true));
        EXPECT_FALSE(FileManager::TryWriteBytes(p, Bytes{1}));
        EXPECT_FALSE(FileManager::WriteTextAsync(p, "lost", false).Result());
        EXPECT_FALSE(FileManager::ReadBytes(p, false).has_value());
        EXPECT_FALSE(FileManager::TryReadBytes(p).has_value());
        EXPECT_FALSE(FileManager::IsFileExist(p, false));
        // ReadText and DeleteFile pass errors on, so the refusal shows as an exception where the
        // calls above answer false or nothing.
        EXPECT_THROW(FileManager::ReadText(p, false), std::invalid_argument);
        EXPECT_THROW(FileManager::DeleteFile(p, true), std::invalid_argument);
    }
    EXPECT_THROW(FileManager::DeleteDirectory(outside.string()), std::invalid_argument);
    EXPECT_FALSE(FileManager::IsFileExistOfShortPath("../../outside/victim.txt"));
    // Reads the file itself, since a call could answer false and still have written.
    EXPECT_EQ(Slurp(outside / "victim.txt"), "keep");
    EXPECT_TRUE(fs::exists(outside));
    // A link inside the roots does not lead out of them.
    fs::create_directory_symlink(outside, dir / "link");
    // This path has no ".." part, so it is refused only because the link is resolved before the
    // comparison.
    EXPECT_FALSE(FileManager::WriteText(P("link/victim.txt"), "lost", false));
    EXPECT_EQ(Slurp(outside / "victim.txt"), "keep");
    // The roots themselves: persistent data, cache and streaming assets.
    EXPECT_TRUE(FileManager::IsPathAllowed(P("new/file.txt")));
    EXPECT_TRUE(FileManager::IsPathAllowed(engine::Application::temporaryCachePath() + "/c.bin"));
    EXPECT_TRUE(FileManager::IsPathAllowed(engine::Application::streamingAssetsPath() + "\\cfg\\app.json"));
}

TEST_F(FileManagerTest, AFolderBesideARootWhoseNameBeginsWithItIsOutside) {
    const std::string roots[] = {engine::Application::persistentDataPath(), engine::Application::temporaryCachePath(),
                                 engine::Application::streamingAssetsPath()};
    for (const std::string& r : roots) {
        // Each name begins with the root's own text, so a comparison by characters would let it
        // in: /d/files is the start of /d/filesx, yet filesx is another folder.
        for (const std::string& sibling : {r + "x", r + "-old", r + ".bak", r + " 2"}) {
            SCOPED_TRACE(sibling);
            Put(sibling + "/victim.txt", "keep");
            const std::string victim = sibling + "/victim.txt";
            EXPECT_FALSE(FileManager::IsPathAllowed(victim));
            EXPECT_FALSE(FileManager::IsPathAllowed(sibling));
            EXPECT_FALSE(FileManager::WriteText(victim, "lost", false));
            EXPECT_FALSE(FileManager::TryWriteBytes(sibling + "/new.bin", Bytes{1}));
            EXPECT_FALSE(FileManager::TryReadBytes(victim).has_value());
            EXPECT_THROW(FileManager::DeleteFile(victim, false), std::invalid_argument);
            EXPECT_THROW(FileManager::DeleteDirectory(sibling), std::invalid_argument);
            EXPECT_EQ(Slurp(victim), "keep");
            EXPECT_FALSE(fs::exists(sibling + "/new.bin"));
        }
        // The root itself and what lies below it, however it is spelt.
        EXPECT_TRUE(FileManager::IsPathAllowed(r));
        EXPECT_TRUE(FileManager::IsPathAllowed(r + "/"));
        EXPECT_TRUE(FileManager::IsPathAllowed(r + "//sub/./x.txt"));
    }
    // A root named with a trailing separator draws the same line.
    const std::string persistent = roots[0];
    // A path that ends in a slash has an empty last component, which must not count as a folder
    // name to match.
    engine::Application::SetPersistentDataPath(persistent + "/");
    EXPECT_FALSE(FileManager::IsPathAllowed(persistent + "x/victim.txt"));
    EXPECT_TRUE(FileManager::IsPathAllowed(persistent + "/a.txt"));
}

TEST_F(FileManagerTest, ExistenceAndDeletionCoverBothForms) {
    std::string path = P("both");
    Put(path, "plain");
    EXPECT_TRUE(FileManager::IsFileExist(path, true));  // only the plain form exists
    Put(path + ".enc", "x");
    // With true, one call removes the plain and the ".enc" file, and the existence check below
    // must then find neither.
    FileManager::DeleteFile(path, true);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".enc"));
    EXPECT_FALSE(FileManager::IsFileExist(path, true));
    // CreateFile makes the missing parent folder and adds ".enc" to the name.
    FileManager::CreateFile(P("made/new"), true);
    EXPECT_TRUE(fs::exists(P("made/new.enc")));
    EXPECT_THROW(FileManager::MoveFile(P("nothing"), P("else")), fs::filesystem_error);
}

TEST_F(FileManagerTest, BackupWritesAndReadsFallBackToTheBackup) {
    std::string path = P("archive.bin");
    ASSERT_TRUE(FileManager::TryWriteBytes(path, Bytes{1, 2}));
    // A finished write leaves no backup, so the ones read below are put there by hand.
    EXPECT_FALSE(fs::exists(path + ".bak"));
    EXPECT_EQ(FileManager::TryReadBytes(path), (Bytes{1, 2}));
    // A crash between the backup and the move leaves the backup, which is read.
    fs::remove(path);
    Put(path + ".bak", std::string("\x03", 1));
    // The backup holds 3 and the earlier write held 1 and 2, so the result tells which file was
    // read.
    EXPECT_EQ(FileManager::TryReadBytes(path), (Bytes{3}));
    Put(path, "");  // empty
    EXPECT_EQ(FileManager::TryReadBytes(path), (Bytes{3}));
    fs::remove(path);
    // A folder under that name can't be read as a file even by the superuser, who could still read
    // a file without read permission.
    fs::create_directories(path);  // unreadable
    EXPECT_EQ(FileManager::TryReadBytes(path), (Bytes{3}));
    fs::remove(path + ".bak");
    EXPECT_FALSE(FileManager::TryReadBytes(path).has_value());
    EXPECT_FALSE(FileManager::TryWriteBytes(P("no/such/folder/x"), Bytes{1}));  // the folder must exist
}

TEST_F(FileManagerTest, WritePathsAndPackagedReads) {
    // A relative path without "com." is written under the local streaming-assets folder. The read
    // below joins nothing, so the same text is refused as not absolute.
    ASSERT_TRUE(FileManager::WriteBytes("x/y.bin", Bytes{5}, false));
    fs::path local = fs::path(Core::SysConfig::localStreamingAssetsPath()) / "x" / "y.bin";
    EXPECT_EQ(Slurp(local), "\x05");
    EXPECT_FALSE(FileManager::ReadBytes("x/y.bin", false).has_value());  // reads take the path as given
    ASSERT_TRUE(FileManager::WriteText(P("com.game/t.txt"), "a", TextEncoding::UTF8));
    EXPECT_EQ(FileManager::ReadText(P("com.game/t.txt"), false), "a");

    // The scripted activity knows one asset by its relative name, so the answer ok proves that the
    // streaming-assets prefix was taken off before the call.
    JavaBridge::Script(JavaBridge::kActivityClass, "getAssetData", [](const JavaCall& c) {
        return JavaText(c.args[0]) == "cfg/app.json" ? JavaValue(engine::android::JavaBytes{'o', 'k'}) : JavaValue{};
    });
    std::string sa = engine::Application::streamingAssetsPath();
    EXPECT_EQ(FileManager::ReadText(sa + "/cfg/app.json", false), "ok");
    EXPECT_EQ(FileManager::ReadBytes(sa + "\\cfg\\app.json", false), (Bytes{'o', 'k'}));
    // The script answers an unknown asset with an empty value, which has to read as the empty
    // text.
    EXPECT_EQ(FileManager::ReadText(sa + "/cfg/none.json", false), "");
}

TEST_F(FileManagerTest, FolderChores) {
    Put(dir / "tree" / "a.txt", "a");
    Put(dir / "tree" / "sub" / "b.txt", "b");
    // Without the owner's write permission, b.txt takes the branch that adds it before the
    // removal.
    fs::permissions(dir / "tree" / "sub" / "b.txt", fs::perms::owner_read, fs::perm_options::replace);
    // Only a.txt is listed: sub is a folder, and the listing does not enter it.
    EXPECT_EQ(FileManager::GetFilesInDir(P("tree")), (std::vector<std::string>{P("tree/a.txt")}));
    // With false the files go at each level while the folders stay.
    FileManager::DeleteAllFileInDirectory(P("tree"), false);
    EXPECT_TRUE(fs::is_directory(dir / "tree" / "sub"));
    EXPECT_FALSE(fs::exists(dir / "tree" / "sub" / "b.txt"));
    FileManager::DeleteDirectory(P("tree"));
    EXPECT_FALSE(fs::exists(dir / "tree"));
    FileManager::DeleteDirectory(P("tree"));  // gone already: nothing to do
    EXPECT_EQ(FileManager::dataDir(), (fs::path(engine::Application::persistentDataPath()) / "data").string());
}

TEST_F(FileManagerTest, AsyncTextWritesKeepEveryUtf8Byte) {
    // Three characters of three bytes, a space and one of two bytes make 12 bytes for 5
    // characters, so a conversion or a cut at the character count would show.
    std::string text = "日本語 ü";
    ASSERT_TRUE(FileManager::WriteTextAsync(P("deep/u.txt"), text, false).Result());
    EXPECT_EQ(Slurp(P("deep/u.txt")), text);
    ASSERT_TRUE(FileManager::WriteTextAsync(P("deep/u.txt"), text, true).Result());
    EXPECT_EQ(FileManager::ReadTextAsync(P("deep/u.txt"), true).Result(), text);
    // The zero in the middle shows that the data is not cut at a NUL.
    ASSERT_TRUE(FileManager::WriteBytesAsync(P("deep/b.bin"), Bytes{1, 0, 2}).Result());
    EXPECT_EQ(FileManager::ReadBytesAsync(P("deep/b.bin"), false).Result(), (Bytes{1, 0, 2}));
}

// Each write Lua can call, run over and over by a child process that is
// killed at random moments: what the file holds afterwards is always the old
// content or one of the new ones, never empty or cut.
TEST_F(FileManagerTest, AKilledWriterLeavesTheOldOrTheNewFile) {
    // Builds 96 KiB of one fill character with a letter at each 97th byte, chosen by i % 26:
    // position 0 gets a, and position 97 gets t, since 97 % 26 is 19. The versions differ in their
    // fill, so a cut file matches none of them.
    auto version = [](char fill) {
        std::string v(96 * 1024, fill);
        for (size_t i = 0; i < v.size(); i += 97) v[i] = static_cast<char>('a' + i % 26);
        return v;
    };
    const std::string base = version('o'), first = version('1'), second = version('2');
    // One row pairs a write with the read that undoes it, so a single loop can run the same kill
    // test on every row.
    struct Writer {
        const char* name;
        std::function<bool(const std::string& path, const std::string& text)> write;
        std::function<std::optional<std::string>(const std::string& path)> read;
        bool startsEmpty = false;  // the file is empty when the children start
    };
    auto asText = [](const std::optional<Bytes>& b) -> std::optional<std::string> {
        if (!b) return std::nullopt;
        return std::string(b->begin(), b->end());
    };
    const std::vector<Writer> writers = {
        {"WriteText plain", [](auto& p, auto& t) { return FileManager::WriteText(p, t, false); },
         [](auto& p) { return std::optional<std::string>(FileManager::ReadText(p, false)); }},
        {"WriteText encrypted", [](auto& p, auto& t) { return FileManager::WriteText(p, t, true); },
         [](auto& p) { return std::optional<std::string>(FileManager::ReadText(p, true)); }},
        {"WriteBytes plain", [](auto& p, auto& t) { return FileManager::WriteBytes(p, Bytes(t.begin(), t.end()), false); },
         [&](auto& p) { return asText(FileManager::ReadBytes(p, false)); }},
        {"WriteBytes encrypted",
         [](auto& p, auto& t) { return FileManager::WriteBytes(p, Bytes(t.begin(), t.end()), true); },
         [&](auto& p) { return asText(FileManager::ReadBytes(p, true)); }},
        {"TryWriteBytes", [](auto& p, auto& t) { return FileManager::TryWriteBytes(p, Bytes(t.begin(), t.end())); },
         [&](auto& p) { return asText(FileManager::TryReadBytes(p)); }},
        // An empty file sends the reader to the ".bak" copy: a cut write must not be found there.
        {"TryWriteBytes over an empty file",
         [](auto& p, auto& t) { return FileManager::TryWriteBytes(p, Bytes(t.begin(), t.end())); },
         [&](auto& p) { return std::optional<std::string>(asText(FileManager::TryReadBytes(p)).value_or("")); }, true},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        // In the row that starts empty, the old content is the empty text, and its reader turns a
        // missing result into that same text, which counts as Old.
        const std::string old = w.startsEmpty ? std::string() : base;
        const std::string path = P("killed/save.dat");
        fs::create_directories(dir / "killed");
        const auto begin = std::chrono::steady_clock::now();
        ASSERT_TRUE(w.write(path, old));
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
        // The writer alternates between the two new contents, first for even i and second for odd,
        // so successive writes put different bytes in the file.
        auto counts = files::testing::RunKilledWriter(
            [&](int i) { return w.write(path, i % 2 == 0 ? first : second); },
            [&](int) {
                std::optional<std::string> now = w.read(path);
                // Anything that is not byte for byte one of the three known contents is Bad, and
                // so is a read that gives nothing.
                if (!now || (*now != old && *now != first && *now != second)) return files::testing::Left::Bad;
                return *now == old ? files::testing::Left::Old : files::testing::Left::New;
            },
            took.count(), 20261227);
        // The children did write, and kills fell between and inside writes.
        EXPECT_GT(counts.finished, 0);
        // Old content alone would satisfy the reader above, so at least one new file has to be
        // seen as well.
        EXPECT_GT(counts.seenNew, 0);
        fs::remove_all(dir / "killed");
    }
}

}  // namespace file_manager_test
}  // namespace
