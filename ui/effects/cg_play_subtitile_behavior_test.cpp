/*
 * Plays clips by hand through a PlayableGraph and steps frames to check the subtitle and the
 * picture. The subtitle test plays one playable twice and then a second from the same clip; the
 * ratio test compares the picture before and after the player has a video.
 */
#include "ui/effects/cg_play_subtitile_behavior.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/testing/ui_fixture.h"
#include "engine/ui_graphics.h"
#include "startup/video/cg_players.h"

namespace {
namespace cg_play_subtitile_behavior_test {

class CgClipTest : public engine::testing::UITest {};

TEST_F(CgClipTest, SubtitleOnFirstPlayOnly) {
    auto* control = canvas->AddComponent<CGTimelineControl>();
    control->subtitle = engine::GameObject::Create("Subtitle")->AddComponent<engine::Text>();
    CGplaySubtitleClip clip;
    clip.cgplaySubtitileBehavior.id = 42;
    engine::PlayableGraph graph;
    auto playable = clip.CreatePlayable(graph, nullptr);
    ASSERT_NE(playable, nullptr);
    // Differs from the behaviour's default of 3, so the 2.5 seen below must have come from the
    // playable.
    playable->duration = 2.5;
    playable->Play();
    EXPECT_TRUE(control->subtitleShown());
    EXPECT_DOUBLE_EQ(control->showsubtitleTime, 2.5);
    // Seeking back replays the clip: the subtitle is not shown again.
    control->DisableSutitle();
    playable->Play();
    EXPECT_FALSE(control->subtitleShown());
    // The template is copied: a second playable shows it again.
    control->isShowSubtitle = true;
    auto second = clip.CreatePlayable(graph, nullptr);
    second->Play();
    EXPECT_TRUE(control->subtitleShown());
    // Created outside the canvas, so the test removes it itself.
    engine::Object::DestroyImmediate(control->subtitle->gameObject());
}

TEST_F(CgClipTest, RatioSizesThePictureAndTakesTheTexture) {
    auto* parent = AddUI(canvas, "Frame", {0, 0}, {1920, 1080}, false);
    auto* go = AddUI(parent, "Video", {0, 0}, {10, 10}, false);
    auto* player = go->AddComponent<engine::VideoPlayer>();
    auto* raw = go->AddComponent<engine::RawImage>();
    raw->color = engine::Color(0, 0, 0, 1);
    go->AddComponent<CgRatio>();
    // Read before any frame, since Awake does the sizing: 1080 / 720 = 1.5, and 1.5 * 1642 = 2463.
    EXPECT_NEAR(go->GetComponent<engine::RectTransform>()->sizeDelta.x, 2463.0f, 1e-3);
    EXPECT_FLOAT_EQ(go->GetComponent<engine::RectTransform>()->sizeDelta.y, 1080.0f);
    // No clip yet, so black stays; the white expected later shows that a texture has arrived.
    Frame();
    EXPECT_EQ(raw->texture, nullptr);
    EXPECT_EQ(raw->color, engine::Color(0, 0, 0, 1));
    player->clip = std::make_shared<engine::VideoClip>(engine::VideoClip{"cg", 10, 30});
    player->Play();
    Frame();
    EXPECT_NE(raw->texture, nullptr);
    EXPECT_EQ(raw->color, engine::Color::white());
}

}  // namespace cg_play_subtitile_behavior_test
}  // namespace
