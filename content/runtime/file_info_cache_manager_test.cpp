/*
 * Runs the file cache and the statistics logger against a small package and a download folder in
 * scratch space. SetUp writes and opens the package first, because the cache asks
 * engine::AssetPackage for the download folder. TearDown closes it and resets the logger's static
 * switch and watcher, which would otherwise carry over into later tests.
 */
#include "content/runtime/file_info_cache_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/application.h"
#include "engine/testing/package_writer.h"
#include "engine/testing/scratch_dir.h"

namespace AssetBundleMgr {
namespace {
namespace file_info_cache_manager_test {

class FileCache : public engine::testing::ScratchFolderTest {
protected:
    FileCache() : ScratchFolderTest("file_cache_") {}
    void SetUp() override {
        ScratchFolderTest::SetUp();
        previousRoot_ = engine::Application::dataRoot();
        engine::Application::SetDataRoot(dir_.string());
        engine::testing::PackageWriter w;
        w.AddRaw("Assets/a.bin", "abc");
        w.Write(dir_ / "packaged");
        ASSERT_TRUE(engine::AssetPackage::Initialize((dir_ / "packaged").string(), (dir_ / "dl").string()));
        std::filesystem::create_directories(dir_ / "dl");
        // The cache looks for a downloaded a.bin under this digest, so the tests need it as a file
        // name.
        md5_ = w.file("Assets/a.bin").md5;
    }
    void TearDown() override {
        engine::AssetPackage::Shutdown();
        StatisticsLogger::EnableLog = false;
        StatisticsLogger::SetWatcher(nullptr);
        engine::Application::SetDataRoot(previousRoot_);
        ScratchFolderTest::TearDown();
    }
    std::string md5_;
    std::string previousRoot_;
};

TEST_F(FileCache, CachedStatesAnswerAndUncachedBundlesAreNotLookedFor) {
    FileInfoCacheManager cache;
    Put("dl/on_disk.bundle", "x");
    Put("dl/info.json", "{}");
    // Scans once, so files written after this point are unknown to the cache.
    cache.UpdateDownloadFilesCache();
    const std::string dl = (dir_ / "dl").string() + "/";
    EXPECT_TRUE(cache.Exists(dl + "on_disk.bundle"));
    Put("dl/later.bundle", "x");
    EXPECT_FALSE(cache.Exists(dl + "later.bundle"));  // not in the cache: the disk is not asked
    // This miss is cached for none.json alone; new.json has not been asked for yet and is still
    // looked up on disk.
    EXPECT_FALSE(cache.Exists(dl + "none.json"));
    Put("dl/new.json", "{}");
    EXPECT_TRUE(cache.Exists(dl + "new.json"));
    EXPECT_EQ(cache.GetFileInfo(dl + "new.json").Status, FileStatus::Exist);
    cache.AddFileCache(dl + "coming.bundle", 10, FileStatus::Downloading);
    // No such file is on disk: the Downloading status is enough.
    EXPECT_TRUE(cache.Exists(dl + "coming.bundle"));
    EXPECT_EQ(&cache.GetFileInfo("unknown"), &FileInfo::Empty());
    EXPECT_TRUE(cache.Exists(dir_.string()));  // outside the download root: the disk decides

    // The expected size is 3, so no file, 2 bytes and then 3 bytes give NotExist, Downloading and
    // Exist.
    engine::PackageFile bundle{"Assets/a.bin", md5_, 3, true};
    cache.UpdateDownloadFileCache(bundle);
    EXPECT_EQ(cache.GetFileInfo(dl + md5_).Status, FileStatus::NotExist);
    Put("dl/" + md5_, "ab");
    cache.UpdateDownloadFileCache(bundle);
    EXPECT_EQ(cache.GetFileInfo(dl + md5_).Status, FileStatus::Downloading);
    Put("dl/" + md5_, "abc");
    cache.UpdateDownloadFileCache(bundle);
    EXPECT_EQ(cache.GetFileInfo(dl + md5_).Status, FileStatus::Exist);
}

TEST_F(FileCache, StatisticsAreKeptAndWrittenOnlyWhenSwitchedOn) {
    StatisticsLogger logger;
    // A fixed timing in place of a measured one keeps the expected lines exact.
    StatisticsLogger::SetWatcher([](const std::string& line) { return line + " @1ms"; });
    logger.bundleStatistics.BeginLoadBundle("a");
    // A watcher alone is not enough: with the switch off no line is kept and End has nothing to
    // write.
    EXPECT_TRUE(logger.logs().empty());
    EXPECT_EQ(logger.End(), "");
    StatisticsLogger::EnableLog = true;
    // The category 3 applies to the line that names none; the explicit 5 holds for its own line
    // only.
    logger.SetCategory(3);
    logger.bundleStatistics.BeginLoadBundle("a");
    logger.bundleStatistics.EndLoadBundle("a", 5);
    EXPECT_EQ(logger.logs(), (std::vector<std::string>{"3: Begin load bundle a @1ms", "5: End load bundle a @1ms"}));
    // The file goes beside the downloaded bundles: ".../Bundles" becomes ".../data/Statistics".
    engine::AssetPackage::Shutdown();
    // The folder has to contain "/Bundles" here; with the "dl" folder of SetUp, End could fall
    // back to the persistent data path. The collected lines belong to the logger and survive the
    // reopening.
    ASSERT_TRUE(engine::AssetPackage::Initialize((dir_ / "packaged").string(), (dir_ / "files/Bundles").string()));
    const std::string path = logger.End();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(std::filesystem::path(path).parent_path(), dir_ / "files/data/Statistics");
    EXPECT_TRUE(std::filesystem::path(path).filename().string().starts_with("statistics_"));
    const std::string name = std::filesystem::path(path).filename().string();
    EXPECT_EQ(name.find_first_of("/ :"), std::string::npos);
    // End empties the logger, so a second call would not write the same lines again.
    EXPECT_TRUE(logger.logs().empty());
    EXPECT_EQ(StatisticsLogger::FileTimeText("12/27/2026 23:59:01"), "12_27_2026_23_59_01");
}

}  // namespace file_info_cache_manager_test
}  // namespace
}  // namespace AssetBundleMgr
