// The board screen check over the headless compute shader: the verdict of
// the difference counts, a size mismatch and a missing shader.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/log_console.h"
#include "qa/check_texture.h"

namespace Core::QA {
namespace {
namespace check_texture_test {

// Drives a CheckTexture by hand on a clock that moves only inside run, so the pauses cost no real
// time.
class ScreenCheck : public ::testing::Test {
protected:
    void SetUp() override {
        check.computeShader = std::make_shared<engine::ComputeShader>("TextureCheck");
        check.now = [this] { return clock; };
    }
    // Runs the comparison to its callback (the pauses pass on the test's clock).
    std::optional<bool> run(engine::RenderTexture& a, engine::RenderTexture& b) {
        std::optional<bool> verdict;
        check.Check(&a, &b, [&](bool same) {
            // Fails if the callback comes a second time for one comparison.
            EXPECT_FALSE(verdict.has_value());
            verdict = same;
        });
        for (int i = 0; i < 10 && !verdict; ++i) {
            clock += CheckTexture::kPause;
            check.Step();
        }
        // Still empty if no verdict came within ten steps, which equals neither true nor false in
        // the expectations.
        return verdict;
    }
    // Fills row by row from row 0: 300 pixels at width 32 are nine full rows and 12 pixels of the
    // tenth. The count must not exceed the texture's pixels.
    static void paint(engine::RenderTexture& t, int pixels, engine::Color32 c) {
        for (int i = 0; i < pixels; ++i) t.colorBuffer->SetPixel(i % t.width, i / t.width, c);
    }

    CheckTexture check;
    CheckTexture::Clock::time_point clock{};
    engine::RenderTexture main{32, 32, 0}, other{32, 32, 0};
};

TEST_F(ScreenCheck, CountsOfDifferingPixelsDecide) {
    struct Case {
        int pixels;
        uint8_t green;  // of 255
        bool same;
    } cases[] = {
        {0, 0, true},
        {300, 13, true},   // r 0.05
        {301, 13, false},
        {150, 30, true},   // r 0.12
        {151, 30, false},
        {5, 200, true},    // r 0.78
        {6, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels) + " at " + std::to_string(c.green));
        // Both are refilled because the case before left its painted pixels in other.
        main.colorBuffer->Fill({10, 10, 10, 255});
        other.colorBuffer->Fill({10, 10, 10, 255});
        // Only green differs, so the verdict depends on the shader putting the largest channel
        // difference into red.
        paint(other, c.pixels, {10, static_cast<uint8_t>(10 + c.green), 10, 255});
        engine::ScopedLogCapture log;
        EXPECT_EQ(run(main, other), c.same);
        EXPECT_EQ(log.Count(engine::LogType::Error), c.same ? 0u : 1u);
        if (c.pixels == 0) {
            EXPECT_TRUE(log.Contains("最大颜色相差 = 0 num == 0"));
        }
    }
}

TEST_F(ScreenCheck, SizeMismatchAndMissingShader) {
    engine::RenderTexture small{16, 32, 0};
    {
        engine::ScopedLogCapture log;
        // The sizes are compared before the dispatch, so the verdict comes inside Check and the
        // size error is the only line logged.
        EXPECT_EQ(run(main, small), false);
        EXPECT_TRUE(log.Contains("大小不一致"));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    // Without a shader nothing can be compared, and Check answers true without logging.
    check.computeShader.reset();
    engine::ScopedLogCapture log;
    std::optional<bool> verdict;
    check.Check(&main, &other, [&](bool same) { verdict = same; });
    EXPECT_EQ(verdict, true);  // at once
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace check_texture_test
}  // namespace
}  // namespace Core::QA
