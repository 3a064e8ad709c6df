// Cut-scene texts: both readers over good and malformed files, Arabic
// shaping, and tables shared by reference count between instances.

#include "story/timeline/timeline_language.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "story/timeline/language_clip.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "ui/localisation/language.h"

namespace story {
namespace {
namespace timeline_language_test {

using Map = std::unordered_map<std::string, std::string>;

TEST(TimelineLanguageReaders, TextAssetsReadBlocksSkipBadEntriesAndRefuseMalformedCounts) {
    // Must exist before the reads: a skipped entry is reported only in the log, not through error.
    engine::ScopedLogCapture log;
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        Map expected;
        const char* errorPart;
    };
    // In the first case the count 2 covers "a##A" and "b####B" because the blank line between them
    // is not counted, and the second block then replaces the text of a. In "c##" only one piece is
    // left after the split, so the entry is skipped, yet it fills its block and the next line is
    // read as a count.
    const std::vector<Case> cases = {
        {"blocks with blank lines", "2\r\na##A\r\n\r\nb####B\r\n1\r\na##again\r\n", true, {{"a", "again"}, {"b", "B"}}, ""},
        // Skipped, and still one of the block's lines: the next count is read as a count.
        {"an entry without ##", "1\r\nc##C\r\n\r\n2\r\nnokey\r\nd##D\r\n1\r\ne##E\r\n", true,
         {{"c", "C"}, {"d", "D"}, {"e", "E"}}, ""},
        {"a key without its text", "1\r\nc##\r\n1\r\nf##F\r\n", true, {{"f", "F"}}, ""},
        {"a count that is no number", "1\r\na##A\r\nx\r\n", false, {}, "t.txt line 3: expected an entry count"},
        {"a count past the lines left", "3\r\na##A\r\nb##B\r\n", false, {}, "line 1: count 3"},
        {"a negative count", "-1\r\n", false, {}, "line 1"},
    };
    for (const auto& c : cases) {
        // The stale entry shows that the reader empties the map itself, on success and on refusal
        // alike.
        Map m{{"stale", "x"}};
        std::string error;
        EXPECT_EQ(TimelineLanguage::ReadTextAsset(c.text, "t.txt", m, error), c.ok) << c.name;
        EXPECT_EQ(m, c.expected) << c.name;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_TRUE(log.Contains("t.txt line 5: entry without a key and a text skipped"));
    EXPECT_TRUE(log.Contains("t.txt line 2: entry without a key and a text skipped"));
}

TEST(TimelineLanguageReaders, FilesReadOneBlockWithAnyLineEnd) {
    struct Case {
        std::string text;
        bool ok;
        Map expected;
        const char* errorPart;
    };
    // In the first case the count 2 ends the block before "ignored##after", which is never read.
    // With count 3 the line "no text here" takes one of the three places, so b##B is still reached
    // and two entries result. Count 5 with one line after it is refused as 5 > 1.
    const std::vector<Case> cases = {
        {"2\na##A\r\nb##B\nignored##after", true, {{"a", "A"}, {"b", "B"}}, ""},
        {"", true, {}, ""},
        {"3\na##A\nno text here\nb##B", true, {{"a", "A"}, {"b", "B"}}, ""},
        {"5\na##A", false, {}, "f.txt line 1: count 5"},
        {"lots\n", false, {}, "f.txt line 1"},
    };
    for (const auto& c : cases) {
        Map m;
        std::string error;
        EXPECT_EQ(TimelineLanguage::ReadFile(c.text, "f.txt", m, error), c.ok) << c.text;
        EXPECT_EQ(m, c.expected) << c.text;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << ": " << error;
    }
    // Pins the number in the asset key: JP is 5.
    EXPECT_EQ(TimelineLanguage::LanguageFileName("T1", Localisation::Language::JP), "T1_lan_5.txt");
}

// The registry's maps are static and so shared by the tests of one process.
class TimelineLanguageSharing : public story::testing::CutsceneTest {};

TEST_F(TimelineLanguageSharing, InstancesShareOneTableUntilTheLastIsRecycled) {
    TimelineTextAsset asset{"T_lan_3.txt", "1\r\nhello##Hello\r\n"};
    auto& first = TimelineLanguageManager::AddTimelineLanguage("T", &asset, 1);
    // Its text differs from the first asset's, so a second parse under the same name would show up
    // as "Other".
    TimelineTextAsset other{"T_lan_3.txt", "1\r\nhello##Other\r\n"};
    auto& again = TimelineLanguageManager::AddTimelineLanguage("T", &other, 1);  // same id: nothing changes
    auto& second = TimelineLanguageManager::AddTimelineLanguage("T", &other, 2);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(&first, &second);
    // Id 1 counts once although it was added twice; id 2 makes it 2.
    EXPECT_EQ(first.refCount, 2);
    EXPECT_EQ(first.GetLanguageText("hello"), "Hello");
    TimelineLanguageManager::Recycle(1);
    EXPECT_EQ(TimelineLanguageManager::GetTimelineLanguage(2).GetLanguageText("hello"), "Hello");
    // The table lives on for id 2, but id 1 no longer leads to it.
    EXPECT_EQ(&TimelineLanguageManager::GetTimelineLanguage(1), &TimelineLanguage::Empty());
    TimelineLanguageManager::Recycle(2);
    EXPECT_EQ(&TimelineLanguageManager::GetTimelineLanguage("T"), &TimelineLanguage::Empty());
    // The count fell from 2 to 1 to 0, so the table was cleared and kept for reuse; `first` now
    // refers to that emptied table.
    EXPECT_EQ(TimelineLanguageManager::IdleCount(), 1u);
    TimelineLanguageManager::Recycle(2);  // unknown now: nothing
    // An unknown id returns before any count is touched, so the shared empty table never goes
    // negative.
    EXPECT_EQ(TimelineLanguage::Empty().refCount, 0);
}

TEST_F(TimelineLanguageSharing, ALanguageClipRegistersThePlayersTextAndArabicIsShaped) {
    const std::string arabic = "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7";  // "marhaba"
    auto clip = std::make_shared<LanguageClip>();
    clip->behaviourTemplate.AddLanguageAsset(
        Localisation::Language::AR, std::make_shared<TimelineTextAsset>(TimelineTextAsset{"ar", "1\r\nhi##" + arabic + "\r\n"}));
    clip->behaviourTemplate.AddLanguageAsset(
        Localisation::Language::EN, std::make_shared<TimelineTextAsset>(TimelineTextAsset{"en", "1\r\nhi##Hi\r\n"}));
    // Two languages still count as an empty clip, yet its texts are registered below.
    EXPECT_TRUE(clip->behaviourTemplate.CheckIsEmptyClip());
    auto tl = story::testing::TimelineOf({story::testing::TrackOf(std::make_shared<LanguageTrack>(), {{0, 1, "l", clip}})},
                                         -1, "Scene");
    std::vector<std::string> keys;
    auto id = TimelineAnalyzer::CollectAssetsAsync(tl, keys);
    ASSERT_TRUE(id.IsCompleted());
    // The texts travel inside the clip, so collecting asks for no asset keys.
    EXPECT_TRUE(keys.empty());
    // Without a language manager the player's language is EN.
    EXPECT_EQ(TimelineLanguageManager::GetTimelineLanguage(id.Result()).GetLanguageText("hi"), "Hi");

    // An Arabic player gets the shaped text.
    TimelineLanguage::LanguageSource = [] { return Localisation::Language::AR; };
    // Uses a second scene because the registry hands back the table it has for a known timeline
    // name, whatever the language is now.
    auto tl2 = story::testing::TimelineOf({story::testing::TrackOf(std::make_shared<LanguageTrack>(), {{0, 1, "l", clip}})},
                                          -1, "Scene2");
    auto id2 = TimelineAnalyzer::CollectAssetsAsync(tl2, keys);
    const std::string shaped = TimelineLanguageManager::GetTimelineLanguage(id2.Result()).GetLanguageText("hi");
    // LanguageSource is static; left set, it would decide the language for later tests too.
    TimelineLanguage::LanguageSource = nullptr;
    EXPECT_EQ(shaped, Localisation::ShapeArabic(arabic));
    // Without this check the test would also pass if ShapeArabic returned its input unchanged.
    EXPECT_NE(shaped, arabic);
    // A language without an item registers nothing.
    TimelineLanguage::LanguageSource = [] { return Localisation::Language::JP; };
    auto id3 = TimelineAnalyzer::CollectAssetsAsync(
        story::testing::TimelineOf({story::testing::TrackOf(std::make_shared<LanguageTrack>(), {{0, 1, "l", clip}})}, -1,
                                   "Scene3"),
        keys);
    TimelineLanguage::LanguageSource = nullptr;
    // The clip has no JP item, so the id was never registered and the lookup falls back to the
    // shared empty table.
    EXPECT_EQ(&TimelineLanguageManager::GetTimelineLanguage(id3.Result()), &TimelineLanguage::Empty());
}

// A clip is empty until every one of the 18 languages has an item; adding a
// language again replaces its item rather than adding one.
TEST(LanguageClipItems, AClipIsFullWithAllLanguagesAndALanguageAddedAgainReplacesItsItem) {
    LanguageClipBehaviour clip;
    auto text = [](const char* name) { return std::make_shared<TimelineTextAsset>(TimelineTextAsset{name, "1\r\nhi##Hi\r\n"}); };
    // Relies on EN to NL being consecutive enum values. The check runs before each add, so the
    // clip is tested with 0 to 17 items, and the last add fills it.
    for (int32_t l = static_cast<int32_t>(Localisation::Language::EN); l <= static_cast<int32_t>(Localisation::Language::NL); ++l) {
        EXPECT_TRUE(clip.CheckIsEmptyClip()) << l;
        clip.AddLanguageAsset(static_cast<Localisation::Language>(l), text("first"));
    }
    EXPECT_FALSE(clip.CheckIsEmptyClip());
    auto replacement = text("second");
    clip.AddLanguageAsset(Localisation::Language::JP, replacement);
    EXPECT_EQ(clip.items.size(), LanguageClipBehaviour::kLanguageCount);
    // Counting the JP items shows that the old one is gone and not just hidden behind the new one.
    size_t jp = 0;
    for (const auto& item : clip.items)
        if (item.language == Localisation::Language::JP) {
            ++jp;
            EXPECT_EQ(item.asset, replacement);
        }
    EXPECT_EQ(jp, 1u);
    EXPECT_FALSE(clip.CheckIsEmptyClip());
}

}  // namespace timeline_language_test
}  // namespace
}  // namespace story
