// Video clips read from assets: only a clip asset with a sound length and
// frame rate makes one.

#include "engine/video_player.h"

#include <gtest/gtest.h>

#include "engine/asset_bundle.h"

namespace engine {
namespace {
namespace video_player_test {

// The bytes are exactly the text, with no terminating zero, and the fixed path doubles as the name
// an unnamed clip falls back to.
Asset VideoAsset(const std::string& kind, const std::string& text) {
    return Asset("Assets/Video/a.mp4", kind, std::vector<uint8_t>(text.begin(), text.end()));
}

TEST(VideoClipAsset, OnlyAClipAssetWithASoundLengthAndRateMakesAClip) {
    const Asset rated = VideoAsset(VideoClip::kAssetKind, R"({"length": 6, "frameRate": 25})");
    auto clip = VideoClip::FromAsset(&rated, "film");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "film");
    EXPECT_EQ(clip->length, 6.0);
    EXPECT_EQ(clip->frameRate, 25.0f);
    // Leaving out both the rate and the name argument exercises the defaults: 30 frames per second
    // and the asset's own name.
    const Asset plain = VideoAsset(VideoClip::kAssetKind, R"({"length": 2})");
    EXPECT_EQ(VideoClip::FromAsset(&plain)->name, "Assets/Video/a.mp4");
    EXPECT_EQ(VideoClip::FromAsset(&plain)->frameRate, 30.0f);
    struct Bad {
        const char* kind;
        const char* text;
    };
    // Each row breaks a single condition: the kind, the JSON syntax, a negative or huge length, a
    // zero or textual rate, or a missing length.
    for (const Bad& b : {Bad{"text", R"({"length": 2})"}, Bad{VideoClip::kAssetKind, "not json"},
                         Bad{VideoClip::kAssetKind, R"({"length": -1})"}, Bad{VideoClip::kAssetKind, R"({"length": 1e9})"},
                         Bad{VideoClip::kAssetKind, R"({"length": 2, "frameRate": 0})"},
                         Bad{VideoClip::kAssetKind, R"({"length": 2, "frameRate": "fast"})"},
                         Bad{VideoClip::kAssetKind, R"({"frameRate": 30})"}}) {
        const Asset a = VideoAsset(b.kind, b.text);
        // EXPECT lets the loop go on after a failure, so the streamed kind and text identify the
        // row that failed.
        EXPECT_EQ(VideoClip::FromAsset(&a), nullptr) << b.kind << " " << b.text;
    }
    EXPECT_EQ(VideoClip::FromAsset(nullptr), nullptr);
}

}  // namespace video_player_test
}  // namespace
}  // namespace engine
