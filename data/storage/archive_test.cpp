/*
 * Checks user switches, A/B test entries and avatar ids through their public classes, using files
 * under the fixture's path where storage is involved. The first two tests also look beneath the
 * class, at raw positions or serialized bytes, to pin down how the archive grows. Static fields
 * outlive a test, so each test that changes one puts it back itself.
 */
#include "data/storage/archive.h"

#include <gtest/gtest.h>

#include "data/storage/testing/archive_fixture.h"

namespace storage {
namespace {
namespace archive_test {

using testing::ArchiveTest;

TEST_F(ArchiveTest, UserInfoArchiveSwitches) {
    UserInfoArchive u;
    u.Init();
    u.Initialize(Path("user/info.bin"), false);
    EXPECT_EQ(u.GetPath(), "");  // nothing opened yet
    u.LoadArchive();
    EXPECT_EQ(u.GetPath(), Path("user/info.bin"));

    u.SetSfx(true);
    EXPECT_EQ(u.ChangeCount, 1);
    // Opening the same path gives access to the storage that u works on, so the test can read its
    // writes and alter them.
    auto* archive = PlayerArchive::Open(Path("user/info.bin"), ArchiveLabel::None, false).get();
    EXPECT_EQ(archive->GetBool(0), (std::vector<bool>{true, false}));
    EXPECT_TRUE(UserInfoArchive::isSfxClose);
    EXPECT_FALSE(UserInfoArchive::isBGMClose);

    // Position 0 held two bools and now gets one, so the switches beyond it have to read as false.
    bool one = true;
    archive->SetBoolPtr(0, &one, 1);
    EXPECT_FALSE(u.IsBGMClose());
    EXPECT_FALSE(u.IsShakeClose());
    EXPECT_EQ(archive->Count(), 4);  // reading grows the archive
    u.SetPayData(true);
    // The bytes C3 A9 are one non-ASCII character in UTF-8, so this covers more than plain ASCII
    // text.
    u.SetQuestionnaireData("q\xC3\xA9");
    u.SetShakeClose(true);
    EXPECT_TRUE(u.IsPay());
    EXPECT_TRUE(u.IsShakeClose());
    EXPECT_EQ(u.GetQuestionnaireData(), "q\xC3\xA9");

    PlayerArchiveTable::Bytes empty;
    // The refused empty update must still add 1 to the counter and the accepted one 2, which gives
    // c + 3.
    int32_t c = u.ChangeCount;
    EXPECT_FALSE(u.TryUpdateArchive(&empty));
    EXPECT_EQ(u.ChangeCount, c + 1);
    auto bytes = u.GetArchiveBytes();
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(u.TryUpdateArchive(&*bytes));
    EXPECT_EQ(u.ChangeCount, c + 3);

    // Reset saves, forgets, and a fresh load sees the stored switches.
    u.ResetArchive();
    EXPECT_EQ(u.ChangeCount, 0);
    EXPECT_FALSE(u.LoadedArchive());
    EXPECT_FALSE(PlayerArchive::HasArchive(Path("user/info.bin")));
    // Cleared by hand so that a true value after loading can only come from the stored file.
    UserInfoArchive::isSfxClose = false;
    u.Initialize(Path("user/info.bin"), false);
    u.LoadArchive();
    EXPECT_TRUE(UserInfoArchive::isSfxClose);
    EXPECT_TRUE(u.IsPay());

    UserInfoArchive none;
    none.SetBgm(true);
    EXPECT_TRUE(UserInfoArchive::isBGMClose);
    EXPECT_FALSE(none.GetQuestionnaireData().has_value());
    UserInfoArchive::isSfxClose = false;
    UserInfoArchive::isBGMClose = false;
}

TEST_F(ArchiveTest, ABTestArchiveByContentId) {
    ABTestArchive ab;
    ab.Init();
    ab.Initialize(Path("ab.bin"), true);
    ab.LoadArchive();
    ab.SetTestContentData(12, 9001, "groupB");
    ab.SetJoinAbTestFlag(12, true);
    EXPECT_EQ(ab.GetTestGroup(12), "groupB");
    EXPECT_EQ(ab.GetTestId(12), 9001);
    EXPECT_TRUE(ab.IsJoinAbTest(12));
    ab.SetTestContentData(3, "g");
    EXPECT_EQ(ab.GetTestId(3), 0);
    EXPECT_FALSE(ab.IsJoinAbTest(3));

    // Id 40 holds nothing, and clearing it must not extend the archive: the highest id set is 12,
    // so positions 0 to 12 make 13 entries.
    ab.ClearGroupName(40);
    PlayerArchiveTable back(false);
    ASSERT_TRUE(back.TryUpdateArchive(*ab.GetBytes()));
    EXPECT_EQ(back.Count(), 13);
    ab.ClearGroupName(12);
    EXPECT_EQ(ab.GetTestGroup(12), "");

    // Content ids beyond the cap are refused without growing the archive.
    PlayerArchiveTable::MaxPosition = 100;
    ab.SetTestContentData(5000, 1, "x");
    EXPECT_EQ(ab.GetTestId(5000), 0);
    PlayerArchiveTable::MaxPosition = 1 << 20;
    ASSERT_TRUE(back.TryUpdateArchive(*ab.GetBytes()));
    EXPECT_EQ(back.Count(), 13);

    // This reset must leave no file behind, unlike the user info archive, whose data is loaded
    // again after its reset.
    ab.ResetArchive();
    EXPECT_FALSE(std::filesystem::exists(Path("ab.bin")));
}

TEST_F(ArchiveTest, CharacterAvatars) {
    CharacterDataManager c;
    c.Init();
    EXPECT_EQ(c.GetAvatarId(4), 0);
    c.SetAvatarId(4, 7);
    // A second value for the same character replaces the first.
    c.SetAvatarId(4, 8);
    EXPECT_EQ(c.GetAvatarId(4), 8);
    c.OnDestroy();
    EXPECT_EQ(c.GetAvatarId(4), 0);
}

}  // namespace archive_test
}  // namespace
}  // namespace storage
