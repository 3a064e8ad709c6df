/*
 * Runs AbZip on real files in a scratch folder. One test zips, compares archives and unzips them
 * again, directly and on a worker; the other covers bad input and an archive that points outside
 * its target.
 */
#include "content/runtime/ab_zip.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"

namespace AssetBundleMgr {
namespace {
namespace ab_zip_test {

namespace fs = std::filesystem;

class AbZipTest : public engine::testing::ScratchFolderTest {
protected:
    AbZipTest() : ScratchFolderTest("ab_zip_") {}
    // Creates the parent folders first, and writes in binary so that the bytes compared later are
    // exact.
    void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    engine::ScopedLogCapture log_;
};

TEST_F(AbZipTest, FixedTimeArchivesAreIdenticalAndUnzipBack) {
    Write(dir_ / "src/a.txt", "alpha");
    // Larger than the 5120-byte buffer, so the file takes four reads. With the 5 bytes of a.txt
    // the reports come at 5, 5125, 10245, 15365 and 20005 of 20005 bytes.
    Write(dir_ / "src/sub/b.txt", std::string(20000, 'b'));
    std::vector<float> progress;
    bool completed = false;
    AbZip first((dir_ / "src").string(), (dir_ / "out/one.zip").string());
    first.OnProgress = [&](float p) { progress.push_back(p); };
    first.OnComplete = [&](bool ok) { completed = ok; };
    ASSERT_TRUE(first.Run()) << first.Error();
    EXPECT_TRUE(completed);
    EXPECT_EQ(first.Progress(), 1.0f);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    ASSERT_TRUE(AbZip((dir_ / "src").string(), (dir_ / "out/two.zip").string()).Run());
    EXPECT_EQ(Read(dir_ / "out/one.zip"), Read(dir_ / "out/two.zip"));

    AbZip back((dir_ / "out/one.zip").string(), (dir_ / "dst").string());
    ASSERT_TRUE(back.Run()) << back.Error();
    EXPECT_EQ(Read(dir_ / "dst/a.txt"), "alpha");
    EXPECT_EQ(Read(dir_ / "dst/sub/b.txt"), std::string(20000, 'b'));

    // The same on a worker, each way by name.
    AbZip third((dir_ / "src").string(), (dir_ / "out/three.zip").string());
    ASSERT_TRUE(third.ZipAsync().Result()) << third.Error();
    EXPECT_EQ(Read(dir_ / "out/three.zip"), Read(dir_ / "out/one.zip"));
    AbZip again((dir_ / "out/three.zip").string(), (dir_ / "dst2").string());
    ASSERT_TRUE(again.UnzipAsync().Result()) << again.Error();
    EXPECT_EQ(Read(dir_ / "dst2/a.txt"), "alpha");
}

TEST_F(AbZipTest, ErrorsAndEscapingEntries) {
    struct Case {
        std::string source, target, error;
    };
    // The sources choose the route: the first two go to Zip, the last to Unzip. The empty target
    // is refused before the source is looked at, so src need not exist here.
    const Case cases[] = {
        {(dir_ / "none").string(), (dir_ / "x.zip").string(), "Could not find any files at "},
        {(dir_ / "src").string(), "", "Path can't be empty!"},
        {(dir_ / "missing.zip").string(), (dir_ / "d").string(), "missing.zip not exists!"},
    };
    for (const auto& c : cases) {
        AbZip zip(c.source, c.target);
        // Starts as true, so the false expected below also proves that the handler was called.
        bool completed = true;
        zip.OnComplete = [&](bool ok) { completed = ok; };
        EXPECT_FALSE(zip.Run());
        EXPECT_FALSE(completed);
        EXPECT_NE(zip.Error().find(c.error), std::string::npos) << zip.Error();
    }

    // An archive naming a file outside the target folder writes nothing.
    const std::string evil = (dir_ / "evil.zip").string();
    zipFile zf = zipOpen64(evil.c_str(), APPEND_STATUS_CREATE);
    ASSERT_TRUE(zf);
    // The ordinary entry comes first: an extractor that checked names one by one would already
    // have written ok.txt when it met the second.
    for (const char* name : {"ok.txt", "../escaped.txt"}) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0), ZIP_OK);
        zipWriteInFileInZip(zf, "x", 1);
        zipCloseFileInZip(zf);
    }
    // Closing writes the central directory, without which the archive cannot be opened for
    // reading.
    zipClose(zf, nullptr);
    AbZip unzip(evil, (dir_ / "target").string());
    EXPECT_FALSE(unzip.Run());
    // Seen from target, the second name would resolve to this path.
    EXPECT_FALSE(fs::exists(dir_ / "escaped.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "target/ok.txt"));
}

}  // namespace ab_zip_test
}  // namespace
}  // namespace AssetBundleMgr
