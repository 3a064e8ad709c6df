#include "runtime/platform/file_tools.h"

#include <gtest/gtest.h>

#include "engine/testing/scratch_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
namespace file_tools_test {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
void Write(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

class FileToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = engine::testing::ScratchDir("tessily_ft_");
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(FileToolsTest, DirectoryNameAndFolders) {
    EXPECT_EQ(Core::FileTools::GetDirectoryName("a/b\\c"), "c");
    EXPECT_EQ(Core::FileTools::GetDirectoryName("a/b/"), "");
    EXPECT_EQ(Core::FileTools::GetDirectoryName("plain"), "plain");
    Core::FileTools::CheckAndCreateDirectoryByFile((root / "x/y/z.txt").string());
    EXPECT_TRUE(fs::is_directory(root / "x/y"));
}

TEST_F(FileToolsTest, NextNewFilePath) {
    Write(root / "a/b.txt", "");
    Write(root / "a/b_0.txt", "");
    std::string path = (root / "a/b.txt").string();
    EXPECT_EQ(Core::FileTools::GetNextNewFilePath(path, false, true), (root / "a/b_1.txt").string());
    EXPECT_EQ(Core::FileTools::GetNextNewFilePath(path, true, true), (root / "a/b_0.txt").string());
    EXPECT_EQ(Core::FileTools::GetNextNewFilePath((root / "free.txt").string(), false, true),
              (root / "free.txt").string());
    EXPECT_EQ(Core::FileTools::GetNextNewFilePath((root / "noext").string(), true, false),
              (root / "noext_0").string());
    // A folder carrying the same text as the extension keeps its name.
    EXPECT_EQ(Core::FileTools::GetNextNewFilePath("out.txt/b.txt", true, false), "out.txt/b_0.txt");
}

TEST_F(FileToolsTest, GetFilesByPatterns) {
    Write(root / "a.png", "");
    Write(root / "b.jpg", "");
    Write(root / "c.txt", "");
    Write(root / "sub/d.png", "");
    auto top = Core::FileTools::GetFiles(root.string(), "*.png|*.jpg|?.png", Core::SearchOption::TopDirectoryOnly);
    EXPECT_EQ(top, (std::vector<std::string>{(root / "a.png").string(), (root / "b.jpg").string(),
                                             (root / "a.png").string()}));
    auto all = Core::FileTools::GetFiles(root.string(), "*.png", Core::SearchOption::AllDirectories);
    EXPECT_EQ(all.size(), 2u);
}

TEST_F(FileToolsTest, LineEndConversion) {
    Write(root / "unix.txt", "a\r\nb\r\nc");
    Core::FileTools::FilePathEndLineConvert((root / "unix.txt").string(), false, true);
    EXPECT_EQ(Read(root / "unix.txt"), "a\nb\nc");
    Write(root / "dos.txt", "a\nb");
    Core::FileTools::FilePathEndLineConvert((root / "dos.txt").string(), true, false);
    EXPECT_EQ(Read(root / "dos.txt"), "\xEF\xBB\xBF" "a\r\nb");
    // Any "\r" leaves the line ends alone; only the encoding is rewritten.
    Write(root / "mixed.txt", "\xEF\xBB\xBF" "a\rb\nc");
    Core::FileTools::FilePathEndLineConvert((root / "mixed.txt").string(), false, false);
    EXPECT_EQ(Read(root / "mixed.txt"), "a\rb\nc");
    Write(root / "tree/x/y.txt", "1\r\n2");
    Core::FileTools::PathEndLineConvert((root / "tree").string(), true, false);
    EXPECT_EQ(Read(root / "tree/x/y.txt"), "1\n2");
}

TEST_F(FileToolsTest, CopyDirectoryWithSuffixFilterAndOverwrite) {
    Write(root / "src/x.png", "png");
    Write(root / "src/x.png.meta", "meta");
    Write(root / "src/keep.txt", "new");
    Write(root / "src/skipme/y.txt", "y");
    Write(root / "src/sub/z.txt", "z");
    Write(root / "dst/keep.txt", "old");
    auto filter = [](const std::string& p) { return p.find("skipme") != std::string::npos; };
    Core::FileTools::CopyDirectory((root / "src").string(), (root / "dst").string(), true, ".meta", filter, false);
    EXPECT_EQ(Read(root / "dst/x.png"), "png");
    EXPECT_FALSE(fs::exists(root / "dst/x.png.meta"));
    EXPECT_EQ(Read(root / "dst/keep.txt"), "old");
    EXPECT_FALSE(fs::exists(root / "dst/skipme"));
    EXPECT_EQ(Read(root / "dst/sub/z.txt"), "z");
    Core::FileTools::CopyDirectory((root / "src").string(), (root / "dst").string(), false, "", nullptr, true);
    EXPECT_EQ(Read(root / "dst/keep.txt"), "new");
    Core::FileTools::CopyDirectory((root / "missing").string(), (root / "dst2").string(), true, "", nullptr, true);
    EXPECT_FALSE(fs::exists(root / "dst2"));
}

TEST_F(FileToolsTest, OpenRunsTheOpenerWithoutAShell) {
    fs::path log = root / "opened.txt";
    fs::path opener = root / "opener.sh";
    Write(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + log.string() + "\"; done\n");
    fs::permissions(opener, fs::perms::owner_all);
    std::string previous = Core::FileTools::GetOpenerProgram();
    Core::FileTools::SetOpenerProgram(opener.string());
    fs::path tricky = root / "a b; touch pwned $(id)";
    Core::FileTools::OpenDirectory(tricky.string());
    Core::FileTools::OpenFile((root / "f/file.txt").string());
    Core::FileTools::OpenDirectory("");
    Core::FileTools::WaitForOpens();
    Core::FileTools::SetOpenerProgram(previous);
    EXPECT_TRUE(fs::is_directory(tricky));
    EXPECT_TRUE(fs::is_directory(root / "f"));
    // Each open runs on its own thread, so the two may land in either order.
    std::vector<std::string> lines;
    std::istringstream in(Read(log));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> expected = {tricky.string(), (root / "f/file.txt").string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(root / "pwned"));
}

}  // namespace file_tools_test
}  // namespace
