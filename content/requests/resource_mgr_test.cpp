/*
 * Exercises path building, level loading with its fallback, unzipping and uploading against real
 * files, a real package and a local HTTP server. The path test needs no environment; the others
 * derive from the shared fixture, which gives each test its own data root. Level tests fill the
 * package, open it and then load, while upload tests also inspect the requests the server
 * recorded.
 */
#include "content/requests/resource_mgr.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include "content/requests/testing/requests_fixture.h"
#include "engine/http_server.h"

namespace {
namespace resource_mgr_test {

using AssetBundleMgr::testing::RequestsTest;

// A file that cannot be opened reads as an empty string, so comparing with non-empty content also
// proves that the file exists.
std::string update_read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The marker keeps a missing file apart from a file that is present but empty.
std::string Text(const std::optional<ResourceMgr::Bytes>& b) { return b ? std::string(b->begin(), b->end()) : "<none>"; }

TEST(ResourceMgrPaths, LevelFilesAndLuaEntryNames) {
    EXPECT_EQ(ResourceMgr::GetFileName("12", "B"), "Assets/ArtAssetBuild/InLevel/LevelData/LevelData_B/LevelData_12.bytes");
    EXPECT_EQ(ResourceMgr::GetFileName("12", ""), "Assets/ArtAssetBuild/InLevel/LevelData/LevelData/LevelData_12.bytes");
    // Only a suffix at the very end is stripped: in "a.lua.bytes" the middle ".lua" stays and
    // becomes a folder name.
    const std::pair<const char*, const char*> names[] = {
        {"Common.Lua.Main", "common/lua/main"},       {"Common.Lua.Main.lua", "common/lua/main"},
        {"Common.Lua.Main.lua.txt", "common/lua/main"}, {"a.lua.bytes", "a/lua/bytes"},
        {".lua", ""},                                  {"", ""},
    };
    for (const auto& [in, out] : names) EXPECT_EQ(ResourceMgr::LuaPath(in), out) << in;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ResourceMgrTest : public RequestsTest {};

TEST_F(ResourceMgrTest, LevelBytesComeFromTheGroupThenTheDefaultLocation) {
    package.AddBundle("levels", {{ResourceMgr::GetFileName("12", "B"), "B12"},
                                 {ResourceMgr::GetFileName("12", ""), "12"},
                                 {ResourceMgr::GetFileName("13", ""), "13"},
                                 {ResourceMgr::GetFileName("levelList", "B"), "listB"}});
    // Comes after AddBundle, because Open writes out what the package holds at that moment.
    Open();
    EXPECT_EQ(Text(ResourceMgr::LoadLevelDataBytes(12, "B", std::nullopt)), "B12");
    EXPECT_EQ(Text(ResourceMgr::LoadLevelDataBytes(13, "B", std::nullopt)), "13");   // missing in B
    EXPECT_EQ(Text(ResourceMgr::LoadLevelDataBytes(12, "X", "B")), "B12");          // the middle name wins
    EXPECT_EQ(Text(ResourceMgr::LoadLevelDataBytes(12, "B", "")), "B12");           // an empty one does not
    EXPECT_EQ(Text(ResourceMgr::LoadLevelDataBytes(12, std::nullopt, std::nullopt)), "12");  // no A/B group
    EXPECT_EQ(Text(ResourceMgr::LoadLevelConfigBytes("B", std::nullopt)), "listB");
    // Level 99 is in neither location, so both tries miss.
    EXPECT_EQ(Text(ResourceMgr::LoadLevelDataBytes(99, "B", std::nullopt)), "<none>");
    EXPECT_EQ(ResourceMgr::LoadAudioClipAsync(""), nullptr);
}

// Has to return void for the ASSERT macros to compile. A fatal failure leaves only this helper,
// and the calling test goes on.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile z = zipOpen64(path.c_str(), 0);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
        // An entry without content, such as "empty/", is still opened and closed, so its name is
        // recorded in the archive.
        if (!bytes.empty()) zipWriteInFileInZip(z, bytes.data(), unsigned(bytes.size()));
        zipCloseFileInZip(z);
    }
    zipClose(z, nullptr);
}

TEST_F(ResourceMgrTest, UnZipRecreatesFoldersAndRefusesEntriesThatLeaveTheFolder) {
    const auto zip = root_ / "a.zip";
    const auto out = root_ / "out";
    WriteZip(zip.string(), {{"top.txt", "t"}, {"a/b/c.txt", std::string(5000, 'c')}, {"empty/", ""}});
    ASSERT_TRUE(ResourceMgr::UnZip(zip.string(), out.string()));
    EXPECT_EQ(update_read(out / "a/b/c.txt"), std::string(5000, 'c'));
    EXPECT_TRUE(std::filesystem::is_directory(out / "empty"));

    const auto slip = root_ / "slip.zip";
    // The harmless entry stands first on purpose: its absence afterwards shows that the whole
    // archive was refused before anything was written, not just stopped at the bad entry.
    WriteZip(slip.string(), {{"fine/x.txt", "x"}, {"../escaped.txt", "e"}});
    EXPECT_FALSE(ResourceMgr::UnZip(slip.string(), (root_ / "out2").string()));
    EXPECT_FALSE(std::filesystem::exists(root_ / "escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "out2" / "fine"));
    EXPECT_FALSE(ResourceMgr::UnZip((root_ / "none.zip").string(), out.string()));
}

TEST_F(ResourceMgrTest, UploadSendsAFormOfFilesInsideTheDataFolderOnly) {
    engine::HttpServer server;
    server.Serve("/up", {200, "ok"});
    server.Serve("/down", {500, "no"});
    const std::filesystem::path data = engine::Application::persistentDataPath();
    std::filesystem::create_directories(data / "logs");
    std::ofstream(data / "logs" / "today.log") << "log line";
    EXPECT_TRUE(ResourceMgr::UploadFileToServer(server.base() + "up", (data / "logs/today.log").string(), "dev/42").get());
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    // In a multipart body a blank line ends the part's headers, so this match ties the value
    // dev/42 to the field "path".
    EXPECT_NE(reqs[0].body.find("name=\"path\"\r\n\r\ndev/42"), std::string::npos);
    EXPECT_NE(reqs[0].body.find("name=\"files\"; filename=\"today.log\""), std::string::npos);
    EXPECT_NE(reqs[0].body.find("log line"), std::string::npos);

    // The transfer itself succeeds here; the 500 answer alone makes the result false.
    EXPECT_FALSE(ResourceMgr::UploadFileToServer(server.base() + "down", (data / "logs/today.log").string(), "p").get());
    std::ofstream(root_ / "secret.txt") << "s";
    // Three different refusals: a path outside the folder, one that starts inside and climbs out
    // through "..", and one inside whose file does not exist, which fails at the read.
    for (const std::string& outside : {(root_ / "secret.txt").string(), (data / "../secret.txt").string(),
                                       (data / "logs/missing.log").string()})
        EXPECT_FALSE(ResourceMgr::UploadFileToServer(server.base() + "up", outside, "p").get()) << outside;
    // One request to /up and one to /down; the three refused paths never reached the server.
    EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace resource_mgr_test
}  // namespace
