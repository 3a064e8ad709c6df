/*
 * Runs UtilZip and the zipFile class on real archives in a scratch folder. WriteZip builds
 * archives entry by entry with minizip, including ones ZipFolder would not make, and ReadTree
 * turns an unpacked folder into a map that can be compared whole. Both unzippers work in the
 * background, so the tests call WaitIdle or Join before they look at the disk or the outcome.
 */
#include "content/streams/util_zip.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "content/streams/zip_file.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"

namespace AssetBundleMgr {
namespace {
namespace util_zip_test {

namespace fs = std::filesystem;

// With the defaults an entry is deflated and has no flag bits. Setting stored keeps its bytes
// uncompressed, so a test can find them in the archive file.
struct RawEntry {
    std::string name;
    std::string bytes;
    bool stored = false;
    uLong flag = 0;  // general purpose flag bits (1 << 11: UTF-8 name)
};

// Writes entries with names exactly as given (a hostile archive included).
void WriteZip(const fs::path& path, const std::vector<RawEntry>& entries, const std::string& password = {}) {
    ::zipFile zf = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    // The global ::zipFile is minizip's handle, not the class of the same name that the tests use.
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_NE(zf, nullptr);
    for (const auto& e : entries) {
        zip_fileinfo info{};
        // The checksum is needed before the data because minizip puts part of it in the encryption
        // header when a password is given.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(e.bytes.data()), static_cast<uInt>(e.bytes.size()));
        ASSERT_EQ(zipOpenNewFileInZip4_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          e.stored ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                          Z_DEFAULT_STRATEGY, password.empty() ? nullptr : password.c_str(), crc, 0,
                                          e.flag, 1),
                  ZIP_OK);
        zipWriteInFileInZip(zf, e.bytes.data(), static_cast<unsigned>(e.bytes.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

// Maps relative paths to file contents. Folders are listed with a trailing slash and empty text,
// so an empty folder still shows. A missing root gives an empty map.
std::map<std::string, std::string> ReadTree(const fs::path& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = fs::relative(it->path(), root).generic_string();
        if (it->is_directory()) {
            out[rel + "/"] = "";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            out[rel] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    }
    return out;
}

class ZipTest : public engine::testing::ScratchFolderTest {
protected:
    ZipTest() : ScratchFolderTest("zip_") {}
    engine::ScopedLogCapture log_;
};

TEST(UtilZip, PosixPathTurnsOnlyBackslashes) {
    EXPECT_EQ(UtilZip::PosixPath(R"(C:\a/b\c d\é.txt)"), "C:/a/b/c d/é.txt");
    EXPECT_EQ(UtilZip::PosixPath("plain"), "plain");
}

TEST_F(ZipTest, FolderRoundTripWithNestedFolders) {
    Put("src/a.txt", "alpha");
    // The length is given because the text starts with a zero byte; without it the string would be
    // empty.
    Put("src/deep/er/b.bin", std::string("\0\1\2", 3));
    // Larger than the 64 KiB buffer of ZipFolder, so this file takes more than one read.
    Put("src/deep/c.txt", std::string(100000, 'c'));
    EXPECT_EQ(UtilZip::FileCount((dir_ / "src").string()), 3);
    std::string archive = (dir_ / "out" / "src.zip").string();
    // An existing file at the output path, which the new archive must replace.
    Put("out/src.zip", "old archive");
    ASSERT_TRUE(UtilZip::ZipFolder((dir_ / "src").string(), archive));
    EXPECT_EQ(UtilZip::progressOverall.load(), 100.0f);
    UtilZip::UnZipFile(archive, (dir_ / "dst").string());
    EXPECT_TRUE(UtilZip::WaitIdle());
    EXPECT_EQ(UtilZip::progressOverall.load(), 100.0f);
    // The trees can match because src has no empty folder; "deep/" and "deep/er/" come back
    // through the files inside them.
    EXPECT_EQ(ReadTree(dir_ / "dst"), ReadTree(dir_ / "src"));
    EXPECT_EQ(ReadTree(dir_ / "dst").at("deep/er/b.bin"), std::string("\0\1\2", 3));

    fs::create_directories(dir_ / "empty");
    ASSERT_TRUE(UtilZip::ZipFolder((dir_ / "empty").string(), (dir_ / "empty.zip").string()));
    // Zipping an empty folder succeeds, but no file finishes, so the overall value stays at the 0
    // set on entry.
    EXPECT_EQ(UtilZip::progressOverall.load(), 0.0f);
    EXPECT_FALSE(UtilZip::ZipFolder((dir_ / "missing").string(), (dir_ / "m.zip").string()));
}

TEST_F(ZipTest, AnEntryLeavingTheFolderRefusesTheArchiveBeforeAnythingIsMade) {
    // A plain climb, a climb that first enters a subfolder, an absolute path, and a climb written
    // with a backslash.
    for (const char* evil : {"../evil.txt", "sub/../../evil.txt", "/abs/evil.txt", R"(..\evil.txt)"}) {
        fs::remove_all(dir_ / "dst");
        // The harmless entry comes first, so an unzipper that checked names while extracting would
        // already have made dst/ok/first.txt.
        WriteZip(dir_ / "slip.zip", {{"ok/first.txt", "fine"}, {evil, "pwned"}});
        UtilZip::UnZipFile((dir_ / "slip.zip").string(), (dir_ / "dst").string());
        EXPECT_FALSE(UtilZip::WaitIdle()) << evil;
        EXPECT_FALSE(fs::exists(dir_ / "dst")) << evil;
        EXPECT_FALSE(fs::exists(dir_ / "evil.txt")) << evil;

        zipFile z;
        // A list records how often the callback ran as well as its value, so a second call would
        // fail the comparison.
        std::vector<bool> finished;
        z.OnFinished = [&](bool ok) { finished.push_back(ok); };
        // True means that the work was started; the refusal arrives through OnFinished.
        EXPECT_TRUE(z.UnzipFile((dir_ / "slip.zip").string(), (dir_ / "dst").string(), ""));
        z.Join();
        EXPECT_EQ(finished, std::vector<bool>{false}) << evil;
        EXPECT_FALSE(fs::exists(dir_ / "dst")) << evil;
    }
}

TEST_F(ZipTest, ZipFileReportsEachFileAndOneRealOutcome) {
    const std::string gbkName = "\xD6\xD0\xCE\xC4.txt";  // "中文.txt" in GBK
    // Six entries: one without a name, a folder, a plain file, a stored file to be damaged, a GBK
    // name without the UTF-8 flag, and a UTF-8 name with it.
    WriteZip(dir_ / "a.zip", {{"", "skipped"},
                              {"folder/", ""},
                              {"folder/one.txt", "1"},
                              {"bad.txt", "payload-to-damage", true},
                              {gbkName, "gbk"},
                              {"utf8-\xE4\xB8\xAD.txt", "utf8", false, 1u << 11}});
    // Damage the stored entry: its checksum no longer matches.
    std::fstream f(dir_ / "a.zip", std::ios::in | std::ios::out | std::ios::binary);
    // These iterators read the file buffer directly and do not set the stream's end flag, so the
    // seekp below still works.
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t at = all.find("payload-to-damage");
    ASSERT_NE(at, std::string::npos);
    f.seekp(static_cast<std::streamoff>(at));
    // Replaces one byte in place, so the sizes and offsets in the archive still hold.
    f.put('X');
    f.close();

    zipFile z;
    std::vector<bool> finished;
    std::vector<std::string> reports;
    z.OnFinished = [&](bool ok) { finished.push_back(ok); };
    z.OnPostUnzip = [&](float fraction, float done, float total) {
        // The fraction is cut to four characters, not rounded: 4 of 6 prints as "0.66".
        reports.push_back(std::to_string(fraction).substr(0, 4) + " " + std::to_string(int(done)) + "/" + std::to_string(int(total)));
    };
    ASSERT_TRUE(z.UnzipFile((dir_ / "a.zip").string(), (dir_ / "dst").string(), ""));
    z.Join();
    EXPECT_EQ(finished, std::vector<bool>{false});  // once, and false: one entry failed
    EXPECT_TRUE(z.isFinished);
    EXPECT_TRUE(log_.Contains("[ZipUtility.UnzipFile]: damaged entry bad.txt"));
    auto got = ReadTree(dir_ / "dst");
    EXPECT_EQ(got, (std::map<std::string, std::string>{{"folder/", ""},
                                                       {"folder/one.txt", "1"},
                                                       {"中文.txt", "gbk"},
                                                       {"utf8-中.txt", "utf8"}}));
    // Counts every entry, with the nameless, the folder and the damaged one included.
    EXPECT_EQ(z.zipCount.load(), 6);
    // Five calls for three reports: the spare ones must report nothing.
    for (int i = 0; i < 5; ++i) z.Update();
    // Three files written: one report per Update, counting up to the entry count.
    EXPECT_EQ(reports, (std::vector<std::string>{"0.66 4/6", "0.83 5/6", "1.00 6/6"}));

    zipFile none;
    std::vector<bool> refused;
    none.OnFinished = [&](bool ok) { refused.push_back(ok); };
    // A start that fails returns false and still calls OnFinished. There is no Join here, so the
    // callback must have run before UnzipFile returns.
    EXPECT_FALSE(none.UnzipFile("", (dir_ / "x").string(), ""));
    EXPECT_FALSE(none.UnzipFile((dir_ / "missing.zip").string(), (dir_ / "x").string(), ""));
    EXPECT_EQ(refused, (std::vector<bool>{false, false}));
}

TEST_F(ZipTest, EncryptedEntriesFailCleanlyAndAPasswordLeavesPlainEntriesAlone) {
    // The packaged zip library reads no encrypted entries: they fail, logged.
    WriteZip(dir_ / "p.zip", {{"plain.txt", "open"}, {"secret.txt", "hidden"}}, "");
    WriteZip(dir_ / "e.zip", {{"secret.txt", "hidden"}}, "pa55");
    // want serves twice: as the expected outcome and as whether secret.txt exists afterwards. Both
    // archives get the password, though p.zip has no encrypted entry.
    for (const auto& [archive, want] : std::vector<std::pair<std::string, bool>>{{"p.zip", true}, {"e.zip", false}}) {
        // Without this, the secret.txt unpacked from p.zip would still be there when e.zip is
        // checked.
        fs::remove_all(dir_ / "dst");
        zipFile z;
        std::vector<bool> outcome;
        z.OnFinished = [&](bool ok) { outcome.push_back(ok); };
        ASSERT_TRUE(z.UnzipFile((dir_ / archive).string(), (dir_ / "dst").string(), "pa55"));
        z.Join();
        EXPECT_EQ(outcome, std::vector<bool>{want}) << archive;
        EXPECT_EQ(fs::exists(dir_ / "dst" / "secret.txt"), want) << archive;
    }
    EXPECT_TRUE(log_.Contains("cannot open encrypted entry secret.txt"));
}

}  // namespace util_zip_test
}  // namespace
}  // namespace AssetBundleMgr
