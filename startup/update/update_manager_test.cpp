// Version text reader, tables and setters, address rotation and gray release.

#include "startup/update/update_manager.h"

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/player_prefs.h"
#include "startup/config/app_config.h"
#include "startup/testing/startup_fixture.h"

namespace {
namespace update_manager_test {

// Both hashes are 32 lower-case hex digits, so they pass the reader's length check and can serve
// directly as keys of the hash table.
const std::string kHashA = "0123456789abcdef0123456789abcdef";
const std::string kHashB = "fedcba9876543210fedcba9876543210";

struct Parsed {
    bool ok;
    std::string dep, patch, id, error;
    std::shared_ptr<NameTable> rows;
    std::shared_ptr<GroupTable> groups;
};

// Each call starts from fresh outputs, so nothing from an earlier case can satisfy a later
// expectation.
Parsed Parse(const std::string& text) {
    Parsed p;
    p.ok = UpdateManager::ResolveDecryptedVersionData(text, p.dep, p.rows, p.groups, p.patch, p.id, p.error);
    return p;
}

TEST(VersionText, LinesRowsAndGroups) {
    // The first line ends in "\r\n" and the id must still come out as "7", so the carriage return
    // is not part of the value.
    auto p = Parse("7\r\npatch.bytes\n");
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.id, "7");
    EXPECT_EQ(p.patch, "patch.bytes");
    EXPECT_TRUE(p.rows->empty());

    // One line is too few: the second line, the patch name, is required. The id then reads "0.0.0"
    // even though "7" was present, and rfind with position 0 checks that the error starts with the
    // prefix.
    p = Parse("7");
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.id, "0.0.0");
    EXPECT_EQ(p.error.rfind("解析版本信息失败:", 0), 0u);

    // Row "three" has only three columns and is skipped without failing, as is the blank line.
    // "five" has a fifth column, which is ignored. "none" has an empty group column and is filed
    // under the key "". The m_dependencies row is an ordinary row whose name is also returned in
    // dep, and its size of -1 is accepted.
    p = Parse("7\np\nthree\t" + kHashA + "\t5\n\nfive\t" + kHashA + "\t10\tg1|g2\textra\nnone\t" + kHashB +
              "\t3\t\nm_dependencies\t" + kHashB + "\t-1\tg1\n");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_FALSE(p.rows->count("three"));
    ASSERT_TRUE(p.rows->count("five"));
    EXPECT_EQ(p.rows->at("five")->resSize, 10);
    EXPECT_EQ(p.rows->at("five")->resGroupList, (std::vector<std::string>{"g1", "g2"}));
    EXPECT_EQ(p.groups->at(""), std::vector<std::string>{"none"});
    EXPECT_EQ(p.groups->at("g1"), (std::vector<std::string>{"five", "m_dependencies"}));
    EXPECT_EQ(p.dep, "m_dependencies");
}

TEST(VersionText, BadRowsFailNamingTheRow) {
    struct Case {
        std::string row;
        std::string says;
    } cases[] = {
        {"a\t" + kHashA + "\t1\tg\na\t" + kHashB + "\t2\tg", "(a): the name is repeated"},
        {"a\t" + kHashA + "\tbig\tg", "(a): the size is not a number"},
        {"a\t" + kHashA + "\t99999999999\tg", "(a): the size is out of range"},
        {"a\t../" + kHashA + "\t1\tg", "(a): the hash is not 32 hex digits"},
        {"a\tABC\t1\tg", "(a): the hash"},
        {"../up\t" + kHashA + "\t1\tg", "(../up): the name leaves the download folder"},
        {"/etc/x\t" + kHashA + "\t1\tg", "(/etc/x): the name leaves"},
        {"a/../../b\t" + kHashA + "\t1\tg", "the name leaves"},
    };
    // The size 99999999999 has only digits but exceeds a 32-bit int, hence its own message.
    // "a/../../b" goes down one folder and up two, so it ends outside even though it does not
    // start with "..".
    for (const auto& c : cases) {
        // A good row comes first so that the failure happens on the second one. The table keeps
        // "ok" although the call fails, so a caller has to go by the result and not by whether
        // rows are present.
        auto p = Parse("1\np\nok\t" + kHashA + "\t1\tg\n" + c.row + "\n");
        EXPECT_FALSE(p.ok) << c.row;
        EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
        EXPECT_EQ(p.id, "0.0.0");
        EXPECT_TRUE(p.rows->count("ok")) << "rows before the failure stay";
    }
}

// Gives each test a fresh manager. The manager is a singleton, so it is reset before the test and
// again after it, inside the base fixture's set-up and tear-down.
class UpdateManagerTest : public startup_testing::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        UpdateManager::ResetForTests();
    }
    void TearDown() override {
        UpdateManager::ResetForTests();
        StartupTest::TearDown();
    }
    // Puts a version file and the packaged config in place before Init reads them. The check is an
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    UpdateManager& Loaded(const std::string& text) {
        auto& m = UpdateManager::GetInstance();
        Write(persistent() / "Patches" / "Version5.txt", text);
        WritePackaged(startup_testing::kPackaged);
        std::string error;
        EXPECT_TRUE(m.Init({}, &error)) << error;
        return m;
    }
};

TEST_F(UpdateManagerTest, TablesShareRowsAndSettersKeepTheirRules) {
    auto& m = Loaded("5\np\nAb\t" + kHashA + "\t1\th\nb\t" + kHashA + "\t2\tg\n");
    // Both rows carry kHashA: the name table has two entries, the hash table one, and that one is
    // "b" because it comes second.
    EXPECT_EQ(m.GetCurrentVersion().size(), 2u) << "a shared hash keeps both rows";
    ASSERT_EQ(m.GetCurrentHashVersion().size(), 1u);
    EXPECT_EQ(m.GetCurrentHashVersion().at(kHashA)->resName, "b") << "the later row wins the hash";

    // A reference into the shared row, so the setters' changes show here without another lookup.
    auto& row = *m.GetCurrentVersion().at("Ab");
    row.state = ResState::Exist;
    // With the flags (true, false) the row is marked for repair and stays Exist; with (false,
    // true) below, the same state does overwrite Exist.
    m.SetServerVersionState("Ab", ResState::NeedDownload, true, false);
    EXPECT_EQ(row.state, ResState::Exist);
    EXPECT_TRUE(row.isRepair);
    m.SetServerVersionState("Ab", ResState::NeedDownload, false, true);
    EXPECT_EQ(row.state, ResState::NeedDownload) << "a row written with capitals is found by its own name";
    // "ab" matches neither "Ab" nor any lower-case name, so nothing changes. "B" below does find
    // "b".
    m.SetServerVersionState("ab", ResState::Downloaded, false, false);
    EXPECT_EQ(row.state, ResState::NeedDownload);
    m.SetServerVersionState("B", ResState::Exist, false, false);
    EXPECT_EQ(m.GetCurrentVersion().at("b")->state, ResState::Exist) << "a name is looked up in lower case";
    // Only "b" is in group g; "Ab" is in h and keeps its state.
    m.SetDLCState("g", ResState::Downloading, false);
    EXPECT_EQ(m.GetCurrentVersion().at("b")->state, ResState::Downloading);
    EXPECT_EQ(row.state, ResState::NeedDownload);
    m.ResetState();
    EXPECT_EQ(row.state, ResState::None);
    EXPECT_EQ(m.GetCurrentVersion().at("b")->state, ResState::None);
    m.SetServerVersionHashState(kHashA, ResState::Downloaded, false, false);
    EXPECT_EQ(m.GetCurrentVersion().at("b")->state, ResState::Downloaded);
    std::string upper = kHashA;
    // The lambda takes unsigned char because std::toupper is undefined for negative values.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    m.SetServerVersionHashState(upper, ResState::Exist, false, false);
    EXPECT_EQ(m.GetCurrentVersion().at("b")->state, ResState::Exist) << "a hash is looked up in lower case";
}

TEST_F(UpdateManagerTest, CdnRotationAndVersionAddress) {
    std::string packaged = startup_testing::kPackaged;
    const std::string one = R"("cdns":["http://127.0.0.1:1/c"])";
    // If the packaged text no longer held this fragment, find would return npos and replace would
    // throw, so the test cannot go on with an unchanged config.
    packaged.replace(packaged.find(one), one.size(), R"("cdns":["http://c0/","http://c1","http://c2"])");
    WritePackaged(packaged);
    // The platform is process-wide, so it is saved here and put back at the end for the tests that
    // follow.
    const auto before = engine::Application::platform();
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    auto& m = UpdateManager::GetInstance();
    std::vector<std::string> moved;
    m.SetResAddressChanged([&](const std::string& a) { moved.push_back(a); });
    EXPECT_EQ(m.GetResAddress(), "http://c0/Bundles/Android");
    for (int i = 0; i < 4; ++i) m.ChangeResAddress();
    EXPECT_EQ(moved, (std::vector<std::string>{"http://c1/Bundles/Android", "http://c2/Bundles/Android",
                                               "http://c0/Bundles/Android", "http://c1/Bundles/Android"}));
    // Rotation moves only the resource address; the version address still uses its own host.
    EXPECT_EQ(m.GetVersionUrl(), "http://127.0.0.1:1/v/ServerData/Android/gp");
    engine::Application::SetPlatform(before);
}

TEST_F(UpdateManagerTest, GrayFractionAdmitsGroupIdsUpToIt) {
    std::string packaged = startup_testing::kPackaged;
    const std::string zero = R"("grayRelease":0)";
    packaged.replace(packaged.find(zero), zero.size(), R"("grayRelease":0.25)");
    WritePackaged(packaged);
    // A fraction of 0.25 admits ids up to 0.25 * 10000 = 2500 inclusive, so 2500 is in and 2501 is
    // out.
    for (int id : {0, 2500, 2501, 9999}) {
        UpdateManager::ResetForTests();
        // The drawn id is kept in the preferences; without clearing them the next id of the loop
        // would never be drawn.
        engine::PlayerPrefs::DeleteAll();
        auto& m = UpdateManager::GetInstance();
        m.SetGroupIdSource([id] { return id; });
        float fraction = 0;
        int group = -1;
        // The first call decides with the newly drawn id but reports the one held before, 0. The
        // second call reports the drawn id.
        EXPECT_EQ(m.InGray(fraction, group), id <= 2500) << id;
        EXPECT_FLOAT_EQ(fraction, 0.25f);
        EXPECT_EQ(group, 0) << "the id held before the call";
        m.InGray(fraction, group);
        EXPECT_EQ(group, id);
    }
    // The same versions keep the stored id: no new draw.
    UpdateManager::ResetForTests();
    // The loop left 9999 stored. The source now offers 0, which would be admitted, so a false
    // result proves that the stored id was used.
    auto& m = UpdateManager::GetInstance();
    m.SetGroupIdSource([] { return 0; });
    float fraction = 0;
    int group = 0;
    EXPECT_FALSE(m.InGray(fraction, group));

    // A fraction of 0 admits no group, not even group 0; a fraction of 1 admits every group.
    for (auto [release, id, in] : {std::tuple{"0", 0, false}, {"1", 9999, true}}) {
        std::string text = startup_testing::kPackaged;
        text.replace(text.find(zero), zero.size(), std::string(R"("grayRelease":)") + release);
        WritePackaged(text);
        // The config loaded with 0.25 has to go both on disk and in memory before the new fraction
        // can be seen.
        std::filesystem::remove(persistent() / "AppConfig.json");
        AppConfig::ResetForTests();
        UpdateManager::ResetForTests();
        engine::PlayerPrefs::DeleteAll();
        auto& fresh = UpdateManager::GetInstance();
        // The id is copied through an init capture because C++17 does not allow a structured
        // binding to be captured by name.
        fresh.SetGroupIdSource([groupId = id] { return groupId; });
        EXPECT_EQ(fresh.InGray(fraction, group), in) << release;
        EXPECT_FLOAT_EQ(fraction, std::stof(release));
    }
}

TEST(UpdateManagerStatics, SplitVersion) {
    // Missing parts are filled with 0 and surplus parts are cut off.
    EXPECT_EQ(UpdateManager::SplitVersion("1.2", 3), "1.2.0");
    EXPECT_EQ(UpdateManager::SplitVersion("1.2.3.4", 3), "1.2.3");
}

}  // namespace update_manager_test
}  // namespace
