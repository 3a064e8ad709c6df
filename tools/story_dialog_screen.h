#pragma once
// The story runs' dialog screen, headless: the real controller, box and text
// reveal over a box of two lines. Each line said prints one JSON line once
// its last page is shown (dialog, line, speaker, the speaking and occupied
// stage positions, the last page as the box shows it, every page, style),
// and each finished dialog a "dialog_finish" line.

#include <cstdint>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
}
namespace story {
class DialogController;
class DialogModule;
class DialogPanelController;
class TextAni;
}  // namespace story

class StoryDialogScreen {
public:
    // Where the lines go (none: one JSON line each on stdout).
    using LineSink = std::function<void(const nlohmann::ordered_json&)>;
    explicit StoryDialogScreen(story::DialogModule& module, LineSink sink = {});
    ~StoryDialogScreen();
    StoryDialogScreen(const StoryDialogScreen&) = delete;
    StoryDialogScreen& operator=(const StoryDialogScreen&) = delete;

    void Step(float dt);
    // A page was started and is out: the box waits for a tap.
    bool waiting() const;
    // Taps next on the page started last.
    void Tap();
    // True once after each dialog finished (the screen then wants its closing).
    bool TakeFinished();

    story::DialogController* controller() const;

private:
    class Controller;
    story::DialogModule& _module;
    LineSink _sink;
    engine::GameObject* _root = nullptr;
    Controller* _controller = nullptr;
    story::DialogPanelController* _panel = nullptr;
    story::TextAni* _ani = nullptr;
    uint32_t _hideObserver = 0;
    bool _finished = false;
};
