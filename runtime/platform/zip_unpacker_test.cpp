/*
 * Tests ZipUnpacker against real archives that WriteZip builds with minizip in a scratch folder.
 * The fixture keeps the archive and the destination side by side under one root, so listing the
 * root also reveals a staging folder left behind. The cases cover step-by-step progress, replacing
 * files, refused names, links leading out of the destination, short reads and injected write
 * faults. Most of them drive process() until the job completes, then compare exceptionInfo() and
 * the files on disk.
 */
#include "runtime/platform/zip_unpacker.h"

#include <gtest/gtest.h>

#include "engine/testing/scratch_dir.h"
#include <minizip/zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/file_faults.h"

namespace fs = std::filesystem;

namespace {
namespace zip_unpacker_test {

// One archive member, with its name stored as given, so tests can write names that the unpacker
// must refuse.
struct Entry {
    std::string name;
    std::string data;
    // When set, the entry is written raw (stored) with this recorded size,
    // so the archive claims more bytes than it holds.
    long long claimedSize = -1;
};

// Returns void because gtest's ASSERT macros return from the function they are in. A failed ASSERT
// here ends only this helper, and the calling test goes on.
void WriteZip(const std::string& path, const std::vector<Entry>& entries) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& e : entries) {
        zip_fileinfo zi{};
        if (e.claimedSize < 0) {
            ASSERT_EQ(zipOpenNewFileInZip64(zf, e.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                            Z_DEFAULT_COMPRESSION, 0),
                      ZIP_OK);
            if (!e.data.empty()) {
                ASSERT_EQ(zipWriteInFileInZip(zf, e.data.data(), e.data.size()), ZIP_OK);
            }
            ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
        } else {
            // The final 1 selects raw mode, in which minizip stores the bytes untouched and takes
            // the size and checksum from the caller at close. That is what lets the header claim a
            // size the data does not have.
            ASSERT_EQ(zipOpenNewFileInZip2(zf, e.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1),
                      ZIP_OK);
            ASSERT_EQ(zipWriteInFileInZip(zf, e.data.data(), e.data.size()), ZIP_OK);
            // The checksum matches the bytes really stored, so the recorded size is the only false
            // value in the entry.
            uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()), e.data.size());
            ASSERT_EQ(zipCloseFileInZipRaw(zf, static_cast<uLong>(e.claimedSize), crc), ZIP_OK);
        }
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// A missing file reads as an empty string, so comparing with non-empty text also proves that the
// file exists.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The destination path is set but not created, so tests that do not create it themselves also
// cover unpacking to a folder that does not exist yet.
class ZipUnpackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = engine::testing::ScratchDir("tessily_zip_");
        // Clears whatever an earlier run may have left under the same path, since several tests
        // compare complete folder listings.
        fs::remove_all(root);
        fs::create_directories(root);
        zipPath = (root / "content.zip").string();
        dest = root / "out";
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    std::string zipPath;
    fs::path dest;
};

TEST_F(ZipUnpackerTest, ThreeEntriesReportProgressStepByStep) {
    // The third name uses a backslash, and must land in the same "sub" folder that the second
    // entry creates. Its 100000 bytes exceed the 64 KiB chunk, so the copy loop runs more than
    // once.
    WriteZip(zipPath, {{"a.txt", "alpha"}, {"sub/", ""}, {"sub\\b.bin", std::string(100000, 'b')}});
    Core::ZipUnpacker job(zipPath, dest.string());
    job.start();
    EXPECT_EQ(job.total(), 3);
    EXPECT_EQ(job.complete(), 0);
    for (int step = 1; step <= 3; ++step) {
        job.process();
        EXPECT_EQ(job.complete(), step);
        // Even after the third entry the job is not completed, because the files are still only
        // staged.
        EXPECT_FALSE(job.IsCompleted());
    }
    // The fourth call finds no further entry and moves the staged files in; complete() stays at 3.
    job.process();
    EXPECT_TRUE(job.IsCompleted());
    EXPECT_EQ(job.complete(), 3);
    // A call on a completed job must change nothing.
    job.process();
    EXPECT_EQ(job.complete(), 3);
    EXPECT_FALSE(job.exceptionInfo().has_value());
    EXPECT_EQ(ReadAll(dest / "a.txt"), "alpha");
    EXPECT_TRUE(fs::is_directory(dest / "sub"));
    EXPECT_EQ(ReadAll(dest / "sub" / "b.bin"), std::string(100000, 'b'));
}

TEST_F(ZipUnpackerTest, ReplacesExistingFiles) {
    fs::create_directories(dest);
    // The old text is longer than the new one, so a write that failed to replace the whole file
    // would leave a visible tail.
    std::ofstream(dest / "a.txt") << "old content that is longer";
    WriteZip(zipPath, {{"a.txt", "new"}});
    Core::ZipUnpacker job(zipPath, dest.string());
    while (!job.IsCompleted()) job.process();
    EXPECT_FALSE(job.exceptionInfo().has_value());
    EXPECT_EQ(ReadAll(dest / "a.txt"), "new");
}

TEST_F(ZipUnpackerTest, RefusesEntriesOutsideTheDestination) {
    // The names cover a leading "..", an absolute path, a ".." that climbs out after entering a
    // folder, a backslash that becomes "/" only inside the unpacker, and a drive prefix.
    const char* bad[] = {"../evil.txt", "/tmp/tessily_abs_evil.txt", "sub/../../evil.txt", "..\\evil.txt",
                         "C:/evil.txt"};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        fs::remove(zipPath);
        // The good first entry shows that the refusal comes from the second name and that
        // complete() stops at 1.
        WriteZip(zipPath, {{"ok.txt", "fine"}, {name, "pwned"}});
        Core::ZipUnpacker job(zipPath, dest.string());
        job.process();
        EXPECT_EQ(job.complete(), 1);
        job.process();
        ASSERT_TRUE(job.exceptionInfo().has_value());
        EXPECT_NE(job.exceptionInfo()->find("refused"), std::string::npos);
        EXPECT_EQ(job.complete(), 1);  // the refused entry is not counted as done
        EXPECT_TRUE(job.IsCompleted());
        EXPECT_FALSE(fs::exists(root / "evil.txt"));
        EXPECT_FALSE(fs::exists("/tmp/tessily_abs_evil.txt"));
    }
}

TEST_F(ZipUnpackerTest, RefusesWritesThroughALinkOutOfTheFolder) {
    fs::create_directories(dest);
    fs::create_directories(root / "elsewhere");
    // The entry name itself is harmless; only resolving "link" on disk shows that the file would
    // land in "elsewhere".
    fs::create_directory_symlink(root / "elsewhere", dest / "link");
    WriteZip(zipPath, {{"link/evil.txt", "pwned"}});
    Core::ZipUnpacker job(zipPath, dest.string());
    job.process();
    EXPECT_TRUE(job.exceptionInfo().has_value());
    EXPECT_FALSE(fs::exists(root / "elsewhere" / "evil.txt"));
}

TEST_F(ZipUnpackerTest, ShortReadIsAnErrorAndWritesNothing) {
    // The entry holds 5 bytes but records 10, so reading ends with got below expected.
    WriteZip(zipPath, {{"short.bin", "12345", 10}});
    Core::ZipUnpacker job(zipPath, dest.string());
    job.process();
    ASSERT_TRUE(job.exceptionInfo().has_value());
    EXPECT_TRUE(job.IsCompleted());
    EXPECT_EQ(job.complete(), 0);
    EXPECT_FALSE(fs::exists(dest / "short.bin"));
    EXPECT_FALSE(fs::exists(dest / "short.bin.unzip-part"));
}

// A failure while staging must leave an existing destination file with its old content, whether
// the fault lies in writing, in flushing or in the archive.
TEST_F(ZipUnpackerTest, AnEntryThatFailsKeepsTheFileThatWasThere) {
    WriteZip(zipPath, {{"a.txt", "new"}});
    fs::remove(root / "short.zip");
    WriteZip((root / "short.zip").string(), {{"a.txt", "12345", 10}});
    struct Case {
        const char* what;
        std::string zip;
        // Without a value no fault is injected, and the archive itself has to cause the failure.
        std::optional<engine::AtomicFileWriter::Step> fault;
    } cases[] = {
        {"failed write", zipPath, engine::AtomicFileWriter::Step::Write},
        {"failed flush", zipPath, engine::AtomicFileWriter::Step::Flush},
        {"short read", (root / "short.zip").string(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(dest);
        std::ofstream(dest / "a.txt") << "old";
        // Declared before the job so that the fault is still in force for the whole unpacking, and
        // is lifted at the end of each round.
        std::optional<engine::testing::ScopedWriteFault> fault;
        if (c.fault) fault.emplace(*c.fault, EIO);
        Core::ZipUnpacker job(c.zip, dest.string());
        while (!job.IsCompleted()) job.process();
        EXPECT_TRUE(job.exceptionInfo().has_value());
        EXPECT_EQ(ReadAll(dest / "a.txt"), "old");
        // Comparing the full listing also catches temporary files left next to "a.txt".
        EXPECT_EQ(engine::testing::FolderEntries(dest), std::set<std::string>{"a.txt"});
    }
}

// Each bad entry comes last, after good ones have already been staged, so the cases would fail if
// entries were written straight to the destination.
TEST_F(ZipUnpackerTest, ARefusedOrFailedArchiveLeavesTheDestinationAsItWas) {
    const std::string good = std::string(70000, 'g');
    struct Case {
        const char* what;
        std::vector<Entry> entries;
    } cases[] = {
        {"a name that leaves the folder", {{"ok.txt", "new"}, {"sub/fresh.bin", good}, {"../evil.txt", "pwned"}}},
        {"a rooted name", {{"ok.txt", "new"}, {"/tmp/tessily_abs_evil.txt", "pwned"}}},
        {"a name through a link", {{"ok.txt", "new"}, {"link/evil.txt", "pwned"}}},
        {"a short last entry", {{"ok.txt", "new"}, {"sub/fresh.bin", good}, {"late.bin", "12345", 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        fs::create_directories(dest / "sub");
        fs::create_directories(root / "elsewhere");
        fs::create_directory_symlink(root / "elsewhere", dest / "link");
        std::ofstream(dest / "ok.txt") << "previous";
        std::ofstream(dest / "sub" / "kept.txt") << "kept";
        WriteZip(zipPath, c.entries);
        // Taken after the archive is written, so that "content.zip" belongs to the expected state.
        const std::set<std::string> before = engine::testing::FolderEntries(root);

        Core::ZipUnpacker job(zipPath, dest.string());
        while (!job.IsCompleted()) job.process();
        ASSERT_TRUE(job.exceptionInfo().has_value());
        // The last entry of each case fails, so the first one stops at 2 of 3 and the second at 1
        // of 2.
        EXPECT_LT(job.complete(), job.total());
        EXPECT_EQ(ReadAll(dest / "ok.txt"), "previous");
        EXPECT_EQ(ReadAll(dest / "sub" / "kept.txt"), "kept");
        // The staging folder is made directly under root, so this comparison fails if Fail does
        // not remove it.
        EXPECT_EQ(engine::testing::FolderEntries(root), before) << "nothing added, nothing left beside it";
    }
    // The same archive without its bad entry lands whole, over the old files.
    fs::remove(zipPath);
    // Uses the tree that the last case left behind, with its old "ok.txt", "sub/kept.txt" and link
    // still in place.
    WriteZip(zipPath, {{"ok.txt", "new"}, {"sub/fresh.bin", good}});
    Core::ZipUnpacker job(zipPath, dest.string());
    while (!job.IsCompleted()) job.process();
    // gtest evaluates the streamed message only when the expectation fails, and then the optional
    // holds a value, so the dereference is valid.
    EXPECT_FALSE(job.exceptionInfo().has_value()) << *job.exceptionInfo();
    EXPECT_EQ(ReadAll(dest / "ok.txt"), "new");
    EXPECT_EQ(ReadAll(dest / "sub" / "fresh.bin"), good);
    EXPECT_EQ(ReadAll(dest / "sub" / "kept.txt"), "kept");
    // Checked separately, as the listing expected below has no entry for the link.
    EXPECT_TRUE(fs::is_symlink(dest / "link"));
    EXPECT_EQ(engine::testing::FolderEntries(root),
              (std::set<std::string>{"content.zip", "elsewhere", "out", "out/ok.txt", "out/sub", "out/sub/fresh.bin",
                                     "out/sub/kept.txt"}));
}

TEST_F(ZipUnpackerTest, MissingArchiveIsAnError) {
    // The constructor alone must report the failure, before any process() call; the later call has
    // no open archive to work on and must return at once.
    Core::ZipUnpacker job((root / "missing.zip").string(), dest.string());
    EXPECT_TRUE(job.exceptionInfo().has_value());
    EXPECT_TRUE(job.IsCompleted());
    job.process();
    EXPECT_EQ(job.complete(), 0);
}

TEST(ZipEntryName, SafetyRules) {
    EXPECT_TRUE(Core::IsSafeZipEntryName("a/b/c.txt"));
    EXPECT_TRUE(Core::IsSafeZipEntryName("a/"));
    // Dots inside a longer segment are allowed; only a segment that is exactly ".." is refused.
    EXPECT_TRUE(Core::IsSafeZipEntryName("..a/b..c"));
    EXPECT_FALSE(Core::IsSafeZipEntryName(""));
    EXPECT_FALSE(Core::IsSafeZipEntryName("/etc/passwd"));
    EXPECT_FALSE(Core::IsSafeZipEntryName("a/../../b"));
    EXPECT_FALSE(Core::IsSafeZipEntryName(".."));
    // A drive prefix is refused even without a slash after the colon.
    EXPECT_FALSE(Core::IsSafeZipEntryName("D:x"));
}

}  // namespace zip_unpacker_test
}  // namespace
