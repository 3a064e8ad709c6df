// The stored form: every built-in kind reads into its clip and track types,
// and damaged assets are refused naming the track and clip.

#include "story/timeline/timeline_asset_reader.h"

#include <gtest/gtest.h>

#include "story/timeline/finish_timeline_clip.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/language_clip.h"

namespace story {
namespace {
namespace timeline_asset_reader_test {

// One asset uses every built-in track and clip kind. Factories return base pointers, so a name
// tied to the wrong clip type shows up as a null dynamic_cast.
TEST(TimelineAssetReaderTest, EveryBuiltInKindReads) {
    // In a raw string the \r\n reaches the JSON parser as written, and the parser turns it into
    // real line ends.
    const char* text = R"({"name": "S", "duration": 15, "tracks": [
      {"type": "FinishTimelineTrack", "name": "finish", "clips": [
        {"type": "FinishTimelineClip", "start": 12, "end": 13, "template": {"needReturnCamera": true, "destroyNpcs": [4]}}]},
      {"type": "GroupTrack", "name": "group", "childTracks": [
        {"type": "ShowSkipAllTrack", "name": "skip", "clips": [{"type": "ShowSkipAllClip", "start": 8, "end": 9}]}]},
      {"type": "LanguageTrack", "name": "texts", "clips": [{"type": "LanguageClip", "start": 0, "end": 1,
        "behaviourTemplate": {"items": [{"language": 3, "asset": {"name": "S_lan_3.txt", "text": "1\r\na##A\r\n"}}]}}]},
      {"type": "FreedomTimelineTrack", "name": "free", "clips": [{"type": "FreedomTimelineClip", "start": 1, "end": 2,
        "template": {"repeatInterval": 2, "lineIndex": 0, "timelineAsset": {"name": "sub", "tracks": []}}}]},
      {"type": "ControlTrack", "name": "nest", "clips": [{"type": "ControlPlayableAsset", "start": 2, "end": 4,
        "timeline": {"name": "inner", "tracks": [{"type": "TrackAsset", "name": "t"}]}}]}
    ]})";
    std::string error;
    auto tl = TimelineAssetReader::TryRead(text, error);
    ASSERT_TRUE(tl) << error;
    EXPECT_EQ(tl->name, "S");
    // No clip ends later than 13, so 15 can only come from the stored "duration".
    EXPECT_DOUBLE_EQ(tl->duration(), 15);
    // The "skip" track is not counted here: it belongs to the group's childTracks.
    ASSERT_EQ(tl->rootTracks.size(), 5u);
    auto* finish = dynamic_cast<FinishTimelineClip*>(tl->rootTracks[0]->clips[0].asset.get());
    // ASSERT and not EXPECT, because the lines below dereference the pointer.
    ASSERT_TRUE(finish);
    EXPECT_TRUE(finish->template_.needReturnCamera);
    EXPECT_EQ(finish->template_.destroyNpcs, std::vector<int32_t>{4});
    EXPECT_TRUE(tl->rootTracks[1]->isGroup());
    EXPECT_TRUE(dynamic_cast<ShowSkipAllClip*>(tl->rootTracks[1]->childTracks[0]->clips[0].asset.get()));
    auto* lang = dynamic_cast<LanguageClip*>(tl->rootTracks[2]->clips[0].asset.get());
    ASSERT_TRUE(lang);
    ASSERT_TRUE(lang->behaviourTemplate.GetLanguageAsset(Localisation::Language::EN));
    auto* free = dynamic_cast<FreedomTimelineClip*>(tl->rootTracks[3]->clips[0].asset.get());
    // "sub" has no tracks but must still give an object: an empty nested timeline differs from an
    // absent one.
    ASSERT_TRUE(free && free->template_.timelineAsset);
    EXPECT_FLOAT_EQ(free->template_.repeatInterval, 2);
    auto* control = dynamic_cast<engine::ControlPlayableAsset*>(tl->rootTracks[4]->clips[0].asset.get());
    ASSERT_TRUE(control && control->timeline);
    EXPECT_EQ(control->timeline->name, "inner");
}

// Builds from the inside out: every pass wraps the text so far in a timeline with one control
// clip. Nested(2) puts "x" inside track c0 and that inside track c1, so the reader meets c1's
// timeline at depth 0, c0's at 1 and "x" at 2. The argument is thus the depth of the innermost
// timeline.
std::string Nested(int depth) {
    std::string s = R"({"name": "x", "tracks": []})";
    for (int i = 0; i < depth; ++i)
        s = R"({"name": "n", "tracks": [{"type": "ControlTrack", "name": "c)" + std::to_string(i) +
            R"(", "clips": [{"type": "ControlPlayableAsset", "start": 0, "end": 1, "timeline": )" + s + "}]}]}";
    return s;
}

// Checks the wording as well as the refusal, since the message is what leads an author to the bad
// track or clip. Only a part of each message is compared, so text around it may change.
TEST(TimelineAssetReaderTest, DamagedAssetsAreRefusedNamingTrackAndClip) {
    struct Case {
        std::string text;
        const char* errorPart;
    };
    // The reader does not tie a clip's kind to its track's kind, so a plain TrackAsset can carry
    // the clip under test. The DialogTrack case needs the kinds added by
    // RegisterStoryTimelineKinds. 18446744073709551615 still fits an unsigned 64-bit integer and
    // fails as out of range, while 99999999999999999999 does not, is parsed as a double and so
    // fails as "must be an integer".
    const std::vector<Case> cases = {
        {"not json", "must be JSON"},
        {R"([1])", "must be an object"},
        {R"({"tracks": [{"type": "Laser", "name": "a"}]})", "track \"a\": unknown track kind \"Laser\""},
        {R"({"tracks": [{"type": "TrackAsset", "name": "a", "clips": [{"type": "Nope", "start": 0, "end": 1}]}]})",
         "track \"a\" clip 0: unknown clip kind \"Nope\""},
        {R"({"tracks": [{"type": "TrackAsset", "name": "a", "clips": [{"type": "ShowSkipAllClip", "start": "0", "end": 1}]}]})",
         "clip 0: field \"start\" must be a number"},
        {R"({"tracks": [{"type": "TrackAsset", "name": "a", "clips": [{"type": "ShowSkipAllClip", "start": 2, "end": 1}]}]})",
         "clip 0: negative duration"},
        {R"({"tracks": [{"type": "FinishTimelineTrack", "name": "f", "clips": [{"type": "FinishTimelineClip", "start": 0, "end": 1, "template": {"needReturnCamera": 1}}]}]})",
         "track \"f\" clip 0: field \"needReturnCamera\" must be true or false"},
        {R"({"duration": -3, "tracks": []})", "negative duration"},
        {R"({"tracks": [{"type": "TrackAsset", "name": "a", "muted": "no"}]})", "track \"a\": field \"muted\""},
        {R"({"tracks": [{"type": "LanguageTrack", "name": "l", "clips": [{"type": "LanguageClip", "start": 0, "end": 1, "behaviourTemplate": {"items": [{"language": 2}]}}]}]})",
         "track \"l\" clip 0: language 2"},
        {R"({"tracks": [{"type": "FinishTimelineTrack", "name": "f", "clips": [{"type": "FinishTimelineClip", "start": 0, "end": 1, "template": {"destroyNpcs": [18446744073709551615]}}]}]})",
         "track \"f\" clip 0: field \"destroyNpcs\" is out of range"},
        {R"({"tracks": [{"type": "DialogTrack", "name": "d", "clips": [{"type": "DialogClip", "start": 0, "end": 1, "template": {"dialogId": 18446744073709551615}}]}]})",
         "track \"d\" clip 0: field \"dialogId\" is out of range"},
        {Nested(TimelineAssetReader::kMaxDepth + 2), "nested too deep"},
        // Numbers no double holds, none a float field holds, or past an int.
        {R"({"duration": 1e400, "tracks": []})", "must be JSON: number overflow parsing '1e400'"},
        {R"({"duration": -1e400, "tracks": []})", "must be JSON: number overflow parsing '-1e400'"},
        {R"({"tracks": [{"type": "TrackAsset", "name": "t", "clips": [{"type": "FreedomTimelineClip", "start": 0, "end": 1, "template": {"repeatInterval": 1e39}}]}]})",
         "track \"t\" clip 0: field \"repeatInterval\": 1e+39 is out of range for a float"},
        {R"({"tracks": [{"type": "TrackAsset", "name": "t", "clips": [{"type": "FreedomTimelineClip", "start": 0, "end": 1, "template": {"lineIndex": 99999999999999999999}}]}]})",
         "track \"t\" clip 0: field \"lineIndex\" must be an integer"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the check.
        std::string error;
        // EXPECT lets the remaining cases run after a failure, and the printed text tells which
        // one failed.
        EXPECT_FALSE(TimelineAssetReader::TryRead(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << "\n  got: " << error;
    }
    std::string error;
    // The other side of the limit: the innermost timeline sits at kMaxDepth - 1 and must still
    // read, so a depth check that became too strict would fail here.
    EXPECT_TRUE(TimelineAssetReader::TryRead(Nested(TimelineAssetReader::kMaxDepth - 1), error)) << error;
}

}  // namespace timeline_asset_reader_test
}  // namespace
}  // namespace story
