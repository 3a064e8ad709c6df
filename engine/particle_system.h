#pragma once
// A particle system component, headless: whether it plays, and the time it
// has played against its main duration (no particles are simulated), with
// the start colour and texture-sheet settings as the game sets them.

#include <string_view>

#include "engine/color.h"
#include "engine/component.h"

namespace engine {

enum class ParticleSystemGradientMode { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3, RandomColor = 4 };
std::string_view ToString(ParticleSystemGradientMode mode);

// A colour or a range of them; the gradients are held by their constant
// colour only.
struct MinMaxGradient {
    ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
    Color color = Color::white();  // the constant colour (Color, gradient and random modes)
    Color colorMin = Color::white();
    Color colorMax = Color::white();
    MinMaxGradient() = default;
    MinMaxGradient(Color c) : color(c) {}  // NOLINT: a colour is a constant gradient
    MinMaxGradient(Color min, Color max) : mode(ParticleSystemGradientMode::TwoColors), colorMin(min), colorMax(max) {}
};

enum class ParticleSystemAnimationType { WholeSheet = 0, SingleRow = 1 };

// A constant curve value.
struct MinMaxCurve {
    float constant = 0;
    MinMaxCurve() = default;
    MinMaxCurve(float c) : constant(c) {}  // NOLINT
};

class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5;  // seconds of one pass
        bool loop = false;
        MinMaxGradient startColor;
        float simulationSpeed = 1;
    };
    MainModule main;

    struct TextureSheetAnimationModule {
        bool enabled = false;
        int numTilesX = 1, numTilesY = 1;
        ParticleSystemAnimationType animation = ParticleSystemAnimationType::WholeSheet;
        MinMaxCurve startFrame;
        MinMaxCurve frameOverTime;
        int cycleCount = 1;
    };
    TextureSheetAnimationModule textureSheetAnimation;

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    // Seconds played since the last Play.
    float time() const { return time_; }
    // With children, every particle system below the object too. Play starts from 0.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    int playCount() const { return plays_; }
    // Fast-forwards to t seconds (from 0 with restart) and holds there paused.
    void Simulate(float t, bool withChildren = true, bool restart = true);

protected:
    void Update() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    void Wrap();
    int plays_ = 0;
    float time_ = 0;
};

}  // namespace engine
