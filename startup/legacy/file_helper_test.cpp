// File and folder operations on a scratch folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/file_reader.h"
#include "engine/testing/file_faults.h"
#include "engine/testing/scratch_dir.h"
#include "startup/legacy/file_helper.h"

namespace fs = std::filesystem;

namespace {
namespace file_helper_test {

// P turns a name relative to the scratch folder into the full path FileHelper takes. Get reads
// back through engine::FileReader, so the checks on file content do not lean on the class under
// test.
class FileHelperTest : public engine::testing::ScratchFolderTest {
protected:
    FileHelperTest() : ScratchFolderTest("tessily_filehelper_") {}
    std::string P(const std::string& rel) const { return (dir_ / rel).string(); }
    std::string Get(const std::string& rel) const {
        std::string t;
        engine::FileReader::ReadAll(P(rel), t);
        return t;
    }
};

TEST_F(FileHelperTest, FolderOperationsReportInsteadOfThrowing) {
    // Starts filled, so the empty error after the first call proves that success clears an old
    // message. Deleting a folder that does not exist counts as success.
    std::optional<std::string> error = "x";
    EXPECT_TRUE(FileHelper::DeleteDirectory(P("missing"), error));
    EXPECT_FALSE(error);
    EXPECT_TRUE(FileHelper::CreateDirectory(P("a/b/c"), error));
    EXPECT_TRUE(FileHelper::IsDirectoryExist(P("a/b/c")));
    Put("a/b/c/f.txt", "1");
    EXPECT_TRUE(FileHelper::DeleteDirectory(P("a"), error));
    EXPECT_FALSE(FileHelper::IsDirectoryExist(P("a")));
    // A plain file stands where the parent folder would have to be, so "file/sub" cannot be
    // created and error must be set.
    Put("file", "x");
    EXPECT_FALSE(FileHelper::CreateDirectory(P("file/sub"), error));
    ASSERT_TRUE(error);
    FileHelper::DeleteFile(P("nothing-here"));  // logs nothing, throws nothing
}

TEST_F(FileHelperTest, SuffixRulesAndReads) {
    Put("d/one.txt", "1");
    Put("d/two.TXT", "2");
    Put("d/sub/three.txt", "3");
    Put("d/four.bin", "4");
    // The suffix match is case-sensitive here: two.TXT is left out and only one.txt is found.
    // Searching all folders adds sub/three.txt, which makes 2. An empty suffix takes the 3 files
    // at the top, without the folder sub.
    auto top = FileHelper::GetAllChildFiles(P("d"), "txt", FileHelper::SearchOption::TopDirectoryOnly);
    // The leading dot is optional: "txt" and ".txt" give the same list.
    EXPECT_EQ(top, FileHelper::GetAllChildFiles(P("d"), ".txt", FileHelper::SearchOption::TopDirectoryOnly));
    EXPECT_EQ(top.size(), 1u);
    EXPECT_EQ(FileHelper::GetAllChildFiles(P("d"), "txt", FileHelper::SearchOption::AllDirectories).size(), 2u);
    EXPECT_EQ(FileHelper::GetAllChildFiles(P("d"), "", FileHelper::SearchOption::TopDirectoryOnly).size(), 3u);
    EXPECT_EQ(FileHelper::ReadTextFromFile(P("none.txt"), "dflt"), "dflt");
    EXPECT_FALSE(fs::exists(P("none.txt")));
    EXPECT_EQ(FileHelper::GetFileSize(P("d/one.txt")), 1);
}

TEST_F(FileHelperTest, CopiesAndSaves) {
    Put("src.txt", "new");
    Put("dst/out.txt", "old");
    FileHelper::CopyFileTo(P("src.txt"), P("dst/out.txt"));
    EXPECT_EQ(Get("dst/out.txt"), "new");
    FileHelper::SaveTextToFile("hello", P("deep/er/x.txt"));
    EXPECT_EQ(Get("deep/er/x.txt"), "hello");
    {
        // A failing write keeps the old file.
        engine::testing::ScopedWriteFault fault(engine::AtomicFileWriter::Step::Write);
        // The call must return normally although its write step fails; an exception here would
        // fail the test. The fault ends with the block, before the content is checked.
        FileHelper::SaveTextToFile("broken", P("deep/er/x.txt"));
    }
    EXPECT_EQ(Get("deep/er/x.txt"), "hello");
    FileHelper::CreateDirectoryFromFile("nofolder.txt");  // no folder part: nothing made
    FileHelper::MoveFile(P("src.txt"), P("moved.txt"));
    EXPECT_TRUE(FileHelper::IsFileExist(P("moved.txt")));
}

TEST_F(FileHelperTest, CopyDirectoryReplacesOnlyAtTheTopAndFiltersOnlyThere) {
    Put("s/a.txt", "A2");
    Put("s/skip.txt", "S");
    Put("s/b.bin", "B");
    Put("s/sub/c.txt", "C2");
    Put("s/sub/skip.txt", "S2");
    Put("t/a.txt", "A1");
    auto filter = [](const std::string& p) { return p.find("skip") != std::string::npos; };
    // Unlike the search above, the copy ignores the case of the suffix: ".TXT" takes a.txt and
    // c.txt and leaves b.bin.
    FileHelper::CopyDirectory(P("s"), P("t"), ".TXT", filter, true);
    EXPECT_EQ(Get("t/a.txt"), "A2");
    EXPECT_FALSE(fs::exists(P("t/skip.txt")));
    EXPECT_FALSE(fs::exists(P("t/b.bin")));
    EXPECT_EQ(Get("t/sub/c.txt"), "C2");
    EXPECT_TRUE(fs::exists(P("t/sub/skip.txt")));  // the filter is not passed down
    // Below the top, an existing file is not replaced: the copy fails.
    Put("s/sub/c.txt", "C3");
    // The first copy already made t/sub/c.txt, and replace = true reaches only the files directly
    // in s. The copy therefore throws at the second level, and "C2" stays.
    EXPECT_THROW(FileHelper::CopyDirectory(P("s"), P("t"), "", nullptr, true), fs::filesystem_error);
    EXPECT_EQ(Get("t/sub/c.txt"), "C2");
    // A filtered top folder copies nothing.
    FileHelper::CopyDirectory(P("s"), P("u"), "", [](const std::string&) { return true; }, false);
    EXPECT_FALSE(fs::exists(P("u")));
}

}  // namespace file_helper_test
}  // namespace
