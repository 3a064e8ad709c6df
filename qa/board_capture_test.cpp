/*
 * Captures a small board before and after single changes and lets CheckTexture decide whether the
 * pictures count as the same. One base picture serves the whole test, so each change is undone
 * before the next one begins. The board is built once, between two resets of the frame driver.
 */
#include "qa/board_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "engine/compute_shader.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "qa/check_texture.h"
#include "qa/test_game.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {

// Compares two pictures through the screen check to its verdict.
bool sameThroughCheck(engine::RenderTexture& a, engine::RenderTexture& b) {
    CheckTexture check;
    check.computeShader = std::make_shared<engine::ComputeShader>("TextureCheck");
    CheckTexture::Clock::time_point clock{};
    // The clock is captured by reference, so moving it in the loop below is what the check sees.
    check.now = [&] { return clock; };
    std::optional<bool> verdict;
    check.Check(&a, &b, [&](bool same) { verdict = same; });
    // Check itself runs the first step, and two more steps after the pauses bring the verdict. The
    // limit of ten makes a check that never ends fail instead of hanging.
    for (int i = 0; i < 10 && !verdict; ++i) {
        clock += CheckTexture::kPause;
        check.Step();
    }
    EXPECT_TRUE(verdict.has_value());
    return verdict.value_or(false);
}

engine::GameObject* piece(engine::GameObject* parent, float x, float y, engine::Color c, int order) {
    engine::GameObject* go = engine::GameObject::Create("piece");
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition({x, y, 0});
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->color = c;
    r->sortingOrder = order;
    return go;
}

TEST(BoardCapture, PlaceColourOrderAndVisibilityShow) {
    engine::FrameDriver::Reset();
    engine::GameObject* board = engine::GameObject::Create("board");
    piece(board, 0, 0, {0.2f, 0.2f, 0.2f, 1}, 0);
    // The grey pieces at 0,0 and 7,7 set the bounds of the capture. Red can thus move from x 2 to
    // 3 without shifting or rescaling the rest of the picture.
    piece(board, 7, 7, {0.2f, 0.2f, 0.2f, 1}, 0);
    engine::GameObject* red = piece(board, 2, 3, {1, 0, 0, 1}, 2);
    // Blue has red's place and size, so it shows only when red is hidden, moved away or sorted
    // below it.
    engine::GameObject* blue = piece(board, 2, 3, {0, 0, 1, 1}, 1);  // under red
    engine::RenderTexture base{64, 64, 0}, again{64, 64, 0};
    BoardCapture::Capture(board, base);
    BoardCapture::Capture(board, again);
    EXPECT_TRUE(sameThroughCheck(base, again));

    // Returns true when the change shows in the picture. The undo runs before the comparison
    // because the other picture is already drawn by then.
    const auto changed = [&](const std::function<void()>& change, const std::function<void()>& undo) {
        change();
        engine::RenderTexture other{64, 64, 0};
        BoardCapture::Capture(board, other);
        undo();
        return !sameThroughCheck(base, other);
    };
    EXPECT_TRUE(changed([&] { red->transform()->SetLocalPosition({3, 3, 0}); },
                        [&] { red->transform()->SetLocalPosition({2, 3, 0}); }));
    // Order 0 puts red below blue's 1, so the same spot turns from red to blue.
    EXPECT_TRUE(changed([&] { red->GetComponent<engine::SpriteRenderer>()->sortingOrder = 0; },
                        [&] { red->GetComponent<engine::SpriteRenderer>()->sortingOrder = 2; }));
    EXPECT_TRUE(changed([&] { red->SetActive(false); }, [&] { red->SetActive(true); }));
    EXPECT_TRUE(changed([&] { red->transform()->SetLocalScale({1.5f, 1.5f, 1}); },
                        [&] { red->transform()->SetLocalScale({1, 1, 1}); }));
    // Hidden under red, blue's colour does not show.
    EXPECT_FALSE(changed([&] { blue->GetComponent<engine::SpriteRenderer>()->color = {0, 1, 0, 1}; },
                         [&] { blue->GetComponent<engine::SpriteRenderer>()->color = {0, 0, 1, 1}; }));
    engine::FrameDriver::Reset();
}

}  // namespace
}  // namespace Core::QA
